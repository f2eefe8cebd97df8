/*
 * Tests of CLanguages and the language table. A driver folder holds a catalogue whose first line
 * selects regional mode or a language code, followed by the language file names. Registry values
 * can override that choice. The chosen file's texts replace built-in English ones, with the
 * English file as the next fallback. Further tests cover line parsing, code-page conversion to
 * UTF-8, dialog translation, placeholder formatting, and how locale names and environment
 * variables map to table ids.
 */
#include "Languages.h"
#include "LanguageTable.h"
#include "RegistryStore.h"
#include "StringTable.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

void WriteText(const std::string& strPath, const std::string& strText) {
    std::ofstream out(strPath, std::ios::binary);
    out << strText;
}

// The key where LoadLanguages reads RegionalSettingLanguagef7 and Languagef7 as numbers.
const char* kKey = "Software\\Glimmerlake\\Scrivo";

// A driver folder with a catalogue and language files, and a settings file of its own.
struct CFolder {
    CTempDir dir;
    CRegistryStore registry{dir.File("registry.reg")};

    // Three language files always exist. The catalogue passed in decides which of them are listed
    // and chosen.
    CFolder(const std::string& strCatalogue) {
        WriteText(dir.File("scrvf7.clg"), strCatalogue);
        WriteText(dir.File("scrvf7_en.lng"),
                  "6507\tPick a file\n6002\t&Create\n6012\tDo not ask\n");
        // German in code page 1252: "Wählen" and "Schließen".
        WriteText(dir.File("scrvf7_de.lng"), "6507\tBitte W\xE4hlen\n6006\tSchlie\xDF"
                                             "en\n");
        WriteText(dir.File("scrvf7_ro.lng"), "6507\tAlege\n");
    }
    // A fresh CLanguages per call, so each load reflects the current folder and registry. The user
    // id defaults to the one listed for "EN".
    CLanguages Load(std::uint16_t nUser = 1033) {
        CLanguages languages;
        languages.LoadLanguages(dir.Path(), registry, "Scrivo", nUser);
        return languages;
    }
};

// The first line selects regional mode. The xx file exists neither on disk nor in the language
// table, so it never becomes an entry.
const char* kCatalogue = "REGST\nscrvf7_en.lng\nscrvf7_de.lng\nscrvf7_ro.lng\nscrvf7_xx.lng\n";

class CFakeDialog : public CTranslatableDialog {
public:
    // ControlIds returns the ids in map key order. SetControlText overwrites the map, so the test
    // reads the translated texts back from it.
    std::map<int, std::string> m_texts{{6002, "&Create"}, {6006, "Close"}, {6009, "How to"}};
    std::vector<int> ControlIds() const override {
        std::vector<int> ids;
        for (const auto& e : m_texts)
            ids.push_back(e.first);
        return ids;
    }
    void SetControlText(int nId, const std::string& strText) override { m_texts[nId] = strText; }
};

} // namespace

TEST(Languages, CatalogueListsKnownCodesOnly) {
    // Entries come from the code between "scrvf7_" and ".lng", kept as written ("EN"). Unknown
    // codes and a line without that form are dropped, and the first line is not an entry. Two
    // entries remain.
    CFolder folder("REGST\r\nscrvf7_EN.lng\r\nscrvf7_de.lng\r\nscrvf7_xx.lng\r\nshort\r\n");
    const auto languages = folder.Load();
    ASSERT_EQ(languages.Entries().size(), 2u);
    EXPECT_EQ(languages.Entries()[0].m_nId, 1033);
    EXPECT_EQ(languages.Entries()[0].m_strCode, "EN");
    EXPECT_EQ(languages.Entries()[1].m_nId, 1031);
    EXPECT_EQ(languages.Entries()[1].m_nCodePage, 1252);
    EXPECT_EQ(languages.Entries()[1].m_strNativeName, "Deutsch");
}

