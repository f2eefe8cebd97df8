/*
 * Tests the light-spring diagram: its angle axis for two- and four-stroke engines, how trace
 * samples map to x and where the trace wraps, how curves break at samples on the pressure bounds,
 * and the intake and exhaust port marks on screen and on a printed page. LsDoc builds a
 * one-cylinder document with a flat trace and a 0...20 bar scale. Diagram derives the angle range
 * from the stroke count through RangeOf before building the diagram, so each test uses the range
 * that matches the document.
 */
#include "LightSpringDiagram.h"
#include "RecordingDC.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

namespace {

using EOp = CRecordingDC::EOp;

// One selected cylinder whose trace holds nValue; ports closed (no marks); 0...20 bar.
void LsDoc(CVavDoc& doc, int nStrokes, int nValue) {
    // Defaults come first so that the assignments below override them.
    doc.FillNewDefaults();
    doc.SetCylinderCount(1);
    doc.m_nStrokes = uint16_t(nStrokes);
    doc.m_nAirIntakeStart = doc.m_nAirIntakeEnd = doc.m_nExhaustStart = doc.m_nExhaustEnd = 0;
    CCylinder& cyl = *doc.GetCylinder(0);
    cyl.m_bSelected = 1;
    for (int i = 0; i < CCylinder::kSamples; ++i)
        cyl.SetPressure(i, nValue);
    // StoreTo writes the scale into the document, where the diagram reads it.
    CLSScale{20, 0}.StoreTo(doc);
}

// RangeOf fills as and ae from the stroke count. For a two-stroke engine the window then starts at
// x 800 and is 2000 units wide, as the bounds test checks.
CLightSpringDiagram Diagram(const CVavDoc& doc, const CDiagramSettings& s) {
    int as = 0, ae = 0;
    CLightSpringDiagram::RangeOf(doc.m_nStrokes, as, ae);
    return CLightSpringDiagram(doc, s, as, ae);
}

const CRect kClient{0, 0, 1000, 504};
// The background fill covers exactly this rectangle, as the mark test below checks.
const CRect kRect{0, 0, 1000, 500}; // the client less 4 pixels at the bottom

} // namespace

// Two-stroke engines get 20 labels, 10 degrees apart and 1000 / 20 = 50 pixels apart. Four-stroke
// engines get 12 labels, 45 degrees apart and 1000 / 12 = 83 pixels after truncation. Each label
// is padded to four characters.
TEST(LightSpringDiagram, AngleMarksOfBothStrokeCounts) {
    struct {
        int nStrokes;
        std::vector<std::string> labels;
        int nStepX; // device distance of the marks
    } cases[] = {
        {2,
         {" +80", " +90", "+100", "+110", "+120", "+130", "+140", "+150", "+160", "+170",
          " BDC", "-170", "-160", "-150", "-140", "-130", "-120", "-110", "-100", " -90"},
         50},
        {4,
         {" +90", "+135", " BDC", "-135", " -90", " -45", " TDC", " +45", " +90", "+135", " BDC",
          "-135"},
         83},
    };
    CDiagramSettings s;
    for (auto& c : cases) {
        CVavDoc doc;
        LsDoc(doc, c.nStrokes, 100);
        // AngleTicks yields positions and labels without drawing anything.
        auto ticks = Diagram(doc, s).AngleTicks(kRect);
        std::vector<std::string> labels;
        for (const CAxisTick& t : ticks)
            labels.push_back(t.strLabel);
        EXPECT_EQ(labels, c.labels) << c.nStrokes << "-stroke";
        EXPECT_EQ(ticks[0].x, 0);
        EXPECT_EQ(ticks[1].x, c.nStepX);
    }
    // Drawn: ticks six units high, labels above the bottom edge where they fit.
    CVavDoc doc;
    LsDoc(doc, 2, 100);
    CRecordingDC dc;
    Diagram(doc, s).DrawAxes(dc, kRect);
    const CRecordingDC::COp* bdc = dc.FindText(" BDC");
    ASSERT_TRUE(bdc);
    // BDC sits at the middle, x 500; its label starts 10 units to the left and 13 units above the
    // bottom edge.
    EXPECT_EQ(bdc->pt, (CPoint{500 - 10, 500 - 10 - 3}));
    EXPECT_FALSE(dc.FindText(" +80")); // at the left edge
    bool bTick = false;
    for (const auto& pl : dc.Polylines())
        bTick |=
            pl.pts.size() == 2 && pl.pts[0] == CPoint{500, 500} && pl.pts[1] == CPoint{500, 494};
    EXPECT_TRUE(bTick);
}

