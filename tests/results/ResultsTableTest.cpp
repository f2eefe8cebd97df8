/*
 * Tests CResultsTable, filled from a CVavDoc whose cylinders store pressures and angles as
 * integers in tenths. It checks cell and average text in absolute and relative form, deviation
 * classes, the reference tab, column scrolling, font sizes, and painting with hit testing on a
 * CRecordingDC. CTestDoc builds documents cylinder by cylinder, and TableOf runs Fill on them. The
 * last two tests cover FillBar and FindBarParameter, which turn the same cylinder values into CBar
 * plots by parameter index.
 */
#include "ResultsTable.h"
#include "BarParameters.h"
#include "RecordingDC.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

using EOp = CRecordingDC::EOp;

// A document of n cylinders, each with a pressure trace unless told otherwise.
struct CTestDoc {
    // Each cylinder counts as having a pressure trace unless a test clears m_bHasPressure.
    explicit CTestDoc(int n) {
        doc.m_nCylinders = uint16_t(n);
        for (int i = 0; i < n; ++i)
            doc.AddCylinder()->m_bHasPressure = 1;
    }
    CCylinder& operator[](int i) { return *doc.GetCylinder(i); }
    // Copies every measured cylinder as its reference and sets the document's reference flag.
    void AddReference() {
        for (int i = 0; i < doc.m_nCylinders; ++i)
            *doc.AddRefCylinder() = *doc.GetCylinder(i);
        doc.m_bReference = 1;
    }
    CVavDoc doc;
};

CResultsTable TableOf(const CVavDoc& doc, bool bRef = false) {
    CResultsTable t;
    // bRef decides whether Fill adds the reference tab.
    t.Fill(doc, bRef);
    return t;
}

} // namespace

TEST(ResultsTable, AbsoluteCellsInTheirUnits) {
    CTestDoc d(2);
    d[0].m_nAign = 20;  // 2.0 deg
    d[0].m_nAopn = -15; // -1.5 deg: t1 = 3.5 deg
    d[0].m_nApmp = -40;
    d[0].m_nPmax = 1405;
    d[0].m_nPcmp = 1000;
    d[0].m_nPign = 1100;
    d[0].m_nAmax = 120;
    d[0].m_fPind = 17.24f;
    d[0].m_nRpm = 1234;
    d[0].m_nPopn = 310;
    d[0].m_nRunHours = 52000;
    d[1].m_nPmax = 1401;
    d[1].m_nPcmp = 0;  // Lambda 0
    d[1].m_nAmax = 30; // equal angles: W 0
    d[1].m_nAign = 30;
    const CResultsTable t = TableOf(d.doc);
    struct Case {
        int c, r;
        const char* text;
    };
    const Case cases[] = {
        {0, 14, "   3.5 "},   // t1
        {0, 15, "   2.5 "},   // t2 = a(opn) - a(pmp)
        {0, 6, " 140.5 "},    // p(max)
        {0, 9, "  1.41 "},    // Lambda, two decimals
        {0, 10, "  3.05 "},   // W = (1405 - 1100) / (120 - 20)
        {1, 9, "  0.00 "},    // p(cmp) 0
        {1, 10, "  0.00 "},   // a(max) = a(ign)
        {0, 1, "  17.2 "},    // p(ind) × 10 stored, printed × 0.1
        {0, 0, " 123.4 "},    // RPM
        {0, 17, " 310.0 "},   // p(opn) as stored in bar
        {0, 23, " 52000.0 "}, // running hours
        {0, 4, "   2.0 "},
    };
    // The arguments are the kind, the tab (0 is the measurement), the cylinder column and the row.
    for (const Case& c : cases)
        EXPECT_EQ(t.CellText(ETableKind::Absolute, 0, c.c, c.r), c.text) << c.r;
    // The average of 1405 and 1401 tenths is 140.3. Averages carry no trailing space, unlike the
    // cells.
    EXPECT_EQ(t.AverageText(0, 6), "  140.3");
}

