// The report's own P-alpha and P-V diagrams and the cylinder list of a diagram page.
#include "ReportDiagram.h"
#include "ReportGeometry.h"
#include "ReportRenderer.h"
#include "ReportTestDoc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using EOp = CRecordingDC::EOp;

// The drawing area is 3600 units wide and 2000 high, so the full -180 to +180 degree scale set in
// SetUp gives 10 units a degree, and the 0 to 170 bar scale gives 2000/1700 units a tenth of a
// bar.
constexpr CRect kDiagram{1000, 1000, 4600, 3000};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kAxisGrey = RGB(0xC0, 0xC0, 0xC0);

// A six-cylinder document with fixed P-alpha and P-V scales, so the expected coordinates in every
// test can be worked out from kDiagram alone.
class ReportDiagram : public ::testing::Test {
protected:
    // Tests that change the angle or volume range overwrite these values, and each later check
    // reads them again through a new diagram.
    void SetUp() override {
        MakeReportDoc(m_doc, 6, 2, true);
        m_doc.m_nPaInitialAngle = -180;
        m_doc.m_nPaFinalAngle = 180;
        m_doc.m_nPaMinPressure = m_doc.m_nPvMinPressure = 0;
        m_doc.m_nPaMaxPressure = m_doc.m_nPvMaxPressure = 170;
        m_doc.m_nPvInitialVolume = 0;
        m_doc.m_nPvFinalVolume = 100;
    }
    // Each call builds a new diagram from the current m_doc, so changes a test makes to the
    // document before the call take effect.
    CReportDiagram Diagram() const { return CReportDiagram(m_doc, true, 66, {594, 66}); }
    // A cylinder at a constant pressure (tenths of a bar) over the whole cycle.
    CCylinder& Flat(int i, int p) {
        // Sets every sample of the cylinder to the same pressure with no fuel, which makes the
        // expected curve a horizontal line at one known y.
        CCylinder& c = *m_doc.GetCylinder(i);
        for (int k = 0; k < CCylinder::kSamples; ++k) {
            c.SetPressure(k, p);
            c.SetFuel(k, 0);
        }
        // Red tells the curve apart from the grey axes and matches the colour expected on the
        // thick lines.
        c.m_crColor = kRed;
        return c;
    }
    CVavDoc m_doc;
};

// The diagram code draws axes and ticks solid and 1 wide, pressure grid lines dotted and 1 wide,
// curves solid and 3 wide, and reference curves dashed and 1 wide. Single-point polylines are
// dropped so they never count as lines.
std::vector<CRecordingDC::CPolyline> LinesOf(const CRecordingDC& dc, EPenStyle style, int nWidth) {
    std::vector<CRecordingDC::CPolyline> out;
    for (const auto& l : dc.Polylines())
        if (l.pen.eStyle == style && l.pen.nWidth == nWidth && l.pts.size() > 1)
            out.push_back(l);
    return out;
}

} // namespace

