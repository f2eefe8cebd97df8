// What every page shares (geometry, fitted fonts, footer, logo) and page A, on the recording
// device context with an A4 page at 600 dpi.
#include "ReportGeometry.h"
#include "ReportLogo.h"
#include "ReportRenderer.h"
#include "ReportTestDoc.h"
#include "TitlePage.h"

#include <gtest/gtest.h>

namespace {

using EOp = CRecordingDC::EOp;

class ReportPages : public ::testing::Test {
protected:
    void SetUp() override {
        MakeReportDoc(m_doc, 6, 2, true);
        // The path is given in capitals, and the title page is expected to print it in lower case.
        m_doc.SetPathName("/Data/Ships/MS_EXAMPLE_0101.vav");
        m_doc.m_tMeasured = 1299326400u; // 2011-03-05 12:00 UTC
        m_doc.m_strOperator = "J. Hansen";
    }
    // A new renderer is built on each call, so changes to m_settings made after SetUp apply to the
    // next print.
    CRecordingDC Print(int nPage, const CRect& rc = kA4At600) {
        CRecordingDC dc(true);
        CReportRenderer(m_doc, m_settings, kReportTime).PrintPage(dc, nPage, rc);
        return dc;
    }
    CVavDoc m_doc;
    CReportSettings m_settings;
};

} // namespace

TEST(ReportGeometry, A4At600Dpi) {
    const CReportGeometry g = CReportGeometry::Of(kA4At600);
    // Both diagram halves span x 480 to 4560; the lower half ends at the footer top, 6270.
    EXPECT_EQ(g.rcUpper, (CRect{480, 330, 4560, 3142}));
    EXPECT_EQ(g.rcLower, (CRect{480, 3300, 4560, 6270}));
    // Rows of bar plots: e = 330, o = 4 × 440.
    const CRect bars[6] = {{480, 330, 2400, 2090},  {2640, 330, 4560, 2090},
                           {480, 2420, 2400, 4180}, {2640, 2420, 4560, 4180},
                           {480, 4510, 2400, 6270}, {2640, 4510, 4560, 6270}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g.rcBars[size_t(i)], bars[i]) << "bar " << char('A' + i);
    EXPECT_EQ(g.rcLogo, (CRect{4105, 10, 4790, 274}));
    EXPECT_EQ(g.nFooterRight, 4560);
    EXPECT_EQ(g.nFooterTop, 6270);
}

TEST(ReportGeometry, FitFontShrinksByTwoAndGivesUpBelowEight) {
    struct Case {
        int nStart;
        int nFitsAt; // largest height that fits
        int nResult;
        std::vector<int> tried;
    };
    // Heights go down by 2 until the predicate holds: 20 then 18, 16, 14 for a fit at 15. A start
    // below 8, or a drop below 8, gives 0; a start of 7 tries nothing.
    for (const Case& c :
         {Case{20, 30, 20, {20}}, Case{20, 15, 14, {20, 18, 16, 14}}, Case{13, 9, 9, {13, 11, 9}},
          Case{12, 7, 0, {12, 10, 8}}, Case{7, 20, 0, {}}}) {
        CRecordingDC dc;
        // The predicate reads the font that FitFont has just selected, so it runs once per tried
        // height.
        const int h =
            FitFont(dc, ReportFont(c.nStart), [&] { return dc.GetFont().nHeight <= c.nFitsAt; });
        EXPECT_EQ(h, c.nResult) << c.nStart;
        std::vector<int> tried;
        for (const auto& op : dc.OpsOf(EOp::Font))
            tried.push_back(op.font.nHeight);
        // When FitFont gives up after trying, its last font operation puts the earlier font back.
        // That one is not a tried height.
        if (c.nResult == 0 && !tried.empty())
            tried.pop_back(); // the font it had before is selected again
        EXPECT_EQ(tried, c.tried) << c.nStart;
    }
}

