// The report window: its two drawn buttons, printing with the page count, preview, the PDF
// command without the virtual printer, the page setup dialog, and the window in the shell.
#include "AppTestSupport.h"
#include "CommandIds.h"
#include "MdiChildFrame.h"
#include "ProgramRun.h"
#include "Report.h"
#include "ReportFrame.h"
#include "ReportPage.h"
#include "ReportSetup.h"
#include "ReportViewFixture.h"
#include "SyntheticEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

// Pages of a PDF as its page tree counts them.
int PdfPages(const std::string& path) {
    // Finds the page tree node whose /Kids array is followed by /Count and returns that count;
    // returns -1 when no such node is found.
    const std::string pdf = SlurpFile(path);
    std::smatch m;
    if (!std::regex_search(pdf, m,
                           std::regex("/Type /Pages\\s*/Kids\\s*\\[[^\\]]*\\]\\s*/Count (\\d+)")))
        return -1;
    return std::stoi(m[1]);
}

class ReportView : public CReportViewFixture {
protected:
    // Points the print client at a socket that does not exist, so no printer, including any PDF
    // printer, can be found.
    void SetUp() override {
        // No print server: the virtual PDF printer cannot be found.
        setenv("CUPS_SERVER", (m_dir.Path() + "/no-cups.sock").c_str(), 1);
        MakeView();
        m_pView->resize(300, 80);
        m_pView->OnInitialUpdate();
        // Records sent commands instead of running them, so the button tests can see what each
        // click posts.
        m_pView->m_fnSendCommand = [this](int nId) { m_sent.push_back(nId); };
        m_pView->grab(); // lays the buttons out
    }
    void Mouse(QEvent::Type type, CPoint pt, Qt::MouseButtons held) {
        // Move events carry no changed button; press and release report the left button, and held
        // gives the buttons down after the event.
        QMouseEvent ev(type, QPointF(pt.x, pt.y), m_pView->mapToGlobal(QPointF(pt.x, pt.y)),
                       type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                       Qt::NoModifier);
        QApplication::sendEvent(m_pView.get(), &ev);
    }
    static CPoint Centre(const CRect& rc) {
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    std::vector<int> m_sent;
};

} // namespace

// A button is drawn pushed only while the pointer is over it with the button held; the command
// goes to whichever button the release lands on, even after a press outside.
TEST_F(ReportView, ButtonsSendTheirCommandOnlyWhenReleasedInside) {
    const CReportButtons& b = m_pView->m_buttons;
    ASSERT_FALSE(b.m_rcPrintButton.IsEmpty());
    const CPoint print = Centre(b.m_rcPrintButton);
    const CPoint preview = Centre(b.m_rcPreviewButton);
    const CPoint outside{2, 2};
    struct Case {
        const char* pszWhat;
        CPoint down, move, up;
        std::vector<int> sent;
    };
    for (const Case& c : {
             Case{"click Print", print, print, print, {ID_FILE_PRINT}},
             Case{"click Print Preview", preview, preview, preview, {ID_FILE_PRINT_PREVIEW}},
             Case{"drag out of Print", print, outside, outside, {}},
             Case{"press outside, release on Preview",
                  outside,
                  preview,
                  preview,
                  {ID_FILE_PRINT_PREVIEW}},
         }) {
        SCOPED_TRACE(c.pszWhat);
        m_sent.clear();
        Mouse(QEvent::MouseButtonPress, c.down, Qt::LeftButton);
        Mouse(QEvent::MouseMove, c.move, Qt::LeftButton);
        EXPECT_EQ(b.m_bPrintPressed, c.move == print) << "pushed while the pointer is on it";
        EXPECT_EQ(b.m_bPreviewPressed, c.move == preview);
        Mouse(QEvent::MouseButtonRelease, c.up, Qt::NoButton);
        EXPECT_FALSE(b.m_bPrintPressed || b.m_bPreviewPressed);
        // The command is posted rather than sent, so the event loop must run before m_sent is
        // checked.
        QApplication::processEvents(); // the command is posted
        EXPECT_EQ(m_sent, c.sent);
    }
}

TEST_F(ReportView, ButtonLayoutAroundTheCentre) {
    CReportButtons b;
    // In a 300 x 80 view the centre is (150, 40); Print spans x 50..150 and y 39..65, Preview x
    // 160..260 and y 39..65.
    b.Layout(300, 80, {80, 14}, {28, 14});
    EXPECT_EQ(b.m_rcPrintButton, (CRect{150 - 80 - 20, 40 - 7 + 6, 150, 39 + 14 + 12}));
    EXPECT_EQ(b.m_rcPreviewButton, (CRect{160, 39, 150 + 80 + 30, 39 + 26}));
    EXPECT_EQ(b.PreviewCaption(), (CPoint{160 + (260 - 80 - 160) / 2, 42}));
    // With Print held, its caption is drawn at (87, 43): 50 + 10 + 40 - 14 + 1 = 87.
    b.OnLButtonDown(Centre(b.m_rcPrintButton));
    EXPECT_EQ(b.PrintCaption(), (CPoint{50 + (150 - 80 - 50) / 2 + 40 - 14 + 1, 43}));
}