TEST(ResultsTable, RelativeCellsAgainstTheRowAverage) {
    CTestDoc d(5);
    const int16_t pmax[] = {1000, 1050, 0, 1950, 0};
    for (int i = 0; i < 5; ++i) {
        d[i].m_nPmax = pmax[i];
        d[i].m_nAmax = int16_t(100 + i);
    }
    // Without a trace the last cylinder does not count in the average.
    d[4].m_bHasPressure = 0;
    d[4].m_nPmax = 3000;
    const CResultsTable t = TableOf(d.doc);
    // Cylinders 0..3 count, the zero one included: (1000 + 1050 + 0 + 1950) / 4 = 1000.
    EXPECT_DOUBLE_EQ(t.Average(0, 6), 1000.0);
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 0, 6), "   0.0 ");
    // (1050 - 1000) / 1000 gives 5.0 %. The untraced cylinder 4 still gets a cell: 3000 against
    // 1000 is +200 %.
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 1, 6), "   5.0 ");
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 2, 6), "  0.0"); // zero p(max)
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 3, 6), "  95.0 ");
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 4, 6), " 200.0 ");
    // Angles stay in degrees in both kinds.
    for (int r : {4, 7, 13, 14, 15, 16, 18, 21, 23})
        EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 1, r),
                  t.CellText(ETableKind::Absolute, 0, 1, r))
            << r;
    // a(max) of 101 tenths is 10.1 deg.
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 1, 7), "  10.1 ");
    // Fuel rows of an engine without fuel traces average 0: the deviation is undefined.
    EXPECT_EQ(t.CellText(ETableKind::Relative, 0, 0, 20), kNoAverageMark);
    EXPECT_EQ(t.AverageText(0, 20), "    0.0");
}

TEST(ResultsTable, DeviationClassesOfCells) {
    // p(ind) average 100 bar, entry 0 limits -5, -2.5, 2.5, 5.
    struct Case {
        float fPind;
        EDeviationClass cls;
    };
    const Case cases[] = {
        {97.4f, EDeviationClass::kLow},  // 2.6 % below
        {97.6f, EDeviationClass::kNone}, // 2.4 % below
        {94.9f, EDeviationClass::kLowest},   {102.6f, EDeviationClass::kHigh},
        {105.1f, EDeviationClass::kHighest},
    };
    for (const Case& c : cases) {
        CTestDoc d(3);
        d[0].m_fPind = c.fPind;
        // The second cylinder mirrors the first about 100, so the three always average exactly 100
        // and only cylinder 0's deviation varies.
        d[1].m_fPind = 200.0f - c.fPind;
        d[2].m_fPind = 100.0f;
        const CResultsTable t = TableOf(d.doc);
        CDeviationLimits limits;
        // Row 1 holds p(ind), checked against the default limits.
        EXPECT_EQ(t.CellClass(limits, 0, 0, 1), c.cls) << c.fPind;
        // Rows without an entry are never coloured.
        EXPECT_EQ(t.CellClass(limits, 0, 0, 12), EDeviationClass::kNone);
    }
    // Angle rows compare degrees: a(ign) limits -1, -0.5, 0.5, 1 around the mean.
    CTestDoc d(2);
    d[0].m_nAign = 30;
    // 30 and 18 tenths average 2.4 deg: cylinder 0 at 3.0 is +0.6, beyond 0.5, and cylinder 1 at
    // 1.8 is -0.6.
    d[1].m_nAign = 18; // mean 2.4 deg, cylinder 1 at +0.6 deg
    const CResultsTable t = TableOf(d.doc);
    EXPECT_EQ(t.CellClass(CDeviationLimits{}, 0, 0, 4), EDeviationClass::kHigh);
    EXPECT_EQ(t.CellClass(CDeviationLimits{}, 0, 1, 4), EDeviationClass::kLow);
}