// For two-stroke engines the trace restarts at sample 0 at x 1800, with sample 3599 just before
// it, so x 800 reads sample 2600. For four-stroke engines the restart is at x 5400, and x 1800
// reads sample 1800.
TEST(LightSpringDiagram, TraceIndexAndWrap) {
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(1800, 2), 0);
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(1799, 2), 3599);
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(800, 2), 2600);
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(1800, 4), 1800);
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(5400, 4), 0);
    EXPECT_EQ(CLightSpringDiagram::SampleIndexAt(5399, 4), 3599);

    for (int strokes : {2, 4}) {
        CVavDoc doc;
        LsDoc(doc, strokes, 100);
        // Sample 0 falls on the wrap point, so the polyline point at xWrap has y 200 - 150 and its
        // neighbour keeps the flat 200 - 100.
        doc.GetCylinder(0)->SetPressure(0, 150); // BDC of a two-stroke, end of a four-stroke
        CRecordingDC dc;
        Diagram(doc, {}).DrawCurves(dc, kRect);
        auto polys = dc.Polylines();
        ASSERT_EQ(polys.size(), 1u) << strokes;
        const int x0 = strokes == 4 ? 900 : 800;
        const int xWrap = strokes == 4 ? 5400 : 1800;
        // One point per x unit: 2000 for the two-stroke range and 5400 for the four-stroke one.
        EXPECT_EQ(polys[0].pts.size(), strokes == 4 ? 5400u : 2000u);
        EXPECT_EQ(polys[0].pts[size_t(xWrap - x0)], (CPoint{xWrap, 200 - 150}));
        EXPECT_EQ(polys[0].pts[size_t(xWrap - x0 - 1)].y, 200 - 100);
    }
}

// Samples equal to 10 * pMax (200) or to 10 * pMin (0) are left out and split the curve, so gaps
// appear at x 1200 and x 1900 and three polylines remain.
TEST(LightSpringDiagram, SamplesOnTheBoundsAreNotDrawn) {
    CVavDoc doc;
    LsDoc(doc, 2, 100);
    doc.GetCylinder(0)->SetPressure(3000, 200); // 10 * pMax, at x = 1200
    doc.GetCylinder(0)->SetPressure(100, 0);    // 10 * pMin, at x = 1900
    CRecordingDC dc;
    Diagram(doc, {}).DrawCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].pts.back().x, 1199);
    EXPECT_EQ(polys[1].pts.front().x, 1201);
    EXPECT_EQ(polys[1].pts.back().x, 1899);
    EXPECT_EQ(polys[2].pts.front().x, 1901);
    // The first move carries the mapping: origin x 800, extent 2000 by 200 units, which is ten
    // units per bar over 20 bar.
    auto map = dc.OpsOf(EOp::Move)[0].map;
    EXPECT_EQ(map.ptWindowOrg, (CPoint{800, 0}));
    EXPECT_EQ(map.szWindowExt, (CSize{2000, 200}));
    // A minimum at or above the maximum draws no curve and no grid.
    CLSScale{10, 10}.StoreTo(doc);
    dc.Clear();
    Diagram(doc, {}).DrawScreen(dc, kClient);
    // Only the angle ticks remain: two-point polylines starting at the bottom edge, and no grid
    // label.
    for (const auto& pl : dc.Polylines()) { // the angle ticks only
        ASSERT_EQ(pl.pts.size(), 2u);
        EXPECT_EQ(pl.pts[0].y, 500);
    }
    EXPECT_FALSE(dc.FindText(" 10.0"));
}

// Each case lists the expected opening and closing flags, the device x of each mark, the top y0
// and the label flag. A mark outside the diagram's range keeps x 0, and y0 depends only on the
// port: 90 for intake and 111 for exhaust.
TEST(LightSpringDiagram, PortMarks) {
    struct {
        const char* name;
        int nStrokes;
        int intakeStart, intakeEnd, exhaustStart, exhaustEnd;
        CPortMarks intake, exhaust;
    } cases[] = {
        {"two-stroke intake at -40 and 40",
         2,
         1400,
         -1400,
         0,
         0,
         {true, true, 300, 700, 90, true},
         {false, false, 0, 0, 111, false}},
        {"two-stroke exhaust at -70 and 70",
         2,
         0,
         0,
         1100,
         -1100,
         {false, false, 0, 0, 90, false},
         {true, true, 150, 850, 111, true}},
        {"two-stroke ports outside the range",
         2,
         700,
         -500,
         800,
         -1800,
         {false, false, 0, 0, 90, false},
         {false, false, 0, 0, 111, false}},
        // Only the opening inside: the label conditions still hold (closing x 0 < right).
        {"two-stroke intake closing outside",
         2,
         1400,
         -500,
         0,
         0,
         {true, false, 300, 0, 90, true},
         {false, false, 0, 0, 111, false}},
        {"four-stroke ports around both TDCs",
         4,
         -200,
         -1500,
         1300,
         200,
         {true, true, 463, 889, 90, true},
         {true, true, 74, 537, 111, true}},
        {"four-stroke exhaust closing at TDC is skipped",
         4,
         -200,
         -1500,
         1300,
         0,
         {true, true, 463, 889, 90, true},
         {true, false, 74, 0, 111, true}},
    };
    for (auto& c : cases) {
        CVavDoc doc;
        LsDoc(doc, c.nStrokes, 100);
        doc.m_nAirIntakeStart = int16_t(c.intakeStart);
        doc.m_nAirIntakeEnd = int16_t(c.intakeEnd);
        doc.m_nExhaustStart = int16_t(c.exhaustStart);
        doc.m_nExhaustEnd = int16_t(c.exhaustEnd);
        CLightSpringDiagram d = Diagram(doc, {});
        // Intake and exhaust marks are compared field by field, with the case name in the failure
        // output.
        for (auto [got, want] : {std::pair{d.AirIntakeMarks(kRect), c.intake},
                                 std::pair{d.ExhaustMarks(kRect), c.exhaust}}) {
            EXPECT_EQ(got.bOpening, want.bOpening) << c.name;
            EXPECT_EQ(got.bClosing, want.bClosing) << c.name;
            EXPECT_EQ(got.xOpening, want.xOpening) << c.name;
            EXPECT_EQ(got.xClosing, want.xClosing) << c.name;
            EXPECT_EQ(got.y0, want.y0) << c.name;
            EXPECT_EQ(got.bLabel, want.bLabel) << c.name;
        }
    }
}

