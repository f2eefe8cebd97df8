/*
 * Unit tests for CFileConverter that need neither Qt nor CUPS, plus tests of the printer-name,
 * document-type and StartApp helpers. Each converter test builds a fresh CFixture: a temp folder
 * with its own registry file, a default branding, the in-memory spooler and a scripted UI that
 * answers the set-default question from its fields. The tests drive Create and then inspect the
 * UI's recorded messages and questions, the spooler's default and printed files, and the stored
 * DoNotAskSetDeafult value.
 */
#include "FileConverter.h"
#include "Branding.h"
#include "DocumentType.h"
#include "FakeSpooler.h"
#include "Languages.h"
#include "PrinterNames.h"
#include "RegistryStore.h"
#include "StartApp.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// A user who answers the confirmation from a script and remembers what they saw.
class CScriptedConversionUI : public CConversionUI {
public:
    // m_bAnswerYes is returned as the user's answer. m_bTick is written into bDoNotAsk, like the
    // "Do not ask" checkbox.
    bool m_bAnswerYes = true;
    bool m_bTick = false;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_questions;
    int m_nFocus = 0;

    void ShowMessage(const std::string& strText) override { m_messages.push_back(strText); }
    void FocusFileName() override { ++m_nFocus; }
    // Every question is recorded, so tests can check both whether the user was asked and the exact
    // text.
    bool ConfirmSetDefault(const std::string& strText, bool& bDoNotAsk) override {
        m_questions.push_back(strText);
        bDoNotAsk = m_bTick;
        return m_bAnswerYes;
    }
};

// This is the default product's key, where the converter reads and writes DoNotAskSetDeafult.
const char* kKey = "Software\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7\\";
const char* kQuestion =
    "Scrivo v7 printer will be set as the default printer. Do you want to continue?";

struct CFixture {
    CTempDir dir;
    CRegistryStore registry{dir.File("registry.reg")};
    CBranding branding;
    CLanguages languages;
    CFakeSpooler spooler;
    CScriptedConversionUI ui;
    // Declared last because it keeps references to the members above, which are initialised first.
    CFileConverter converter{spooler, registry, languages, branding};
};

} // namespace

TEST(FileConverter, EmptyFileNameAsksForAFile) {
    CFixture f;
    // An empty name is rejected before the spooler is touched. Zero GetDefaultPrinter calls and
    // one focus request prove it.
    EXPECT_EQ(f.converter.Create("", f.ui), CFileConverter::EResult::NoFile);
    ASSERT_EQ(f.ui.m_messages.size(), 1u);
    EXPECT_EQ(f.ui.m_messages[0], "Please select a file to convert to PDF");
    EXPECT_EQ(f.ui.m_nFocus, 1);
    EXPECT_EQ(f.spooler.m_nGetDefault, 0);
}

TEST(FileConverter, DefaultPrinterBranches) {
    using R = CFileConverter::EResult;
    // Columns: the starting default, an optional stored string value, the scripted Yes and tick,
    // then the expected result, whether the question appeared, the final default and the stored
    // value afterwards (nullopt means absent). For example, "other text asks" stores "yes": only
    // "1" suppresses the question, and declining to tick leaves "yes" in place.
    struct {
        const char* pszCase;
        std::string strDefault;
        std::optional<std::string> doNotAsk;
        bool bYes, bTick;
        R eResult;
        bool bAsked;
        std::string strFinalDefault;
        std::optional<std::string> storedAfter;
    } const cases[] = {
        {"already the default", "Scrivo v7", std::nullopt, false, false, R::Printed, false,
         "Scrivo v7", std::nullopt},
        {"already the default, value 0 ignored", "Scrivo v7", "0", false, false, R::Printed, false,
         "Scrivo v7", "0"},
        {"do not ask = 1", "Office Laser", "1", false, false, R::Printed, false, "Scrivo v7", "1"},
        {"do not ask = 0 asks", "Office Laser", "0", true, false, R::Printed, true, "Scrivo v7",
         "0"},
        {"other text asks", "Office Laser", "yes", true, false, R::Printed, true, "Scrivo v7",
         "yes"},
        {"case differs: not the PDF printer", "scrivo v7", std::nullopt, true, false, R::Printed,
         true, "Scrivo v7", std::nullopt},
        {"no default printer at all", "", std::nullopt, true, false, R::Printed, true, "Scrivo v7",
         std::nullopt},
        {"yes with tick stores 1", "Office Laser", std::nullopt, true, true, R::Printed, true,
         "Scrivo v7", "1"},
        {"yes with tick over 0 stores 1", "Office Laser", "0", true, true, R::Printed, true,
         "Scrivo v7", "1"},
        {"yes without tick stores nothing", "Office Laser", std::nullopt, true, false, R::Printed,
         true, "Scrivo v7", std::nullopt},
        {"no cancels silently", "Office Laser", std::nullopt, false, true, R::Cancelled, true,
         "Office Laser", std::nullopt},
    };
    // A new fixture per case keeps registry and spooler state from leaking between rows.
    for (const auto& c : cases) {
        CFixture f;
        f.spooler.m_strDefault = c.strDefault;
        if (c.doNotAsk)
            f.registry.SetString(kKey, "DoNotAskSetDeafult", *c.doNotAsk);
        f.ui.m_bAnswerYes = c.bYes;
        f.ui.m_bTick = c.bTick;
        EXPECT_EQ(f.converter.Create("/data/a.txt", f.ui), c.eResult) << c.pszCase;
        EXPECT_EQ(f.ui.m_questions.size(), c.bAsked ? 1u : 0u) << c.pszCase;
        if (c.bAsked) {
            EXPECT_EQ(f.ui.m_questions[0], kQuestion) << c.pszCase;
        }
        EXPECT_TRUE(f.ui.m_messages.empty()) << c.pszCase;
        EXPECT_EQ(f.spooler.m_strDefault, c.strFinalDefault) << c.pszCase;
        EXPECT_EQ(f.registry.QueryString(kKey, "DoNotAskSetDeafult"), c.storedAfter) << c.pszCase;
        // Every printed case must have switched to the PDF printer before printing, even when the
        // default started empty or differed only in case.
        if (c.eResult == R::Printed) {
            ASSERT_EQ(f.spooler.m_printedOn.size(), 1u) << c.pszCase;
            EXPECT_EQ(f.spooler.m_printedOn[0], "Scrivo v7") << c.pszCase;
        } else {
            EXPECT_TRUE(f.spooler.m_printed.empty()) << c.pszCase;
        }
    }
}