TEST(ResultsTable, ReferenceTabOnlyWhenShown) {
    CTestDoc d(2);
    d.AddReference();
    d.doc.GetRefCylinder(0)->m_nPmax = 1500;
    EXPECT_FALSE(TableOf(d.doc, false).HasReferenceTab());
    const CResultsTable t = TableOf(d.doc, true);
    EXPECT_TRUE(t.HasReferenceTab());
    // Tab 1 is the reference: 1500 tenths prints as 150.0.
    EXPECT_EQ(t.CellText(ETableKind::Absolute, 1, 0, 6), " 150.0 ");
    EXPECT_EQ(t.CellText(ETableKind::Absolute, 0, 0, 6), "   0.0 ");
}

TEST(ResultsTable, NonFiniteStoredValuesCountAsZero) {
    CCylinder c;
    c.m_fPind = std::numeric_limits<float>::quiet_NaN();
    c.m_fPi = std::numeric_limits<float>::infinity();
    // Both NaN and infinity become 0.
    EXPECT_EQ(TableStoredValue(c, 1), 0.0f);
    EXPECT_EQ(TableStoredValue(c, 2), 0.0f);
}

TEST(ResultsTable, ScrollStepsOverTwelveCylinders) {
    CTableColumns six(6);
    // Six cylinders fit without scrolling, and All shows twelve at once.
    EXPECT_FALSE(six.ScrollMode());
    EXPECT_EQ(six.Visible(), 6);
    const CTableColumns all = CTableColumns::All(12);
    EXPECT_FALSE(all.ScrollMode());
    EXPECT_EQ(all.Visible(), 12);

    CTableColumns cols(12);
    ASSERT_TRUE(cols.ScrollMode());
    // Scrolling shows 10 of the 12 columns, so the first column runs 0..2. The thumb moves two
    // units per column, which gives a range of 4.
    EXPECT_EQ(cols.ScrollRange(), 4);
    struct Step {
        void (CTableColumns::*fn)();
        int nFirst, nEnd, nThumb;
    };
    // Steps past either end leave the position unchanged.
    const Step steps[] = {
        {&CTableColumns::Right, 1, 11, 2}, {&CTableColumns::Right, 2, 12, 4},
        {&CTableColumns::Right, 2, 12, 4}, {&CTableColumns::Left, 1, 11, 2},
        {&CTableColumns::Left, 0, 10, 0},  {&CTableColumns::Left, 0, 10, 0},
    };
    for (const Step& s : steps) {
        (cols.*s.fn)();
        EXPECT_EQ(cols.First(), s.nFirst);
        EXPECT_EQ(cols.End(), s.nEnd);
        EXPECT_EQ(cols.ThumbPos(), s.nThumb);
    }
    cols.ThumbTo(3); // 3 / 2 = column 1
    EXPECT_EQ(cols.First(), 1);
    EXPECT_EQ(cols.End(), 11);
    // Thumb positions past the end clamp to the last first column, 2.
    cols.ThumbTo(99);
    EXPECT_EQ(cols.First(), 2);
}

TEST(ResultsTable, FontHeightBySceenSize) {
    EXPECT_EQ(TableFontHeight(640, 480), 12);
    EXPECT_EQ(TableFontHeight(800, 600), 13);
    EXPECT_EQ(TableFontHeight(1024, 768), 14);
    EXPECT_EQ(TableFontHeight(1280, 1024), 15);
}