// The dialog offers pages 1 to 13: 11 configured pages plus the two extra pages A and B.
TEST_F(ReportView, PrintOffersEveryPageAndPrintsTheRangeChosen) {
    m_pView->OnCommand(ID_FILE_PRINT);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0], (std::pair{1, 13})) << "11 configured pages and pages A and B";
    EXPECT_EQ(PdfPages(m_dir.File("printed.pdf")), 13);

    m_printer.setOutputFileName(QString::fromStdString(m_dir.File("range.pdf")));
    // This dialog answer picks pages 2 to 4, so 3 pages are printed.
    m_pView->m_fnPrintDialog = [](QPrinter& printer, int, int) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 4);
        return true;
    };
    m_pView->OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(PdfPages(m_dir.File("range.pdf")), 3);

    m_printer.setOutputFileName(QString::fromStdString(m_dir.File("cancelled.pdf")));
    // A cancelled dialog must write no file and show no message.
    m_pView->m_fnPrintDialog = [](QPrinter&, int, int) { return false; };
    m_pView->OnCommand(ID_FILE_PRINT);
    EXPECT_FALSE(std::ifstream(m_dir.File("cancelled.pdf")).good());
    EXPECT_TRUE(m_ui.m_messages.empty());
}

TEST_F(ReportView, PreviewShowsEveryPage) {
    int nPages = -1;
    // Forces the preview to lay out its pages before counting them, inside the dialog hook.
    m_pView->m_fnPreviewDialog = [&nPages](QPrintPreviewDialog& dlg) {
        auto* w = dlg.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(w, nullptr);
        w->updatePreview();
        nPages = w->pageCount();
    };
    m_pView->OnCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(nPages, 13);
}

TEST_F(ReportView, PdfWithoutTheVirtualPrinterOffersTheBuiltInWriter) {
    // The PDF command goes out as the print command, which then finds no PDF printer.
    m_pView->m_fnSendCommand = [this](int nId) { m_pView->OnCommand(nId); };
    m_ui.m_fileAnswers.push_back({true, m_dir.File("report.pdf"), false, false});
    m_pView->OnCommand(ID_REPORT_PDF);
    EXPECT_TRUE(m_dialogs.empty()) << "no print dialog";
    EXPECT_FALSE(m_pView->m_bPdfRequested);
    // The missing-printer message comes first, then the save dialog for the built-in PDF writer,
    // with no print dialog.
    ASSERT_EQ(m_ui.m_events, (std::vector<std::string>{"message", "file"}));
    EXPECT_EQ(m_ui.m_messages[0].strText, CReport::kPdfPrinterMissing);
    EXPECT_EQ(m_ui.m_fileRequests[0].strTitle, "Save Report as PDF File");
    EXPECT_EQ(m_ui.m_fileRequests[0].strDefaultExt, "pdf");
    EXPECT_EQ(PdfPages(m_dir.File("report.pdf")), 13);

    // Declining the file dialog writes nothing; the next print shows its dialog again.
    m_pView->OnCommand(ID_REPORT_PDF);
    EXPECT_EQ(m_ui.m_events.size(), 4u);
    // The PDF request was cleared, so this print shows its dialog again.
    m_pView->OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_dialogs.size(), 1u);
}

