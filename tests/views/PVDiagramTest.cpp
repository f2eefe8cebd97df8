#include "PVDiagram.h"
#include "RecordingDC.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EOp = CRecordingDC::EOp;

// A two-stroke engine of bore 600, stroke 2000 and rod 2400 mm whose traces hold nValue,
// cylinder 1 selected, full-range P-V scale 0...100 bar.
void PVDoc(CVavDoc& doc, int nStrokes, int nValue, int nCylinders = 1) {
    doc.FillNewDefaults();
    doc.SetCylinderCount(nCylinders);
    doc.m_nStrokes = uint16_t(nStrokes);
    doc.m_nRodLength = 2400;
    doc.m_nStroke = 2000;
    for (int c = 0; c < nCylinders; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bSelected = c == 0;
        for (int i = 0; i < CCylinder::kSamples; ++i)
            cyl.SetPressure(i, nValue);
    }
    CPVScale{100, 0, 0, 100}.StoreTo(doc);
}

const CRect kRect{0, 0, 1000, 500};

std::vector<std::string> Labels(const std::vector<CAxisTick>& ticks) {
    std::vector<std::string> out;
    for (const CAxisTick& t : ticks)
        out.push_back(t.strLabel);
    return out;
}

} // namespace

TEST(PVDiagram, VolumeOfASample) {
    // L = 2400, S = 2000: TDC, 90 degrees after TDC and BDC (the constant 3.141593 leaves BDC
    // a little short of 100 %).
    struct {
        int nStrokes, i, x;
    } cases[] = {
        {2, 1800, 0}, {2, 2700, 60912}, {2, 0, 99999}, {2, 900, 60912},
        {4, 900, 0},  {4, 1350, 60912}, {4, 0, 99999}, {4, 1800, 99999},
    };
    for (auto& c : cases) {
        auto u = CPVDiagram::VolumeFraction(c.i, c.nStrokes, 2400, 2000);
        ASSERT_TRUE(u);
        EXPECT_EQ(CPVDiagram::LinearX(*u), c.x) << c.nStrokes << "-stroke sample " << c.i;
    }
    // A rod shorter than the crank, no rod or no stroke give no volume.
    EXPECT_FALSE(CPVDiagram::VolumeFraction(2700, 2, 900, 2000));
    EXPECT_FALSE(CPVDiagram::VolumeFraction(2700, 2, 0, 2000));
    EXPECT_FALSE(CPVDiagram::VolumeFraction(2700, 2, 2400, 0));
}

TEST(PVDiagram, FourStrokeTraceRunsTheVolumeTwice) {
    // -180...+540 degrees at 0.2 degrees per sample: the second turn repeats the first.
    for (int i = 0; i < 1800; i += 7) {
        double a = *CPVDiagram::VolumeFraction(i, 4, 2400, 2000);
        double b = *CPVDiagram::VolumeFraction(i + 1800, 4, 2400, 2000);
        EXPECT_NEAR(a, b, 1e-5) << i;
    }
    CVavDoc doc;
    PVDoc(doc, 4, 500);
    CRecordingDC dc;
    CPVDiagram(doc, {}).DrawLinearCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0].pts.size(), 3600u);
    int nTdc = 0;
    for (const CPoint& pt : polys[0].pts)
        nTdc += pt.x == 0;
    EXPECT_GE(nTdc, 2); // firing TDC and gas-exchange TDC
    EXPECT_EQ(polys[0].pts[900].x, 0);
    EXPECT_EQ(polys[0].pts[1800].x, 99999);
}

TEST(PVDiagram, VolumeMarks) {
    struct {
        int vs, ve;
        std::vector<std::string> labels;
        int nFirstX, nSecondX;
    } cases[] = {
        {0,
         100,
         {"  +0", " +10", " +20", " +30", " +40", " +50", " +60", " +70", " +80", " +90"},
         0,
         100},
        {20, 60, {" +20", " +25", " +30", " +35", " +40", " +45", " +50", " +55"}, 0, 125},
        // 3 % lies one past a multiple of the step 2: the marks start one step unit later.
        {3, 20, {"  +4", "  +6", "  +8", " +10", " +12", " +14", " +16", " +18"}, 59, 176},
        {40, 45, {" +40", " +41", " +42", " +43", " +44"}, 0, 200},
    };
    for (auto& c : cases) {
        CVavDoc doc;
        PVDoc(doc, 2, 500);
        CPVScale{100, 0, c.vs, c.ve}.StoreTo(doc);
        auto ticks = CPVDiagram(doc, {}).VolumeTicks(kRect, false);
        EXPECT_EQ(Labels(ticks), c.labels) << c.vs << "..." << c.ve;
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks[0].x, c.nFirstX);
        EXPECT_EQ(ticks[1].x, c.nSecondX);
    }
}

