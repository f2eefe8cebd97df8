#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One language the program knows: its two-letter code in the file names, English and native
// names, language id and the code page its language file is written in.
struct CLanguageInfo {
    const char* pszCode;
    const char* pszName;
    std::uint16_t nId;
    std::uint16_t nCodePage;
    const char* pszNativeName;
};

// The entry for a code in either case, or nullptr.
const CLanguageInfo* FindLanguageByCode(std::string_view code);
const CLanguageInfo* LanguageTable(std::size_t& nCount);

// Maps a POSIX locale name ("de_DE.UTF-8", "pt_BR", "sr_RS@latin", "C") to the language id
// of the table; 0 when the language is not one of ours.
std::uint16_t LanguageIdFromLocale(std::string_view locale);

// The user's language from LC_ALL, LC_MESSAGES or LANG (the first one set).
std::uint16_t UserDefaultLanguageId();
