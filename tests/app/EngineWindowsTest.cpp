// The engine list dialog, and the engine commands as a user runs them from the menus: a new
// engine saved into a library, read back, edited there and on the (simulated) instrument.
#include "QtDialogTestUI.h"

#include "AtomicFile.h"
#include "CommandIds.h"
#include "DialogFields.h"
#include "Document.h"
#include "EngineLibrary.h"
#include "ListChoiceDialog.h"
#include "MainFrame.h"
#include "PagerDlgBar.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "VavApp.h"
#include "VavDoc.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

void ClickRow(QDialog* pDlg, int nRow) {
    auto* table = pDlg->findChild<QTableWidget*>();
    const QRect r = table->visualRect(table->model()->index(nRow, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
}

// Looks a child up by its object name, so the names here must match the object names the dialogs
// give their widgets. A missing widget is reported as a test failure that names the field.
template <class T> T* Field(QDialog* pDlg, const char* pszName) {
    T* p = pDlg->findChild<T*>(QString::fromLatin1(pszName));
    EXPECT_NE(p, nullptr) << pszName;
    return p;
}

// Builds an accepted file-dialog answer for a path. Tests queue these in ui.m_script.m_fileAnswers
// before each command that asks for a library file, and each command takes its own answer.
CFileDialogResult Accept(const std::string& path) {
    CFileDialogResult r;
    r.bAccepted = true;
    r.strPath = path;
    return r;
}

// Pairs the nine column texts with whether the slot holds a record. A row passed with false is the
// kind the dialog shows as an empty slot that cannot be chosen.
CListChoiceDialog::CRow Row(std::array<std::string, 9> cols, bool bPresent) {
    return {std::move(cols), bPresent};
}

} // namespace

// Columns centred or right-aligned, every second row on the list's colour, texts from their
// code page, empty slots not to be chosen, and OK without a choice answered with the message.
TEST(EngineListDialog, RowsColoursAndSelection) {
    CQtDialogTestUI ui;
    const std::vector<CListChoiceDialog::CRow> rows = {
        Row({"1", "MS Alpha", "6S50MC", "ME", "6", "2", " 127.0", "8000.0", "14:27 03-05-2011"},
            true),
        Row({"2", "NA", "NA", "NA", "NA", "NA", "NA", "NA", ""}, false),
        Row({"3", "M\xFCller \x80", "7L32", "A1", "7", "4", "  NA", "  NA", ""}, true),
    };
    CListChoiceDialog dlg(QStringLiteral("Read Engine Data"), DeviceLists::EngineColumns(true),
                          rows, false, CListChoiceDialog::EngineStyle(), ui);
    QTableWidget* t = dlg.Table();
    // The header text keeps its leading space, so the comparison is exact.
    EXPECT_EQ(t->horizontalHeaderItem(3)->text(), " ID");
    for (int c = 0; c < 9; ++c) {
        const int align = t->item(0, c)->textAlignment() & Qt::AlignHorizontal_Mask;
        // Columns 0 to 2 are centred and columns 3 to 8 are right-aligned, checked cell by cell on
        // the first row.
        EXPECT_EQ(align, c < 3 ? Qt::AlignHCenter : Qt::AlignRight) << "column " << c;
    }
    // Only the second row, index 1, carries the list's colour, while row 0 has no brush at all.
    // This matches every second row being tinted.
    EXPECT_EQ(t->item(1, 4)->background().color(), QColor(224, 224, 248)); // 16310496
    EXPECT_EQ(t->item(0, 4)->background().style(), Qt::NoBrush);
    // The single-byte text in row 2 must come out as the UTF-8 bytes on the right, so the dialog
    // converts from its code page rather than reading the bytes as Latin-1.
    EXPECT_EQ(t->item(2, 1)->text().toStdString(), "M\xC3\xBCller \xE2\x82\xAC");
    // Row 1 was built with bPresent false, so its cells lose the selectable flag.
    EXPECT_FALSE(t->item(1, 0)->flags() & Qt::ItemIsSelectable);

    CDialogDriver driver;
    bool bStayed = false;
    // The script runs inside exec. The first OK has no choice and brings the message, and the
    // dialog stays. Clicking row 1 selects nothing, so the second OK brings the same message
    // again. Only row 2 is then chosen and accepted, which is why two identical messages are
    // expected.
    driver.Push([&](QDialog* p) {
        CDialogDriver::ClickOk(p);
        bStayed = p->isVisible();
        ClickRow(p, 1); // an empty slot cannot be chosen for reading
        CDialogDriver::ClickOk(p);
        ClickRow(p, 2);
        CDialogDriver::ClickOk(p);
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(ui.m_script.Texts(),
              (std::vector<std::string>{"Please select engine from the list.",
                                        "Please select engine from the list."}));
    EXPECT_EQ(dlg.Choice(), 2);
    // The record list style tints its odd rows with a different colour from the engine list's.
    EXPECT_EQ(CListChoiceDialog::RecordStyle().crOddRows, QColor(224, 248, 224)); // 14743776
}

// A new engine goes into a new library, comes back from it, is edited and saved there again,
// the old record removed; then it goes to an instrument slot, is edited there and read back.
TEST(EngineWindows, NewEngineThroughLibraryAndInstrument) {
    // Starts a simulated instrument with synthetic records for six cylinders and attaches to it.
    // The instrument-slot steps at the end talk to this process.
    CSimProcess sim({"--synthetic", "3", "--cylinders", "6"});
    ASSERT_FALSE(sim.Path().empty());
    sim.Attach();
    CTempDir dir;
    CQtDialogTestUI ui;
    CVavApp::COptions o;
    // The settings file and current directory live in the temporary directory, so the run neither
    // reads nor leaves settings elsewhere.
    o.strIniPath = dir.File("velox_qs.INI");
    o.strCurrentDir = dir.Path();
    o.bSplash = false;
    o.pUI = &ui;
    CVavApp app(o);
    app.m_bOpenHelpInBrowser = false;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame& f = *app.MainFrame();
    f.UpdateCommandUI();
    // Library and instrument engine commands are enabled with no document open. The save and
    // document-edit commands stay greyed until a document exists.
    for (int id :
         {ID_NEW_ENGINE, ID_READ_ENGINE, ID_REMOVE_ENGINE, ID_EDIT_ENGINE, ID_REPLICATE_ENGINE})
        EXPECT_TRUE(f.Action(id)->isEnabled()) << id;
    for (int id : {ID_SAVE_ENGINE, ID_SAVE_ENGINE_LIB, ID_EDIT_ENGINE_DOC})
        EXPECT_FALSE(f.Action(id)->isEnabled()) << id << " needs a document";
    CDialogDriver driver;
    const std::string lib = dir.File("fleet.lib");

    // New Engine: the sheet on a new document.
    driver.Push([](QDialog* dlg) {
        Type(Field<QLineEdit>(dlg, "ShipName"), QString::fromUtf8("MS M\xC3\xBCller"));
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("6"));
        Type(Field<CNumberEdit>(dlg, "Bore"), QStringLiteral("500"));
        CDialogDriver::ClickOk(dlg);
    });
    // The pushed action runs when the sheet opens inside RouteCommand, so each Push must come
    // before the command that shows its dialog.
    f.RouteCommand(ID_NEW_ENGINE);
    ASSERT_NE(f.ActiveDocument(), nullptr);
    CVavDoc& created = f.ActiveDocument()->Doc();
    EXPECT_EQ(created.m_strShipName, "MS M\xFCller");
    EXPECT_EQ(created.m_nCylinders, 6);
    EXPECT_EQ(created.m_nBore, 500);
    EXPECT_TRUE(created.IsModified());
    // The count typed in the sheet reaches the cylinder bar, which shows six buttons.
    EXPECT_EQ(f.CylinderBar()->ButtonCount(), 6) << "the sheet's cylinder count reached the bar";
    f.UpdateCommandUI();
    for (int id : {ID_SAVE_ENGINE, ID_SAVE_ENGINE_LIB, ID_EDIT_ENGINE_DOC})
        EXPECT_TRUE(f.Action(id)->isEnabled()) << id;

    // Into a library that does not exist yet.
    ui.m_script.m_fileAnswers = {Accept(lib)};
    f.RouteCommand(ID_SAVE_ENGINE_LIB);
    EXPECT_EQ(ui.m_script.Texts(), std::vector<std::string>{"Engine Data saved!"});
    // One record in a new library gives a 154-byte file. The second save below grows it by 150
    // bytes to 304, and removing one record brings it back to 154.
    EXPECT_EQ(ReadFileBytes(lib)->size(), 154u);

    // Back from the library through the engine list.
    std::string listed;
    ui.m_script.m_fileAnswers = {Accept(lib)};
    driver.Push([&](QDialog* dlg) {
        listed = dlg->windowTitle().toStdString() + ": " +
                 dlg->findChild<QTableWidget*>()->item(0, 1)->text().toStdString();
        ClickRow(dlg, 0);
        CDialogDriver::ClickOk(dlg);
    });
    f.RouteCommand(ID_READ_ENGINE);
    // The list shows the ship name as UTF-8, while the document keeps the single-byte form
    // compared above.
    EXPECT_EQ(listed, "Read Engine Data: MS M\xC3\xBCller");
    CVavDoc& read = f.ActiveDocument()->Doc();
    // Reading from the library opens a second document rather than reloading the first one.
    ASSERT_NE(&read, &created);
    EXPECT_EQ(read.m_strShipName, "MS M\xFCller");
    EXPECT_EQ(read.m_nBore, 500);
    // The read document's data folder becomes the directory of the library it came from.
    EXPECT_EQ(read.m_strDataFolder, dir.Path());

    // Edited there and saved again; the first record goes.
    driver.Push([](QDialog* dlg) {
        Type(Field<CNumberEdit>(dlg, "Teeth"), QStringLiteral("60"));
        CDialogDriver::ClickOk(dlg);
    });
    f.RouteCommand(ID_EDIT_ENGINE_DOC);
    EXPECT_EQ(read.m_nTeeth, 60);
    ui.m_script.m_fileAnswers = {Accept(lib)};
    f.RouteCommand(ID_SAVE_ENGINE_LIB);
    EXPECT_EQ(ReadFileBytes(lib)->size(), 304u);
    ui.m_script.m_fileAnswers = {Accept(lib)};
    // The deletion question is answered Yes, which lets the removal go ahead.
    ui.m_script.m_answers = {MbResult::Yes};
    driver.Push([](QDialog* dlg) {
        ClickRow(dlg, 0);
        CDialogDriver::ClickOk(dlg);
    });
    f.RouteCommand(ID_REMOVE_ENGINE);
    auto file = ReadFileBytes(lib);
    ASSERT_EQ(file->size(), 154u);
    CVavDoc kept;
    kept.FillNewDefaults();
    // The one record left has 60 teeth, so the removal took the first, unedited record and kept
    // the edited one.
    EngineLibrary::ReadRecord(kept, EngineLibrary::RecordAt(*file, 1));
    EXPECT_EQ(kept.m_nTeeth, 60);

    // To instrument slot 4 (empty so far), edited there, read back.
    driver.Push([](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Save Engine Data");
        // Row index 3 is slot 4, which the simulated instrument leaves empty until this save.
        ClickRow(dlg, 3);
        CDialogDriver::ClickOk(dlg);
    });
    f.RouteCommand(ID_SAVE_ENGINE);
    const size_t nDocs = app.Documents().size();
    // Editing on the instrument shows two dialogs in order: the slot list first, then the sheet.
    // That is why two actions are pushed for each ID_EDIT_ENGINE.
    driver.Push([](QDialog* dlg) {
        ClickRow(dlg, 3);
        CDialogDriver::ClickOk(dlg);
    });
    driver.Push([](QDialog* dlg) {
        EXPECT_EQ(Field<CNumberEdit>(dlg, "Teeth")->text(), "60");
        Type(Field<CNumberEdit>(dlg, "Bore"), QStringLiteral("520"));
        CDialogDriver::ClickOk(dlg);
    });
    f.RouteCommand(ID_EDIT_ENGINE);
    // After OK the engine is written back to the slot and its temporary document is closed, so the
    // document count is unchanged.
    EXPECT_EQ(app.Documents().size(), nDocs) << "written back and closed";
    std::string bore;
    driver.Push([](QDialog* dlg) {
        ClickRow(dlg, 3);
        CDialogDriver::ClickOk(dlg);
    });
    driver.Push([&](QDialog* dlg) {
        bore = Field<CNumberEdit>(dlg, "Bore")->text().toStdString();
        CDialogDriver::ClickCancel(dlg);
    });
    f.RouteCommand(ID_EDIT_ENGINE);
    EXPECT_EQ(bore, "520");
    ASSERT_EQ(app.Documents().size(), nDocs + 1) << "Cancel leaves the engine open";
    const CVavDoc& back = f.ActiveDocument()->Doc();
    EXPECT_EQ(back.m_nBore, 520);
    EXPECT_EQ(back.m_nTeeth, 60);
    EXPECT_EQ(back.m_nCylinders, 6);
    // Every pushed action was consumed and none waited on a dialog that never came.
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_FALSE(driver.Hung());
    EXPECT_EQ(ui.m_script.Texts(),
              (std::vector<std::string>{"Engine Data saved!", "Engine Data saved!",
                                        "Do you really want to delete it ?"}))
        << "no complaint on the way";
}