TEST(FileConverter, ANumberValueDoesNotCountAndIsNotOverwritten) {
    CFixture f;
    // The value is stored as a number instead of a string, so it is treated as unset.
    f.registry.SetNumber(kKey, "DoNotAskSetDeafult", 1);
    f.ui.m_bTick = true;
    EXPECT_EQ(f.converter.Create("/data/a.txt", f.ui), CFileConverter::EResult::Printed);
    EXPECT_EQ(f.ui.m_questions.size(), 1u);
    // The tick plus Yes did not replace the existing number with a string.
    EXPECT_EQ(f.registry.QueryNumber(kKey, "DoNotAskSetDeafult"), 1u);
}

TEST(FileConverter, BrandedKeyIsUsed) {
    CFixture f;
    // With product name "Nimbus" and edition "Pro", the converter uses the branded key checked
    // below. The "1" under the default product's key is therefore ignored, the question appears,
    // and the tick is stored under the branded key.
    const std::string strName = "Nimbus", strA = "Pro";
    f.branding.ApplyRecord(CBranding::MakeRecord(&strName, &strA, nullptr));
    f.registry.SetString(kKey, "DoNotAskSetDeafult", "1"); // the default product's key
    f.ui.m_bTick = true;
    EXPECT_EQ(f.converter.Create("/data/a.txt", f.ui), CFileConverter::EResult::Printed);
    EXPECT_EQ(f.ui.m_questions.size(), 1u);
    EXPECT_EQ(f.registry.QueryString("Software\\Glimmerlake\\Nimbus\\StartApp\\Nimbus Pro 7",
                                     "DoNotAskSetDeafult"),
              "1");
}

// Each spooler status maps to one message. Only Failed appends the spooler's detail after ": ".
TEST(FileConverter, PrintFailuresShowTheirTexts) {
    struct {
        EPrintStatus eStatus;
        const char* pszDetail;
        const char* pszMessage;
    } const cases[] = {
        {EPrintStatus::OutOfMemory, "", "Not enough memory"},
        {EPrintStatus::FileNotFound, "", "File not found"},
        {EPrintStatus::AccessDenied, "", "Windows denied access to the file you specified"},
        {EPrintStatus::BadAssociation, "", "File name extension association is invalid"},
        {EPrintStatus::NoAssociation, "",
         "There is no application associated with the given file name extension"},
        {EPrintStatus::Failed, "server-error-busy",
         "The file could not be printed: server-error-busy"},
    };
    for (const auto& c : cases) {
        CFixture f;
        // Starting on the PDF printer avoids the question, so the failure message is the only UI
        // output.
        f.spooler.m_strDefault = "Scrivo v7";
        f.spooler.m_result.m_eStatus = c.eStatus;
        f.spooler.m_result.m_strDetail = c.pszDetail;
        EXPECT_EQ(f.converter.Create("/data/a.bin", f.ui), CFileConverter::EResult::PrintFailed);
        ASSERT_EQ(f.ui.m_messages.size(), 1u);
        EXPECT_EQ(f.ui.m_messages[0], c.pszMessage);
    }
}

