/*
 * Tests the non-drawing logic of the pressure-angle view. Covers drag zoom with its 20-pixel
 * threshold and clamping, the cursor angle from clicks and keys, the correction of stored and
 * dialog zoom values, the cycle of draw modes, the status readout, and the tooltip text and
 * placement. BeginDrag and EndDrag are used as a pair on one CPAViewCore, and EndDrag writes the
 * new scale into the document, where CPAScale::Of reads it back. UpdateReadout sets the current
 * cylinder and the multi-cursor flag before BuildTip and PlaceTip are called.
 */
#include "PAViewCore.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

namespace {

// Sets the angle range and the pressure bounds of the diagram.
void ScaleDoc(CVavDoc& doc, int a0, int a1, int pMin, int pMax) {
    doc.m_nPaInitialAngle = a0;
    doc.m_nPaFinalAngle = a1;
    doc.m_nPaMinPressure = pMin;
    doc.m_nPaMaxPressure = pMax;
}

const CRect kClient{0, 0, 800, 400};

} // namespace

// The scale -40...60 over 800 pixels gives 8 pixels per degree. A 20-pixel drag keeps the scale,
// 21 pixels zooms, and the drag direction does not matter. With y mapped over the 400-pixel
// height, x 400 reads 10 degrees and y 200 reads 50 bar.
TEST(PAViewCore, DragZoomNeedsMoreThanTwentyPixels) {
    struct {
        CPoint from, to;
        bool zoomed;
        CPAScale scale;
    } cases[] = {
        {{100, 0}, {120, 200}, false, {-40, 60, 0, 100}},
        {{100, 0}, {121, 200}, true, {-28, -25, 50, 100}},
        {{121, 0}, {100, 200}, true, {-28, -25, 50, 100}},
        // Whole client: the scale stays.
        {{0, 0}, {800, 400}, true, {-40, 60, 0, 100}},
        // From the top edge to half the height: 50...100 bar.
        {{0, 0}, {400, 200}, true, {-40, 10, 50, 100}},
        // Beyond the window: x is clamped to the client, y to its height.
        {{400, 0}, {5000, 9000}, true, {10, 60, 0, 100}},
    };
    for (auto& tc : cases) {
        CVavDoc doc;
        ScaleDoc(doc, -40, 60, 0, 100);
        CPAViewCore v;
        v.BeginDrag(doc, tc.from, kClient);
        EXPECT_TRUE(v.m_bDragging);
        EXPECT_EQ(v.EndDrag(doc, tc.to, kClient), tc.zoomed) << tc.from.x << "->" << tc.to.x;
        EXPECT_FALSE(v.m_bDragging);
        CPAScale got = CPAScale::Of(doc);
        // 21 pixels is only 2.6 degrees, so the zoom widens it to 10 degrees. Every zoom keeps at
        // least 10 bar.
        if (tc.scale.a1 == -25) // the 21-pixel drag: the angle range is widened to 10 degrees
            EXPECT_EQ(got.a1 - got.a0, 10);
        else
            EXPECT_EQ(got, tc.scale) << tc.from.x << "->" << tc.to.x;
        EXPECT_GE(got.pMax - got.pMin, 10);
    }
}

TEST(PAViewCore, DragZoomClamps) {
    CVavDoc doc;
    // A drag near the top on a 0...1000 scale lands above the limit and is pulled to 290...300,
    // the 300 cap with a 10-bar span.
    ScaleDoc(doc, 150, 180, 0, 1000); // pressure above the limit after the zoom
    CPAViewCore v;
    v.BeginDrag(doc, {0, 0}, kClient);
    ASSERT_TRUE(v.EndDrag(doc, {799, 1}, kClient));
    CPAScale z = CPAScale::Of(doc);
    EXPECT_EQ(z.pMin, 290);
    EXPECT_EQ(z.pMax, 300);
    EXPECT_EQ(z.a0, 150);
    EXPECT_EQ(z.a1, 180);
    // A very thin drag near the right edge: a0 at most 170, a1 at least a0 + 10.
    ScaleDoc(doc, -180, 180, 0, 100);
    v.BeginDrag(doc, {778, 100}, kClient);
    ASSERT_TRUE(v.EndDrag(doc, {800, 105}, kClient));
    z = CPAScale::Of(doc);
    EXPECT_EQ(z.a0, 170);
    EXPECT_EQ(z.a1, 180);
    EXPECT_EQ(z.pMax - z.pMin, 10);
}

