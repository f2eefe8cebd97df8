/*
 * Tests CBar, the bar plot of per-cylinder values, and its free helpers, by drawing into a
 * CRecordingDC that records each fill, frame, text, font and polyline instead of painting. The
 * helpers find the plot by its black frame and the bars by their series colour, and YOf places
 * values on the axis independently of the drawing's own rounding. ComputeScale and MakeRelative
 * set up the data, and Draw lays out the heading, axis, grid, bars, labels and limit zones.
 * DarkerColor, FillGradient and the fade-alpha helpers are checked with exact numbers.
 */
#include "Bar.h"
#include "FadeSteps.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using EOp = CRecordingDC::EOp;

// Only the plot rectangle is framed in this colour, which is how PlotRect tells it from the bar
// frames.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A second series exists only when ref is given, and a ref shorter than values leaves the
// remaining reference entries at 0. The fixed 400×300 area keeps every pixel check in these tests
// reproducible.
CBar BarOf(const std::vector<float>& values, const std::vector<float>& ref = {}) {
    CBar bar;
    bar.m_nCount = int(values.size());
    bar.m_nSeries = ref.empty() ? 1 : 2;
    for (size_t i = 0; i < values.size(); ++i) {
        bar.m_fValue[i][0] = values[i];
        bar.m_fValue[i][1] = i < ref.size() ? ref[i] : 0.0f;
    }
    bar.m_rcArea = {0, 0, 400, 300};
    return bar;
}

// The plot rectangle is the one framed in black.
CRect PlotRect(const CRecordingDC& dc) {
    // The first black frame wins, so this relies on the plot frame being the only black one
    // recorded.
    for (const auto& op : dc.OpsOf(EOp::Frame))
        if (op.cr == kBlack)
            return op.rc;
    // ADD_FAILURE marks the test failed but still returns, so the caller goes on with an empty
    // rectangle instead of crashing.
    ADD_FAILURE() << "no plot frame";
    return {};
}

std::vector<CRect> FillsOf(const CRecordingDC& dc, COLORREF cr) {
    std::vector<CRect> out;
    for (const auto& op : dc.OpsOf(EOp::Fill))
        if (op.cr == cr)
            out.push_back(op.rc);
    return out;
}

// A fill covering the whole m_rcArea is dropped, so a background painted in a bar colour is not
// counted as a bar.
std::vector<CRect> BarsOf(const CRecordingDC& dc, const CBar& bar, int s) {
    std::vector<CRect> out;
    for (const CRect& rc : FillsOf(dc, bar.m_crBar[size_t(s)]))
        if (rc != bar.m_rcArea)
            out.push_back(rc);
    return out;
}

// Size of a recorded text in the font it was drawn with.
CSize ExtentOf(const CRecordingDC::COp& op) {
    // Width is the character count times the recording DC's fixed character width for that font
    // height, so it matches what the drawing code measured.
    return {int(op.strText.size()) * CRecordingDC::CharWidth(op.font.nHeight),
            CRecordingDC::CellHeight(op.font.nHeight)};
}

// Where a value lies on the plot's axis, independent of the drawing's own rounding.
double YOf(const CRect& plot, const CBar& bar, double v) {
    // Linear map from m_fMin at plot.bottom to m_fMax at plot.top. With the axis 48..59 on a
    // 110-pixel plot, 53 lies (53 - 48) / 11 × 110 = 50 pixels above the bottom.
    return plot.bottom - (v - bar.m_fMin) / (bar.m_fMax - bar.m_fMin) * plot.Height();
}

} // namespace