TEST(Languages, ChoiceFromRegistryAndCatalogue) {
    // Columns: catalogue text, optional numbers written to RegionalSettingLanguagef7 and
    // Languagef7, the user's id, then whether a language should be active and the expected text. A
    // regional value of 1 picks the user's id, 0 defers to Languagef7, a stored Languagef7 beats
    // the catalogue's first line, and an inactive result leaves the built-in English text.
    struct {
        const char* pszCase;
        const char* pszCatalogue;
        std::optional<std::uint32_t> regional, language;
        std::uint16_t nUser;
        bool bActive;
        const char* pszText6507;
    } const cases[] = {
        {"regional mode from the catalogue, German user",
         kCatalogue,
         {},
         {},
         1031,
         true,
         "Bitte Wählen"},
        {"regional mode from the registry",
         "en\nscrvf7_de.lng\n",
         1,
         {},
         1031,
         true,
         "Bitte Wählen"},
        {"regional value 0 falls through to the chosen id", kCatalogue, 0, 1031, 1033, true,
         "Bitte Wählen"},
        {"chosen id from the registry", kCatalogue, {}, 1031, 1033, true, "Bitte Wählen"},
        {"catalogue code, either case", "DE\nscrvf7_de.lng\n", {}, {}, 1033, true, "Bitte Wählen"},
        {"unknown first line: no language",
         "zz\nscrvf7_de.lng\n",
         {},
         {},
         1031,
         false,
         "Please select a file to convert to PDF"},
        {"full id does not match the primary id in the table",
         kCatalogue,
         {},
         1048,
         1033,
         false,
         "Please select a file to convert to PDF"},
        {"primary id 24 matches Romanian", kCatalogue, {}, 24, 1033, true, "Alege"},
        {"id not in the list",
         "REGST\nscrvf7_en.lng\n",
         {},
         {},
         1031,
         false,
         "Please select a file to convert to PDF"},
        {"no catalogue", "", {}, {}, 1031, false, "Please select a file to convert to PDF"},
    };
    // Each case gets its own folder and registry.
    for (const auto& c : cases) {
        CFolder folder(c.pszCatalogue);
        if (c.regional)
            folder.registry.SetNumber(kKey, "RegionalSettingLanguagef7", *c.regional);
        if (c.language)
            folder.registry.SetNumber(kKey, "Languagef7", *c.language);
        const auto languages = folder.Load(c.nUser);
        EXPECT_EQ(languages.IsActive(), c.bActive) << c.pszCase;
        EXPECT_EQ(languages.GetText(IDS_SELECT_FILE), c.pszText6507) << c.pszCase;
    }
}

TEST(Languages, SettingsOfAnotherTypeCountAsUnset) {
    CFolder folder("en\nscrvf7_de.lng\n");
    // String values are ignored. The choice falls back to the catalogue code "en", whose file is
    // not listed, so no language becomes active.
    folder.registry.SetString(kKey, "RegionalSettingLanguagef7", "1");
    folder.registry.SetString(kKey, "Languagef7", "1031");
    EXPECT_FALSE(folder.Load(1031).IsActive());
}

TEST(Languages, MissingTextsFallBackToEnglishThenBuiltIn) {
    CFolder folder(kCatalogue);
    const auto languages = folder.Load(1031);
    ASSERT_TRUE(languages.IsActive());
    EXPECT_EQ(languages.GetText(IDS_SELECT_FILE), "Bitte Wählen");      // German file
    EXPECT_EQ(languages.GetText(6012), "Do not ask");                   // English file
    EXPECT_EQ(languages.GetText(IDS_FILE_NOT_FOUND), "File not found"); // built in
    // An id with no text anywhere yields an empty string.
    EXPECT_EQ(languages.GetText(4242), "");
}

TEST(Languages, LineRules) {
    // LookupKey returns nullopt when no line matches. The key ends at the first tab, or at the
    // first space if the line has no tab, so "6507 x" does not match. The whole key must be equal,
    // and a byte-order mark stays part of the key. A ';' line is skipped, leading tabs and blanks
    // and a trailing CR are stripped from the text, and the first match wins.
    struct {
        const char* pszCase;
        std::string strFile;
        std::optional<std::string> text;
    } const cases[] = {
        {"tab", "6507\tTabbed text\n", "Tabbed text"},
        {"space without tab", "6507 Spaced text\n", "Spaced text"},
        {"tab wins over an earlier space", "6507 x\tafter tab\n", std::nullopt},
        {"leading tabs and blanks skipped", "6507\t \t  Text\r\n", "Text"},
        {"comment", ";6507\tCommented\n", std::nullopt},
        {"byte-order mark line",
         "\xEF\xBB\xBF"
         "6507\tWith mark\n",
         std::nullopt},
        {"longer key", "65070\tOther\n", std::nullopt},
        {"shorter key", "650\tOther\n", std::nullopt},
        {"empty key", "\t6507 Text\n", std::nullopt},
        {"empty text", "6507\t\n", ""},
        {"first match wins", "6507\tOne\n6507\tTwo\n", "One"},
        {"last line without end", "1\ta\n6507\tLast", "Last"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLanguages::LookupKey(c.strFile, "6507", 1252), c.text) << c.pszCase;
}

TEST(Languages, TextsAreConvertedFromTheCodePage) {
    EXPECT_EQ(CLanguages::LookupKey("1\t\xC4\xF6\xFC\xDF\n", "1", 1252), "Äöüß");
    EXPECT_EQ(CLanguages::LookupKey("1\t\xCF\xF0\xE8\n", "1", 1251), "При");
    EXPECT_EQ(CLanguages::LookupKey("1\t\x93\xFA\x96\x7B\n", "1", 932), "日本");
    // An undefined byte of 1252 does not lose the rest of the text.
    EXPECT_EQ(CLanguages::LookupKey("1\ta\x81"
                                    "b\n",
                                    "1", 1252),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Languages, LongTextsAreCut) {
    // 3000 characters are cut to exactly kMaxText.
    const std::string strLong(3000, 'x');
    const auto text = CLanguages::LookupKey("1\t" + strLong + "\n", "1", 1252);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), CLanguages::kMaxText);
}

