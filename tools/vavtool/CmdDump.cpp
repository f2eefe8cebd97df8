// vavtool dump / write: a measurement file as JSON and back.
#include "Commands.h"
#include "VavtoolCommon.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using Json = nlohmann::ordered_json;

// What dump --traces prints for the largest file is about 1.2 MB; room for other layouts.
constexpr size_t kMaxJsonBytes = size_t(8) << 20;

// Loads the whole file, converts it with DocToJson and prints it; the trace samples go into the
// JSON only when --traces was given.
void RunDump(const std::string& strFile, bool bTraces) {
    std::unique_ptr<CVavDoc> doc = LoadDocument(strFile);
    PrintJson(DocToJson(*doc, bTraces));
}

void RunWrite(const std::string& strJson, const std::string& strOut) {
    // Reading stops at kMaxJsonBytes (8 << 20, i.e. 8388608 bytes), so a runaway input cannot be
    // read into memory without limit.
    const auto bytes = ReadInputFile(strJson, kMaxJsonBytes);
    const std::string text(bytes.begin(), bytes.end());
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The path "-" means standard input, so the message names it that way instead of printing
        // a bare dash.
        throw CVavtoolError((strJson == "-" ? std::string("standard input") : strJson) +
                            ": not valid JSON: " + e.what());
    }
    // The document starts default-constructed and JsonToDoc fills it; SaveDocument runs only after
    // parsing and conversion have both succeeded, so a bad input never reaches the output file.
    CVavDoc doc;
    JsonToDoc(json, doc);
    SaveDocument(doc, strOut);
}

CCommandRegistrar reg("dump", [](CLI::App& app, CVavtoolOptions&) {
    // The option values live in shared_ptrs because CLI binds to *file and *traces, and the
    // callback runs after this setup lambda has returned.
    auto file = std::make_shared<std::string>();
    auto traces = std::make_shared<bool>(false);
    CLI::App* dump = app.add_subcommand("dump", "print a measurement file as JSON");
    dump->add_option("FILE", *file, "measurement file (.vav)")->required();
    dump->add_flag("--traces", *traces, "include the 3601 samples of both traces per cylinder");
    dump->callback([file, traces] { RunDump(*file, *traces); });

    auto json = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    CLI::App* write = app.add_subcommand(
        "write", "write a version-3 measurement file from JSON as dump prints it");
    write->add_option("JSON", *json, "JSON file, or - for standard input")->required();
    write->add_option("-o,--output", *out, "measurement file to write (.vav)")->required();
    write->callback([json, out] { RunWrite(*json, *out); });
});

} // namespace
