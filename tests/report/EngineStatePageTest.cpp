// Page B: heading, engine line and the four tables with their deviation colours.
#include "EngineStatePage.h"
#include "ReportRenderer.h"
#include "ReportTestDoc.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using EOp = CRecordingDC::EOp;

const CDeviationLimits kLimits; // the default limits and colours
constexpr COLORREF kBlack = 0;

// The table texts of page B by row position: y -> the texts left to right with their colours.
struct CCell {
    std::string strText;
    COLORREF cr;
};
std::map<int, std::vector<CCell>> Rows(const CRecordingDC& dc) {
    std::map<int, std::vector<CCell>> rows;
    for (const auto& op : dc.OpsOf(EOp::Text))
        if (!op.font.bItalic)
            rows[op.pt.y].push_back({op.strText, op.cr});
    return rows;
}

// The row whose label is the given text, or an empty row.
std::vector<CCell> RowOf(const CRecordingDC& dc, const std::string& label) {
    for (auto& [y, cells] : Rows(dc))
        if (!cells.empty() && cells[0].strText == label)
            return cells;
    return {};
}

std::vector<std::string> TextsOf(const std::vector<CCell>& cells) {
    std::vector<std::string> out;
    for (const CCell& c : cells)
        out.push_back(c.strText);
    return out;
}

class EngineState : public ::testing::Test {
protected:
    void SetUp() override { MakeReportDoc(m_doc, 4, 2, true); }
    CRecordingDC Draw(const CRect& rc = kA4At600) {
        CRecordingDC dc(true);
        CEngineStatePage(m_doc, kLimits, true).DrawEngineStatePage(dc, rc);
        return dc;
    }
    CCylinder& Cyl(int i) { return *m_doc.GetCylinder(i); }
    CVavDoc m_doc;
};

} // namespace

TEST(EngineStateColors, DeviationClassesPerType) {
    const CVavDoc doc;
    const CEngineStatePage page(doc, kLimits, true);
    struct Case {
        int nType;
        double fMean, fValue;
        COLORREF cr;
    };
    for (const Case& c :
         {// p(max), entry 4 (-5, -3, 3, 5 %) around 150 bar: lines 142.5, 145.5, 154.5, 157.5.
          Case{6, 150, 140, kLimits.m_crLowest}, Case{6, 150, 145, kLimits.m_crLow},
          Case{6, 150, 150, kBlack}, Case{6, 150, 155, kLimits.m_crHigh},
          Case{6, 150, 160, kLimits.m_crHighest}, Case{6, 150, 157.5, kLimits.m_crHigh},
          // a(ign), entry 2 (-1, -0.5, 0.5, 1 degree) in tenths around 2.0°: 10, 15, 25, 30.
          Case{4, 20, 10, kLimits.m_crLow}, Case{4, 20, 9, kLimits.m_crLowest},
          Case{4, 20, 20, kBlack}, Case{4, 20, 30, kLimits.m_crHigh},
          Case{4, 20, 31, kLimits.m_crHighest},
          // P(i) shares p(ind)'s entry; l(pmp) and VIT have no class.
          Case{2, 100, 80, kLimits.m_crLowest}, Case{12, 100, 10, kBlack},
          Case{13, 100, 10, kBlack}}) {
        EXPECT_EQ(page.DeviationColor(c.nType, c.fMean, c.fValue), c.cr)
            << "type " << c.nType << " value " << c.fValue;
    }
}

TEST_F(EngineState, MaximumPressureRowWithClassesAndPercent) {
    const int pmax[4] = {1400, 1500, 1500, 1600};
    for (int i = 0; i < 4; ++i)
        Cyl(i).m_nPmax = int16_t(pmax[i]);
    const CRecordingDC dc = Draw();
    const auto row = RowOf(dc, " p(max)");
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(TextsOf(row), (std::vector<std::string>{" p(max)", "  140.0 ", "  150.0 ", "  150.0 ",
                                                      "  160.0 ", "  150.0"}));
    const COLORREF colors[4] = {kLimits.m_crLowest, kBlack, kBlack, kLimits.m_crHighest};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row[size_t(i + 1)].cr, colors[i]) << i;
    const auto percent = RowOf(dc, " p(max)%");
    ASSERT_EQ(percent.size(), 5u) << "no average for a percent row";
    EXPECT_EQ(TextsOf(percent),
              (std::vector<std::string>{" p(max)%", "  93.3", " 100.0", " 100.0", " 106.7"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(percent[size_t(i + 1)].cr, colors[i]) << "percent keeps the row's colour";
}

TEST_F(EngineState, LayoutOfHeadingAndTables) {
    for (int i = 0; i < 4; ++i) {
        Cyl(i).m_nRpm = 1000;
        Cyl(i).m_fPi = 500;
    }
    m_doc.m_nScavPressure = 25;
    const CRecordingDC dc = Draw();
    // Heading font 104 (H/50 lowered until the sizing text fits 85 % of the width).
    const auto* title = dc.FindText("Engine Total State");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.nHeight, 104);
    EXPECT_TRUE(title->font.bItalic);
    EXPECT_EQ(title->pt, (CPoint{(4800 - 18 * 52) / 2, 330}));
    EXPECT_EQ(dc.FindText("Date : November 14, 2023")->pt.y, 330 + 3 * 104);
    const auto* engine =
        dc.FindText(" RPM =  100.0[min-1]     P(i) =  2000.0[kW]     p(s)= 2.50 [bar]   ");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->pt, (CPoint{480, 330 + 4 * 104}));
    // Four tables, 6 columns of 9 × 52 + 1 = 469, rows of 106, one text height apart.
    const auto frames = dc.OpsOf(EOp::Frame);
    std::vector<CRect> tables;
    for (const auto& f : frames)
        if (f.rc.left == 479 && f.rc.right == 479 + 6 * 469 + 2)
            tables.push_back(f.rc);
    const int t1 = 746 + 2 * 104 - 1;
    const int t2 = t1 + 320 + 104;
    const int t3 = t2 + 1697 + 104;
    const int t4 = t3 + 743 + 104;
    ASSERT_GE(tables.size(), 4u);
    EXPECT_EQ(tables[0], (CRect{479, t1, 479 + 2816, t1 + 3 * 104 + 8}));
    // Every table's frame first, then its odd rows; find the four frames by their tops.
    std::vector<int> tops;
    for (const CRect& r : tables)
        if (r.top == t1 || r.top == t2 || r.top == t3 || r.top == t4)
            if (r.bottom - r.top > 106 + 1)
                tops.push_back(r.top);
    EXPECT_EQ(tops, (std::vector<int>{t1, t2, t3, t4}));
    // Column texts: labels at the left, cylinders one column each, averages last.
    const auto* label = dc.FindText(" Cyl No.");
    EXPECT_EQ(label->pt, (CPoint{481, t1 + 1}));
    EXPECT_EQ(dc.FindText("    3 ")->pt, (CPoint{479 + 3 * 469 + 2, t1 + 1}));
    EXPECT_EQ(dc.FindText(" Aver.")->pt, (CPoint{479 + 5 * 469 + 2, t1 + 1}));
    EXPECT_EQ(dc.FindText(" a(pmp)")->pt, (CPoint{481, t3 + 1}));
    EXPECT_EQ(dc.FindText("Lambda")->pt, (CPoint{481, t4 + 1}));
    EXPECT_EQ(dc.FindText("T(cyl)")->pt, (CPoint{481, t4 + 1 + 6 * 106}));
}

