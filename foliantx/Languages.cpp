/*
 * Loads the language catalogue and the chosen language file into memory and answers text lookups
 * from them. LoadLanguages must run first: it parses the catalogue, decides the wanted id, and
 * reads the English file and the matching language file whole. Each later lookup scans those bytes
 * line by line. It tries the current file, then the English one, then the built-in text. Nothing
 * is translated unless a language file was read.
 */
#include "Languages.h"

#include "LanguageTable.h"
#include "RegistryStore.h"
#include "StringTable.h"
#include "TextCodec.h"

#include <fstream>
#include <iterator>

namespace {

// Only regular files of a sane size: a device or an endless file in the driver folder must not
// hold the dialog.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto nSize = std::filesystem::file_size(path, ec);
    if (ec || nSize > CLanguages::kMaxFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One byte more than expected tells a file that grew meanwhile.
    std::string str(std::size_t(nSize) + 1, '\0');
    in.read(str.data(), std::streamsize(str.size()));
    // Example: a file_size of 10 gives an 11-byte buffer. Reading 11 bytes means the file grew, so
    // it is rejected; reading 8 means it shrank, and the string is cut to 8 below.
    if (in.bad() || std::size_t(in.gcount()) > nSize)
        return std::nullopt;
    str.resize(std::size_t(in.gcount()));
    return str;
}

// Splits text into lines without their line ends ("\n" or "\r\n"); a last line without an
// end keeps all its characters.
std::vector<std::string> SplitLines(const std::string& strText) {
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    // Stops at the end, so a final "\n" adds no empty line and empty text gives none: "a\r\n\nb"
    // gives "a", "" and "b".
    while (nStart < strText.size()) {
        auto nEnd = strText.find('\n', nStart);
        std::string strLine =
            strText.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(std::move(strLine));
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + 1;
    }
    return lines;
}

bool StartsWithBom(const std::string& str) {
    return str.rfind("\xEF\xBB\xBF", 0) == 0 || str.rfind("\xFF\xFE", 0) == 0 ||
           str.rfind("\xFE\xFF", 0) == 0;
}

} // namespace

std::string CLanguages::LanguageFileName(const std::string& strCode) {
    return "scrvf7_" + strCode + ".lng";
}

std::string CLanguages::SettingsKey(const std::string& strProductName) {
    return "Software\\Glimmerlake\\" + strProductName;
}

void CLanguages::LoadLanguages(const std::filesystem::path& folder, const CRegistryStore& registry,
                               const std::string& strProductName, std::uint16_t nUserLanguageId) {
    *this = CLanguages();

    // The list of installed languages.
    std::string strFirstLine;
    // State was reset just before, so a second call keeps nothing of the first. A missing or
    // oversized catalogue leaves no entries and an empty first line.
    if (const auto catalogue = ReadWholeFile(folder / CatalogueName()))
        m_entries = ParseCatalogue(*catalogue, strFirstLine);

    // The choice: registry first, then the catalogue's default.
    const std::string strKey = SettingsKey(strProductName);
    bool bRegional = false;
    std::uint16_t nChosen = 0;
    // Precedence: RegionalSettingLanguagef7 equal to 1, then a Languagef7 number, then "REGST" at
    // the start of the catalogue's first line, then a code in its first two characters. An unknown
    // code leaves id 0.
    if (registry.QueryNumber(strKey, "RegionalSettingLanguagef7") ==
        std::optional<std::uint32_t>(1)) {
        bRegional = true;
    } else if (const auto nId = registry.QueryNumber(strKey, "Languagef7")) {
        nChosen = static_cast<std::uint16_t>(*nId);
    } else if (strFirstLine.rfind("REGST", 0) == 0) {
        bRegional = true;
    } else if (strFirstLine.size() >= 2) {
        if (const CLanguageInfo* pInfo = FindLanguageByCode(strFirstLine.substr(0, 2))) {
            nChosen = pInfo->nId;
            // Only this branch takes the code page from the table; an active language replaces it
            // below with its entry's.
            m_nCodePage = pInfo->nCodePage;
        }
    }

    m_english = ReadWholeFile(folder / LanguageFileName("en"));

    m_nWantedId = bRegional ? nUserLanguageId : nChosen;
    // Id 0 (no choice, or a regional locale that LanguageIdFromLocale does not know) leaves the
    // language inactive, so only built-in texts are used.
    if (m_nWantedId == 0)
        return;
    for (const CEntry& entry : m_entries) {
        if (entry.m_nId != m_nWantedId)
            continue;
        m_current = ReadWholeFile(folder / LanguageFileName(entry.m_strCode));
        if (m_current) {
            m_nCodePage = entry.m_nCodePage;
            m_bActive = true;
        }
        // Only the first entry with the wanted id is tried; an unreadable file leaves the language
        // inactive.
        break;
    }
}