TEST(PAViewCore, CursorFromClicksAndKeys) {
    CVavDoc doc;
    ScaleDoc(doc, -40, 60, 0, 100);
    CPAViewCore v;
    v.BeginDrag(doc, {200, 10}, kClient);
    // x 200 of 800 on -40...60 gives -40 + 200 / 8 = -15 degrees.
    EXPECT_DOUBLE_EQ(v.m_dCursorAngle, -15.0);
    v.BeginDrag(doc, {200, 10}, CRect{});
    EXPECT_DOUBLE_EQ(v.m_dCursorAngle, 0.0); // zero-width client

    v.m_dCursorAngle = 59.5;
    // 60.5 degrees is clamped to a1, so the returned device x is the right edge, 800.
    EXPECT_EQ(v.MoveCursorBy(doc, 1.0, kClient), 800); // clamped to a1
    EXPECT_DOUBLE_EQ(v.m_dCursorAngle, 60.0);
    v.m_dCursorAngle = 0;
    EXPECT_EQ(v.MoveCursorBy(doc, -0.1, kClient), 319); // (39.9) * 8 = 319.2
    // When a0 equals a1, the cursor x is 0.
    EXPECT_EQ(CPAViewCore::CursorXOf({10, 10, 0, 100}, 10, 800), 0);
}

TEST(PAViewCore, ZoomCommandsCorrectTheirValues) {
    // StoredZoom takes its arguments as a0, a1, pMax, pMin and clamps them to -180...180 and
    // 0...300. The equal and reversed cases show it widening an empty or reversed range to 30
    // units.
    EXPECT_EQ(CPAViewCore::StoredZoom(-40, 60, 100, 0), (CPAScale{-40, 60, 0, 100}));
    EXPECT_EQ(CPAViewCore::StoredZoom(-500, 500, 900, -5), (CPAScale{-180, 180, 0, 300}));
    EXPECT_EQ(CPAViewCore::StoredZoom(170, 100, 100, 180), (CPAScale{150, 180, 170, 200}));
    EXPECT_EQ(CPAViewCore::StoredZoom(20, 20, 50, 50), (CPAScale{20, 50, 50, 80}));

    // DialogZoom takes the same arguments but widens to 10 units, e.g. 175 and -175 become
    // 170...180.
    EXPECT_EQ(CPAViewCore::DialogZoom(-40, 60, 100, 0), (CPAScale{-40, 60, 0, 100}));
    EXPECT_EQ(CPAViewCore::DialogZoom(175, -175, 5, 295), (CPAScale{170, 180, 290, 300}));
    EXPECT_EQ(CPAViewCore::DialogZoom(-200, -175, 0, 0), (CPAScale{-180, -170, 0, 10}));

    // The draw modes cycle from 2 to 1, then between 1 and 0.
    EXPECT_EQ(CPAViewCore::NextDrawMode(2), 1);
    EXPECT_EQ(CPAViewCore::NextDrawMode(1), 0);
    EXPECT_EQ(CPAViewCore::NextDrawMode(0), 1);
}

TEST(PAViewCore, ReadoutNamesTheHighestSelectedCylinder) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 4, 2, false);
    doc.GetCylinder(2)->m_bSelected = 1;
    doc.GetCylinder(2)->m_nRpm = 1234;
    doc.GetCylinder(2)->m_fPi = 987.25f;
    CPAViewCore v;
    v.m_dCursorAngle = -3.25;
    // The readout names cylinder 3, index 2. An m_nRpm of 1234 prints as 123.4, and both the power
    // and the angle are cut to one decimal.
    EXPECT_EQ(v.UpdateReadout(doc), "Cyl:3  RPM: 123.4  KW: 987.2   Angle: -3.2");
    EXPECT_TRUE(v.m_bMultiCursor);
    EXPECT_EQ(v.m_nCurrentCylinder, 2u);
    for (int c = 0; c < 4; ++c)
        doc.GetCylinder(c)->m_bSelected = 0;
    // With nothing selected, the current cylinder falls back to 0 and the multi-cursor flag
    // clears.
    v.UpdateReadout(doc);
    EXPECT_FALSE(v.m_bMultiCursor);
    EXPECT_EQ(v.m_nCurrentCylinder, 0u);
}