TEST_F(ReportPages, ElevenConfiguredPagesPrintThirteenWithTheirLabels) {
    ASSERT_EQ(m_doc.m_nReportOptions, 11);
    CReportRenderer r(m_doc, m_settings, kReportTime);
    ASSERT_EQ(r.PageCount(), 13);
    for (int k = 1; k <= 13; ++k) {
        SCOPED_TRACE(k);
        const CRecordingDC dc = Print(k);
        // Pages 3 and up are numbered from 1. Numbers below 10 get an extra blank, so "  Page  1"
        // and "  Page 10" have the same length.
        const std::string label = k == 1 ? "  Page A"
                                  : k == 2
                                      ? "  Page B"
                                      : (k < 12 ? "  Page  " : "  Page ") + std::to_string(k - 2);
        // The footer font is the page height over 70: 6600 / 70 = 94.
        const auto footer = TextsInFont(dc, 6600 / 70);
        ASSERT_EQ(footer.size(), 1u);
        EXPECT_EQ(footer[0], "Ship Name:MS Example" + label);
        const auto* op = dc.FindText(footer[0]);
        // The footer is right-aligned: its start plus its length in 94-high characters ends at
        // 4560.
        EXPECT_EQ(op->pt.x + CRecordingDC::CharWidth(94) * int(footer[0].size()), 4560);
        EXPECT_EQ(op->pt.y, 6270 + 2 * 94);
        EXPECT_EQ(op->crBk, RGB(255, 255, 255));
        // The logo on every page, stretched into its rectangle.
        const auto images = dc.OpsOf(EOp::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].rc, CReportGeometry::Of(kA4At600).rcLogo);
        EXPECT_EQ(images[0].szImage, (CSize{ReportLogo().Width(), ReportLogo().Height()}));
    }
    EXPECT_EQ(CReportRenderer::PageLabel(12), "  Page 10");
}

TEST_F(ReportPages, FontsStartWhereThePageSizeSays) {
    const CRecordingDC dc = Print(1);
    const auto fonts = dc.OpsOf(EOp::Font);
    ASSERT_FALSE(fonts.empty());
    // 6600 / 45 = 146, the first font selected on the page.
    EXPECT_EQ(fonts[0].font.nHeight, 146) << "page font H/45";
    EXPECT_EQ(fonts[0].font.strFace, "Times New Roman");
    // The title font starts at H/30 and fits there; the shadow box spans 660 … 942.
    const auto* title = dc.FindText(CTitlePage::kTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.nHeight, 220);
    EXPECT_EQ(title->font.nWeight, 400);
    const auto fills = dc.OpsOf(EOp::Fill);
    ASSERT_GE(fills.size(), 2u);
    // The grey shadow is the white box moved 10 units right and 10 down, and it is filled first.
    EXPECT_EQ(fills[0].rc, (CRect{600, 660, 4200, 942}));
    EXPECT_EQ(fills[0].cr, RGB(128, 128, 128));
    EXPECT_EQ(fills[1].rc, (CRect{590, 650, 4190, 932}));
    EXPECT_EQ(fills[1].cr, RGB(255, 255, 255));
    // Centred in the moved box.
    EXPECT_EQ(title->pt.x, (590 + 4190 - 15 * 110) / 2);
    EXPECT_EQ(title->pt.y, (650 + 932 - 220) / 2);
}

TEST_F(ReportPages, SmallPagesLoseTheirElementsThenGoBlank) {
    struct Case {
        CRect rc;
        int nPage;
        bool bTitle, bInfo, bNotes, bLast, bFooter;
    };
    for (const Case& c : {
             Case{kA4At600, 1, true, true, true, true, true},
             // The info font cannot be 8 high: only the title box, footer and logo.
             Case{{0, 0, 4800, 380}, 1, true, false, false, false, true},
             // The page font cannot be 8 high: nothing at all.
             Case{{0, 0, 4800, 359}, 1, false, false, false, false, false},
             Case{{0, 0, 4800, 359}, 2, false, false, false, false, false},
         }) {
        SCOPED_TRACE(c.rc.bottom);
        const CRecordingDC dc = Print(c.nPage, c.rc);
        auto has = [&](const std::string& prefix) {
            for (const std::string& t : dc.Texts())
                if (t.rfind(prefix, 0) == 0)
                    return true;
            return false;
        };
        EXPECT_EQ(has(CTitlePage::kTitle), c.bTitle);
        EXPECT_EQ(has("File: "), c.bInfo);
        EXPECT_EQ(has(" = "), c.bNotes);
        EXPECT_EQ(has("Date: December 12, 2026"), c.bLast);
        EXPECT_EQ(has("Ship Name:MS Example  Page"), c.bFooter);
        if (!c.bFooter) {
            for (const auto& op : dc.Ops())
                EXPECT_EQ(op.eOp, EOp::Font) << "a blank page only tries fonts";
        }
    }
}

