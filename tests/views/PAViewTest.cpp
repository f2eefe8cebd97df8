/*
 * Drives a P-A view over a synthetic engine document and checks its state after commands,
 * synthetic mouse events, copy, print and screen grabs. The fixture builds settings from an INI in
 * a per-test temporary folder, fills the document, attaches and sizes the view and only then calls
 * OnInitialUpdate, so the view starts from a known width and data. Tests read view fields, the
 * scale stored in the document through CPAScale::Of, and the DiagramDraws counter, which tells
 * whether the cached diagram image was redrawn.
 */
#include "PAView.h"
#include "ColorToolTipCtrl.h"
#include "CommandIds.h"
#include "Document.h"
#include "Settings.h"
#include "SyntheticEngine.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// A P-A view of a synthetic two-stroke engine, 800 x 400, outside any frame.
class PAViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pSettings = std::make_unique<CSettings>(m_dir.File("velox_qs.INI"));
        m_pDoc = std::make_unique<CDocument>(m_pSettings.get());
        FillSyntheticEngine(m_pDoc->Doc(), 4, 2, true);
        m_pView = std::make_unique<CPAView>(m_pSettings.get());
        m_pView->SetDocument(m_pDoc.get());
        // Sized before OnInitialUpdate: the cursor starts at half this width, 400 of 800.
        m_pView->resize(800, 400);
        m_pView->OnInitialUpdate();
    }
    void TearDown() override {
        // The view is released first because SetDocument handed it a raw pointer to the document.
        m_pView.reset();
        m_pDoc.reset();
    }
    void Mouse(QEvent::Type type, QPoint pt) {
        // Press and move report the left button as held; release reports no button held, as a real
        // release would.
        QMouseEvent ev(type, QPointF(pt), m_pView->mapToGlobal(QPointF(pt)), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(m_pView.get(), &ev);
    }
    CVavDoc& Doc() { return m_pDoc->Doc(); }

    CTempDir m_dir;
    std::unique_ptr<CSettings> m_pSettings;
    std::unique_ptr<CDocument> m_pDoc;
    std::unique_ptr<CPAView> m_pView;
};

} // namespace

TEST_F(PAViewTest, StartsInTheMiddleWithTheFrameCaption) {
    EXPECT_EQ(m_pView->m_nCursorX, 400);
    EXPECT_EQ(m_pView->m_nCurveMode, 0);
    EXPECT_EQ(m_pView->GetViewTitle(), "MS Example: [6S50MC-ME]P-A");
    EXPECT_FALSE(m_pView->m_bDragging);
}

TEST_F(PAViewTest, CursorMovesAndClicksDoNotRedrawTheDiagram) {
    // Render once so the draw count below is taken with the cached image already built.
    m_pView->DiagramImage();
    const int draws = m_pView->DiagramDraws();
    m_pView->OnCommand(ID_NEXT_POINT_SHIFT);
    m_pView->OnCommand(ID_PREV_POINT);
    EXPECT_DOUBLE_EQ(m_pView->m_dCursorAngle, 0.9);
    Mouse(QEvent::MouseButtonPress, {200, 100});
    Mouse(QEvent::MouseMove, {210, 150});
    Mouse(QEvent::MouseButtonRelease, {210, 150}); // 10 pixels: no zoom
    m_pView->DiagramImage();
    EXPECT_EQ(m_pView->DiagramDraws(), draws);
    // Only the press point moves the cursor: x 200, not the release x 210, which reads -90 degrees
    // since x 400 is 0 degrees.
    EXPECT_EQ(m_pView->m_nCursorX, 200);
    EXPECT_DOUBLE_EQ(m_pView->m_dCursorAngle, -90.0);
    EXPECT_TRUE(m_pView->StatusText().startsWith("Cyl:1  RPM:"));
    EXPECT_TRUE(m_pView->StatusText().endsWith("Angle:-90.0"));
}