TEST(ResultsTable, PaintedLayout) {
    setenv("TZ", "UTC", 1);
    // TZ and tzset fix the time zone, so the title's time comes out the same on any machine.
    tzset();
    for (int n : {6, 12}) {
        SCOPED_TRACE(n);
        CTestDoc d(n);
        d.doc.m_strShipName = "MS Example";
        d.doc.m_strEngineType = "6S50MC";
        d.doc.m_tMeasured = 1299326400u; // 2011-03-05 12:00 UTC
        const CResultsTable t = TableOf(d.doc);
        CTablePaint paint;
        paint.kind = ETableKind::Relative;
        paint.columns = CTableColumns(n);
        paint.strTitle = TableTitle(d.doc, 0);
        paint.nFontHeight = 14;
        CRecordingDC dc;
        const CTableMetrics m = MeasureTable(dc, 14);
        const CSize size = TableExtent(m, paint.columns.Visible());
        const CRect area{0, 0, size.cx, size.cy};
        const auto cells = PaintResultsTable(dc, area, t, paint);
        // One cell for each visible column in each row: 60 for six cylinders, 100 for twelve,
        // since only 10 columns show.
        EXPECT_EQ(cells.size(), size_t(paint.columns.Visible() * kTableRows));
        EXPECT_TRUE(dc.FindText("MS Example : [6S50MC] 12:00 Mar 05, 2011"));
        EXPECT_TRUE(dc.FindText("Cyl. No."));
        EXPECT_TRUE(dc.FindText("p(max) [%]"));
        EXPECT_TRUE(dc.FindText(" Aver. "));
        EXPECT_TRUE(dc.FindText("   10   ") || n < 10);
        // Twelve cylinders show only ten columns, so column 11 is never drawn.
        EXPECT_FALSE(dc.FindText("   11   "));
        // Every cell lies inside the table area; the average column ends at its right edge.
        for (const auto& cell : cells) {
            EXPECT_GE(cell.rc.left, area.left);
            EXPECT_LE(cell.rc.bottom, area.bottom);
        }
        const auto* aver = dc.FindText(" Aver. ");
        ASSERT_TRUE(aver);
        // The seven-character " Aver. " ends inside the area.
        EXPECT_LE(aver->pt.x + 7 * CRecordingDC::CharWidth(14), area.right);
        // A click lands on the cell drawn there.
        const CTableCell& last = cells.back();
        // A point 3 pixels inside the last cell finds that cell, and (1, 1) in the corner above
        // the table finds none.
        const CTableCell* hit = HitTableCell(cells, {last.rc.left + 3, last.rc.top + 3});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->nRow, kTableRows - 1);
        EXPECT_EQ(HitTableCell(cells, {1, 1}), nullptr);
    }
}

TEST(ResultsTable, CellsAreFilledWithTheirClassColour) {
    CTestDoc d(3);
    // 900 and 1100 lie 10 % off the average of 1000, beyond either outer limit, while 1000 stays
    // white.
    d[0].m_nPmax = 900; // 10 % below an average of 1000: Lowest
    d[1].m_nPmax = 1100;
    d[2].m_nPmax = 1000;
    const CResultsTable t = TableOf(d.doc);
    CTablePaint paint;
    paint.columns = CTableColumns(3);
    CRecordingDC dc;
    const auto cells = PaintResultsTable(dc, {0, 0, 600, 700}, t, paint);
    auto fillOf = [&](int c, int r) {
        for (const auto& cell : cells)
            if (cell.nCylinder == c && cell.nRow == r)
                for (const auto& op : dc.OpsOf(EOp::Fill))
                    if (op.rc == cell.rc)
                        return op.cr;
        // A colour no fill here uses, returned when no fill covers the cell.
        return COLORREF(1);
    };
    EXPECT_EQ(fillOf(0, 6), paint.limits.m_crLowest);
    EXPECT_EQ(fillOf(1, 6), paint.limits.m_crHighest);
    EXPECT_EQ(fillOf(2, 6), RGB(255, 255, 255));
}