TEST_F(ReportPages, TitlePageLinesAndReference) {
    m_doc.m_strEngineId = "A3";
    m_doc.m_bReference = 1;
    m_doc.m_RefHeader.m_strShipName = "MS Old";
    m_doc.m_RefHeader.m_strEngineType = "6S50";
    m_doc.m_RefHeader.m_strEngineId = "B1";
    m_doc.m_RefHeader.m_tMeasured = 1262304000u; // 2010-01-01
    const CRecordingDC dc = Print(1);
    const int hInfo = 126; // 220 lowered by 2 until 4 × height ≤ 6600 / 13
    const auto info = TextsInFont(dc, hInfo);
    const std::vector<std::string> lines = {"File: /data/ships/ms_example_0101.vav",
                                            "Ship Name: MS Example",
                                            "Engine Type: 6S50MC//A3",
                                            "Date: March 05, 2011",
                                            "Ref.Ship Name: MS Old",
                                            "Engine Type: 6S50//B1",
                                            "Date: January 01, 2010",
                                            "Date: December 12, 2026          Operator: J. Hansen"};
    EXPECT_EQ(info, lines);
    for (int i = 0; i < 4; ++i) {
        const auto* op = dc.FindText(lines[size_t(i)]);
        // The first four info lines stack at the left margin from y 1100, one info height apart.
        EXPECT_EQ(op->pt, (CPoint{480, 1100 + i * hInfo})) << i;
        EXPECT_TRUE(op->font.bItalic);
    }
    // The reference block starts in a second column at 2666, one line down.
    EXPECT_EQ(dc.FindText("Ref.Ship Name: MS Old")->pt, (CPoint{2666, 1100 + hInfo}));
    const auto* last = dc.FindText(lines[7]);
    // The closing line sits at H - H/11 = 6000. It is centred with characters of 63, half the info
    // height.
    EXPECT_EQ(last->pt.y, 6600 - 6600 / 11);
    EXPECT_EQ(last->pt.x, (4800 - int(lines[7].size()) * 63) / 2);

    // Without bMarine, the reference label reads "Plant" where it read "Ship".
    m_settings.bMarine = false;
    EXPECT_NE(Print(1).FindText("Ref.Plant Name: MS Old"), nullptr);
}

