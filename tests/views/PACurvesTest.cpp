/*
 * Tests how the pressure-angle diagram draws its curves. Covers how samples map to x on zoomed
 * two- and four-stroke scales, polyline breaks at the pressure bounds, reference curves,
 * monochrome output, curve and drawing modes, the logarithmic scale, the derivative, compression
 * and maximum-pressure curves, and the scale reset. FlatDoc gives each cylinder a constant
 * pressure trace, fuel at half that value and a full -180...180, 0...100 bar scale, so a value of
 * 500 lands at y 500 in a window 1000 units high. Each test makes one draw call on a fresh
 * CPADiagram and reads the operations back from a CRecordingDC.
 */
#include "PADiagram.h"
#include "RecordingDC.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using EOp = CRecordingDC::EOp;

// A document of n cylinders whose traces hold one constant value, cylinder 1 selected.
void FlatDoc(CVavDoc& doc, int n, int nStrokes, int nValue) {
    // Defaults come first so the trace and scale set below override them.
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    doc.m_nStrokes = uint16_t(nStrokes);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        // Only the first cylinder is selected.
        cyl.m_bSelected = c == 0;
        for (int i = 0; i < CCylinder::kSamples; ++i) {
            cyl.SetPressure(i, nValue);
            // Fuel at half the pressure, e.g. 500 gives 250, which lands at y 750 in fuel mode.
            cyl.SetFuel(i, nValue / 2);
        }
    }
    doc.m_nPaInitialAngle = -180;
    doc.m_nPaFinalAngle = 180;
    doc.m_nPaMinPressure = 0;
    doc.m_nPaMaxPressure = 100;
}

const CRect kRect{0, 0, 720, 400};

} // namespace

// Samples equal to 10 * pMax, equal to 10 * pMin, or above the top are all skipped. That leaves
// polylines over x 0...999, 1001...1999 and 2002...3599. On a full two-stroke scale, x equals the
// sample index.
TEST(PACurves, SamplesOnTheBoundsBreakThePolyline) {
    CVavDoc doc;
    FlatDoc(doc, 1, 2, 500);
    CCylinder& c = *doc.GetCylinder(0);
    c.SetPressure(1000, 1000); // equal to 10 * pMax
    c.SetPressure(2000, 0);    // equal to 10 * pMin
    c.SetPressure(2001, 1001); // above
    CDiagramSettings s;
    CRecordingDC dc;
    CPADiagram(doc, s).DrawPressureCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 3u);
    EXPECT_EQ(polys[0].pts.front(), (CPoint{0, 500}));
    EXPECT_EQ(polys[0].pts.back().x, 999);
    EXPECT_EQ(polys[1].pts.front().x, 1001);
    EXPECT_EQ(polys[1].pts.back().x, 1999);
    EXPECT_EQ(polys[2].pts.front().x, 2002);
    EXPECT_EQ(polys[2].pts.back().x, 3599); // the sample at a1 is not drawn
    EXPECT_EQ(polys[0].pen, (CPenSpec{EPenStyle::Solid, 1, c.m_crColor}));
    // The mapping puts the window onto the rectangle.
    auto moves = dc.OpsOf(EOp::Move);
    // The flat 500 is half the 1000-unit window height, which is device y 200 in the 400-pixel
    // rectangle.
    EXPECT_EQ(moves[0].ptDev, (CPoint{0, 200}));
    EXPECT_EQ(moves[0].map.szWindowExt, (CSize{3600, 1000}));
}