TEST(BarScale, WholeStepLimitsWithOneStepOfMargin) {
    struct Case {
        std::vector<float> values;
        float fMin, fMax;
        uint32_t nDivisions;
        const char* valueFormat; // on the bars
        const char* axisFormat;
    };
    // Each case lists the values, the axis limits and division count ComputeScale must choose, and
    // the two printf formats Draw then picks; the value format leaves a space for the sign, the
    // axis format forces + or -.
    const Case cases[] = {
        {{50.0f, 55.1f, 58.3f}, 48, 59, 11, "% 4.1f", "%+4.1f"},
        {{-3.2f, 7.3f}, -6, 10, 8, "% 4.1f", "%+4.1f"},
        {{1500, 1620}, 1460, 1640, 9, "% 4.0f", "%+4.0f"},
        {{0.5f, 0.55f, 0.62f}, 0.3f, 0.7f, 4, "% 4.2f", "%+3.1f"},
        {{-6.6667f, 0, 6.6667f}, -8, 8, 8, "% 3.1f", "%+3.1f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fMax);
        CBar bar = BarOf(c.values);
        // ComputeScale returns true when it set a new scale.
        ASSERT_TRUE(bar.ComputeScale());
        EXPECT_FLOAT_EQ(bar.m_fMin, c.fMin);
        EXPECT_FLOAT_EQ(bar.m_fMax, c.fMax);
        EXPECT_EQ(bar.m_nDivisions, c.nDivisions);
        CRecordingDC dc;
        // false keeps the scale just computed; m_szValueFormat is only set while drawing, so it is
        // read after Draw.
        EXPECT_TRUE(bar.Draw(dc, false));
        EXPECT_EQ(bar.m_szValueFormat, c.valueFormat);
        EXPECT_EQ(bar.SignedFormat(bar.AxisDecimals()), c.axisFormat);
    }
}

TEST(BarScale, EqualValuesLeaveTheAxisAlone) {
    for (const auto& values : {std::vector<float>{7, 7, 7}, std::vector<float>{0, 0}}) {
        CBar bar = BarOf(values);
        // A preset axis, so any change by ComputeScale would show.
        bar.m_fMin = -1;
        bar.m_fMax = 1;
        bar.m_nDivisions = 2;
        // Equal values give no range, so ComputeScale returns false and leaves all three fields as
        // set.
        EXPECT_FALSE(bar.ComputeScale());
        EXPECT_EQ(bar.m_fMin, -1);
        EXPECT_EQ(bar.m_fMax, 1);
        EXPECT_EQ(bar.m_nDivisions, 2u);
        // With autoScale only the heading is drawn: no plot frame, no axis label.
        CRecordingDC dc;
        EXPECT_TRUE(bar.Draw(dc, true));
        EXPECT_EQ(dc.OpsOf(EOp::Frame).size(), 0u);
        // The single text is the heading.
        EXPECT_EQ(dc.Texts().size(), 1u);
    }
}

TEST(BarScale, ReferenceValuesWidenTheAxis) {
    CBar bar = BarOf({50, 52}, {47, 60});
    // With two series the reference values 47 and 60 must also lie inside the axis.
    ASSERT_TRUE(bar.ComputeScale());
    EXPECT_LT(bar.m_fMin, 47);
    EXPECT_GT(bar.m_fMax, 60);
    // Back to one series, the reference column is ignored, and the minimum follows the measured 50
    // alone.
    bar.m_nSeries = 1;
    ASSERT_TRUE(bar.ComputeScale());
    EXPECT_GT(bar.m_fMin, 47);
}

TEST(BarScale, CheckDivisionsRepairsOnlyUnevenSteps) {
    struct Case {
        float fMin, fMax;
        uint32_t nIn;
        bool bResult;
        uint32_t nOut;
    };
    const Case cases[] = {
        {0, 10, 5, true, 5},      // whole steps of 2 stay
        {-5, 5, 12, true, 10},    // 0.83 per division: one per unit
        {0, 0.5f, 3, true, 5},    // one per unit is none: the default 5
        {0, 1000, 0, true, 1000}, // no count at all
        {5, -5, 3, false, 3},     // reversed and uneven
    };
    for (const Case& c : cases) {
        // A fresh bar for each case, so no division count carries over.
        CBar bar;
        bar.m_fMin = c.fMin;
        bar.m_fMax = c.fMax;
        bar.m_nDivisions = c.nIn;
        // Only the reversed range fails, and it keeps its count.
        EXPECT_EQ(bar.CheckDivisions(), c.bResult) << c.fMin << " " << c.fMax;
        EXPECT_EQ(bar.m_nDivisions, c.nOut) << c.fMin << " " << c.fMax;
    }
}

TEST(BarValues, MakeRelativeUsesTheMeanOfTheNonZeroValues) {
    struct Case {
        std::vector<float> values, ref;
        std::vector<float> outValues, outRef;
    };
    // Deviation in percent from the mean of the non-zero values: 100, 110 and 90 average 100, so
    // 110 gives +10 and the zero entry stays 0. In the third case the reference's non-zero values
    // 50 and 150 also average 100, giving -50 and +50. A mean of 0, as in the last case, leaves
    // both series absolute.
    const Case cases[] = {
        {{100, 110, 0, 90}, {}, {0, 10, 0, -10}, {}},
        // A reference without a non-zero value stays absolute.
        {{100, 110, 0, 90}, {0, 0, 0, 0}, {0, 10, 0, -10}, {0, 0, 0, 0}},
        {{100, 110, 0, 90}, {50, 0, 0, 150}, {0, 10, 0, -10}, {-50, 0, 0, 50}},
        // Nothing to compare with: both series stay absolute.
        {{0, 0, 0}, {10, 20, 30}, {0, 0, 0}, {10, 20, 30}},
        {{10, -10}, {5, 15}, {10, -10}, {5, 15}},
    };
    for (const Case& c : cases) {
        CBar bar = BarOf(c.values, c.ref);
        bar.MakeRelative();
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_NEAR(bar.GetValue(int(i), 0), c.outValues[i], 1e-4) << i;
            if (!c.ref.empty()) {
                EXPECT_NEAR(bar.GetValue(int(i), 1), c.outRef[i], 1e-4) << i;
            }
        }
    }
}

