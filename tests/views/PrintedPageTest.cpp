/*
 * Checks how a printed diagram page is laid out: the captions, the header lines with and without a
 * reference, where the header sits and which rectangle it leaves for the diagram, the parameter
 * table, V-engine row labels with reference rows, and the order in which a page is drawn. Each
 * test draws into a CRecordingDC and reads back the recorded operations (texts, pens, mappings)
 * with their positions, fonts and colours. The fixture sets the time zone, fills a synthetic
 * engine, and sets the file path, the measurement time and a shown reference, so every expected
 * string is fixed.
 */
#include "PrintedPage.h"
#include "PADiagram.h"
#include "RecordingDC.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using EOp = CRecordingDC::EOp;

class PrintedPage : public ::testing::Test {
protected:
    void SetUp() override {
        // The date lines format the measurement time in local time, so TZ is pinned to UTC; tzset
        // must follow setenv, because the new TZ is only read then.
        setenv("TZ", "UTC", 1);
        tzset();
        // The later tests index cylinders 0 to 11 of this engine.
        FillSyntheticEngine(m_doc, 12, 2, true);
        // The header shows only the last part of this path, "MSX_0101.vav".
        m_doc.SetPathName("/data/ship/MSX_0101.vav");
        m_doc.m_tMeasured = 1299326400u; // 2011-03-05 12:00 UTC
        // The reference fields below fill the "(Ref:...)" parts of the header lines.
        m_ref.bShown = true;
        m_ref.strFileName = "REF.vav";
        m_ref.strShipName = "MS Old";
        m_ref.strEngineType = "6S50";
        m_ref.tMeasured = 1262304000u; // 2010-01-01
    }
    CVavDoc m_doc;
    CPageReference m_ref;
};

} // namespace

TEST_F(PrintedPage, CaptionsOfTheThreeDiagrams) {
    m_doc.m_strEngineId = "A3X";
    // The expected captions keep only "A3" of the engine id "A3X"; P-A and P-V follow the bracket
    // directly, while LightSpring has a blank before it.
    EXPECT_EQ(DiagramCaption(m_doc, EDiagramKind::PA), "MS Example: [6S50MC-A3]P-A");
    EXPECT_EQ(DiagramCaption(m_doc, EDiagramKind::PV), "MS Example: [6S50MC-A3]P-V");
    EXPECT_EQ(DiagramCaption(m_doc, EDiagramKind::LightSpring),
              "MS Example: [6S50MC-A3] LightSpring");
}

TEST_F(PrintedPage, HeaderLinesWithAndWithoutReference) {
    // With true and an empty reference the second line reads "Ship Name"; with false and m_ref it
    // reads "Plant Name", and each line gets its reference value after two blanks.
    EXPECT_EQ(PageHeaderLines(m_doc, EDiagramKind::PA, true, {}),
              (std::vector<std::string>{"File Name:MSX_0101.vav", "Ship Name: MS Example",
                                        "Engine Type:6S50MC", "Date: March 05, 2011"}));
    EXPECT_EQ(PageHeaderLines(m_doc, EDiagramKind::PA, false, m_ref),
              (std::vector<std::string>{"File Name:MSX_0101.vav  (Ref:REF.vav)",
                                        "Plant Name: MS Example  (Ref:MS Old)",
                                        "Engine Type:6S50MC  (Ref:6S50)",
                                        "Date: March 05, 2011  (Ref: January 01, 2010)"}));
    EXPECT_EQ(PageHeaderLines(m_doc, EDiagramKind::LightSpring, false, {})[1], "Plant:MS Example");
}

