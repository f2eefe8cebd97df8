/*
 * Holds the fixed table of known languages and maps two-letter codes and POSIX locale names onto
 * its entries. FindLanguageByCode is the lookup the rest build on. LanguageIdFromLocale cuts a
 * locale down to its language, rewrites POSIX codes that differ from the table's through kAliases,
 * and looks the result up. UserDefaultLanguageId feeds it the first set locale variable. An
 * unknown language comes back as nullptr or id 0.
 */
#include "LanguageTable.h"

#include <cstdlib>
#include <iterator>

namespace {

const CLanguageInfo kLanguages[] = {
    {"en", "English", 1033, 1252, "English"},
    {"ro", "Romanian", 24, 1250, "rom\xC3\xA2n\xC4\x83"},
    {"es", "Spanish", 10, 1252, "espa\xC3\xB1ol"},
    {"sv", "Swedish", 29, 1252, "svenska"},
    {"ru", "Russian", 25, 1251, "\xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    {"uk", "Ukrainian", 34, 1251,
     "\xD1\x83\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0"},
    {"pl", "Polish", 21, 1250, "polski"},
    {"sr", "Latin Serbian", 2074, 1250, "srpski"},
    {"ja", "Japanese", 17, 932, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
    {"nl", "Dutch", 19, 1252, "Nederlands"},
    {"cs", "Czech", 5, 1250,
     "\xC4\x8D"
     "e\xC5\xA1tina"},
    {"fr", "French", 1036, 1252,
     "fran\xC3\xA7"
     "ais"},
    {"it", "Italian", 1040, 1252, "italiano"},
    {"br", "Brazilian Portuguese", 1046, 1252, "portugu\xC3\xAAs (Brasil)"},
    {"pt", "Portuguese", 2070, 1252, "portugu\xC3\xAAs"},
    {"de", "German", 1031, 1252, "Deutsch"},
    {"si", "Slovenian", 36, 1250, "sloven\xC5\xA1\xC4\x8Dina"},
    {"sc", "Chinese Simplified", 2052, 936, "\xE4\xB8\xAD\xE6\x96\x87(\xE7\xAE\x80\xE4\xBD\x93)"},
    {"gr", "Greek", 8, 1253, "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
    {"hu", "Hungarian", 14, 1250, "magyar"},
    {"vi", "Vietnamese", 42, 1252, "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t"},
    {"kr", "Korean", 18, 949, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
    {"ct", "Chinese Traditional", 1028, 950, "\xE4\xB8\xAD\xE6\x96\x87(\xE7\xB9\x81\xE9\xAB\x94)"},
    {"bg", "Bulgarian", 2, 1251,
     "\xD0\xB1\xD1\x8A\xD0\xBB\xD0\xB3\xD0\xB0\xD1\x80\xD1\x81\xD0\xBA\xD0\xB8"},
    {"ar", "Arabic", 1, 1256, "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"},
    {"fi", "Finnish", 11, 1252, "suomi"},
    {"tr", "Turkish", 31, 1254,
     "T\xC3\xBCrk\xC3\xA7"
     "e"},
    {"no", "Norwegian", 20, 1252, "norsk"},
    {"da", "Danish", 6, 1252, "dansk"},
    {"ms", "Malay", 62, 1252, "Bahasa Melayu"},
    {"th", "Thai", 30, 874, "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2"},
    {"lt", "Lithuanian", 39, 1257, "lietuvi\xC5\xB3"},
    {"he", "Hebrew", 13, 1255, "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA"},
};

// ASCII-only lowercasing: bytes outside 'A'..'Z' pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// POSIX language codes that differ from the codes of our file names.
struct CLocaleAlias {
    const char* pszLocale;
    const char* pszCode;
};
// Checked in order against the whole name, then the language part. "zh_TW" hits "zh_tw" before the
// bare "zh" entry and gets the "ct" id, while any other "zh_XX" falls to "sc". Every code here has
// an entry in kLanguages, so the lookup below never returns nullptr.
const CLocaleAlias kAliases[] = {
    {"pt_br", "br"}, {"zh_cn", "sc"}, {"zh_sg", "sc"}, {"zh_tw", "ct"}, {"zh_hk", "ct"},
    {"zh_mo", "ct"}, {"zh", "sc"},    {"sl", "si"},    {"el", "gr"},    {"ko", "kr"},
    {"nb", "no"},    {"nn", "no"},    {"iw", "he"},
};

} // namespace

const CLanguageInfo* LanguageTable(std::size_t& nCount) {
    nCount = std::size(kLanguages);
    return kLanguages;
}

// The table's codes are lowercase, so lowering the input makes the match case-insensitive: "DE"
// finds the "de" entry. Any length but two gives nullptr.
const CLanguageInfo* FindLanguageByCode(std::string_view code) {
    if (code.size() != 2)
        return nullptr;
    for (const CLanguageInfo& info : kLanguages)
        if (Lower(code[0]) == info.pszCode[0] && Lower(code[1]) == info.pszCode[1])
            return &info;
    return nullptr;
}

std::uint16_t LanguageIdFromLocale(std::string_view locale) {
    // Drop ".codeset" and "@modifier", keeping a Latin Serbian modifier in mind.
    const bool bLatin = locale.find("@latin") != std::string_view::npos;
    const auto nCut = locale.find_first_of(".@");
    std::string strName(locale.substr(0, nCut));
    for (char& c : strName)
        c = Lower(c);
    // An empty name or the C or POSIX locale gives the id of the "en" entry.
    if (strName.empty() || strName == "c" || strName == "posix")
        return 1033;
    const std::string strLang = strName.substr(0, strName.find('_'));
    // Serbian is listed only as its Latin variant: "sr_RS@latin" gives 2074, while plain "sr_RS"
    // gives 0.
    if (strLang == "sr")
        return bLatin ? 2074 : 0;
    for (const CLocaleAlias& alias : kAliases)
        if (strName == alias.pszLocale || strLang == alias.pszLocale)
            return FindLanguageByCode(alias.pszCode)->nId;
    // Codes that are also locale names but mean another language in our table.
    if (strLang == "br" || strLang == "sc" || strLang == "ct" || strLang == "gr" ||
        strLang == "kr" || strLang == "si")
        return 0;
    // Otherwise the language part itself is the code: "pt_PT.UTF-8" becomes "pt" and its id 2070.
    if (const CLanguageInfo* pInfo = FindLanguageByCode(strLang))
        return pInfo->nId;
    return 0;
}

std::uint16_t UserDefaultLanguageId() {
    // Only the first non-empty variable is consulted, even when its language maps to 0, so an
    // unknown LC_ALL hides a known LANG.
    for (const char* pszVar : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* pszValue = std::getenv(pszVar);
        if (pszValue && *pszValue)
            return LanguageIdFromLocale(pszValue);
    }
    // With no variable set, the id of the "en" entry.
    return 1033;
}