TEST_F(ReportDiagram, PAAxesFullRange) {
    CRecordingDC dc(true);
    Diagram().DrawReportAxes(dc, kDiagram, true, 66);
    // Ticks every 20 degrees from -180 to +160; a full-height line at TDC.
    std::vector<int> ticks;
    int nTdcLines = 0;
    // Ticks and the TDC line are told apart by where their second point ends: ticks stop 4 units
    // above the bottom, the TDC line runs up to the top.
    for (const auto& l : LinesOf(dc, EPenStyle::Solid, 1)) {
        EXPECT_EQ(l.pen.crColor, kAxisGrey);
        if (l.pts[1].y == kDiagram.bottom - 4)
            ticks.push_back(l.pts[0].x);
        else if (l.pts[1].y == kDiagram.top)
            ++nTdcLines;
    }
    // From -180 to +160 in steps of 20 gives 18 ticks; the +180 end of the scale gets none.
    ASSERT_EQ(ticks.size(), 18u);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(ticks[size_t(i)], 1000 + int(i * 20 / 360.0 * 3600 + 0.5)) << i;
    EXPECT_EQ(nTdcLines, 1);
    // The label at -180 would cross the left edge and is left out.
    EXPECT_EQ(dc.FindText("-180"), nullptr);
    const auto* tdc = dc.FindText(" TDC");
    ASSERT_NE(tdc, nullptr);
    // The x of 0 degrees is 1000 + 180 × 10 = 2800. The label starts 66 to its left and sits just
    // under the bottom edge.
    EXPECT_EQ(tdc->pt, (CPoint{2800 - 66, 3002}));
    EXPECT_EQ(tdc->font.strFace, "MS Serif");
    EXPECT_NE(dc.FindText("-160"), nullptr);
    EXPECT_NE(dc.FindText("+160"), nullptr);
    // Pressure lines every 20 bar from 20 to 160, labelled at the right edge.
    const auto dotted = LinesOf(dc, EPenStyle::Dot, 1);
    // 20 to 160 bar gives 8 dotted lines; 0 lies on the bottom edge and 180 is above the 170 bar
    // top.
    ASSERT_EQ(dotted.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // For 20 bar: 20/170 × 2000 = 235.3, rounded to 235, so the line lies at y = 2765.
        const int y = 3000 - int((20.0 + 20 * i) / 170 * 2000 + 0.5);
        EXPECT_EQ(dotted[size_t(i)].pts[0], (CPoint{1000, y})) << i;
        const auto* label =
            dc.FindText(i < 4 ? " " + std::to_string(20 + 20 * i) : std::to_string(20 + 20 * i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->pt, (CPoint{4600 - 5 * 33 - 2, y - 66}));
    }
}

TEST_F(ReportDiagram, AngleStepsFollowTheRange) {
    struct Case {
        bool bPA;
        int a0, a1;
        int nStep;
    };
    for (const Case& c : {Case{true, -30, 60, 5}, Case{true, -180, 180, 20},
                          Case{true, -50, 50, 10}, Case{true, -10, 10, 1}, Case{true, -12, 12, 2},
                          Case{false, 0, 100, 10}, Case{false, 10, 40, 2}}) {
        SCOPED_TRACE(testing::Message() << c.a0 << ".." << c.a1);
        if (c.bPA) {
            m_doc.m_nPaInitialAngle = c.a0;
            m_doc.m_nPaFinalAngle = c.a1;
        } else {
            m_doc.m_nPvInitialVolume = c.a0;
            m_doc.m_nPvFinalVolume = c.a1;
        }
        CRecordingDC dc(true);
        Diagram().DrawReportAxes(dc, kDiagram, c.bPA, 66);
        std::vector<int> ticks;
        for (const auto& l : LinesOf(dc, EPenStyle::Solid, 1))
            if (l.pts[1].y == kDiagram.bottom - 4)
                ticks.push_back(l.pts[0].x);
        // The tick count is the range divided by the step, rounded up: -30..60 with step 5 gives
        // 90/5 = 18, and 10..40 with step 2 gives 15.
        const int n = (c.a1 - c.a0 + c.nStep - 1) / c.nStep;
        ASSERT_EQ(int(ticks.size()), n);
        // The first spacing is the step's share of the 3600-unit width, rounded. For -30..60 with
        // step 5 that is 5/90 × 3600 = 200 units.
        EXPECT_EQ(ticks[1] - ticks[0], int(double(c.nStep) / (c.a1 - c.a0) * 3600 + 0.5) -
                                           int(0.0 / (c.a1 - c.a0) * 3600 + 0.5));
    }
}

TEST_F(ReportDiagram, PressureCurvesTwoAndFourStroke) {
    for (const int strokes : {2, 4}) {
        SCOPED_TRACE(strokes);
        m_doc.m_nStrokes = uint16_t(strokes);
        CCylinder& c = Flat(0, 500);
        // A gap where the pressure leaves the band ends the segment.
        for (int k = 1000; k < 1100; ++k)
            c.SetPressure(k, 1800);
        CRecordingDC dc(true);
        Diagram().DrawReportPressure(dc, kDiagram, c, true, false, false);
        const auto lines = LinesOf(dc, EPenStyle::Solid, 3);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].pen.crColor, kRed);
        // One unit a sample (3600 units over 360 degrees); a four-stroke trace covers the
        // scale with half its samples, two units apart.
        const int y = 2999 - int(500 * (2000.0 / 1700) + 0.5);
        const int nUnit = strokes == 4 ? 2 : 1;
        EXPECT_EQ(lines[0].pts.front(), (CPoint{1000, y}));
        // The first segment ends at the last sample before the gap, 999. That is x = 1999 for two
        // strokes and x = 2998 for four.
        EXPECT_EQ(lines[0].pts.back().x, 1000 + 999 * nUnit);
        EXPECT_EQ(lines[1].pts.front().x, 1000 + 1100 * nUnit);
        EXPECT_LE(lines[1].pts.back().x, kDiagram.right);
    }
}