TEST_F(PrintedPage, HeaderPlacementAndDiagramRectangle) {
    // Portrait page; font height H / 50 = 20, fake cell height 20.
    CRecordingDC dc(true);
    CRect rcPage{100, 50, 900, 1050};
    CRect rc = DrawPageHeader(dc, rcPage, m_doc, EDiagramKind::PA, true, {});
    auto texts = dc.OpsOf(EOp::Text);
    ASSERT_EQ(texts.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // The lines start two cells below the top of the page and are 20 apart: the first is at 50
        // + 2 * 20 = 90.
        EXPECT_EQ(texts[k].pt.y, 50 + (k + 2) * 20);
        int w = int(texts[k].strText.size()) * 10;
        // Each line is centred on the 800-wide page, using the recording DC's 10 units per
        // character: a 20-character line gives x = 100 + (800 - 200) / 2 = 400.
        EXPECT_EQ(texts[k].pt.x, 100 + (800 - w) / 2);
        EXPECT_EQ(texts[k].font.strFace, "Times New Roman");
    }
    // The diagram starts seven cells below the page top, 7 * 20 = 140.
    EXPECT_EQ(rc, (CRect{100 + 80, 50 + 140, 900 - 40, 50 + 454}));
    // Landscape page.
    CRecordingDC land(true);
    rc = DrawPageHeader(land, {0, 0, 1100, 850}, m_doc, EDiagramKind::PA, true, {});
    // The landscape cell is 850 / 50 = 17, so the diagram again starts seven cells down, at 119.
    EXPECT_EQ(rc, (CRect{55, 7 * 17, 500, 850 - 42}));
    rc = DrawPageHeader(land, {0, 0, 1100, 850}, m_doc, EDiagramKind::LightSpring, true, {});
    // A LightSpring page keeps a wider diagram than a P-A page on the same landscape sheet (right
    // edge 916 against 500).
    EXPECT_EQ(rc.right, 916);
}

TEST_F(PrintedPage, ParameterTableHeadingsAndRows) {
    for (int c = 0; c < 12; ++c)
        m_doc.GetCylinder(c)->m_bSelected = c == 0 || c == 11;
    CCylinder& c12 = *m_doc.GetCylinder(11);
    c12.m_nRpm = 1055;
    c12.m_nAign = -20;
    c12.m_nAopn = -60;
    c12.m_nApmp = -125;
    c12.m_nPopn = 321;
    CRecordingDC dc(true);
    CRect rcPage{0, 0, 1600, 1700}; // portrait, W < H
    DrawParameterTable(dc, rcPage, {}, m_doc, EDiagramKind::PA, false);
    auto texts = dc.OpsOf(EOp::Text);
    // The table runs from x = 160 to 1520 in 17 columns of (1520 - 160) / 17 = 80; the headings
    // alternate between the row at y0 and the one below it.
    int x0 = 160, y0 = 850, th = 21, cw = int((1520 - 160) * 0.058823529411764705);
    ASSERT_GE(texts.size(), 16u);
    EXPECT_EQ(texts[0].strText, "RPM");
    EXPECT_EQ(texts[0].pt, (CPoint{x0 + cw, y0}));
    EXPECT_EQ(texts[1].strText, "p(ind) [bar]");
    EXPECT_EQ(texts[1].pt, (CPoint{x0 + 2 * cw, y0 + th}));
    EXPECT_EQ(texts[9].strText, "t(gas) [C]"); // entry 11: odd, second row
    EXPECT_EQ(texts[9].pt, (CPoint{x0 + 10 * cw, y0 + th}));
    EXPECT_EQ(texts[15].strText, "p(opn) [bar]");
    // Two rows of 17 cells.
    ASSERT_EQ(texts.size(), 16u + 2 * 17u);
    EXPECT_EQ(texts[16].strText, "Cyl  1");
    EXPECT_EQ(texts[16].pt, (CPoint{x0, y0 + 2 * th}));
    // Row labels take the colour of their cylinder.
    EXPECT_EQ(texts[16].cr, m_doc.GetCylinder(0)->m_crColor);
    EXPECT_EQ(texts[33].strText, "Cyl  12"); // the label keeps its last digit
    // The integer division gives the same column width, 80, as the floating factor above.
    int c = (1520 - 160) / 17;
    // The rpm of 1055 is shown as tenths, right-aligned in six characters.
    EXPECT_EQ(texts[34].strText, " 105.5");
    EXPECT_EQ(texts[34].pt, (CPoint{x0 + c, y0 + 3 * th}));
    EXPECT_EQ(texts[34 + 12].strText, "   4.0"); // t1
    EXPECT_EQ(texts[34 + 13].strText, "   6.5"); // t2
    // The opening pressure 321 is a whole number and gets no decimal.
    EXPECT_EQ(texts[34 + 15].strText, "   321");
}