TEST_F(PAViewTest, DragZoomsAndRedrawsOnce) {
    m_pView->DiagramImage();
    const int draws = m_pView->DiagramDraws();
    Mouse(QEvent::MouseButtonPress, {400, 0});
    Mouse(QEvent::MouseMove, {600, 200});
    EXPECT_TRUE(m_pView->m_bDragging);
    Mouse(QEvent::MouseButtonRelease, {600, 200});
    EXPECT_FALSE(m_pView->m_bDragging);
    // The drag box spans x 400 to 600 and y 0 to 200 of an 800 x 400 view: angles 0 to 90 and the
    // upper half of the pressure range.
    EXPECT_EQ(CPAScale::Of(Doc()),
              (CPAScale{0, 90, Doc().m_nPaMaxPressure / 2, Doc().m_nPaMaxPressure}));
    m_pView->DiagramImage();
    EXPECT_EQ(m_pView->DiagramDraws(), draws + 1);
}

TEST_F(PAViewTest, ZoomCommandsAndDrawingModeToggle) {
    m_pSettings->Store().WriteInt("Zoom", "InitialAngle", -500);
    m_pSettings->Store().WriteInt("Zoom", "MaxPressure", 120);
    m_pView->OnCommand(ID_ZOOM_IN);
    // Zoom in yields -180...60 and pressure up to the stored 120, so the stored initial angle -500
    // is not used as is.
    EXPECT_EQ(CPAScale::Of(Doc()), (CPAScale{-180, 60, 0, 120}));
    m_pView->OnCommand(ID_ZOOM_OUT);
    EXPECT_EQ(CPAScale::Of(Doc()).a0, -180);
    EXPECT_EQ(CPAScale::Of(Doc()).a1, 180);

    m_pSettings->m_nDrawDpDf = 2;
    // From 2 the toggle steps down: 2 gives 1, then 1 gives 0.
    m_pView->OnCommand(ID_TOGGLE_DPDF);
    EXPECT_EQ(m_pSettings->m_nDrawDpDf, 1);
    m_pView->OnCommand(ID_TOGGLE_DPDF);
    EXPECT_EQ(m_pSettings->m_nDrawDpDf, 0);
}

TEST_F(PAViewTest, TooltipLinesAndColours) {
    // A second selected cylinder, so the tooltip can carry two coloured lines.
    Doc().GetCylinder(1)->m_bSelected = 1;
    Mouse(QEvent::MouseButtonPress, {420, 100});
    Mouse(QEvent::MouseButtonRelease, {420, 100});
    CColorToolTipCtrl* tip = m_pView->ToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Text().startsWith("max: "));
    EXPECT_TRUE(tip->Text().contains("\r\nmin: "));
    EXPECT_TRUE(tip->IsTracking());
    // The colours used are the two cylinders' colours, in some order.
    COLORREF first = tip->SetFirstLineColor(0), second = tip->SetSecondLineColor(0);
    std::set<COLORREF> got{first, second};
    std::set<COLORREF> want{Doc().GetCylinder(0)->m_crColor, Doc().GetCylinder(1)->m_crColor};
    EXPECT_EQ(got, want);
}

TEST_F(PAViewTest, CopyPutsTheWindowOnTheClipboard) {
    m_pView->OnCommand(ID_EDIT_COPY);
    QImage img = QApplication::clipboard()->image();
    EXPECT_EQ(img.size(), QSize(800, 400));
}

TEST_F(PAViewTest, PrintsThePageToAFile) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QString::fromStdString(m_dir.File("pa.pdf"));
    printer.setOutputFileName(path);
    m_pView->PrintPage(printer);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
}

TEST_F(PAViewTest, CursorLineInvertsWhatLiesUnderIt) {
    // copy() detaches the reference image from the view's cache before the grab renders the
    // widget.
    const QImage diagram = m_pView->DiagramImage().copy();
    const QImage shown = m_pView->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), diagram.size());
    const int x = m_pView->m_nCursorX;
    for (int y : {5, 100, 390}) {
        // The cursor column shows the diagram's RGB inverted, alpha masked off; the column to its
        // right is left as drawn.
        EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, ~diagram.pixel(x, y) & 0xFFFFFF) << y;
        EXPECT_EQ(shown.pixel(x + 1, y), diagram.pixel(x + 1, y)) << y;
    }
}
