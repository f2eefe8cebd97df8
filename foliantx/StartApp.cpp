#include "StartApp.h"

#include "Branding.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifndef FOLIANTX_DRIVER_DIR
#define FOLIANTX_DRIVER_DIR "/usr/local/share/foliantx/drivers"
#endif

namespace StartApp {

std::filesystem::path InstallationFolder() {
    const char* pszDir = std::getenv("FOLIANTX_DRIVER_DIR");
    const std::filesystem::path base = pszDir && *pszDir ? pszDir : FOLIANTX_DRIVER_DIR;
    return base / "3";
}

std::string DoNotAskKey(const CBranding& branding) {
    std::string str = "Software\\Glimmerlake\\" + branding.ProductName() + "\\StartApp\\" +
                      branding.ProductName() + " ";
    if (!branding.SuffixA().empty())
        str += branding.SuffixA() + " ";
    if (!branding.SuffixB().empty())
        str += branding.SuffixB() + " ";
    return str + "7\\";
}

std::string Caption(const CBranding& branding) {
    std::string str = branding.ProductName();
    if (!branding.SuffixA().empty())
        str += " " + branding.SuffixA();
    if (!branding.SuffixB().empty())
        str += " " + branding.SuffixB();
    return str;
}

std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string strName = entry.path().filename().string();
        std::string strLower = strName;
        std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const bool bHtml =
            strLower.size() > 5 && (strLower.ends_with(".htm") || strLower.ends_with(".html"));
        if (strLower.rfind("scrivo", 0) == 0 && bHtml && entry.is_regular_file(ec))
            found.push_back(entry.path());
    }
    if (found.empty())
        return std::nullopt;
    std::sort(found.begin(), found.end());
    return found.front();
}

} // namespace StartApp