// A two-stroke engine draws one point per sample at x equal to the index. A four-stroke engine
// draws one point every second x, so its full range has 1800 points ending at x 3598.
TEST(PACurves, ZoomedTwoStrokeAndFourStrokeIndexMapping) {
    struct {
        int strokes, a0, a1;
        int firstX, lastX, count;
    } cases[] = {
        {2, -40, 60, 1400, 2399, 1000},
        {4, -180, 180, 0, 3598, 1800},
        {4, -40, 60, 1400, 2398, 500},
    };
    for (auto& tc : cases) {
        CVavDoc doc;
        FlatDoc(doc, 1, tc.strokes, 500);
        doc.m_nPaInitialAngle = tc.a0;
        doc.m_nPaFinalAngle = tc.a1;
        CRecordingDC dc;
        CPADiagram(doc, {}).DrawPressureCurves(dc, kRect);
        auto polys = dc.Polylines();
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].pts.front().x, tc.firstX) << tc.strokes << " " << tc.a0;
        EXPECT_EQ(polys[0].pts.back().x, tc.lastX);
        EXPECT_EQ(int(polys[0].pts.size()), tc.count);
    }
    // The four-stroke TDC sample 900 lies at x 1800.
    CVavDoc doc;
    FlatDoc(doc, 1, 4, 500);
    doc.GetCylinder(0)->SetPressure(900, 777);
    CRecordingDC dc;
    CPADiagram(doc, {}).DrawPressureCurves(dc, kRect);
    auto pts = dc.Polylines()[0].pts;
    // Point 900 sits at x 1800, so four-stroke points lie at twice their index, and y is 1000 -
    // 777.
    EXPECT_EQ(pts[900], (CPoint{1800, 1000 - 777}));
}

// Reference curves appear only when the document has them loaded (flag 1) and the settings show
// them (flag 2). In the other three combinations only the two cylinder curves are drawn.
TEST(PACurves, ReferenceCurvesOnlyWhenLoadedAndShown) {
    CVavDoc doc;
    FlatDoc(doc, 2, 2, 500);
    doc.GetCylinder(1)->m_bSelected = 1;
    for (int c = 0; c < 2; ++c) {
        CCylinder* ref = doc.AddRefCylinder();
        ref->m_crColor = RGB(1, 2, 3);
        for (int i = 0; i < CCylinder::kSamples; ++i)
            ref->SetPressure(i, 400);
    }
    for (int flags = 0; flags < 4; ++flags) {
        doc.m_bReference = flags & 1;
        CDiagramSettings s;
        s.bUseReference = flags & 2;
        CRecordingDC dc;
        CPADiagram(doc, s).DrawPressureCurves(dc, kRect);
        auto polys = dc.Polylines();
        if (flags != 3) {
            EXPECT_EQ(polys.size(), 2u) << flags;
            continue;
        }
        // Cylinder, its reference, next cylinder, its reference.
        ASSERT_EQ(polys.size(), 4u);
        // A reference curve is dotted with width 0 in its cylinder's colour, not its own RGB(1, 2,
        // 3), and follows that cylinder.
        EXPECT_EQ(polys[1].pen, (CPenSpec{EPenStyle::Dot, 0, doc.GetCylinder(0)->m_crColor}));
        EXPECT_EQ(polys[3].pen.crColor, doc.GetCylinder(1)->m_crColor);
        EXPECT_EQ(polys[1].pts.size(), 1800u); // every second sample
        EXPECT_EQ(polys[1].pts[1].x - polys[1].pts[0].x, 2);
        // Every second sample, x steps of 2, and the flat 400 at y 1000 - 400.
        EXPECT_EQ(polys[1].pts[0].y, 600);
    }
}

TEST(PACurves, MonochromeDevicesDrawEveryCurveBlack) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 4, 2, true);
    for (int c = 0; c < 4; ++c)
        doc.GetCylinder(c)->m_bSelected = 1;
    CDiagramSettings s;
    s.bCompressCurve = true;
    for (int mode = 0; mode < 3; ++mode) {
        // A printing device with 1 bit per pixel and 2 colours. All its pens and pixels must be
        // black in modes 0 to 2, and the compression curve's pixels must still appear in modes 0
        // and 2.
        CRecordingDC dc(true, 1, 2);
        CPADiagram(doc, s).DrawCurves(dc, kRect, mode);
        auto pens = dc.OpsOf(EOp::Pen);
        auto pixels = dc.OpsOf(EOp::Pixel);
        ASSERT_FALSE(pens.empty());
        for (const auto& op : pens)
            EXPECT_EQ(op.pen.crColor, RGB(0, 0, 0)) << mode;
        for (const auto& op : pixels)
            EXPECT_EQ(op.cr, RGB(0, 0, 0)) << mode;
        if (mode != 1) {
            EXPECT_FALSE(pixels.empty()) << "compression curve expected in mode " << mode;
        }
    }
    // The same on a colour printer keeps the cylinder colours.
    CRecordingDC colour(true, 24, -1);
    CPADiagram(doc, s).DrawPressureCurves(colour, kRect);
    EXPECT_EQ(colour.OpsOf(EOp::Pen)[0].pen.crColor, doc.GetCylinder(0)->m_crColor);
}

