/*
 * Tests the start dialog. The checks cover its texts in English and German from the shipped
 * language files, the completeness of those files, branded captions and texts, the confirmation
 * before printing and the Help button. Each test builds a fixture with a temporary registry,
 * branding, languages and a fake spooler and hands them to the dialog. Message boxes the dialog
 * opens are answered by a CModalAnswerer whose answers are pushed before the action, and
 * Unexpected() confirms that no box went unanswered.
 */
#include "Branding.h"
#include "ControlText.h"
#include "DialogAnswers.h"
#include "FakeSpooler.h"
#include "FoliantStartAppDlg.h"
#include "Languages.h"
#include "ModalAnswerer.h"
#include "QtTestApp.h"
#include "RegistryStore.h"
#include "StringTable.h"
#include "TempDir.h"

#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Registering at namespace scope lets gtest run SetUp before the first test, so a QApplication
// exists before any widget is built.
const auto* const g_pQt = testing::AddGlobalTestEnvironment(new CQtTestApp);

// The folder below VQ_BINARY_DIR that holds the catalogue and language files read by these tests.
const std::string kDriverFolder = std::string(VQ_BINARY_DIR) + "/foliantx/drivers/3";

struct CStartDialogFixture {
    CTempDir dir;
    // Declared after dir because members are built in declaration order, so the temporary folder
    // exists when the registry is given its file.
    CRegistryStore registry{dir.File("registry.reg")};
    CBranding branding;
    CLanguages languages;
    CFakeSpooler spooler;

    // Languages as shipped, with the user's language id as the regional setting gives it.
    void UseInstalledLanguages(std::uint16_t nUserLanguage) {
        languages.LoadLanguages(kDriverFolder, registry, branding.ProductName(), nUserLanguage);
    }
};

std::string Text(const CFoliantStartAppDlg& dlg, int nId) {
    return WidgetText(dlg.Control(nId)).toStdString();
}

// Each of these ids must map to an existing control.
const int kDialogControls[] = {6000, 6001, 6002, 6004, 6005, 6006, 6007, 6009, 6014};

} // namespace

TEST(StartDialog, EnglishTextsAndCaption) {
    CStartDialogFixture f;
    f.UseInstalledLanguages(1033);
    CFoliantStartAppDlg dlg(f.branding, f.languages, f.spooler, f.registry);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Scrivo");
    EXPECT_EQ(Text(dlg, 6007), "Convert a file to PDF");
    EXPECT_EQ(Text(dlg, 6014), "File name:");
    EXPECT_EQ(Text(dlg, 6001), "...");
    EXPECT_EQ(Text(dlg, 6002), "&Create");
    EXPECT_EQ(Text(dlg, 6009), "How to create PDF from any application");
    EXPECT_EQ(Text(dlg, 6005), "Help");
    EXPECT_EQ(Text(dlg, 6006), "Close");
    EXPECT_EQ(Text(dlg, 6000), "");
    // The how-to text is the built-in string formatted with the product name.
    EXPECT_EQ(Text(dlg, 6004), FormatText(BuiltInText(IDS_HOW_TO), "Scrivo"));
    for (int nId : kDialogControls)
        EXPECT_NE(dlg.Control(nId), nullptr) << nId;
}

TEST(StartDialog, GermanFromTheRegionalSetting) {
    CStartDialogFixture f;
    f.UseInstalledLanguages(1031);
    ASSERT_TRUE(f.languages.IsActive());
    CFoliantStartAppDlg dlg(f.branding, f.languages, f.spooler, f.registry);
    EXPECT_EQ(Text(dlg, 6007), "Datei in PDF umwandeln");
    EXPECT_EQ(Text(dlg, 6006), "Schließen");
    EXPECT_EQ(Text(dlg, 6002), "&Erstellen");
    EXPECT_EQ(Text(dlg, 6000), ""); // the edit has no entry and keeps its (empty) text
    EXPECT_NE(Text(dlg, 6004).find("als Drucker"), std::string::npos);
    EXPECT_NE(Text(dlg, 6004).find("Scrivo"), std::string::npos);
}

TEST(StartDialog, ShippedLanguageFilesTranslateEveryText) {
    std::ifstream catalogue(kDriverFolder + "/scrvf7.clg");
    ASSERT_TRUE(catalogue) << "catalogue missing in " << kDriverFolder;
    // String ids and control ids that every shipped language file must contain with non-empty
    // text.
    const std::vector<int> stringIds = {6501, 6502, 6503, 6504, 6505, 6506, 6507, 6509, 6510, 6511};
    const std::vector<int> controlIds = {6001, 6002, 6005, 6006, 6007,
                                         6009, 6014, 6012, 1629, 1628};
    for (const char* pszCode : {"en", "de"}) {
        std::ifstream in(kDriverFolder + "/scrvf7_" + pszCode + ".lng", std::ios::binary);
        ASSERT_TRUE(in) << pszCode;
        // Reads the whole file in binary, so LookupKey sees the raw bytes and decodes them with
        // code page 1252.
        const std::string strFile((std::istreambuf_iterator<char>(in)), {});
        for (const auto* pIds : {&stringIds, &controlIds})
            for (int nId : *pIds) {
                const auto text = CLanguages::LookupKey(strFile, std::to_string(nId), 1252);
                ASSERT_TRUE(text) << pszCode << " lacks " << nId;
                EXPECT_FALSE(text->empty()) << pszCode << " " << nId;
                // English texts must match the built-in defaults wherever a default exists, so the
                // two sources cannot drift apart.
                if (std::string(pszCode) == "en" && !BuiltInText(nId).empty()) {
                    EXPECT_EQ(*text, BuiltInText(nId)) << nId;
                }
                // These texts are formatted, so every translation must keep its %s placeholder.
                if (nId == 6506 || nId == 6509 || nId == 6510 || nId == 6511) {
                    EXPECT_NE(text->find("%s"), std::string::npos) << pszCode << " " << nId;
                }
            }
    }
}

