/*
 * Formats JSON by recursive descent into one string. Non-empty objects, and arrays holding an
 * object or array, get one member per line, indented two spaces per level. Every other value,
 * arrays of plain values included, is written on one line by dump.
 */
#include "DocJson.h"

#include <algorithm>
#include <cstdio>

namespace {

using Json = nlohmann::ordered_json;

void Pretty(const Json& j, std::string& out, int indent) {
    const std::string pad(size_t(indent + 2), ' ');
    const auto structured = [](const Json& e) { return e.is_structured(); };
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += pad + Json(it.key()).dump() + ": ";
            Pretty(it.value(), out, indent + 2);
            out += std::next(it) != j.end() ? ",\n" : "\n";
        }
        out += std::string(size_t(indent), ' ') + "}";
    } else if (j.is_array() && std::any_of(j.begin(), j.end(), structured)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Pretty(j[i], out, indent + 2);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(size_t(indent), ' ') + "]";
    } else {
        out += j.dump();
    }
}

} // namespace

std::string PrettyJson(const Json& j) {
    std::string out;
    Pretty(j, out, 0);
    out += "\n";
    return out;
}

void PrintJson(const Json& j) {
    const std::string out = PrettyJson(j);
    std::fwrite(out.data(), 1, out.size(), stdout);
}