TEST(PACurves, CurveModesAndDrawingModes) {
    CVavDoc doc;
    FlatDoc(doc, 1, 2, 500); // fuel 250
    // Returns the set of starting y values of the polylines and the number of pixel ops, for one
    // curve mode, drawing mode and device kind.
    auto ys = [&](int mode, int nDp, bool bPrinting) {
        CDiagramSettings s;
        s.bCompressCurve = false;
        s.nDrawDpDf = nDp;
        CRecordingDC dc(bPrinting);
        CPADiagram(doc, s).DrawCurves(dc, kRect, mode);
        std::set<int> out;
        for (const auto& p : dc.Polylines())
            out.insert(p.pts.front().y);
        return std::make_pair(out, dc.OpsOf(EOp::Pixel).size());
    };
    // Mode 0 draws pressure, at 500. Mode 1 draws fuel, at 750. Drawing mode 2 in curve mode 2
    // draws both on the linear scale. Mode 7 falls back to pressure.
    EXPECT_EQ(ys(0, 0, false).first, (std::set<int>{500}));
    EXPECT_EQ(ys(1, 0, false).first, (std::set<int>{750}));
    EXPECT_EQ(ys(2, 2, false).first, (std::set<int>{500, 750})); // linear whatever the mode
    EXPECT_EQ(ys(7, 0, false).first, (std::set<int>{500}));
    EXPECT_EQ(ys(0, 2, false).first, (std::set<int>{CPADiagram::LogY(100, 500)}));
    EXPECT_EQ(ys(0, 2, true).first, (std::set<int>{500})); // printing is never logarithmic
    // Drawing mode 1 adds difference curves as pixels on screen but not when printing.
    EXPECT_GT(ys(0, 1, false).second, 0u);                 // difference curves
    EXPECT_EQ(ys(0, 1, true).second, 0u);
}

TEST(PACurves, LogarithmicScaleMapsTheBottomToOneAndSurvivesOddSamples) {
    // The expected value shows that the top of the scale, 1000 units, maps just below zero through
    // a small offset in the logarithm.
    EXPECT_EQ(CPADiagram::LogY(100, 1000), int((std::log(1000.0) - std::log(1000.001)) * 10000));
    CVavDoc doc;
    FlatDoc(doc, 1, 2, 500);
    // 0xFFFF and 0 end up on the same y, and all 3600 points are drawn.
    doc.GetCylinder(0)->SetPressure(1800, 0xFFFF); // reads as -1
    doc.GetCylinder(0)->SetPressure(1801, 0);
    CRecordingDC dc;
    CPADiagram(doc, {}).DrawLogPressureCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].pts.size(), 3600u); // nothing skipped by value
    EXPECT_EQ(polys[0].pts[1800].y, polys[0].pts[1801].y);
    // The logarithmic window is ln(1000) * 10000 units high.
    EXPECT_EQ(dc.OpsOf(EOp::Mapping)[0].map.szWindowExt.cy, int(std::log(1000.0) * 10000));
}

