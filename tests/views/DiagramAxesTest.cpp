/*
 * Checks axis drawing against a recording device context, which stores every drawing call so the
 * test can read back positions, texts, pens and fonts. CGridSteps picks a round step for a
 * pressure range and lists the grid values that lie strictly inside it. DrawPressureAxis draws one
 * dotted line per value, plus a label padded to five characters where the label fits.
 * DrawAngleAxis draws a dashed TDC line, ticks and angle labels spaced by the step and offset from
 * CAngleMarks. Each test uses a fresh recording and filters its operations by kind.
 */
#include "DiagramAxes.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using EOp = CRecordingDC::EOp;

// Horizontal grid lines as (y, label text or "") from a recording.
struct CGridLine {
    int y;
    std::string label;
};

// Collects the y of every Move in drawing order; the tests count these as the drawn grid lines,
// one per value.
std::vector<int> LineYs(const CRecordingDC& dc) {
    std::vector<int> ys;
    for (const auto& op : dc.Ops())
        if (op.eOp == EOp::Move)
            ys.push_back(op.pt.y);
    return ys;
}

} // namespace

// The end values are never listed: 0..100 with step 20 gives 20 to 80, and 10..25 starts at 12,
// the first multiple of 2 above 10.
TEST(DiagramAxes, GridStepsOfTypicalRanges) {
    struct {
        double lo, hi;
        double step;
        std::vector<double> values;
    } cases[] = {
        {0, 100, 20, {20, 40, 60, 80}},
        {0, 40, 5, {5, 10, 15, 20, 25, 30, 35}},
        {10, 25, 2, {12, 14, 16, 18, 20, 22, 24}},
        {0, 170, 20, {20, 40, 60, 80, 100, 120, 140, 160}},
        {0, 300, 50, {50, 100, 150, 200, 250}},
    };
    for (auto& tc : cases) {
        CGridSteps g = CGridSteps::For(tc.lo, tc.hi);
        EXPECT_DOUBLE_EQ(g.dStep, tc.step) << tc.lo << ".." << tc.hi;
        EXPECT_EQ(g.Values(tc.lo, tc.hi), tc.values) << tc.lo << ".." << tc.hi;
    }
    // An empty range gives step 0, and a reversed range gives no values.
    EXPECT_EQ(CGridSteps::For(50, 50).dStep, 0);
    EXPECT_TRUE(CGridSteps::For(60, 50).Values(60, 50).empty());
}

TEST(DiagramAxes, PressureGridLinesLabelsAndColours) {
    CRecordingDC dc;
    CDiagramSettings s;
    s.crGrid = RGB(10, 20, 30);
    s.crBackground = RGB(200, 210, 220);
    CRect rc{0, 0, 400, 200};
    DrawPressureAxis(dc, rc, 0, 100, {}, s);
    // Lines at 20, 40, 60, 80 bar: 40 pixels per 20 bar from the bottom.
    EXPECT_EQ(LineYs(dc), (std::vector<int>{160, 120, 80, 40}));
    // Every grid line uses the dotted grid pen, fills its gaps with the background colour and
    // spans the whole width.
    for (const auto& op : dc.OpsOf(EOp::Line)) {
        EXPECT_EQ(op.pen.eStyle, EPenStyle::Dot);
        EXPECT_EQ(op.pen.crColor, s.crGrid);
        EXPECT_EQ(op.crBk, s.crBackground);
        EXPECT_EQ(op.ptFrom.x, 0);
        EXPECT_EQ(op.pt.x, 400);
    }
    auto texts = dc.OpsOf(EOp::Text);
    ASSERT_EQ(texts.size(), 4u);
    // The label sits one font height above its line: 160 - 10 = 150.
    EXPECT_EQ(texts[0].strText, "   20");
    EXPECT_EQ(texts[0].pt, (CPoint{0, 160 - 10}));
    EXPECT_EQ(texts[0].cr, s.crGrid);
    EXPECT_EQ(texts[0].font.strFace, "MS Sans Serif");
    EXPECT_EQ(texts[0].font.nHeight, 10);
    EXPECT_EQ(texts[3].strText, "   80");
}

TEST(DiagramAxes, LabelsOutsideTheRectangleAreDroppedButTheirLinesStay) {
    CRecordingDC dc;
    // 20 pixels high: the 80-bar line lies at y 4 and its label would start above row 0.
    DrawPressureAxis(dc, {0, 0, 100, 20}, 0, 100, {}, {});
    // At 0.2 pixel per bar the lines lie at 16, 12, 8 and 4, and the label tops at 6, 2, -2 and
    // -6. The last two are dropped, but all four lines are still drawn.
    EXPECT_EQ(LineYs(dc).size(), 4u);
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{"   20", "   40"}));
}

TEST(DiagramAxes, PrintingAndFuelLabelFormats) {
    CRecordingDC dc(true);
    CPressureAxisStyle style;
    style.bFuelLabels = true;
    DrawPressureAxis(dc, {0, 0, 1000, 500}, 0, 100, style, {});
    auto texts = dc.OpsOf(EOp::Text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].strText, "  200"); // fuel mode: ten times the scale value
    EXPECT_EQ(texts[0].font.nHeight, 10); // 500 / 50
    EXPECT_EQ(texts[0].crBk, RGB(255, 255, 255));
    EXPECT_EQ(texts[0].cr, RGB(0, 0, 0));
}

