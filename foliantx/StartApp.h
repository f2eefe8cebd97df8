#pragma once

#include <filesystem>
#include <optional>
#include <string>

class CBranding;

// Fixed names and places of the start application.
namespace StartApp {

// The printer the program converts with.
inline const char* PrinterName() {
    return "Scrivo v7";
}

// The driver folder's version-3 subfolder holding branding and language files: "3" under
// $FOLIANTX_DRIVER_DIR when set, else under the driver folder installed with the program (or
// the build tree's).
std::filesystem::path InstallationFolder();

// The per-user key of the "do not ask again" choice, named after the product and suffixes.
std::string DoNotAskKey(const CBranding& branding);
inline const char* DoNotAskValue() {
    return "DoNotAskSetDeafult";
}

// The product name followed by the non-empty suffixes, each after a blank.
std::string Caption(const CBranding& branding);

// The first help page "scrivo*.htm[l]" in a folder (names sorted, so the choice is stable).
std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& folder);
inline int HelpContext() {
    return 1325;
}

} // namespace StartApp