TEST(PACurves, DerivativeOfARampIsFlat) {
    CVavDoc doc;
    FlatDoc(doc, 1, 2, 0);
    CCylinder& c = *doc.GetCylinder(0);
    for (int i = 0; i < CCylinder::kSamples; ++i)
        c.SetPressure(i, i / 10);
    CDiagramSettings s;
    // The first derivative is drawn in the grid colour and the second in RGB(128, 128, 255), so
    // the pixel colour tells the two apart. With pMax 200 the window is 2000 units high.
    s.crGrid = RGB(9, 9, 9);
    s.nDF = 10;
    s.nMean = 10;
    doc.m_nPaMaxPressure = 200;
    CRecordingDC dc;
    CPADiagram(doc, s).DrawDerivativeCurves(dc, kRect, c);
    // d1 = 4 * (10 samples later - now) / 10 = 4; d2 = 0 away from the ends.
    std::set<int> y1, y2;
    for (const auto& op : dc.OpsOf(EOp::Pixel)) {
        if (op.cr == s.crGrid)
            y1.insert(op.pt.y);
        else if (op.cr == RGB(128, 128, 255))
            y2.insert(op.pt.y);
        // Derivative pixels stay strictly inside 0 < x < 3600.
        EXPECT_LT(op.pt.x, 3600);
        EXPECT_GT(op.pt.x, 0);
    }
    EXPECT_TRUE(y1.count(2000 - 804));
    EXPECT_TRUE(y2.count(2000 - 600));
    // Filter settings that make no sense neither crash nor draw outside the window.
    for (auto [df, m] :
         {std::pair{-5, 7}, std::pair{10, -3}, std::pair{0, 0}, std::pair{100000, 7}}) {
        s.nDF = df;
        s.nMean = m;
        CRecordingDC odd;
        CPADiagram(doc, s).DrawDerivativeCurves(odd, kRect, c);
        for (const auto& op : odd.OpsOf(EOp::Pixel))
            EXPECT_LT(op.pt.x, 3600);
    }
}

TEST(PACurves, CompressionCurvePassesThroughTheIgnitionPoint) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 1, 2, false);
    CCylinder& c = *doc.GetCylinder(0);
    // Ignition at -50 puts the start at x 1750, 50 units before TDC at x 1800. The ignition
    // pressure is read from the trace there.
    c.m_nAign = -50;
    c.m_nPign = int16_t(c.GetPressure(1750));
    CDiagramSettings s;
    CRecordingDC dc;
    CPADiagram(doc, s).DrawCompressionCurve(dc, kRect, c);
    auto px = dc.OpsOf(EOp::Pixel);
    // The compression curve is drawn as pixels in the cylinder colour, every second x.
    ASSERT_EQ(px.size(), 75u); // x = 1750, 1752 ... 1898
    EXPECT_EQ(px[0].pt.x, 1750);
    EXPECT_NEAR(px[0].pt.y, 10 * doc.m_nPaMaxPressure - c.m_nPign, 1);
    EXPECT_EQ(px[0].cr, c.m_crColor);
    // Highest at TDC, falling again after it as a compression without combustion would.
    auto top = std::min_element(px.begin(), px.end(),
                                [](const auto& a, const auto& b) { return a.pt.y < b.pt.y; });
    // The curve peaks near TDC, within 15 units, and is lower at both ends than at its peak.
    EXPECT_NEAR(top->pt.x, 1800, 15); // flat within a unit near the vertex
    EXPECT_LT(top->pt.y, px[0].pt.y);
    EXPECT_LT(top->pt.y, px.back().pt.y);

    // Scales that do not show the compression phase draw nothing.
    for (auto [a0, a1] : {std::pair{-10, 60}, std::pair{-40, 20}}) {
        doc.m_nPaInitialAngle = a0;
        doc.m_nPaFinalAngle = a1;
        CRecordingDC none;
        CPADiagram(doc, s).DrawCompressionCurve(none, kRect, c);
        EXPECT_TRUE(none.OpsOf(EOp::Pixel).empty()) << a0 << ".." << a1;
    }
}