TEST(PVDiagram, AxesOnScreenAndLabelsThatFit) {
    CVavDoc doc;
    PVDoc(doc, 2, 500);
    CRecordingDC dc;
    CDiagramSettings s;
    s.crGrid = RGB(1, 2, 3);
    CPVDiagram(doc, s).DrawAxes(dc, kRect, false);
    // Pressure labels "%5.1f" at the right edge in "MS Serif" 10.
    const CRecordingDC::COp* p = dc.FindText(" 20.0");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->font, (CFontSpec{"MS Serif", 10, 0, false}));
    EXPECT_EQ(p->pt.x, 1000 - 5 * CRecordingDC::CharWidth(10));
    // The 0 % label would reach past the left edge; the others sit above the bottom edge.
    EXPECT_FALSE(dc.FindText("  +0"));
    const CRecordingDC::COp* v = dc.FindText(" +10");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->pt, (CPoint{100 - 2 * CRecordingDC::CharWidth(10), 500 - 10 - 3}));
    EXPECT_EQ(v->cr, RGB(1, 2, 3));
    // Ticks are four units high and solid.
    bool bTick = false;
    for (const auto& pl : dc.Polylines())
        if (pl.pts.size() == 2 && pl.pts[0] == CPoint{100, 500} && pl.pts[1] == CPoint{100, 496})
            bTick = pl.pen.eStyle == EPenStyle::Solid;
    EXPECT_TRUE(bTick);
}

TEST(PVDiagram, PointsInsideTheWindowBoundsIncluded) {
    CVavDoc doc;
    PVDoc(doc, 2, 500);
    CCylinder& c = *doc.GetCylinder(0);
    c.SetPressure(2700, 1000); // equal to 10 * pMax: drawn
    c.SetPressure(2701, 1001); // above: breaks the line
    c.SetPressure(3000, 0);    // equal to 10 * pMin: drawn
    CRecordingDC dc;
    CPVDiagram(doc, {}).DrawLinearCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].pts.size(), 2701u);
    EXPECT_EQ(polys[0].pts.back(), (CPoint{60912, 0}));
    EXPECT_EQ(polys[1].pts.size(), 3600u - 2702);
    auto map = dc.OpsOf(EOp::Move)[0].map;
    EXPECT_EQ(map.ptWindowOrg, (CPoint{0, 0}));
    EXPECT_EQ(map.szWindowExt, (CSize{100000, 1000}));

    // A volume window of 20...60 % cuts the curve where the volume leaves it.
    CPVScale{100, 0, 20, 60}.StoreTo(doc);
    dc.Clear();
    CPVDiagram(doc, {}).DrawLinearCurves(dc, kRect);
    for (const auto& pl : dc.Polylines())
        for (const CPoint& pt : pl.pts)
            EXPECT_TRUE(pt.x >= 20000 && pt.x < 60000) << pt.x;
    EXPECT_EQ(dc.OpsOf(EOp::Move)[0].map.ptWindowOrg, (CPoint{20000, 0}));
}

TEST(PVDiagram, NoGeometryDrawsAxesOnly) {
    for (auto geometry : {std::pair{0, 2000}, std::pair{2400, 0}}) {
        CVavDoc doc;
        PVDoc(doc, 2, 500);
        doc.m_nRodLength = uint16_t(geometry.first);
        doc.m_nStroke = uint16_t(geometry.second);
        CRecordingDC dc;
        CPVDiagram(doc, {}).DrawScreen(dc, kRect);
        EXPECT_TRUE(dc.FindText(" 20.0"));
        for (const auto& pl : dc.Polylines())
            EXPECT_NE(pl.pen.crColor, doc.GetCylinder(0)->m_crColor);
    }
}

TEST(PVDiagram, ReferenceAsPixelsEverySecondSample) {
    CVavDoc doc;
    PVDoc(doc, 2, 500, 2);
    doc.GetCylinder(0)->m_crColor = RGB(200, 0, 0);
    CCylinder* r = doc.AddRefCylinder();
    ASSERT_TRUE(r);
    r->m_crColor = RGB(0, 0, 200);
    for (int i = 0; i < CCylinder::kSamples; ++i)
        r->SetPressure(i, i == 2 ? 2000 : 300);
    doc.m_bReference = 1;
    CDiagramSettings s;
    s.bUseReference = true;
    CRecordingDC dc;
    CPVDiagram(doc, s).DrawLinearCurves(dc, kRect);
    auto px = dc.OpsOf(EOp::Pixel);
    ASSERT_EQ(px.size(), 1799u); // samples 0, 2, ... 3598 less the one above the scale
    EXPECT_EQ(px[0].cr, RGB(200, 0, 0));
    EXPECT_EQ(px[0].pt.y, 1000 - 300);
    // Without the use-reference flag nothing of the reference is drawn.
    s.bUseReference = false;
    dc.Clear();
    CPVDiagram(doc, s).DrawLinearCurves(dc, kRect);
    EXPECT_TRUE(dc.OpsOf(EOp::Pixel).empty());
}