TEST_F(PrintedPage, VEngineLabelsAndReferenceRows) {
    m_doc.m_bVEngine = 1;
    // The twelve cylinders of this V engine are split into two banks of six: index 0 is A1 and
    // index 6 is B1.
    EXPECT_EQ(TableRowLabel(m_doc, 0, false), "Cyl A1");
    EXPECT_EQ(TableRowLabel(m_doc, 6, false), "Cyl B1");
    EXPECT_EQ(TableRowLabel(m_doc, 11, true), "Ref  12"); // the reference engine is in-line
    m_doc.m_RefHeader.m_bVEngine = 1;
    m_doc.m_RefHeader.m_nCylinders = 12;
    // Reference labels follow the reference header's own V flag and cylinder count, not the
    // document's.
    EXPECT_EQ(TableRowLabel(m_doc, 11, true), "Ref B6");
    for (int c = 0; c < 3; ++c)
        *m_doc.AddRefCylinder() = *m_doc.GetCylinder(c);
    m_doc.GetCylinder(1)->m_bSelected = 1;
    m_doc.m_bReference = 1;
    CDiagramSettings s;
    s.bUseReference = true;
    CRecordingDC dc(true, 1, 2);
    CPADiagram(m_doc, s).DrawPrintedPage(dc, {0, 0, 1100, 850}, 0, m_ref);
    std::vector<std::string> labels;
    for (const auto& t : dc.Texts())
        if (t.rfind("Cyl", 0) == 0 || t.rfind("Ref", 0) == 0)
            labels.push_back(t);
    // Each selected cylinder's row is followed directly by its reference row.
    EXPECT_EQ(labels, (std::vector<std::string>{"Cyl A1", "Ref A1", "Cyl A2", "Ref A2"}));
    ASSERT_NE(dc.FindText("File Name:MSX_0101.vav  (Ref:REF.vav)"), nullptr);
    // A monochrome printer writes every row in black.
    for (const auto& op : dc.OpsOf(EOp::Text))
        EXPECT_EQ(op.cr, RGB(0, 0, 0)) << op.strText;
}

TEST_F(PrintedPage, PageOrderFrameAxesTableCurves) {
    CDiagramSettings s;
    s.nDrawDpDf = 2; // never on paper
    CRecordingDC dc(true);
    CPADiagram(m_doc, s).DrawPrintedPage(dc, {0, 0, 1000, 1400}, 0, {});
    const auto& ops = dc.Ops();
    // Gives the index of the first pen with this style and width, or ops.size() when there is
    // none, so a missing pen fails the ordering checks.
    auto firstPenOf = [&](EPenStyle st, int w) {
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].eOp == EOp::Pen && ops[i].pen.eStyle == st && ops[i].pen.nWidth == w)
                return i;
        return ops.size();
    };
    size_t frame = firstPenOf(EPenStyle::Solid, 2);
    size_t grid = firstPenOf(EPenStyle::Dot, 1);
    size_t curve = firstPenOf(EPenStyle::Solid, 1);
    size_t table = 0;
    // The index of the last "RPM" text marks where the table was drawn.
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].eOp == EOp::Text && ops[i].strText == "RPM")
            table = i;
    // Frame, then grid, then table, then curves: each later layer is drawn over the earlier ones.
    EXPECT_LT(frame, grid);
    EXPECT_LT(grid, table);
    EXPECT_LT(table, curve);
    // Proves a curve pen exists before the operation after it is read.
    ASSERT_LT(curve, ops.size());
    // Linear curves on paper even when the screen shows the logarithmic scale.
    EXPECT_EQ(ops[curve + 1].map.szWindowExt.cy, 10 * m_doc.m_nPaMaxPressure);
}