TEST(StartDialog, BrandedCaptionAndTexts) {
    CStartDialogFixture f;
    const std::string strName = "Nimbus", strA = "Pro", strB = "Office";
    // The record sets a name and two further parts. The caption joins all three, while the message
    // box below is captioned with the name alone.
    f.branding.ApplyRecord(CBranding::MakeRecord(&strName, &strA, &strB));
    CFoliantStartAppDlg dlg(f.branding, f.languages, f.spooler, f.registry);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Nimbus Pro Office");
    EXPECT_NE(Text(dlg, 6004).find("select Nimbus as the printer"), std::string::npos);

    std::vector<CSeenDialog> seen;
    // The answerer must exist before OnCreate, because its timer answers the message box while
    // OnCreate waits in the box's modal loop.
    CModalAnswerer answerer;
    answerer.Push(PressOk(seen));
    // No file name has been entered, so Create only reports that and ends with NoFile.
    dlg.OnCreate();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].m_strCaption, "Nimbus");
    EXPECT_EQ(seen[0].m_strText, "Please select a file to convert to PDF");
    EXPECT_EQ(dlg.LastResult(), CFileConverter::EResult::NoFile);
    EXPECT_EQ(answerer.Unexpected(), 0);
}

TEST(StartDialog, GermanConfirmationWithTickStoresTheChoice) {
    CStartDialogFixture f;
    f.UseInstalledLanguages(1031);
    CFoliantStartAppDlg dlg(f.branding, f.languages, f.spooler, f.registry);
    dlg.FileNameEdit()->setText("/data/report.txt");

    std::vector<CSeenDialog> seen;
    CModalAnswerer answerer;
    // This answer checks the German texts of the tick box and buttons before handing over to
    // Confirm.
    answerer.Push([&](QWidget* pWidget) {
        auto* pDlg = qobject_cast<CDlgMessage*>(pWidget);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(WidgetText(pDlg->Control(CDlgMessage::IDC_DONT_ASK)).toStdString(),
                  "Nicht mehr fragen");
        EXPECT_EQ(WidgetText(pDlg->Control(CDlgMessage::IDC_YES)).toStdString(), "Ja");
        EXPECT_EQ(WidgetText(pDlg->Control(CDlgMessage::IDC_NO)).toStdString(), "Nein");
        Confirm(seen, true, true)(pWidget);
    });
    // Clicking the button runs the same path as a user pressing Create.
    qobject_cast<QPushButton*>(dlg.Control(CFoliantStartAppDlg::IDC_CREATE))->click();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].m_strCaption, "Scrivo");
    EXPECT_EQ(seen[0].m_strText,
              "Der Drucker Scrivo v7 wird als Standarddrucker festgelegt. Möchten Sie fortfahren?");
    EXPECT_EQ(dlg.LastResult(), CFileConverter::EResult::Printed);
    EXPECT_EQ(f.spooler.m_printedOn, std::vector<std::string>{"Scrivo v7"});
    // Ticking the box stores the choice under this key.
    EXPECT_EQ(f.registry.QueryString("Software\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7",
                                     "DoNotAskSetDeafult"),
              "1");
    EXPECT_EQ(answerer.Unexpected(), 0);
}

TEST(StartDialog, HelpOpensTheScrivoPageInTheCurrentFolder) {
    CStartDialogFixture f;
    CFoliantStartAppDlg dlg(f.branding, f.languages, f.spooler, f.registry);
    std::vector<QUrl> opened;
    // URLs are collected instead of opened, so the test can inspect them.
    dlg.SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });

    const std::string strOld = std::filesystem::current_path();
    // Help looks for its page in the current folder, so the test moves into the temporary folder
    // and moves back at the end.
    ASSERT_EQ(chdir(f.dir.Path().c_str()), 0);
    dlg.OnHelp();
    // Without the page, nothing is opened.
    EXPECT_TRUE(opened.empty());

    std::ofstream(f.dir.File("scrivo7.html")) << "<html></html>";
    dlg.OnHelp();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), f.dir.File("scrivo7.html"));
    // The URL carries a fragment naming the help context.
    EXPECT_EQ(opened[0].fragment().toStdString(), "context-1325");
    ASSERT_EQ(chdir(strOld.c_str()), 0);
}
