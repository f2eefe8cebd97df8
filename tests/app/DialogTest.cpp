/*
 * Tests single dialogs and shell windows: typed-folder checks and filters of the folder dialog,
 * and the filter conversion and "Disable Communication" box of the real save dialog. Also covered
 * are Preferences, where colours are stored at once and values on OK, the About box layout, the
 * splash window's timed self-removal, and the pages the help commands ask for.
 */
#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "CommandIds.h"
#include "DirDialog.h"
#include "Preferences.h"
#include "QtUserInterface.h"
#include "SplashWnd.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
TEST(DirDialog, ValidatesTypedFolders) {
    CTempDir dir;
    // An empty message means the text is accepted. Otherwise the message is the typed text, a line
    // break and the reason: a server without a share, an invalid drive or a missing folder.
    struct {
        QString typed;
        QString message; // empty: accepted
    } cases[] = {
        {QString::fromStdString(dir.Path()), {}},
        {"/", {}},
        {"//server/share", {}},
        {"\\\\server\\share\\data", {}},
        {"//server", "//server\nThis is not a valid folder."},
        {"\\\\server", "\\\\server\nThis is not a valid folder."},
        {"Q:\\data", "Q:\\data\nThe drive is invalid."},
        {QString::fromStdString(dir.File("missing")),
         QString::fromStdString(dir.File("missing")) + "\nThis is not a valid folder."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDirDialog::ValidateFolder(c.typed), c.message) << c.typed.toStdString();
    // An empty filter gives the folders-only entry and the all-files entry.
    EXPECT_EQ(CDirDialog::FolderFilters({}),
              (QStringList{"Show Folders Only (.)", "All Files (*.*)"}));
}

TEST(UserInterface, FiltersAndDisableCommunication) {
    // The list is name|pattern pairs ending in ||. Each pair becomes one entry, and patterns
    // joined by ';' are listed in parentheses, separated by spaces.
    EXPECT_EQ(CQtUserInterface::QtFilters("Velox Files (*.vav)|*.vav|All Files (*.*)|*.*||"),
              (QStringList{"Velox Files (*.vav)", "All Files (*.*)"}));
    EXPECT_EQ(CQtUserInterface::QtFilters("Data|*.vav;*.lib||"),
              (QStringList{"Data (*.vav *.lib)"}));

    // The real save dialog: tick "Disable Communication" and press Cancel.
    CTempDir dir;
    CQtUserInterface ui;
    CFileDialogRequest req;
    req.bSave = true;
    req.strFilter = "Velox Files (*.vav)|*.vav||";
    req.strInitialPath = dir.File("proposed_0.vav");
    req.bDisableCommunication = true;
    bool bSawBox = false;
    // FileDialog blocks until the dialog closes, so the check is queued with a zero timer to run
    // inside the dialog's own event loop. An ASSERT there only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* box = dlg->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        bSawBox = box->text() == "Disable Communication" && !box->isChecked();
        box->click();
        dlg->reject();
    });
    // The result reports the box's state even though the dialog was cancelled.
    CFileDialogResult r = ui.FileDialog(req);
    EXPECT_TRUE(bSawBox);
    EXPECT_FALSE(r.bAccepted);
    EXPECT_TRUE(r.bDisableCommunication);
}

TEST(Preferences, ColoursAtOnceAndValuesOnOk) {
    CStartedApp s;
    CSettings& st = s.app->Settings();
    {
        CPreferences dlg(st);
        // The colour chooser is replaced, so OnGrid gets 0x123456 without showing a picker.
        dlg.m_fnChooseColor = [](COLORREF, QWidget*) { return COLORREF(0x123456); };
        dlg.OnGrid();
        dlg.reject(); // cancelling the dialog keeps the colour
    }
    // The colour is already in memory and in the store, although the dialog was rejected.
    EXPECT_EQ(st.m_crPaGrid, 0x123456u);
    EXPECT_EQ(st.Store().GetInt("Color Table", "PA-Grid", 0), 0x123456);

    CPreferences dlg(st);
    EXPECT_TRUE(dlg.MarineRadio()->isChecked());
    dlg.IndustrialRadio()->click();
    dlg.MaxPressCheck()->setChecked(true);
    dlg.accept();
    // accept writes the store at once, while m_nInstallation in memory keeps its value until
    // ApplyToSettings.
    EXPECT_EQ(st.Store().GetInt("Preferences", "Installation", 1), 0);
    EXPECT_EQ(st.Store().GetInt("Preferences", "MaxPress. Curve", 0), 1);
    EXPECT_EQ(st.m_nInstallation, 1); // memory changes when the command applies them
    dlg.ApplyToSettings();
    EXPECT_EQ(st.m_nInstallation, 0);
    EXPECT_EQ(st.m_nMaxPressCurve, 1);
}

TEST(ShellWindows, AboutSplashAndHelp) {
    CAboutDlg about;
    about.resize(400, 300);
    about.show();
    QApplication::processEvents();
    EXPECT_EQ(about.windowTitle(), "About Velox QS File Viewer");
    auto* text = about.findChild<QLabel*>("AboutText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith("Velox QS File Viewer 1.10\n"));
    // The picture sits 15 pixels from the top and is centred horizontally.
    EXPECT_EQ(about.Picture()->y(), 15);
    EXPECT_EQ(about.Picture()->x(), (about.width() - about.Picture()->width()) / 2);

    QPointer<COXSplashWnd> splash = new COXSplashWnd;
    ASSERT_TRUE(splash->LoadBitmap(":/velox/splash.svg"));
    ASSERT_TRUE(splash->Show(5000));
    EXPECT_EQ(splash->Timer()->interval(), 5000);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(splash->mask().contains(QPoint(0, 0))); // the corner colour is see-through
    EXPECT_TRUE(splash->mask().contains(splash->rect().center()));
    // With a 1 ms timer, the loop handles events and deferred deletions for up to 2 s. The
    // QPointer turns null once the splash deletes itself.
    splash->Timer()->setInterval(1);
    splash->Timer()->start();
    QElapsedTimer waited;
    waited.start();
    while (splash && waited.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(splash.isNull()); // hidden and destroyed

    CStartedApp s;
    // Each help command records the page it asked for in m_strLastHelpUrl.
    s.Frame().RouteCommand(ID_CONTEXT_HELP);
    EXPECT_TRUE(s.app->m_strLastHelpUrl.endsWith("/main-window.html"));
    s.Frame().RouteCommand(ID_HELP_INDEX);
    EXPECT_TRUE(s.app->m_strLastHelpUrl.endsWith("/index.html"));
}
} // namespace