// With dLogK set, y comes from the log of ten times the pressure over the log at 100 bar. For 20
// bar, log 200 / log 1000 * 1000 is about 767, so the line lies at y 233.
TEST(DiagramAxes, LogarithmicGridSitsWhereTheCurvesPutThePressure) {
    CRecordingDC dc;
    CPressureAxisStyle style;
    style.dLogK = 10000;
    CRect rc{0, 0, 100, 1000};
    DrawPressureAxis(dc, rc, 0, 100, style, {});
    double scale = std::log(1000.0) * 10000;
    auto ys = LineYs(dc);
    ASSERT_EQ(ys.size(), 4u);
    EXPECT_EQ(ys[0], 1000 - int(std::log(200.0) * 10000 / scale * 1000 + 0.5));
    EXPECT_EQ(ys[3], 1000 - int(std::log(800.0) * 10000 / scale * 1000 + 0.5));
}

// For -43..60 the ticks are offset by -3 from the start angle, so the labels step by 10 from -36
// rather than from round multiples. Each label is four characters wide with a sign, and 0 is shown
// as TDC.
TEST(DiagramAxes, AngleMarksForFullRangeZoomAndOddStart) {
    struct {
        int a0, a1;
        int step;
        std::vector<std::string> labels; // labels drawn
        std::string firstTick;           // label value of the first tick
    } cases[] = {
        {-180,
         180,
         20,
         {"-160", "-140", "-120", "-100", " -80", " -60", " -40", " -20", " TDC", " +20", " +40",
          " +60", " +80", "+100", "+120", "+140", "+160"},
         "-180"},
        {-40,
         60,
         10,
         {" -30", " -20", " -10", " TDC", " +10", " +20", " +30", " +40", " +50"},
         " -40"},
        {-43,
         60,
         10,
         {" -36", " -26", " -16", "  -6", "  +4", " +14", " +24", " +34", " +44", " +54"},
         " -46"},
    };
    for (auto& tc : cases) {
        CRecordingDC dc;
        CRect rc{0, 0, 721, 300};
        DrawAngleAxis(dc, rc, tc.a0, tc.a1, {"MS Sans Serif", 10}, {});
        EXPECT_EQ(CAngleMarks::For(tc.a0, tc.a1).nStep, tc.step);
        EXPECT_EQ(dc.Texts(), tc.labels) << tc.a0;
        // The first tick falls on or before the start angle and gets no drawn label: -180 and -46
        // are absent from the labels.
        EXPECT_EQ(CAngleMarks::Label(tc.a0 + CAngleMarks::For(tc.a0, tc.a1).dOffset), tc.firstTick);
        for (const auto& op : dc.OpsOf(EOp::Text))
            EXPECT_EQ(op.pt.y, 300 - 10 - 3);
    }
}

// The 360-pixel-wide rectangle maps the angles over 359 pixels. Tick 10 is angle 0: 10 + 180 - 1 =
// 189.
TEST(DiagramAxes, TdcLineAndTickPositions) {
    CRecordingDC dc;
    CRect rc{10, 0, 370, 200};
    DrawAngleAxis(dc, rc, -180, 180, {"MS Sans Serif", 10}, {});
    auto lines = dc.OpsOf(EOp::Line);
    ASSERT_FALSE(lines.empty());
    // The TDC line first: the middle of the rectangle, bottom to top, dashed.
    EXPECT_EQ(lines[0].ptFrom, (CPoint{190, 200}));
    EXPECT_EQ(lines[0].pt, (CPoint{190, 0}));
    EXPECT_EQ(lines[0].pen.eStyle, EPenStyle::Dash);
    // 18 ticks of three pixels one left of the mark: -180 at the left edge, 0 near the middle.
    ASSERT_EQ(lines.size(), 19u);
    // The -180 tick is one pixel left of the left edge, and it rises three pixels from one row
    // above the bottom.
    EXPECT_EQ(lines[1].ptFrom, (CPoint{9, 199}));
    EXPECT_EQ(lines[1].pt, (CPoint{9, 196}));
    EXPECT_EQ(lines[10].ptFrom.x, 10 + int(180.0 / 360 * 359 + 0.5) - 1);

    // Equal start and end angles draw no lines at all.
    CRecordingDC none;
    DrawAngleAxis(none, rc, 50, 50, {"MS Sans Serif", 10}, {});
    EXPECT_TRUE(none.OpsOf(EOp::Line).empty());

    CRecordingDC printing(true);
    DrawAngleAxis(printing, rc, -40, 60, {"MS Sans Serif", 4}, {});
    ASSERT_FALSE(printing.OpsOf(EOp::Text).empty());
    // When printing, the label y is 202, below the bottom of 200. The screen case shown above uses
    // the bottom minus the font height minus 3.
    EXPECT_EQ(printing.OpsOf(EOp::Text)[0].pt.y, 202);
}
