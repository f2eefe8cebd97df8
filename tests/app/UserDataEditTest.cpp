// The user-variables dialog and the additional cylinder data sheet through their widgets: texts
// cross the window boundary as Windows-1252, only edited entries are checked, and the names
// file's read-only option works.
#include "QtDialogTestUI.h"

#include "AtomicFile.h"
#include "CylinderSheet.h"
#include "DialogFields.h"
#include "TempDir.h"
#include "UserDataDialogs.h"
#include "UserVariables.h"
#include "VavDoc.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Finds a push button of the dialog by its exact text; when there is none, it records a non-fatal
// test failure and returns null.
QPushButton* Button(QDialog* pDlg, const QString& text) {
    for (QPushButton* b : pDlg->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(UserVariablesDialog, TextsCrossTheWindowAsWindows1252) {
    CQtDialogTestUI ui;
    CVavDoc doc;
    doc.FillNewDefaults();
    // Stored texts are code-page bytes. The dialog must show them as their Unicode counterparts
    // and write edits back as bytes of the same code page.
    doc.m_strOperator = "J\xFCrgen \x80";
    doc.m_aUserVarName[1] = "Temp \xB0"
                            "C";
    CDialogDriver driver;
    QString shown;
    // Runs while EditUserVariables has its dialog open. It records what is shown, then types into
    // the first name twice: first text the code page cannot hold, then text it can.
    driver.Push([&](QDialog* dlg) {
        auto* d = static_cast<CUserVarDialog*>(dlg);
        shown = d->OperatorEdit()->text() + QLatin1Char('|') + d->NameEdit(1)->text();
        // Greek has no place in the code page: refused, nothing replaced, the dialog stays.
        Type(d->NameEdit(0), QString::fromUtf8("\xCE\x94p max"));
        CDialogDriver::ClickOk(dlg);
        EXPECT_TRUE(dlg->isVisible());
        // After the refusal, focus is back on the entry that caused it.
        EXPECT_EQ(dlg->focusWidget(), d->NameEdit(0));
        Type(d->NameEdit(0), QString::fromUtf8("Stra\xC3\x9F"
                                               "e \xE2\x82\xAC"));
        // The note is entered with bare line feeds; the document keeps them as CR LF pairs, as the
        // check below shows.
        d->NoteEdit()->setPlainText(QStringLiteral("line 1\nline 2"));
        CDialogDriver::ClickOk(dlg);
    });
    ASSERT_TRUE(EditUserVariables(doc, ui));
    EXPECT_EQ(shown.toStdString(), "J\xC3\xBCrgen \xE2\x82\xAC|Temp \xC2\xB0"
                                   "C");
    // Exactly one message was shown: the refusal of the character that does not fit the code page.
    EXPECT_EQ(ui.m_script.Texts(),
              std::vector<std::string>{AnsiMessage(QString::fromUtf8("\xCE\x94")).toStdString()});
    EXPECT_EQ(doc.m_aUserVarName[0], "Stra\xDF"
                                     "e \x80");
    EXPECT_EQ(doc.m_strNote, "line 1\r\nline 2");
    EXPECT_EQ(doc.m_strOperator, "J\xFCrgen \x80") << "untouched";
}

// Each typed value must come back as the float of the full text, compared exactly, so the dialog
// may not round to fewer digits. Text that is not a number keeps the dialog open with the message,
// and the case then cancels.
TEST(UserVariablesDialog, ValuesKeepEveryDigitTyped) {
    struct CCase {
        const char* pszTyped;
        float fExpect;
        const char* pszMessage;
    } cases[] = {
        {"123.456", 123.456f, nullptr},       {"1234.56", 1234.56f, nullptr},
        {"-0.000123", -0.000123f, nullptr},   {"1e5", 1e5f, nullptr},
        {"abc", 0, "Please enter a number."}, {"", 0, "Please enter a number."},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszTyped);
        CQtDialogTestUI ui;
        CVavDoc doc;
        doc.FillNewDefaults();
        CDialogDriver driver;
        driver.Push([&](QDialog* dlg) {
            auto* d = static_cast<CUserVarDialog*>(dlg);
            // kRunHoursValue is stored in m_aUserVarValue[24].
            Type(d->ValueEdit(CUserVarDialog::kRunHoursValue), QString::fromLatin1(c.pszTyped));
            CDialogDriver::ClickOk(dlg);
            // A refused entry leaves the dialog visible after OK; Cancel then closes it, so
            // EditUserVariables returns false.
            if (dlg->isVisible())
                CDialogDriver::ClickCancel(dlg);
        });
        const bool bOk = EditUserVariables(doc, ui);
        if (c.pszMessage) {
            EXPECT_FALSE(bOk);
            EXPECT_EQ(ui.m_script.Texts(), std::vector<std::string>{c.pszMessage});
        } else {
            EXPECT_TRUE(bOk);
            EXPECT_EQ(doc.m_aUserVarValue[24], c.fExpect);
        }
    }
}

// "Save" with the read-only option ticked in the file dialog leaves a write-protected file.
TEST(UserVariablesDialog, SaveHonoursTheReadOnlyOption) {
    CTempDir dir;
    CQtDialogTestUI ui;
    // The viewer's own file dialog is used here so the read-only check box and the file name entry
    // can be reached as widgets.
    ui.m_bRealFileDialogs = true;
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.m_aUserVarName[0] = "Scav. temp";
    const std::string path = dir.File("names.udv");
    CDialogDriver driver;
    // The first action clicks Save, whose file dialog the driver hands to the second action.
    // Afterwards Cancel closes the user-variable dialog, so EditUserVariables returns false even
    // though the file was written.
    driver.Push([&](QDialog* dlg) {
        QTest::mouseClick(Button(dlg, QStringLiteral("Save")), Qt::LeftButton);
        CDialogDriver::ClickCancel(dlg);
    });
    driver.Push([&](QDialog* dlg) {
        auto* fd = qobject_cast<QFileDialog*>(dlg);
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->windowTitle(), "Save User Variable Names");
        auto* box = dlg->findChild<QCheckBox*>(QStringLiteral("ReadOnly1040"));
        ASSERT_NE(box, nullptr);
        Tick(box);
        EXPECT_TRUE(box->isChecked());
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        Type(name, QString::fromStdString(path));
        // Return in the name entry accepts the file dialog with the typed path.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_FALSE(EditUserVariables(doc, ui));
    EXPECT_TRUE(driver.AllUsed());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // No write bit is left for owner, group or others.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    EXPECT_EQ(st.st_size, 548);
    CUserVarNames names;
    // The protected file still reads back with the saved name.
    ASSERT_TRUE(ReadUdvFile(path, names));
    EXPECT_EQ(names.m_astrName[0], "Scav. temp");
}

// Only edited entries are checked, with the framework's messages; a stored value outside a
// page's range is shown as it is; more than one decimal may be typed.
TEST(CylinderDataSheet, EditedEntriesOnly) {
    // Each case types into cylinder 0 of one page, and nStored is in the unit the document keeps.
    // Pump index and coolant temperature are rounded to tenths: 12.35 becomes 124, 999.96 becomes
    // 10000 and 80.55 becomes 806. Exhaust temperature and running hours must be integers within
    // their ranges.
    struct CCase {
        int nPage;
        const char* pszTyped;
        const char* pszMessage;
        int nStored; // the field of cylinder 1 afterwards
    } cases[] = {
        {PAGE_PUMP_INDEX, "12.35", nullptr, 124},
        {PAGE_PUMP_INDEX, "-12.35", nullptr, -124},
        {PAGE_PUMP_INDEX, "999.96", nullptr, 10000},
        {PAGE_PUMP_INDEX, "1000.1", "Please enter a number between -1000 and 1000.", 0},
        {PAGE_EXHAUST_TEMP, "2001", "Please enter an integer between 0 and 2000.", 0},
        {PAGE_EXHAUST_TEMP, "12.5", "Please enter an integer.", 0},
        {PAGE_EXHAUST_TEMP, "385", nullptr, 385},
        {PAGE_RUN_HOURS, "-1", "Please enter an integer between 0 and 4294967295.", 0},
        {PAGE_COOLANT_TEMP, "80.55", nullptr, 806},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(GetCylinderPageInfo(c.nPage).pszTitle) + " " + c.pszTyped);
        CQtDialogTestUI ui;
        CVavDoc doc;
        doc.FillNewDefaults();
        doc.SetCylinderCount(6);
        // These shown but unedited values must neither block OK nor change.
        doc.GetCylinder(1)->m_nExhaustTemp = -5;  // outside 0...2000, not edited
        doc.GetCylinder(1)->m_nPumpIndex = 15000; // 1500.0, outside -1000...1000
        int nTab = -1;
        CDialogDriver driver;
        driver.Push([&](QDialog* dlg) {
            auto* sheet = static_cast<CCylinderSheetDialog*>(dlg);
            EXPECT_EQ(sheet->Entry(PAGE_EXHAUST_TEMP, 1)->text(), "-5");
            // 15000 tenths is shown as 1500, without a decimal.
            EXPECT_EQ(sheet->Entry(PAGE_PUMP_INDEX, 1)->text(), "1500");
            CDialogDriver::ClickTab(dlg, c.nPage);
            Type(sheet->Entry(c.nPage, 0), QString::fromLatin1(c.pszTyped));
            // Another page first: a wrong entry keeps its page.
            CDialogDriver::ClickTab(dlg, c.nPage == 0 ? 1 : 0);
            // With a wrong entry the click on the other tab does not take, so this is still the
            // edited page; with a valid entry it is the other page.
            nTab = sheet->Tabs()->currentIndex();
            CDialogDriver::ClickOk(dlg);
            if (dlg->isVisible())
                CDialogDriver::ClickCancel(dlg);
        });
        const bool bOk = EditCylinderData(doc, ui);
        const CCylinder& cyl = *doc.GetCylinder(0);
        // Indexed by page number, so the order here has to follow the PAGE_ values.
        const int fields[PAGE_COUNT] = {cyl.m_nExhaustTemp, cyl.m_nPumpIndex,  cyl.m_nVit,
                                        cyl.m_nRunHours,    cyl.m_nPistonTemp, cyl.m_nCoolantTemp};
        if (c.pszMessage) {
            EXPECT_FALSE(bOk);
            EXPECT_EQ(nTab, c.nPage);
            ASSERT_FALSE(ui.m_script.Texts().empty());
            EXPECT_EQ(ui.m_script.Texts()[0], c.pszMessage);
        } else {
            EXPECT_TRUE(bOk);
            EXPECT_TRUE(ui.m_script.Texts().empty());
            EXPECT_EQ(fields[c.nPage], c.nStored);
        }
        // Cylinder 1's out-of-range values survive in every case, whether the dialog was accepted
        // or cancelled.
        EXPECT_EQ(doc.GetCylinder(1)->m_nExhaustTemp, -5);
        EXPECT_EQ(doc.GetCylinder(1)->m_nPumpIndex, 15000);
    }
}
