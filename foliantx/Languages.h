#pragma once

#include "TranslatableDialog.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CRegistryStore;

// The installed languages and the texts of the chosen one, from the catalogue "scrvf7.clg"
// and the language files "scrvf7_<code>.lng" in the driver folder.
class CLanguages {
public:
    struct CEntry {
        std::string m_strCode; // as written in the catalogue, used in the file name
        std::string m_strName;
        std::string m_strNativeName;
        std::uint16_t m_nId = 0;
        std::uint16_t m_nCodePage = 0;
    };

    static constexpr std::size_t kMaxText = 1023;

    // strProductName names the settings key; nUserLanguageId is the user's language for the
    // regional mode (UserDefaultLanguageId() in the program).
    void LoadLanguages(const std::filesystem::path& folder, const CRegistryStore& registry,
                       const std::string& strProductName, std::uint16_t nUserLanguageId);

    // Current language file, then the English one, then the built-in text.
    std::string GetText(int nId) const;
    // Sets every control that has an entry; does nothing without an active language.
    void TranslateDialog(CTranslatableDialog& dialog) const;

    bool IsActive() const { return m_bActive; }
    std::uint16_t CodePage() const { return m_nCodePage; }
    std::uint16_t WantedId() const { return m_nWantedId; }
    const std::vector<CEntry>& Entries() const { return m_entries; }

    // Largest catalogue or language file read; a longer one counts as missing.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    // The installed languages a catalogue's text lists, and its first line (the default
    // language, or "REGST" for the user's regional setting).
    static std::vector<CEntry> ParseCatalogue(const std::string& strText,
                                              std::string& strFirstLine);

    // The text of a key in the bytes of a language file, read in the given code page.
    static std::optional<std::string> LookupKey(const std::string& strFile,
                                                const std::string& strKey, unsigned nCodePage);

    static std::string CatalogueName() { return "scrvf7.clg"; }
    static std::string LanguageFileName(const std::string& strCode);
    static std::string SettingsKey(const std::string& strProductName);

private:
    std::optional<std::string> Lookup(const std::string& strKey) const;

    std::vector<CEntry> m_entries;
    std::optional<std::string> m_current;
    std::optional<std::string> m_english;
    bool m_bActive = false;
    std::uint16_t m_nCodePage = 1252;
    std::uint16_t m_nWantedId = 0;
};