TEST(Languages, TranslateDialogSetsOnlyControlsWithEntries) {
    CFolder folder(kCatalogue);
    CFakeDialog dialog;
    // English is both chosen and listed, so the control keeps its English text.
    folder.Load(1033).TranslateDialog(dialog); // English chosen and listed
    EXPECT_EQ(dialog.m_texts[6002], "&Create");

    CFakeDialog german;
    folder.Load(1031).TranslateDialog(german);
    EXPECT_EQ(german.m_texts[6006], "Schließen"); // German file
    EXPECT_EQ(german.m_texts[6002], "&Create");   // English file
    EXPECT_EQ(german.m_texts[6009], "How to");    // no entry: keeps its text

    CFakeDialog untouched;
    untouched.m_texts[6002] = "Resource text";
    // No language is active, so no control text is replaced.
    folder.Load(1048).TranslateDialog(untouched); // no language active
    EXPECT_EQ(untouched.m_texts[6002], "Resource text");
}

TEST(Languages, FormatTextReplacesOnlyTheFirstPlaceholder) {
    // Only the first "%s" is replaced. Later "%s", "%n" and "%d" stay literal, and a text without
    // a placeholder is unchanged.
    EXPECT_EQ(FormatText("%s printer", "Scrivo v7"), "Scrivo v7 printer");
    EXPECT_EQ(FormatText("%s and %s %n %d", "A"), "A and %s %n %d");
    EXPECT_EQ(FormatText("no placeholder", "A"), "no placeholder");
}

TEST(LanguageTable, LocaleNamesMapToTableIds) {
    struct {
        const char* pszLocale;
        std::uint16_t nId;
    } const cases[] = {
        {"de_DE.UTF-8", 1031}, {"de_CH", 1031}, {"en_GB.UTF-8", 1033},
        {"C", 1033},           {"POSIX", 1033}, {"C.UTF-8", 1033},
        {"pt_BR.UTF-8", 1046}, {"pt_PT", 2070}, {"zh_CN.UTF-8", 2052},
        {"zh_TW.UTF-8", 1028}, {"sl_SI", 36},   {"el_GR", 8},
        {"ko_KR.EUC-KR", 18},  {"nb_NO", 20},   {"ro_RO", 24},
        {"sr_RS@latin", 2074}, {"sr_RS", 0},    {"eo", 0},
        {"br_FR", 0},          {"FR_fr", 1036},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdFromLocale(c.pszLocale), c.nId) << c.pszLocale;
}

TEST(LanguageTable, UserLanguageComesFromTheFirstSetVariable) {
    const char* aVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The current values are saved and restored at the end, so later tests in this process see the
    // original environment.
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* pszVar : aVars) {
        const char* pszOld = std::getenv(pszVar);
        saved[pszVar] = pszOld ? std::optional<std::string>(pszOld) : std::nullopt;
    }
    // An empty LC_ALL does not count as set, so LC_MESSAGES decides first. Once LC_MESSAGES is
    // removed, LANG decides.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(UserDefaultLanguageId(), 1031);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(UserDefaultLanguageId(), 1036);
    for (const auto& [strVar, value] : saved) {
        if (value)
            setenv(strVar.c_str(), value->c_str(), 1);
        else
            unsetenv(strVar.c_str());
    }
}

TEST(LanguageTable, CodesInEitherCase) {
    // Codes match in either case. An unknown code or a one-letter code gives nullptr.
    ASSERT_NE(FindLanguageByCode("De"), nullptr);
    EXPECT_EQ(FindLanguageByCode("DE")->nId, 1031);
    EXPECT_EQ(FindLanguageByCode("kr")->nCodePage, 949);
    EXPECT_EQ(FindLanguageByCode("xx"), nullptr);
    EXPECT_EQ(FindLanguageByCode("d"), nullptr);
}
