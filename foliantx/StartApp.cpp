/*
 * Works out the fixed places and names the start application relies on: the driver folder holding
 * branding and language files, the per-user key of the "do not ask again" choice, the window
 * caption and the help page. The functions are independent of one another. The key and the caption
 * are built from the same branding product name and suffixes, in the same order.
 */
#include "StartApp.h"

#include "Branding.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace StartApp {

std::filesystem::path InstallationFolder() {
    if (const char* pszDir = std::getenv("FOLIANTX_DRIVER_DIR"); pszDir && *pszDir)
        return std::filesystem::path(pszDir) / "3";
    // Found from the program, so an installed tree can move: the installed driver folder (a
    // path relative to the program's folder unless configured absolute), else the build
    // tree's, one level above the program.
    std::error_code ec;
    // On failure read_symlink sets ec and returns an empty path, so exeDir is empty and both
    // candidates below become relative to the working directory.
    const std::filesystem::path exeDir =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    // An absolute FOLIANTX_DRIVER_PATH replaces exeDir entirely, because operator/ drops the left
    // side when the right side is absolute.
    const std::filesystem::path installed = exeDir / FOLIANTX_DRIVER_PATH / "3";
    const std::filesystem::path buildTree = exeDir / ".." / "drivers" / "3";
    // The build tree wins only when the installed folder is missing and the build folder exists;
    // an is_directory error counts as missing. Example: a program in /w/out/bin gives
    // /w/out/drivers/3 after normalizing.
    if (!std::filesystem::is_directory(installed, ec) &&
        std::filesystem::is_directory(buildTree, ec))
        return buildTree.lexically_normal();
    return installed.lexically_normal();
}

// Example: product "P", suffix A "Pro" and no suffix B give the fixed prefix, then "P\StartApp\P
// Pro 7\". The registry store ignores the trailing backslash.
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
    // With the error_code overload, a missing or unreadable folder yields no entries, so the
    // result is nullopt rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string strName = entry.path().filename().string();
        std::string strLower = strName;
        std::transform(strLower.begin(), strLower.end(), strLower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Prefix and extension are matched after lowering ASCII case, so upper-case names and
        // extensions qualify too.
        const bool bHtml =
            strLower.size() > 5 && (strLower.ends_with(".htm") || strLower.ends_with(".html"));
        if (strLower.rfind("scrivo", 0) == 0 && bHtml && entry.is_regular_file(ec))
            found.push_back(entry.path());
    }
    if (found.empty())
        return std::nullopt;
    // All paths share the folder, so sorting orders them by file name byte by byte, and the
    // smallest name wins.
    std::sort(found.begin(), found.end());
    return found.front();
}

} // namespace StartApp