TEST(FileConverter, MissingPdfPrinterStopsBeforePrinting) {
    CFixture f;
    // Without the PDF printer in the list, SetDefaultPrinter fails. Create stops with
    // DefaultNotSet and shows a message that names the missing printer.
    f.spooler.m_printers = {"Office Laser"};
    f.registry.SetString(kKey, "DoNotAskSetDeafult", "1");
    EXPECT_EQ(f.converter.Create("/data/a.txt", f.ui), CFileConverter::EResult::DefaultNotSet);
    EXPECT_TRUE(f.spooler.m_printed.empty());
    ASSERT_EQ(f.ui.m_messages.size(), 1u);
    EXPECT_NE(f.ui.m_messages[0].find("Scrivo v7"), std::string::npos);
}

TEST(PrinterNames, DescriptionFirstThenQueueName) {
    // A name is matched against descriptions first and then against queue names, case-sensitively.
    // "Scrivo v7" finds the description at index 2 even though queue "Scrivo_v7" sits at index 1.
    // "Plain" has no description, so it matches and displays by its queue name.
    const std::vector<CQueueInfo> queues = {
        {"Office", "Office Laser"},
        {"Scrivo_v7", "Old PDF"},
        {"pdf", "Scrivo v7"},
        {"Lower", "scrivo v7"},
        {"Plain", ""},
    };
    EXPECT_EQ(ResolvePrinter(queues, "Scrivo v7"), 2);
    EXPECT_EQ(ResolvePrinter(queues, "Office Laser"), 0);
    EXPECT_EQ(ResolvePrinter(queues, "Plain"), 4);
    EXPECT_EQ(ResolvePrinter(queues, "SCRIVO V7"), -1);
    EXPECT_EQ(ResolvePrinter(queues, ""), -1);
    EXPECT_EQ(DisplayName(queues, 2), "Scrivo v7");
    EXPECT_EQ(DisplayName(queues, 3), "scrivo v7");
    EXPECT_EQ(DisplayName(queues, 4), "Plain");

    const std::vector<CQueueInfo> byQueue = {{"Scrivo_v7", "PDF writer"}, {"x", "PDF writer"}};
    // With no matching description, "Scrivo v7" falls back to queue "Scrivo_v7".
    EXPECT_EQ(ResolvePrinter(byQueue, "Scrivo v7"), 0);
    // A description shared by two queues names the first; the second shows its queue name.
    EXPECT_EQ(DisplayName(byQueue, 1), "x");
}

// Each header is classified into the type name the print system converts. A PDF marker is still
// found after leading junk, text may contain tabs, CR, form feed or UTF-8, and an empty header
// counts as plain text. Headers it cannot classify give an empty type.
TEST(DocumentType, DetectsTheTypesThePrintSystemConverts) {
    struct {
        std::string strHead;
        const char* pszType;
    } const cases[] = {
        {"%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", "application/pdf"},
        {"junk before\n%PDF-1.7", "application/pdf"},
        {"%!PS-Adobe-3.0\n", "application/postscript"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "image/png"},
        {"\xFF\xD8\xFF\xE0\0\x10JFIF", "image/jpeg"},
        {"GIF89a\x01\0", "image/gif"},
        {std::string("II*\0\x08\0\0\0", 8), "image/tiff"},
        {"P6\n2 2\n255\n", "image/x-portable-anymap"},
        {"Hello,\tworld\r\n\fpage two\n", "text/plain"},
        {"Grüße\n", "text/plain"},
        {"", "text/plain"},
        {std::string("ELF\0\x01\x02", 6), ""},
        {std::string("\x7F"
                     "ELF\x02\x01",
                     6),
         ""},
        {"PK\x03\x04\x14\0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectDocumentType(c.strHead), c.pszType) << c.strHead;
}

// Only regular files qualify. A .txt file, a directory with an .html name and an unrelated readme
// are all rejected. Scrivo-de.htm is found despite its capital letter, and a missing folder yields
// no result instead of an error.
TEST(StartApp, HelpFileIsTheFirstScrivoPage) {
    CTempDir dir;
    EXPECT_FALSE(StartApp::FindHelpFile(dir.Path()));
    std::ofstream(dir.File("readme.html")) << "x";
    std::ofstream(dir.File("scrivo.txt")) << "x";
    std::filesystem::create_directory(dir.File("scrivo-folder.html"));
    EXPECT_FALSE(StartApp::FindHelpFile(dir.Path()));
    std::ofstream(dir.File("scrivo7.html")) << "x";
    std::ofstream(dir.File("Scrivo-de.htm")) << "x";
    const auto help = StartApp::FindHelpFile(dir.Path());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->filename(), "Scrivo-de.htm");
    EXPECT_FALSE(StartApp::FindHelpFile(dir.File("missing")));
}

TEST(StartApp, InstallationFolderFollowsTheEnvironment) {
    // The value of FOLIANTX_DRIVER_DIR becomes the base, with "3" appended. Without the variable
    // the fallback folder also ends in "3".
    setenv("FOLIANTX_DRIVER_DIR", "/opt/drivers", 1);
    EXPECT_EQ(StartApp::InstallationFolder(), "/opt/drivers/3");
    unsetenv("FOLIANTX_DRIVER_DIR");
    EXPECT_EQ(StartApp::InstallationFolder().filename(), "3");
}