TEST_F(EngineState, AnglesClassInTenths) {
    m_doc.SetCylinderCount(3);
    const int aign[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i)
        Cyl(i).m_nAign = int16_t(aign[i]);
    const auto row = RowOf(Draw(), " a(ign)");
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(TextsOf(row),
              (std::vector<std::string>{" a(ign)", "    1.0 ", "    2.0 ", "    3.0 ", "    2.0"}));
    EXPECT_EQ(row[1].cr, kLimits.m_crLow) << "on the Lowest line: the inner class";
    EXPECT_EQ(row[2].cr, kBlack);
    EXPECT_EQ(row[3].cr, kLimits.m_crHigh) << "on the Highest line: the inner class";
}

TEST_F(EngineState, SpeedPowerPickupsAndZeroMeans) {
    m_doc.SetCylinderCount(3);
    const int rpm[3] = {1000, 1100, 1300};
    for (int i = 0; i < 3; ++i) {
        Cyl(i).m_nRpm = uint16_t(rpm[i]);
        Cyl(i).m_fPi = 1000.0f + i;
        Cyl(i).m_nPcmp = 0;
        Cyl(i).m_nTdcCorrection = 0;
    }
    m_doc.m_nScavPressure = 1;
    Cyl(2).m_bHasPressure = Cyl(2).m_bHasFuel = 0; // measured nothing: not in the engine line
    Cyl(1).m_nPickups = 0;
    Cyl(1).m_nTdcCorrection = 15;
    const CRecordingDC dc = Draw();
    EXPECT_NE(dc.FindText(" RPM =  105.0[min-1]     P(i) =  2001.0[kW]     p(s)= 0.10 [bar]   "),
              nullptr);
    EXPECT_EQ(RowOf(dc, " RPM ").back().strText, "  113.3") << "the table averages all";
    EXPECT_EQ(TextsOf(RowOf(dc, " TDC  ")),
              (std::vector<std::string>{" TDC  ", "     0.0", "  NONE  ", "     0.0"}));
    EXPECT_EQ(TextsOf(RowOf(dc, " p(cmp)%")), std::vector<std::string>{" p(cmp)%"})
        << "a mean of 0 leaves the percent row empty";
}

TEST_F(EngineState, VEngineColumnsByBank) {
    MakeReportDoc(m_doc, 12, 4, true);
    m_doc.m_bVEngine = 1;
    const auto row = RowOf(Draw(), " Cyl No.");
    ASSERT_EQ(row.size(), 14u);
    EXPECT_EQ(row[1].strText, "  A 1 ");
    EXPECT_EQ(row[6].strText, "  A 6 ");
    EXPECT_EQ(row[7].strText, "  B 1 ");
    EXPECT_EQ(row[12].strText, "  B 6 ");
}

TEST_F(EngineState, FontsThatCannotFitLeaveTablesOrAllOut) {
    MakeReportDoc(m_doc, 20, 2, true);
    // 900 units wide: the heading fits at 18, the tables of 22 columns not even at 8.
    const CRecordingDC narrow = Draw({0, 0, 900, 6600});
    EXPECT_NE(narrow.FindText("Engine Total State"), nullptr);
    EXPECT_TRUE(narrow.OpsOf(EOp::Frame).empty());
    // Too small for the heading: nothing at all.
    const CRecordingDC tiny = Draw({0, 0, 900, 390});
    EXPECT_TRUE(tiny.Texts().empty());
    // The whole page B still gets its footer and logo after an empty page.
    CRecordingDC dc(true);
    CReportSettings settings;
    CReportRenderer(m_doc, settings, kReportTime).PrintPage(dc, 2, {0, 0, 900, 6600});
    EXPECT_EQ(dc.OpsOf(EOp::Image).size(), 1u);
}