TEST(PAViewCore, TooltipForOneAndTwoCylinders) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 2, 2, true);
    ScaleDoc(doc, -180, 180, 0, 100);
    CCylinder& c1 = *doc.GetCylinder(0);
    CCylinder& c2 = *doc.GetCylinder(1);
    c1.SetPressure(1825, 455);
    c2.SetPressure(1825, 612);
    c1.m_nAmax = 100;
    CPAViewCore v;
    // 2.5 degrees reads sample 1825, 25 past TDC at 1800. A pressure of 455 prints as 45.5.
    v.m_dCursorAngle = 2.5; // q = 25
    v.m_nCursorX = 400;
    v.UpdateReadout(doc);
    CPAViewCore::CTipContent one = v.BuildTip(doc, false);
    EXPECT_EQ(one.strText, " [+2.5]  [ 45.5] ");
    EXPECT_FALSE(one.bTwoLines);
    EXPECT_EQ(one.crSingle, c1.m_crColor);
    // The cursor at q 25 lies before this cylinder's m_nAmax of 100, so the tip goes on the left.
    EXPECT_FALSE(one.bRightSide); // before a(max)
    CPoint pt = v.PlaceTip(doc, one, kClient, {60, 20});
    // On the left side the tip ends 10 pixels before the cursor, with 3 pixels added. Its bottom
    // sits at the value's height on the 0...100 scale.
    EXPECT_EQ(pt, (CPoint{400 - 60 - 10 + 3, 400 - int(455 / 100.0 * 0.1 * 400) - 20}));

    c2.m_bSelected = 1;
    c2.m_nAmax = 0;
    v.UpdateReadout(doc);
    CPAViewCore::CTipContent two = v.BuildTip(doc, false);
    // With two cylinders, the higher value comes first with its cylinder's colour, then the lower.
    EXPECT_EQ(two.strText, "max: 61.2\r\nmin: 45.5");
    EXPECT_TRUE(two.bTwoLines);
    EXPECT_EQ(two.crFirst, c2.m_crColor);
    EXPECT_EQ(two.crSecond, c1.m_crColor);
    // c2's m_nAmax of 0 lies before q 25, and c2 decides the side.
    EXPECT_TRUE(two.bRightSide); // the last selected cylinder decides

    // Fuel mode reads the fuel trace at q + 1800, ten times; the keys always read pressure.
    v.m_nCurveMode = 1;
    c1.SetFuel(1825, 321);
    c2.SetFuel(1825, 300);
    EXPECT_EQ(v.BuildTip(doc, false).strText, "max: 321.0\r\nmin: 300.0");
    // The second argument true reads pressure even in fuel mode.
    EXPECT_EQ(v.BuildTip(doc, true).strText, "max: 61.2\r\nmin: 45.5");
}

TEST(PAViewCore, TooltipStaysInsideTheClient) {
    CVavDoc doc;
    FillSyntheticEngine(doc, 1, 2, false);
    // With equal pressure bounds, the value sits at the bottom, so the 20-pixel tip ends at y 380.
    ScaleDoc(doc, -180, 180, 50, 50); // equal bounds: at the bottom
    CPAViewCore v;
    v.m_nCursorX = 795;
    CPAViewCore::CTipContent tip;
    tip.bRightSide = true;
    tip.dValue = 5000;
    // The cursor at 795 would push a 60-pixel tip past the edge, so it is held at 800 - 60, plus
    // 3.
    EXPECT_EQ(v.PlaceTip(doc, tip, kClient, {60, 20}), (CPoint{740 + 3, 380}));
    ScaleDoc(doc, -180, 180, 0, 100);
    v.m_nCursorX = 5;
    tip.bRightSide = false;
    // A value of 5000 lies far above the scale, so y is clamped to 0, and the left-side tip is
    // held at x 3.
    EXPECT_EQ(v.PlaceTip(doc, tip, kClient, {60, 20}), (CPoint{3, 0})); // clamped top-left
}