// Each mark inverts a one-pixel column from y0 down to the bottom, 500. A one-pixel bar at y0 then
// joins the two columns.
TEST(LightSpringDiagram, MarksInvertPixelsWithTheLabelBetweenThem) {
    CVavDoc doc;
    LsDoc(doc, 2, 100);
    doc.m_nAirIntakeStart = 1400;
    doc.m_nAirIntakeEnd = -1400;
    CRecordingDC dc;
    Diagram(doc, {}).DrawScreen(dc, kClient);
    auto inv = dc.OpsOf(EOp::Invert);
    ASSERT_EQ(inv.size(), 3u);
    EXPECT_EQ(inv[0].rc, (CRect{300, 90, 301, 500}));
    EXPECT_EQ(inv[1].rc, (CRect{700, 90, 701, 500}));
    EXPECT_EQ(inv[2].rc, (CRect{300, 90, 700, 91}));
    const CRecordingDC::COp* label = dc.FindText("Air Intake");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font, (CFontSpec{"MS Serif", 14, 0, false}));
    // The expected x centres a width of 10 * 7 between the marks, for the ten characters of "Air
    // Intake". The expected y puts the label one unit above the bar plus the font height.
    EXPECT_EQ(label->pt, (CPoint{(300 + 700 - 10 * 7 + 1) / 2, 90 - 1 - 14}));
    // The exhaust angles are zero here, so it has no marks and no label.
    EXPECT_FALSE(dc.FindText("Exhaust"));
    // The background leaves the 4-pixel strip at the bottom alone.
    EXPECT_EQ(dc.OpsOf(EOp::Fill)[0].rc, kRect);
}

// On a printed page, the marks are placed relative to the frame of the diagram rectangle, not the
// whole page, and the label font grows to 32.
TEST(LightSpringDiagram, PrintedMarksFollowTheDiagramRectangle) {
    CVavDoc doc;
    LsDoc(doc, 2, 100);
    doc.m_nAirIntakeStart = 1400;
    doc.m_nAirIntakeEnd = -1400;
    doc.m_nExhaustStart = 1100;
    doc.m_nExhaustEnd = -1100;
    CRecordingDC dc(true);
    const CRect page{0, 0, 6800, 4800}; // landscape
    Diagram(doc, {}).DrawPrintedPage(dc, page, {});
    // The diagram rectangle's frame is the first polyline; the marks lie inside it.
    auto frame = dc.Polylines()[0].pts;
    const int top = frame[0].y, bottom = frame[2].y;
    // The frame spans 5/6 of the page width.
    EXPECT_EQ(frame[1].x, int(6800 * 0.8333333333333334)); // the wide light-spring diagram
    auto inv = dc.OpsOf(EOp::Invert);
    // Three inverted rectangles per port, for two ports.
    ASSERT_EQ(inv.size(), 6u);
    for (const auto& op : inv) {
        EXPECT_GT(op.rc.top, top);
        EXPECT_LE(op.rc.bottom, bottom);
    }
    EXPECT_EQ(inv[0].rc.top, top + int((bottom - top) * 0.18181818181818182));
    const CRecordingDC::COp* label = dc.FindText("Exhaust");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font.nHeight, 32);
    EXPECT_GT(label->pt.y, top);
    // No parameter table on this page.
    EXPECT_FALSE(dc.FindText("Cyl  1"));
}