TEST_F(ReportDiagram, ReferenceIsThinDashedInBothKinds) {
    for (const bool bPA : {true, false}) {
        SCOPED_TRACE(bPA);
        m_doc.m_bReference = 1;
        // Clearing the reference list first keeps the second pass of the loop at six reference
        // cylinders instead of twelve.
        m_doc.RemoveAllRefCylinders();
        for (int i = 0; i < 6; ++i)
            *m_doc.AddRefCylinder() = *m_doc.GetCylinder(i);
        m_doc.GetRefCylinder(1)->m_crColor = kRed;
        CRecordingDC dc(true);
        // The last argument picks cylinder index 1. Its measured curve is expected in its own
        // colour, its reference curve in the reference's red, and the label counts from 1.
        Diagram().DrawReportDiagram(dc, kDiagram, bPA, 1);
        const auto thick = LinesOf(dc, EPenStyle::Solid, 3);
        const auto dashed = LinesOf(dc, EPenStyle::Dash, 1);
        ASSERT_FALSE(thick.empty());
        ASSERT_FALSE(dashed.empty());
        EXPECT_EQ(dashed[0].pen.crColor, kRed);
        EXPECT_EQ(thick[0].pen.crColor, m_doc.GetCylinder(1)->m_crColor);
        EXPECT_NE(dc.FindText("Cylinder (Ref) No. 2"), nullptr);
    }
}

TEST_F(ReportDiagram, MonochromePrintersDrawBlack) {
    Flat(0, 500).m_nAign = -20;
    // With this context, the red that Flat set must come out as 0, both on the thick curve lines
    // and on every pixel the call draws.
    CRecordingDC dc(true, 1, 2);
    Diagram().DrawReportPressure(dc, kDiagram, *m_doc.GetCylinder(0), true, false, false);
    for (const auto& l : LinesOf(dc, EPenStyle::Solid, 3))
        EXPECT_EQ(l.pen.crColor, 0u);
    for (const auto& p : dc.OpsOf(EOp::Pixel))
        EXPECT_EQ(p.cr, 0u);
}

TEST_F(ReportDiagram, CompressionDotsNeedAScaleAroundTdc) {
    struct Case {
        int a0, a1;
        bool bDots;
    };
    // In these cases dots appear only when the scale starts before -10 and ends after +20. Both
    // -10..60 and -40..20 miss one of the two sides.
    for (const Case& c :
         {Case{-180, 180, true}, Case{-11, 21, true}, Case{-10, 60, false}, Case{-40, 20, false}}) {
        m_doc.m_nPaInitialAngle = c.a0;
        m_doc.m_nPaFinalAngle = c.a1;
        CRecordingDC dc(true);
        const CCylinder& cyl = *m_doc.GetCylinder(0);
        Diagram().DrawReportCompression(dc, kDiagram, cyl);
        EXPECT_EQ(!dc.OpsOf(EOp::Pixel).empty(), c.bDots) << c.a0 << ".." << c.a1;
    }
}

TEST(ReportVolume, SweptVolumeInHundredthsOfAPercent) {
    // With a rod ratio of 0, the cases fit (1 + cos a) / 2 × 10000, with a in tenths of a degree:
    // 0 gives 10000, 900 gives 5000, 1800 gives 0.
    EXPECT_EQ(CReportDiagram::ReportVolume(1800, 0), 0);
    EXPECT_EQ(CReportDiagram::ReportVolume(0, 0), 10000);
    EXPECT_EQ(CReportDiagram::ReportVolume(900, 0), 5000);
    EXPECT_EQ(CReportDiagram::ReportVolume(2700, 0), 5000);
    // The integer rod ratio adds k·sin² at half stroke.
    EXPECT_EQ(CReportDiagram::ReportVolume(900, 1), 10000);
}

TEST_F(ReportDiagram, PVCurveAndItsSkips) {
    Flat(0, 500);
    CRecordingDC dc(true);
    Diagram().DrawReportVolume(dc, kDiagram, *m_doc.GetCylinder(0), false);
    const auto lines = LinesOf(dc, EPenStyle::Solid, 3);
    // Down the expansion and back up the compression: TDC (volume 0) is outside 0 < v < 100.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines)
        for (const CPoint& p : l.pts) {
            EXPECT_GE(p.x, kDiagram.left);
            EXPECT_LE(p.x, kDiagram.right);
            // A flat 50 bar cylinder puts every point of both strokes at the same y as in the
            // P-alpha test, 2411.
            EXPECT_EQ(p.y, int(2999 - 500 * (2000.0 / 1700) + 0.5));
        }
    // With a rod length of 0, no volume can be formed, and the call records no operation at all.
    m_doc.m_nRodLength = 0;
    CRecordingDC none(true);
    Diagram().DrawReportVolume(none, kDiagram, *m_doc.GetCylinder(0), false);
    EXPECT_TRUE(none.Ops().empty());
}