TEST_F(ReportView, ScreenMessageOrScreenReport) {
    // Without "On Screen Rep" the window says the report is ready; with it, it draws plots.
    const QImage plain = m_pView->grab().toImage();
    // Turns on the screen report; the larger size gives the plots room so pixel (100, 150) falls
    // inside the grey bar-plot background.
    m_pSettings->m_nOnScreenRep = 1;
    m_pView->resize(640, 700);
    const QImage screen = m_pView->grab().toImage();
    // The screen report's grey bar-plot background fills the top left.
    EXPECT_EQ(screen.pixelColor(100, 150), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(plain.pixelColor(100, 5), screen.pixelColor(100, 5));
}

// ---- In the shell ----

TEST(ReportShell, GenerateReportOpensOneSmallWindowPerDocument) {
    // Starts the app with the report view registered as a plugin.
    CStartedApp s({}, {}, [](CVavApp& app) { app.AddPlugin(RegisterReportView); });
    CDocument* doc = s.Open("demo-6cyl-2stroke.vav");
    ASSERT_NE(doc, nullptr);
    // Refreshes the actions' enabled state before it is checked.
    s.Frame().UpdateCommandUI();
    for (int id : {ID_GENERATE_REPORT, ID_REPORT_PAGES_SETUP, ID_REPORT_PDF})
        EXPECT_TRUE(s.Frame().Action(id)->isEnabled()) << id;

    ASSERT_TRUE(s.Frame().RouteCommand(ID_GENERATE_REPORT));
    CMdiChildFrame* f = s.Frame().ActiveChildFrame();
    ASSERT_NE(qobject_cast<CReportFrame*>(f), nullptr);
    EXPECT_EQ(f->size(), QSize(300, 100));
    EXPECT_EQ(f->pos(), QPoint(0, 0));
    // The title starts with the ship name, the engine in brackets and the report name.
    EXPECT_TRUE(f->windowTitle().startsWith("ms Coral Bay: [6L60-2S-ME]-Default Report"))
        << f->windowTitle().toStdString();
    const int nFrames = int(s.Frame().MdiArea()->subWindowList().size());
    s.Frame().RouteCommand(ID_DIAGRAM_PA);
    // Generating again from another view of the same document reuses the report window and
    // activates it.
    s.Frame().RouteCommand(ID_GENERATE_REPORT);
    EXPECT_EQ(int(s.Frame().MdiArea()->subWindowList().size()), nFrames);
    EXPECT_EQ(s.Frame().ActiveChildFrame(), f);

    // Minimising hides the document's floating windows and leaves the window as it was.
    auto* floating = new QWidget(nullptr, Qt::Tool);
    doc->AddFloatingWindow(floating, CDocument::EFloatKind::Barplot);
    floating->show();
    f->showMinimized();
    // The hide and the restore are queued, so the event loop is run twice.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(floating->isVisible());
    EXPECT_FALSE(f->isMinimized());
    EXPECT_EQ(f->size(), QSize(300, 100));
    // Removed from the document before it is deleted.
    doc->RemoveFloatingWindow(floating);
    delete floating;
}

TEST(ReportShell, PageSetupCommandKeepsTheDialogsPages) {
    CStartedApp s({}, {}, [](CVavApp& app) { app.AddPlugin(RegisterReportView); });
    CDocument* doc = s.Open("8cyl-4stroke-nofuel.vav");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->Doc().m_nReportOptions, 0);

    // Accepted without a change: a new document's default set becomes its setup.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CReportPage*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->m_pPages->text(), "11");
        EXPECT_EQ(dlg->m_apChart[0]->currentText(), "p(ind)");
        EXPECT_TRUE(dlg->m_apRelative[1]->isChecked());
        // 8 cylinders without fuel give 3 bar pages, so three clicks on Next reach the first
        // diagram page, index 3.
        dlg->m_pNext->click();
        dlg->m_pNext->click();
        dlg->m_pNext->click(); // page 4: the first diagram page
        EXPECT_TRUE(dlg->m_pDiagram->isChecked());
        EXPECT_TRUE(dlg->m_pUpper->isVisibleTo(dlg));
        EXPECT_FALSE(dlg->m_apBar[0]->isVisibleTo(dlg));
        // One-based cylinder 8 is stored as 7.
        dlg->m_pLowerCylinder->setText("8");
        dlg->accept();
    });
    s.Frame().RouteCommand(ID_REPORT_PAGES_SETUP);
    const CVavDoc& d = doc->Doc();
    EXPECT_EQ(d.m_nReportOptions, 11);
    EXPECT_EQ(GetPageRecord(d.m_ReportSetup, 3).LowerCylinder(), 7);
    EXPECT_TRUE(doc->IsModified());

    // Opened and accepted again without edits: nothing changes.
    doc->SetModifiedFlag(false);
    const CReportSetup before = d.m_ReportSetup;
    QTimer::singleShot(
        0, [] { qobject_cast<CReportPage*>(QApplication::activeModalWidget())->accept(); });
    s.Frame().RouteCommand(ID_REPORT_PAGES_SETUP);
    EXPECT_EQ(d.m_ReportSetup, before);
    EXPECT_FALSE(doc->IsModified());

    // A cylinder number out of range is refused and the dialog stays open until Cancel.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CReportPage*>(QApplication::activeModalWidget());
        dlg->m_pDiagram->click();
        dlg->m_pUpperCylinder->setText("9");
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    // Cleared so that only this dialog's message is compared.
    s.ui.m_messages.clear();
    s.Frame().RouteCommand(ID_REPORT_PAGES_SETUP);
    ASSERT_EQ(s.ui.Texts(), std::vector<std::string>{"Please enter an integer between 1 and 8."});
    EXPECT_EQ(d.m_ReportSetup, before);
}