// Reference i belongs to cylinder i. The only expected colour is the first reference's, RGB(1, 1,
// 1). Cylinder 1 is skipped for early ignition. Cylinder 2's reference ignites early, which
// suppresses cylinder 2 as well.
TEST(PACurves, ExtraCurvesSkipEarlyIgnitionAndFollowTheReferenceRule) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 2, 2, false);
    doc.GetCylinder(1)->m_bSelected = 1;
    doc.GetCylinder(0)->m_nAign = -120; // before -10.0 degrees
    CCylinder* ref0 = doc.AddRefCylinder();
    *ref0 = *doc.GetCylinder(1);
    ref0->m_crColor = RGB(1, 1, 1);
    ref0->m_nAign = -20;
    CCylinder* ref1 = doc.AddRefCylinder();
    *ref1 = *doc.GetCylinder(1);
    ref1->m_crColor = RGB(2, 2, 2);
    ref1->m_nAign = -150;
    doc.m_bReference = 1;
    CDiagramSettings s;
    s.bUseReference = true;
    s.bCompressCurve = true;
    CRecordingDC dc;
    CPADiagram(doc, s).DrawExtraCurves(dc, kRect);
    std::set<COLORREF> colours;
    for (const auto& op : dc.OpsOf(EOp::Pixel))
        colours.insert(op.cr);
    // Cylinder 1: its reference is drawn, itself not (early ignition). Cylinder 2: its
    // reference ignites early, so nothing at all is drawn for it.
    EXPECT_EQ(colours, (std::set<COLORREF>{RGB(1, 1, 1)}));
}

TEST(PACurves, MaxPressureCurveFollowsThePeak) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 1, 2, false);
    CCylinder& c = *doc.GetCylinder(0);
    CDiagramSettings s;
    s.bCompressCurve = false;
    s.bMaxPressCurve = true;
    s.crGrid = RGB(5, 6, 7);
    CRecordingDC dc;
    CPADiagram(doc, s).DrawExtraCurves(dc, kRect);
    auto px = dc.OpsOf(EOp::Pixel);
    ASSERT_FALSE(px.empty());
    int top = 10 * doc.m_nPaMaxPressure;
    for (const auto& op : px) {
        // Maximum-pressure pixels use the grid colour and stay within 60 units (6 bar) of the
        // trace.
        EXPECT_EQ(op.cr, s.crGrid);
        // Within a few bar of the trace around the maximum.
        EXPECT_NEAR(top - op.pt.y, c.GetPressure(op.pt.x), 60) << op.pt.x;
    }
    // The curve starts about 50 units before the cylinder's m_nAmax, counted from TDC at x 1800.
    EXPECT_LE(std::abs(px.front().pt.x + 50 - (c.m_nAmax + 1800)), 10);

    // A maximum within 2 degrees of TDC and a trace without a rising difference keeps the
    // peak where it is, also for four-stroke engines.
    CVavDoc four;
    FlatDoc(four, 1, 4, 100);
    CCylinder& f = *four.GetCylinder(0);
    for (int i = 850; i < 950; ++i)
        f.SetPressure(i, 900 - (i - 900) * (i - 900) / 4);
    for (int i = 0; i < 900; ++i) // mirror images before TDC are higher
        f.SetPressure(i, std::max<int>(f.GetPressure(i), f.GetPressure(1800 - i) + 1));
    CRecordingDC dc4;
    CPADiagram(four, s).DrawMaxPressureCurve(dc4, kRect, f);
    for (const auto& op : dc4.OpsOf(EOp::Pixel))
        EXPECT_NEAR(op.pt.x, 1800, 60);
}

// Only cylinder 3's m_nPmax differs from the defaults; the table gives the resulting top of the
// scale. Each reset also restores the angles to -180...180 and the minimum to 0, although the
// initial angle was 5.
TEST(PACurves, ResetScaleTopsFromTheLargestPeak) {
    struct {
        int pmax;
        int top;
    } cases[] = {{1453, 150}, {2001, 170}, {0, 170}, {2000, 210}, {95, 10}};
    for (auto& tc : cases) {
        CVavDoc doc;
        doc.FillNewDefaults();
        doc.GetCylinder(3)->m_nPmax = int16_t(tc.pmax);
        doc.m_nPaInitialAngle = 5;
        doc.ResetScale();
        EXPECT_EQ(doc.m_nPaMaxPressure, tc.top) << tc.pmax;
        EXPECT_EQ(CPAScale::Of(doc), (CPAScale{-180, 180, 0, tc.top}));
    }
}