TEST_F(ReportPages, UserVariablesAndNotes) {
    m_doc.m_aUserVarName.fill("");
    m_doc.m_aUserVarValue.fill(0);
    m_doc.m_aUserVarLabel = {"Engine", "", "Turbo"};
    // A leading underscore hides the name's underscore and prints a blank line to fill in instead
    // of the value.
    m_doc.m_aUserVarName[0] = "_Draught";
    m_doc.m_aUserVarValue[0] = 7.25f; // a blank to fill in: the value is not printed
    m_doc.m_aUserVarName[3] = "Load";
    m_doc.m_aUserVarValue[3] = 1.5f;
    m_doc.m_aUserVarName[1] = "Sea temp.";
    m_doc.m_aUserVarValue[1] = 0.0f;
    m_doc.m_strNote = "Cyl. 3 cut out.";
    const CRecordingDC dc = Print(1);
    const int h = 132; // H/50: 27 × 132 ≤ 0.65 × 6600
    const int yb = 6600 / 4;
    // Group labels come 9 rows apart, and this second label is empty. "Turbo" is therefore at row
    // 18, and entry 1 starts its group at row 10.
    EXPECT_EQ(dc.FindText("Engine")->pt, (CPoint{480 + 15, yb}));
    EXPECT_EQ(dc.FindText("Turbo")->pt, (CPoint{480 + 15, yb + 18 * h}));
    EXPECT_EQ(dc.FindText("Draught")->pt, (CPoint{480, yb + h}));
    // Entries 0, 3 and 6 fill rows 1, 2 and 3 under the first label.
    EXPECT_EQ(dc.FindText("Load")->pt, (CPoint{480, yb + 2 * h}));
    EXPECT_EQ(dc.FindText("Sea temp.")->pt, (CPoint{480, yb + 10 * h}));
    // Values after the widest name ("Sea temp.", 9 characters).
    const int x1 = 480 + 9 * 66 + 5;
    EXPECT_EQ(dc.FindText(" = _______")->pt, (CPoint{x1, yb + h}));
    EXPECT_EQ(dc.FindText(" =     1.5")->pt, (CPoint{x1, yb + 2 * h}));
    EXPECT_EQ(dc.FindText(" =     0")->pt, (CPoint{x1, yb + 3 * h})) << "unnamed entry 6";
    // The notes box right of the widest value, its 26 dotted lines and the text in italics.
    const int boxLeft = x1 + 10 * 66 + 4800 / 20;
    const auto* notes = dc.FindText("  Notes:");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->pt, (CPoint{boxLeft, yb}));
    EXPECT_TRUE(notes->font.bItalic);
    EXPECT_NE(dc.FindText(m_doc.m_strNote), nullptr);
    int nDotted = 0;
    for (const auto& line : dc.Polylines())
        if (line.pen.eStyle == EPenStyle::Dot) {
            EXPECT_EQ(line.pts.front().x, boxLeft + 20);
            EXPECT_EQ(line.pts.back().x, 4560 - 20);
            // Each dotted line lies 2 units above the bottom of its row, starting two rows below
            // the top of the box.
            EXPECT_EQ(line.pts.front().y, yb + (nDotted + 2) * h - 2);
            ++nDotted;
        }
    EXPECT_EQ(nDotted, 26);
    const auto frames = dc.OpsOf(EOp::Frame);
    ASSERT_GE(frames.size(), 2u);
    // Both boxes are framed 8 units outside their text at the sides and 2 above and below. The
    // notes box frame is recorded before the variables box frame.
    EXPECT_EQ(frames[frames.size() - 2].rc, (CRect{boxLeft - 8, yb - 2, 4560 + 8, 5940 + 2}));
    EXPECT_EQ(frames.back().rc, (CRect{480 - 8, yb - 2, x1 + 10 * 66 + 8, 5940 + 2}));
}

TEST(TitlePage, UserVariableValues) {
    // Values are right-aligned in 7 characters after " = ". Trailing zeros are dropped, and whole
    // numbers print with no decimal point, so 3.0 gives "3".
    for (auto [f, text] : {std::pair{1.5f, " =     1.5"},
                           {0.0f, " =     0"},
                           {12.5f, " =    12.5"},
                           {3.0f, " =     3"},
                           {-2.25f, " =    -2.25"},
                           {1234567.0f, " = 1234567"},
                           {0.1f, " =     0.1"}})
        EXPECT_EQ(CTitlePage::UserVarValueText(f), text) << f;
}

TEST(TitlePage, WrapsAtBlanksAndBreaksLongWords) {
    CRecordingDC dc;
    // With 5 units a character, 40 units hold 8: "ab   cd" keeps its inner blanks, and
    // "abcdefghijkl" is cut after 8 characters.
    dc.SetFont(ReportFont(10)); // 5 units a character: 40 units hold 8
    struct Case {
        const char* pszText;
        std::vector<std::string> lines;
    };
    for (const Case& c :
         {Case{"  Notes:\nabc def ghi", {"  Notes:", "abc def", "ghi"}},
          Case{"abcdefghijkl", {"abcdefgh", "ijkl"}}, Case{"one\r\n\r\ntwo", {"one", "", "two"}},
          Case{"ab   cd efgh", {"ab   cd", "efgh"}}})
        EXPECT_EQ(CTitlePage::WrapText(dc, c.pszText, 40), c.lines) << c.pszText;
}

