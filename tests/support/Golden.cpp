/*
 * Compares a produced text byte for byte with a stored golden file, or rewrites that file when
 * VQ_UPDATE_GOLDEN is exactly "1". ActualPath names the sibling file that receives the produced
 * text on a mismatch and that is deleted again on a match, so a passing run leaves none behind.
 * SplitLines is used only after a mismatch, to find the first differing line for the failure
 * message.
 */
#include "Golden.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// getline drops each '\n' and still returns a last line that has none, so "a\nb" and "a\nb\n"
// split into the same two lines.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Inserts ".actual" before the last extension, so "out/x.txt" gives "out/x.actual.txt". When there
// is no dot, or the last dot lies in a folder name as in "a.b/x", ".actual" is appended instead,
// giving "a.b/x.actual".
std::string ActualPath(const std::string& golden) {
    const size_t slash = golden.find_last_of('/');
    const size_t dot = golden.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return golden + ".actual";
    return golden.substr(0, dot) + ".actual" + golden.substr(dot);
}

} // namespace

::testing::AssertionResult MatchesGolden(const std::string& strActual,
                                         const std::string& strGoldenPath) {
    const char* update = std::getenv("VQ_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(strGoldenPath, std::ios::binary) << strActual;
        return ::testing::AssertionSuccess() << "golden file written";
    }
    std::ifstream f(strGoldenPath, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string expected = ss.str();
    const std::string actualPath = ActualPath(strGoldenPath);
    // f is false only when the golden file could not be opened, so an empty golden file still
    // matches an empty text.
    if (f && expected == strActual) {
        // The result of remove is ignored, so it does not matter when no earlier .actual file
        // exists.
        std::remove(actualPath.c_str());
        return ::testing::AssertionSuccess();
    }
    std::ofstream(actualPath, std::ios::binary) << strActual;
    if (!f)
        return ::testing::AssertionFailure()
               << "no golden file " << strGoldenPath << "; actual written to " << actualPath;
    const std::vector<std::string> a = SplitLines(strActual), e = SplitLines(expected);
    for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
        const std::string la = i < a.size() ? a[i] : "<none>";
        const std::string le = i < e.size() ? e[i] : "<none>";
        if (la != le)
            return ::testing::AssertionFailure()
                   << "first difference at line " << i + 1 << " of " << strGoldenPath
                   << "\n  expected: " << le.substr(0, 300) << "\n  actual:   " << la.substr(0, 300)
                   << "\nactual written to " << actualPath;
    }
    // Reached when every line is equal but the bytes are not, for example a text ending in "\n"
    // against the same text without it.
    return ::testing::AssertionFailure() << "line ends differ; actual written to " << actualPath;
}