TEST(PVDiagram, LogarithmicCurvesAndMarksAgree) {
    CVavDoc doc;
    PVDoc(doc, 2, 500);
    CDiagramSettings s;
    s.nDrawDpDf = 2;
    CRecordingDC dc;
    CPVDiagram pv(doc, s);
    // Full range: the Part's window, 0 % near 45 % of the width and 100 % at the right edge.
    CLogicalMapping m = pv.LogMapping(kRect);
    EXPECT_EQ(m.ptWindowOrg, (CPoint{0, 0}));
    EXPECT_EQ(m.szWindowExt, (CSize{4682, int(std::log(1000.0) * 1000)}));
    EXPECT_EQ(m.XToDevice(CPVDiagram::LogX(0)), 444);
    EXPECT_EQ(m.XToDevice(CPVDiagram::LogX(1)), 1000);
    pv.DrawScreen(dc, kRect);
    auto polys = dc.Polylines();
    // The curve's TDC point and the 0 % mark share one column.
    auto ticks = pv.VolumeTicks(kRect, true);
    ASSERT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks[0].x, 444);
    bool bFound = false;
    for (const auto& pl : polys)
        for (size_t k = 0; k < pl.pts.size(); ++k)
            if (pl.pts[k].x == CPVDiagram::LogX(0))
                bFound = true;
    EXPECT_TRUE(bFound);
    // A zoom keeps the layout: Vs where 0 % was, Ve at the right edge, marks on the curve.
    CPVScale{100, 0, 20, 60}.StoreTo(doc);
    CPVDiagram zoom(doc, s);
    CLogicalMapping mz = zoom.LogMapping(kRect);
    EXPECT_NEAR(mz.XToDevice(int(std::log(28.0) * 1000)), 444, 1);
    EXPECT_NEAR(mz.XToDevice(int(std::log(68.0) * 1000)), 1000, 1);
    auto tz = zoom.VolumeTicks(kRect, true);
    ASSERT_EQ(tz.size(), 8u);
    EXPECT_EQ(tz[0].x, mz.XToDevice(int(std::log(28.0) * 1000)));
    // Sample values: y = (ln(10 pMax) - ln(s + 0.001)) * 1000, truncated.
    EXPECT_EQ(CPVDiagram::LogY(100, 1000), 0);
    EXPECT_EQ(CPVDiagram::LogY(100, 500), 693);
}

TEST(PVDiagram, LogarithmicCurvesKeepEveryVolume) {
    CVavDoc doc;
    PVDoc(doc, 2, 500);
    CPVScale{100, 0, 20, 60}.StoreTo(doc);
    CDiagramSettings s;
    s.nDrawDpDf = 2;
    CRecordingDC dc;
    CPVDiagram(doc, s).DrawLogCurves(dc, kRect);
    auto polys = dc.Polylines();
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].pts.size(), 3600u);
}

TEST(PVDiagram, PrintedPageIsNeverLogarithmic) {
    CVavDoc doc;
    PVDoc(doc, 2, 500);
    CDiagramSettings s;
    s.nDrawDpDf = 2;
    CRecordingDC dc(true);
    const CRect page{0, 0, 4800, 6800};
    CPVDiagram(doc, s).DrawPrintedPage(dc, page, {});
    // Linear curves in the diagram rectangle: the window spans 0...100 % in thousandths.
    auto moves = dc.OpsOf(EOp::Move);
    bool bLinear = false;
    for (const auto& mv : moves)
        bLinear |= mv.map.szWindowExt == CSize{100000, 1000};
    EXPECT_TRUE(bLinear);
    // The parameter table in "Times New Roman" 36, the pressure labels in "MS Serif" 32.
    const CRecordingDC::COp* row = dc.FindText("Cyl  1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->font.nHeight, 36);
    const CRecordingDC::COp* label = dc.FindText(" 20.0");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font, (CFontSpec{"MS Serif", 32, 0, false}));
    bool bHeader = false;
    for (const std::string& t : dc.Texts())
        bHeader |= t.rfind("File Name:", 0) == 0;
    EXPECT_TRUE(bHeader);
}