TEST(BarParameters, FillFromADocument) {
    CTestDoc d(12);
    d.doc.m_bVEngine = 1;
    d[0].m_nAign = 20;
    d[0].m_nAopn = -15;
    d[1].m_nPmax = 1400;
    d[1].m_nPcmp = 0;
    d[2].m_nAmax = 30;
    d[2].m_nAign = 30;
    d[2].m_nPmax = 1400;
    d[3].m_nRpm = 60000; // unsigned: 6000.0 rpm
    d[4].m_fPind = std::numeric_limits<float>::quiet_NaN();
    CResultsSettings s;
    s.aBarColor[21] = RGB(1, 2, 3);
    s.aRefBarColor[21] = RGB(4, 5, 6);

    struct Case {
        int k, c;
        float value;
    };
    // k picks the parameter and c the cylinder. k 21 gives t1 = 2.0 - (-1.5) = 3.5. A zero p(cmp)
    // or equal angles give 0, the unsigned RPM 60000 gives 6000.0, and the NaN p(ind) gives 0.
    const Case cases[] = {
        {21, 0, 3.5f}, {18, 1, 0.0f}, {20, 2, 0.0f}, {24, 3, 6000.0f},
        {15, 4, 0.0f}, {2, 0, 2.0f},  {6, 0, -1.5f},
    };
    for (const Case& c : cases) {
        CBar bar;
        ASSERT_TRUE(FillBar(bar, d.doc, c.k, EBarUnit::Window, s));
        EXPECT_FLOAT_EQ(bar.m_fValue[c.c][0], c.value) << c.k;
        EXPECT_EQ(bar.m_nCount, 12);
        EXPECT_EQ(bar.m_nSeries, 1);
        // A V engine gets A/B bank labels.
        EXPECT_TRUE(bar.m_bBankLabels);
    }

    CBar t1;
    ASSERT_TRUE(FillBar(t1, d.doc, 21, EBarUnit::Window, s));
    EXPECT_EQ(t1.m_strTitle + t1.m_strUnit, "Ignition Delay t1 = a(ign) - a(opn) [deg]");
    EXPECT_EQ(t1.m_crBar[0], RGB(1, 2, 3));
    EXPECT_EQ(t1.m_crBar[1], RGB(4, 5, 6));
    EXPECT_EQ(t1.m_nLimitEntry, CDeviationLimits::kT1);
    ASSERT_TRUE(FillBar(t1, d.doc, 21, EBarUnit::Report, s));
    // The report title has its own spacing and no unit.
    EXPECT_EQ(t1.m_strTitle, "Ignition Delay t1 =  a(ign) - a(opn)");

    d.AddReference();
    d.doc.GetRefCylinder(1)->m_nPmax = 1500;
    CBar pmax;
    ASSERT_TRUE(FillBar(pmax, d.doc, 13, EBarUnit::Window, s));
    EXPECT_EQ(pmax.m_nSeries, 2);
    // Series 1 of cylinder 1 holds its reference p(max), 1500 tenths = 150.0.
    EXPECT_FLOAT_EQ(pmax.m_fValue[1][1], 150.0f);
    // No colour is set for index 13, so the bar keeps the default.
    EXPECT_EQ(pmax.m_crBar[0], SettingsKeys::kBarplotColorDefault);

    CBar none;
    for (int k : {1, 5, -1, 25})
        EXPECT_FALSE(FillBar(none, d.doc, k, EBarUnit::Window, s)) << k;
    // Failed calls leave the bar's default title.
    EXPECT_EQ(none.m_strTitle, "Bar Plot");
}

TEST(BarParameters, TheTwentyThreeParameters) {
    int n = 0, nFuel = 0;
    for (int k = 0; k < kBarParameters; ++k)
        if (const CBarParameter* p = FindBarParameter(k)) {
            ++n;
            nFuel += p->bFuel;
            // The window background depends only on the fuel flag.
            EXPECT_EQ(BarWindowBackground(*p), p->bFuel ? 0xC0C0C0u : 0xE0E0E0u);
        }
    // Of the kBarParameters indices, 23 have a parameter, and 9 of those are fuel ones.
    EXPECT_EQ(n, 23);
    EXPECT_EQ(nFuel, 9);
    // The report differs from the window in a few units.
    EXPECT_EQ(FindBarParameter(20)->strWindowUnit, " [bar]/[deg]");
    EXPECT_EQ(FindBarParameter(20)->strReportUnit, " [bar/deg]");
    EXPECT_EQ(FindBarParameter(23)->strReportUnit, " ");
    EXPECT_EQ(FindBarParameter(18)->strWindowUnit, " ");
}