TEST(BarValues, GetValueGivesZeroOutsideAndForNonFinite) {
    CBar bar;
    bar.m_fValue[3][1] = 4.5f;
    bar.m_fValue[4][0] = std::numeric_limits<float>::quiet_NaN();
    bar.m_fValue[5][0] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(bar.GetValue(3, 1), 4.5f);
    // Non-finite values and indices outside the column or series range all read as 0.
    for (auto [c, s] : {std::pair{4, 0}, {5, 0}, {-1, 0}, {20, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(bar.GetValue(c, s), 0.0f) << c << "," << s;
}

TEST(BarDrawing, AxisLabelsStopBelowTheTopEnd) {
    CBar bar = BarOf({50.0f, 55.1f, 58.3f});
    CRecordingDC dc;
    // true autoscales the values 50..58.3 to the axis 48..59.
    ASSERT_TRUE(bar.Draw(dc, true));
    std::vector<std::string> axis;
    for (int v = 48; v <= 59; ++v)
        if (dc.FindText("+" + std::to_string(v) + ".0"))
            axis.push_back(std::to_string(v));
    // Eleven labels from 48 to 58: the top end 59 gets a division line but no label.
    EXPECT_EQ(axis.size(), 11u);
    EXPECT_EQ(axis.front(), "48");
    EXPECT_EQ(axis.back(), "58");
    // Each label's bottom sits on its division line, right of it the plot.
    const CRect plot = PlotRect(dc);
    const auto* op = dc.FindText("+53.0");
    ASSERT_TRUE(op);
    const CSize ext = ExtentOf(*op);
    // Bottom of the text within a pixel of the 53 line.
    EXPECT_NEAR(op->pt.y + ext.cy, YOf(plot, bar, 53), 1.0);
    // The label's right edge stops exactly 2 pixels left of the plot.
    EXPECT_EQ(op->pt.x + ext.cx + 2, plot.left);
    // Ten dotted grid lines between the eleven divisions, two ticks between three columns.
    int nGrid = 0, nTicks = 0;
    // Every polyline is dotted; horizontal ones are grid lines, and vertical ones are ticks
    // between neighbouring columns.
    for (const auto& line : dc.Polylines()) {
        EXPECT_EQ(line.pen.eStyle, EPenStyle::Dot);
        if (line.pts[0].y == line.pts[1].y)
            ++nGrid;
        else
            ++nTicks;
    }
    EXPECT_EQ(nGrid, 10);
    EXPECT_EQ(nTicks, 2);
}

TEST(BarDrawing, BarsGrowFromZeroOrFromTheNearestAxisEnd) {
    struct Case {
        std::vector<float> values;
        const char* what;
    };
    const Case cases[] = {
        {{-3.2f, 7.3f}, "zero inside"},
        {{50.0f, 55.1f}, "all positive"},
        {{-1, -2, -3}, "all negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBar bar = BarOf(c.values);
        CRecordingDC dc;
        ASSERT_TRUE(bar.Draw(dc, true));
        const CRect plot = PlotRect(dc);
        const std::vector<CRect> bars = BarsOf(dc, bar, 0);
        ASSERT_EQ(bars.size(), c.values.size());
        const double zero = YOf(plot, bar, 0);
        for (size_t i = 0; i < bars.size(); ++i) {
            const float v = c.values[i];
            const double end = YOf(plot, bar, v);
            // All values at or above zero: bars stand on the plot bottom. All at or below zero:
            // they hang from the plot top. Otherwise they start at the zero line.
            if (bar.m_fMin >= 0) {
                EXPECT_EQ(bars[i].bottom, plot.bottom);
                EXPECT_NEAR(bars[i].top, end, 1.0);
            } else if (bar.m_fMax <= 0) {
                EXPECT_EQ(bars[i].top, plot.top);
                EXPECT_NEAR(bars[i].bottom, end, 1.0);
            } else {
                // The zero line is rounded toward +inf: within 1.5 of the exact line.
                EXPECT_NEAR(v > 0 ? bars[i].bottom : bars[i].top, zero, 1.5);
                EXPECT_NEAR(v > 0 ? bars[i].top : bars[i].bottom, end, 1.0);
            }
            // Framed one shade darker.
            const auto frames = dc.OpsOf(EOp::Frame);
            EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& op) {
                return op.rc == bars[i] && op.cr == DarkerColor(bar.m_crBar[0]);
            }));
        }
    }
}

TEST(BarDrawing, ReferenceBarsStandBesideTheMeasurement) {
    CBar bar = BarOf({50, 52, 54}, {51, 53, 55});
    CRecordingDC dc;
    ASSERT_TRUE(bar.Draw(dc, true));
    const auto meas = BarsOf(dc, bar, 0), ref = BarsOf(dc, bar, 1);
    ASSERT_EQ(meas.size(), 3u);
    ASSERT_EQ(ref.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Each reference bar starts at most a few pixels left of its measurement bar's right edge.
        EXPECT_LT(meas[i].right, ref[i].left + 4);
        EXPECT_LT(ref[i].top, meas[i].top); // the reference value is larger
        if (i + 1 < 3) {
            // The next column's measurement bar starts right of this column's reference bar.
            EXPECT_LT(ref[i].right, meas[i + 1].left);
        }
    }
}

TEST(BarDrawing, ValueLabelsOnlyWhereTheyFit) {
    // Three wide columns: every value is written on its bar, without a plus sign.
    CBar bar = BarOf({50.0f, 55.1f, 58.3f});
    CRecordingDC dc;
    ASSERT_TRUE(bar.Draw(dc, true));
    for (const char* s : {" 50.0", " 55.1", " 58.3"})
        EXPECT_TRUE(dc.FindText(s)) << s;
    const auto* op = dc.FindText(" 55.1");
    ASSERT_TRUE(op);
    // The label's top sits on the bar's top.
    EXPECT_EQ(op->pt.y, BarsOf(dc, bar, 0)[1].top);

    // Twenty columns are narrower than the texts.
    std::vector<float> many(20, 55.1f);
    many[0] = 50.0f;
    CBar narrow = BarOf(many);
    CRecordingDC dc2;
    ASSERT_TRUE(narrow.Draw(dc2, true));
    EXPECT_FALSE(dc2.FindText(" 55.1"));

    // A preset axis with a bar one unit tall: the text is taller than its bar.
    CBar flat = BarOf({5, 600});
    flat.m_fMin = 0;
    flat.m_fMax = 1000;
    flat.m_nDivisions = 4;
    CRecordingDC dc3;
    // false keeps the preset 0..1000 axis, so 5 spans about one pixel, while 600 has room for its
    // text.
    ASSERT_TRUE(flat.Draw(dc3, false));
    EXPECT_TRUE(dc3.FindText(" 600"));
    EXPECT_FALSE(dc3.FindText("   5"));
}

TEST(BarDrawing, NegativeValueLabelsSitAtTheBarsBottom) {
    CBar bar = BarOf({-3.2f, 7.3f});
    CRecordingDC dc;
    ASSERT_TRUE(bar.Draw(dc, true));
    const auto bars = BarsOf(dc, bar, 0);
    const auto* op = dc.FindText("-3.2");
    ASSERT_TRUE(op);
    // Below zero the label hangs from the bar's bottom, not its top.
    EXPECT_EQ(op->pt.y + ExtentOf(*op).cy, bars[0].bottom);
}

TEST(BarDrawing, CylinderLabelsByBankOnAVEngine) {
    struct Case {
        int n;
        bool bBanks;
        std::vector<std::string> labels;
    };
    // With banks the cylinders split in half as A1..A6 and B1..B6, and a single cylinder is
    // numbered plainly even with banks on.
    const Case cases[] = {
        {12, true, {"A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "B3", "B4", "B5", "B6"}},
        {12, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
        {1, true, {"1"}},
    };
    for (const Case& c : cases) {
        CBar bar =
            BarOf(std::vector<float>(size_t(c.n), 10.0f), std::vector<float>(size_t(c.n), 8.0f));
        bar.m_bBankLabels = c.bBanks;
        // Wider area so twelve labels have room.
        bar.m_rcArea = {0, 0, 1200, 600};
        CRecordingDC dc;
        ASSERT_TRUE(bar.Draw(dc, true));
        for (int i = 0; i < c.n; ++i) {
            EXPECT_EQ(bar.m_strLabel[size_t(i)], c.labels[size_t(i)]);
            const auto* op = dc.FindText(c.labels[size_t(i)]);
            ASSERT_TRUE(op) << c.labels[size_t(i)];
            // Each label's cell ends one pixel above the area's bottom edge.
            EXPECT_EQ(op->pt.y + CRecordingDC::CellHeight(op->font.nHeight) + 1,
                      bar.m_rcArea.bottom);
        }
    }
}

TEST(BarDrawing, HeadingShrinksUntilItFitsTwoThirdsOfTheWidth) {
    CBar bar = BarOf({140, 150, 160});
    bar.m_strTitle = "Max. cylinder pressure p(max)";
    bar.m_strUnit = " [bar]";
    CRecordingDC dc;
    ASSERT_TRUE(bar.Draw(dc, true));
    std::vector<int> heights;
    for (const auto& op : dc.OpsOf(EOp::Font))
        heights.push_back(op.font.nHeight);
    // 300/16 = 18; the first retry repeats 18; 14 fits; the axis font is 2/3 of 14 - 2.
    ASSERT_GE(heights.size(), 5u);
    EXPECT_EQ((std::vector<int>(heights.begin(), heights.begin() + 5)),
              (std::vector<int>{18, 18, 16, 14, 8}));
    const auto* op = dc.FindText("Max. cylinder pressure p(max) [bar]");
    ASSERT_TRUE(op);
    EXPECT_EQ(op->font.nHeight, 14);
    EXPECT_EQ(op->font.strFace, "Verdana");
    // Centred in the 400-pixel width.
    EXPECT_EQ(op->pt.x, (400 - ExtentOf(*op).cx) / 2);
    // The device context's font is given back.
    EXPECT_EQ(dc.Ops().back().eOp, EOp::Font);
}

TEST(BarDrawing, NoDataAndHeadingsThatCannotFit) {
    CBar bar = BarOf({1, 2});
    bar.m_strTitle = "Max. cylinder pressure p(max)";
    bar.m_bHasData = false;
    CRecordingDC dc;
    // Draw returns false when m_bHasData is cleared, and only the two notice lines are written.
    EXPECT_FALSE(bar.Draw(dc, true));
    EXPECT_EQ(dc.Texts(), (std::vector<std::string>{"There is no data available for ",
                                                    "Max. cylinder pressure p(max)"}));
    const auto texts = dc.OpsOf(EOp::Text);
    EXPECT_EQ(texts[0].pt.x, texts[1].pt.x);
    // The title starts on the line under the notice, left-aligned with it.
    EXPECT_EQ(texts[1].pt.y, texts[0].pt.y + ExtentOf(texts[0]).cy);

    // A rectangle far too small: the loop ends and only the background is drawn.
    CBar tiny = BarOf({1, 2});
    // 6 pixels wide: no heading size fits, so nothing but the background fill is recorded.
    tiny.m_rcArea = {0, 0, 6, 40};
    CRecordingDC dc2;
    EXPECT_FALSE(tiny.Draw(dc2, true));
    EXPECT_TRUE(dc2.Texts().empty());
    EXPECT_EQ(dc2.OpsOf(EOp::Fill).size(), 1u);
}

TEST(BarDrawing, LimitZonesBehindPercentBars) {
    // p(max) of 140, 150 and 160 bar as percent deviation, entry 4: -5, -3, 3, 5.
    CBar bar = BarOf({140, 150, 160});
    // Percent deviation from the mean of 150: 140 gives -6.67 and 160 gives +6.67, which appear
    // below as the value labels -6.7 and 6.7.
    bar.MakeRelative();
    ASSERT_TRUE(bar.ComputeScale());
    // The limits are drawn only with this flag set and an entry chosen.
    bar.m_bShowLimits = true;
    bar.m_nLimitEntry = CDeviationLimits::kPmax;
    CRecordingDC dc;
    ASSERT_TRUE(bar.Draw(dc, false));
    for (const char* s : {"-6.7", " 6.7"})
        EXPECT_TRUE(dc.FindText(s)) << s;
    const CRect plot = PlotRect(dc);
    const CDeviationLimits& lim = bar.m_Limits;
    const auto highest = FillsOf(dc, lim.m_crHighest);
    const auto lowest = FillsOf(dc, lim.m_crLowest);
    ASSERT_FALSE(highest.empty());
    ASSERT_FALSE(lowest.empty());
    // Solid zones beyond the outer limits, each as one fill.
    EXPECT_EQ(highest[0].top, plot.top);
    EXPECT_NEAR(highest[0].bottom, YOf(plot, bar, 5), 1.0);
    EXPECT_NEAR(lowest[0].top, YOf(plot, bar, -5), 1.0);
    EXPECT_EQ(lowest[0].bottom, plot.bottom);
    // The band between Low and High keeps the background; one-row ramps lead into both zones.
    const auto band = FillsOf(dc, bar.m_crBackground);
    EXPECT_TRUE(std::any_of(band.begin(), band.end(), [&](const CRect& rc) {
        return std::abs(rc.top - YOf(plot, bar, 3)) <= 1 &&
               std::abs(rc.bottom - YOf(plot, bar, -3)) <= 1;
    }));
    int nRamp = 0;
    for (const auto& op : dc.OpsOf(EOp::Fill))
        if (op.rc.Height() == 1 && op.rc.left == plot.left && op.rc.right == plot.right)
            ++nRamp;
    // Ramp rows run from ±3 to ±5 on both sides of zero; the tolerance of 3 absorbs the rounding
    // of each end.
    const double rows = 2 * (YOf(plot, bar, 3) - YOf(plot, bar, 5)) + 1;
    EXPECT_NEAR(nRamp, rows, 3.0);
}

TEST(BarDrawing, MonochromePrinterGreysTheBarsForGood) {
    CBar bar = BarOf({50, 52}, {51, 53});
    CRecordingDC mono(true, 1, 2);
    ASSERT_TRUE(bar.Draw(mono, true));
    // Drawing on this DC leaves the grey colours stored in the bar, not only in the drawing.
    EXPECT_EQ(bar.m_crBar[0], 0xE0E0E0u);
    EXPECT_EQ(bar.m_crBar[1], 0xC0C0C0u);
    EXPECT_EQ(BarsOf(mono, bar, 0).size(), 2u);
    EXPECT_EQ(BarsOf(mono, bar, 1).size(), 2u);
}

TEST(BarDrawing, DarkerColorAndGradient) {
    // Each channel drops by 48 and stops at 0: 128 gives 80, 255 gives 207, 49 gives 1, and 48
    // gives 0.
    EXPECT_EQ(DarkerColor(RGB(128, 255, 128)), RGB(80, 207, 80));
    EXPECT_EQ(DarkerColor(RGB(48, 49, 0)), RGB(0, 1, 0));

    CRecordingDC dc;
    // A rectangle 4 rows tall gives one fill per row. Red falls by 64 and green rises by 50 per
    // row, so the last row is a quarter step short of the end colour.
    FillGradient(dc, {0, 10, 5, 14}, RGB(255, 0, 100), RGB(0, 200, 100));
    const auto fills = dc.OpsOf(EOp::Fill);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].cr, RGB(255, 0, 100));
    EXPECT_EQ(fills[1].cr, RGB(191, 50, 100));
    EXPECT_EQ(fills[3].cr, RGB(63, 150, 100));
    EXPECT_EQ(fills[3].rc, (CRect{0, 13, 5, 14}));
    dc.Clear();
    // A zero-height rectangle draws nothing.
    FillGradient(dc, {0, 0, 5, 0}, 0, 0);
    EXPECT_TRUE(dc.Ops().empty());
}

TEST(FadeSteps, AlphasOfFadingInAndOut) {
    // Fade-in climbs by about 40.8 per step, and the last entry is the target opacity. 65 % of 255
    // is 165.75, truncated to 165, and 75 % gives 191.
    EXPECT_EQ(FadeInAlphas(65), (std::vector<int>{0, 40, 81, 122, 163, 165}));
    EXPECT_EQ(FadeInAlphas(75), (std::vector<int>{0, 40, 81, 122, 163, 191}));
    EXPECT_EQ(FadeOutAlphas(65), (std::vector<int>{165, 124, 84, 43, 2, 0}));
    // Truncated: 12.75 gives 12, and 25.5 gives 25.
    EXPECT_EQ(AlphaOfPercent(5), 12);
    EXPECT_EQ(AlphaOfPercent(10), 25);
}