TEST_F(ReportPages, BarPlotPageFillsItsSixRectangles) {
    // Page 3 is the first bar-plot page: p(ind), p(ind) %, p(max), p(max) %, p(cmp), p(cmp) %.
    CPageRecord rec = GetPageRecord(m_doc.m_ReportSetup, 0);
    rec.b[CPageRecord::kBarChart + 3] = 30; // bar D: no chart, an empty rectangle
    SetPageRecord(m_doc.m_ReportSetup, 0, rec);
    const CRecordingDC dc = Print(3);
    const CReportGeometry g = CReportGeometry::Of(kA4At600);
    std::vector<CRect> filled;
    for (const auto& op : dc.OpsOf(EOp::Fill))
        for (const CRect& rc : g.rcBars)
            if (op.rc == rc) {
                EXPECT_EQ(op.cr, RGB(255, 255, 255)) << "white on paper";
                filled.push_back(rc);
            }
    // Bar D is the only one skipped; the other five are filled in order. D is the p(max) % chart,
    // so its heading is missing too.
    EXPECT_EQ(filled, (std::vector<CRect>{g.rcBars[0], g.rcBars[1], g.rcBars[2], g.rcBars[4],
                                          g.rcBars[5]}));
    EXPECT_NE(dc.FindText("Mean indicated pressure p(ind) [bar]"), nullptr);
    EXPECT_NE(dc.FindText("Mean indicated pressure p(ind) [%]"), nullptr);
    EXPECT_EQ(dc.FindText("Max. cylinder pressure p(max) [%]"), nullptr);
}

TEST_F(ReportPages, RelativeBarPlotsSpanAtLeastFivePercent) {
    // Values within ±1 % of their mean, and values that are all equal.
    for (int i = 0; i < 6; ++i) {
        // The values 20.0, 20.1 and 20.2 stay within ±1 % of their mean. Even so, the relative
        // axis must still run from -5 % to +5 %.
        m_doc.GetCylinder(i)->m_fPind = 20.0f + 0.1f * float(i % 3);
        m_doc.GetCylinder(i)->m_nPmax = 1500;
    }
    CRecordingDC dc(true);
    const CReportRenderer r(m_doc, m_settings, kReportTime);
    r.DrawBarPlot(dc, 15, {0, 0, 1920, 1760}, true);
    std::vector<std::string> labels;
    for (const auto& op : dc.OpsOf(EOp::Text))
        if (op.pt.x < 300 && (op.strText[0] == '+' || op.strText[0] == '-') &&
            op.strText.ends_with(".0"))
            labels.push_back(op.strText); // the value axis, left of the plot
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "-5.0") << "the axis reaches -5 %";
    EXPECT_EQ(labels.back(), "+4.0") << "its top, +5 %, is not labelled";

    CRecordingDC equal(true);
    r.DrawBarPlot(equal, 13, {0, 0, 1920, 1760}, true);
    // With all values equal, the relative form records no operation. The absolute form still draws
    // its heading.
    EXPECT_TRUE(equal.Ops().empty()) << "equal values: nothing at all";
    r.DrawBarPlot(equal, 13, {0, 0, 1920, 1760}, false);
    EXPECT_FALSE(equal.Ops().empty()) << "the absolute form still draws its heading";

    // On the screen the same routine uses the grey background.
    CRecordingDC screen(false);
    r.DrawBarPlot(screen, 15, {0, 0, 300, 300}, false);
    // The screen context (false) gives grey 0xC0 as the first fill, where paper gets white.
    EXPECT_EQ(screen.OpsOf(EOp::Fill).front().cr, RGB(0xC0, 0xC0, 0xC0));
}