TEST_F(ReportDiagram, DefaultDiagramPageShowsPAAboveAndPVBelow) {
    CReportRenderer r(m_doc, CReportSettings{}, kReportTime);
    CRecordingDC dc(true);
    // Pages 1 and 2 are A and B, so page 8 is drawn from configured record 5. The same record is
    // edited further down.
    r.PrintPage(dc, 3 + 5, kA4At600); // the first diagram page: cylinder 1
    const CReportGeometry g = CReportGeometry::Of(kA4At600);
    std::vector<CRecordingDC::COp> labels;
    for (const auto& op : dc.OpsOf(EOp::Text))
        if (op.strText == "Cylinder No. 1")
            labels.push_back(op);
    // The same cylinder label appears once for each half, each starting at its half's left edge.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].pt.x, g.rcUpper.left);
    EXPECT_EQ(labels[1].pt.x, g.rcLower.left);
    EXPECT_LT(labels[0].pt.y, g.rcLower.top);
    EXPECT_GT(labels[1].pt.y, g.rcLower.top);
    // P-alpha above (its TDC line is labelled " TDC" under the upper frame), P-V below.
    const auto* tdc = dc.FindText(" TDC");
    ASSERT_NE(tdc, nullptr);
    EXPECT_LT(tdc->pt.y, g.rcLower.top);

    // A cylinder the document does not have leaves its half empty.
    CPageRecord rec = GetPageRecord(m_doc.m_ReportSetup, 5);
    // Setting the lower half to 6 leaves it with no cylinder of this six-cylinder document to
    // draw.
    rec.b[CPageRecord::kLowerCylinder] = 6;
    SetPageRecord(m_doc.m_ReportSetup, 5, rec);
    CRecordingDC half(true);
    r.PrintPage(half, 8, kA4At600);
    int n = 0;
    for (const std::string& t : half.Texts())
        n += t.rfind("Cylinder No.", 0) == 0;
    EXPECT_EQ(n, 1);
}

TEST_F(ReportDiagram, CylinderListValuesAndLabels) {
    CCylinder& c = *m_doc.GetCylinder(4);
    c.m_nRpm = 1045;
    c.m_nPmax = 1523;
    c.m_nPopn = 312;
    c.m_crColor = kRed;
    m_doc.m_bVEngine = 1;
    const CRect rc = CReportGeometry::Of(kA4At600).rcUpper; // 4080 × 2812
    CRecordingDC dc(true);
    Diagram().DrawCylinderList(dc, rc, c, 4);
    // 6 cylinders in two banks of 3: index 4 is B2.
    const auto* label = dc.FindText("Cylinder No. B2");
    ASSERT_NE(label, nullptr);
    const int h = label->font.nHeight;
    // The row pitch is a fixed share of the 2812-unit height: int(137.17) = 137.
    const int r = int(2812 * 0.04878048780487805);
    EXPECT_EQ(label->pt, (CPoint{480, 330 + h + 8}));
    EXPECT_EQ(dc.FindText("Main parameters")->pt.y, label->pt.y + r);
    EXPECT_EQ(dc.FindText("n [rpm]")->pt.y, label->pt.y + 2 * r);
    // Headings sit at rows 1, 5 and 12; the values of each group follow in the rows below its
    // heading.
    EXPECT_EQ(dc.FindText("Comb. parameters")->pt.y, label->pt.y + 5 * r);
    EXPECT_EQ(dc.FindText("Inj. parameters")->pt.y, label->pt.y + 12 * r);
    EXPECT_EQ(dc.FindText("l(inj)")->pt.y, label->pt.y + 19 * r);
    // The values column starts 11 half-heights right of the label, plus a gap of 5.
    const int x = 480 + 11 * (h / 2) + 5;
    const auto* rpm = dc.FindText("=  104.5");
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(rpm->pt, (CPoint{x, label->pt.y + 2 * r}));
    EXPECT_EQ(rpm->cr, kRed);
    EXPECT_EQ(dc.FindText("=  152.3")->pt.y, label->pt.y + 9 * r);
    EXPECT_EQ(dc.FindText("=    312")->pt.y, label->pt.y + 14 * r);

    // With the reference's values in brackets.
    m_doc.m_bReference = 1;
    *m_doc.AddRefCylinder() = c;
    for (int i = 0; i < 5; ++i)
        *m_doc.AddRefCylinder() = c;
    m_doc.GetRefCylinder(4)->m_nPmax = 1490;
    CRecordingDC ref(true);
    Diagram().DrawCylinderList(ref, rc, c, 4);
    EXPECT_NE(ref.FindText("=  152.3 ( 149.0)"), nullptr);
    EXPECT_NE(ref.FindText("=    312 (   312)"), nullptr);
}