std::vector<CLanguages::CEntry> CLanguages::ParseCatalogue(const std::string& strText,
                                                           std::string& strFirstLine) {
    std::vector<CEntry> entries;
    const auto lines = SplitLines(strText);
    strFirstLine = lines.empty() ? std::string() : lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The code is the two characters at offsets 7 and 8, so shorter lines and codes the table
        // lacks are skipped. The code keeps its written case for the file name.
        if (lines[i].size() < 9)
            continue;
        const std::string strCode = lines[i].substr(7, 2);
        const CLanguageInfo* pInfo = FindLanguageByCode(strCode);
        if (!pInfo)
            continue;
        entries.push_back(
            {strCode, pInfo->pszName, pInfo->pszNativeName, pInfo->nId, pInfo->nCodePage});
    }
    return entries;
}

std::optional<std::string> CLanguages::LookupKey(const std::string& strFile,
                                                 const std::string& strKey, unsigned nCodePage) {
    if (strKey.empty())
        return std::nullopt;
    for (const std::string& strRaw : SplitLines(strFile)) {
        // Tested on the raw bytes before conversion; a line that starts with a byte-order mark is
        // skipped whole.
        if (strRaw.empty() || StartsWithBom(strRaw))
            continue;
        const std::string strLine = CodePageToUtf8(strRaw, nCodePage);
        if (strLine.empty() || strLine[0] == ';' || strLine.rfind("\xEF\xBB\xBF", 0) == 0)
            continue;
        // The key ends at the first tab, or at the first space when there is no tab. It must equal
        // strKey exactly, case included: "1203\tHello" matches "1203" and yields "Hello".
        auto nSep = strLine.find('\t');
        if (nSep == std::string::npos)
            nSep = strLine.find(' ');
        if (nSep == std::string::npos || nSep == 0)
            continue;
        if (strLine.compare(0, nSep, strKey) != 0 || nSep != strKey.size())
            continue;
        const auto nText = strLine.find_first_not_of("\t ", nSep);
        // A key with nothing after it yields an empty text rather than nullopt, so GetText returns
        // that empty text instead of the built-in one.
        return TruncateUtf8(nText == std::string::npos ? std::string() : strLine.substr(nText),
                            kMaxText);
    }
    return std::nullopt;
}

std::optional<std::string> CLanguages::Lookup(const std::string& strKey) const {
    // Without an active language every text is the program's own.
    if (!m_bActive)
        return std::nullopt;
    if (m_current)
        if (auto text = LookupKey(*m_current, strKey, m_nCodePage))
            return text;
    if (m_english)
        if (auto text = LookupKey(*m_english, strKey, m_nCodePage))
            return text;
    return std::nullopt;
}

std::string CLanguages::GetText(int nId) const {
    if (auto text = Lookup(std::to_string(nId)))
        return *text;
    return TruncateUtf8(BuiltInText(nId), kMaxText);
}

void CLanguages::TranslateDialog(CTranslatableDialog& dialog) const {
    if (!m_bActive)
        return;
    for (int nId : dialog.ControlIds())
        if (auto text = Lookup(std::to_string(nId)))
            dialog.SetControlText(nId, *text);
}
