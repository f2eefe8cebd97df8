#include "PackedPoint.h"
#include "TraceBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

void FillWith(CCylinder& c, const std::function<double(int)>& f) {
    for (int i = 0; i < CCylinder::kSamples; ++i)
        c.SetPressure(i, int(std::lround(f(i))));
    c.m_bHasPressure = 1;
}

TEST(Combustion, ZeroTraceGivesTheFallbacks) {
    for (int strokes : {2, 4}) {
        CCylinder c;
        c.m_bHasPressure = 1;
        c.m_nRpm = 1000;
        c.m_nPign = c.m_nPmax = c.m_nAmax = 55; // overwritten
        c.ComputeAll(strokes, 2400, 2000, 500, 98);
        EXPECT_EQ(c.m_fPind, 0.0f);
        EXPECT_EQ(c.m_fPi, 0.0f);
        EXPECT_EQ(c.m_nPign, 0);
        EXPECT_EQ(c.m_nAign, strokes == 2 ? 33 : 66); // no window passed: +3.3 / +6.6 degrees
        EXPECT_EQ(c.m_nPcmp, 0);                      // a(ign) after TDC: pressure at TDC
        EXPECT_EQ(c.m_nPmax, 0);                      // flat parabola
        EXPECT_EQ(c.m_nAmax, 0);
        EXPECT_EQ(c.m_nPexp, 0);
        EXPECT_EQ(PointAngle(c.ExpansionPressure(strokes)), 360);
    }
}

TEST(Combustion, NoPressureTraceChangesNothing) {
    CCylinder c;
    c.SetPressure(1800, 900);
    c.m_nPmax = 1234;
    c.m_fPind = 7.5f;
    c.ComputeAll(2, 2400, 2000, 500, 98);
    EXPECT_EQ(c.m_nPmax, 1234);
    EXPECT_EQ(c.m_fPind, 7.5f);
}

TEST(IndicatedPressure, DegenerateGeometryGivesZero) {
    CTraceSpec s;
    CCylinder c;
    BuildPressure(c, s);
    struct Case {
        int rod, stroke;
    };
    // Stroke 0, and a rod not longer than the crank radius (no real volume law).
    for (Case k : {Case{2400, 0}, Case{0, 0}, Case{1000, 2000}, Case{999, 2000}, Case{0, 2000}}) {
        EXPECT_EQ(c.IndicatedPressure(k.rod, k.stroke, 2), 0.0f) << k.rod << "/" << k.stroke;
        EXPECT_EQ(c.IndicatedPressure(k.rod, k.stroke, 4), 0.0f) << k.rod << "/" << k.stroke;
    }
    const float p = c.IndicatedPressure(1001, 2000, 2);
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_GT(p, 0.0f);
}

// Physics: the mean indicated pressure equals the cycle work ∮p dV over the swept volume.
TEST(IndicatedPressure, AgreesWithTrapezoidIntegralOfPdV) {
    for (int strokes : {2, 4})
        for (double combStart : {-3.0, 0.0, 3.0})
            for (int rod : {2400, 4000}) {
                CTraceSpec s;
                s.nStrokes = strokes;
                s.dCombStart = combStart;
                s.dRod = rod;
                CCylinder c;
                BuildPressure(c, s);
                const double pind = c.IndicatedPressure(rod, 2000, strokes);
                const double ref = TrapezoidPmi(c, s);
                ASSERT_GT(ref, 1.0);
                EXPECT_NEAR(pind, ref, 0.005 * ref) << strokes << " strokes, start " << combStart;
            }
}

TEST(IndicatedPressure, MotoredTraceGivesNearZero) {
    for (int strokes : {2, 4}) {
        CTraceSpec s;
        s.nStrokes = strokes;
        s.dRatio = 0; // compression and expansion only
        CCylinder c;
        BuildPressure(c, s);
        EXPECT_NEAR(c.IndicatedPressure(2400, 2000, strokes), 0.0, 0.01) << strokes;
    }
}

// Physics: P = p(ind) · swept volume · working cycles per second.
TEST(IndicatedPower, MatchesTextbookFormula) {
    for (int strokes : {2, 4})
        for (int rpm10 : {1000, 7350}) {
            CCylinder c;
            c.m_fPind = 18.5f;
            c.m_nRpm = uint16_t(rpm10);
            const double bore = 0.5, stroke = 2.0; // m
            const double vd = TestPi() / 4 * bore * bore * stroke;
            const double cyclesPerSecond = rpm10 / 10.0 / 60.0 / (strokes / 2);
            const double kw = 18.5e5 * vd * cyclesPerSecond / 1000;
            EXPECT_NEAR(c.IndicatedPower(2000, 500, strokes), kw, 1e-5 * kw) << strokes;
        }
    // The largest bores: their square does not fit an int.
    for (int bore : {46341, 50000, 65535}) {
        CCylinder c;
        c.m_fPind = 18.5f;
        c.m_nRpm = 1000;
        const double b = bore / 1000.0, vd = TestPi() / 4 * b * b * 2.0;
        const double kw = 18.5e5 * vd * (100.0 / 60.0) / 1000;
        EXPECT_NEAR(c.IndicatedPower(2000, bore, 2), kw, 1e-5 * kw) << bore;
    }
}

// A pure compression shape: pressure linear in the ignition model's x = j - j²/D, steep
// enough that rounding to whole samples keeps every window's correlation near 1.
double CompressionShape(int i, int strokes) {
    const double D = strokes == 4 ? 1800 : 3600;
    const double x = i - double(i) * i / D;
    return std::max(500.0, 500 + 2000 * (x - (D / 4 - 10)));
}

TEST(IgnitionPoint, CompressionShapeUpToTheEndTakesFirstAsymmetry) {
    struct Case {
        int strokes;
        int firstAsymmetric; // samples after TDC, -1 for none
        int expectedAngle;
    };
    const Case cases[] = {
        {2, -1, 49}, // every window fits, no asymmetry: the last window, 1849
        {2, 20, 20}, // first k with P(T+k) - P(T-k) > 8
        {2, 1, 1},   // k = 0 compares TDC with itself
        {4, -1, 48}, // (924 - 900) * 2
        {4, 10, 20},
    };
    for (const Case& k : cases) {
        CCylinder c;
        FillWith(c, [&](int i) { return CompressionShape(i, k.strokes); });
        const int T = 3600 / k.strokes;
        if (k.firstAsymmetric >= 0)
            for (int i = T + k.firstAsymmetric; i < T + 300; ++i)
                c.SetPressure(i, c.GetPressure(i) + 9);
        const uint32_t pt = c.IgnitionPoint(k.strokes, 98);
        EXPECT_EQ(PointAngle(pt), k.expectedAngle) << k.strokes << " " << k.firstAsymmetric;
        const int idx = T + k.expectedAngle / (k.strokes / 2);
        EXPECT_EQ(PointValue(pt), c.GetPressure(idx));
    }
}

TEST(IgnitionPoint, FindsCombustionStartOnSyntheticTraces) {
    for (int strokes : {2, 4})
        for (double start : {-2.0, 0.0, 2.0, 4.0}) {
            CTraceSpec s;
            s.nStrokes = strokes;
            s.dCombStart = start;
            s.dRatio = 0.9;
            s.dCombDuration = 40;
            CCylinder c;
            BuildPressure(c, s);
            const double angle = PointAngle(c.IgnitionPoint(strokes, 98)) / 10.0;
            EXPECT_NEAR(angle, start, 2.0) << strokes << " strokes, start " << start;
        }
}

TEST(CompressionPressure, IgnitionAngleWindowAndFit) {
    struct Case {
        int strokes;
        int aign;
        bool fit;
    };
    const Case cases[] = {
        {2, -101, false}, {2, 1, false},    {2, -100, true}, {2, 0, true},
        {2, -50, true},   {4, -101, false}, {4, -100, true}, {4, 0, true},
    };
    for (const Case& k : cases) {
        CCylinder c;
        FillWith(c, [&](int i) {
            return 500 + 2 * (i * k.strokes / 2.0 - std::pow(i * k.strokes / 2.0, 2) / 3600);
        });
        const int T = 3600 / k.strokes;
        c.SetPressure(T, 7777); // marks the TDC fall-back
        c.m_nAign = int16_t(k.aign);
        c.m_nPign = 2000;
        const uint32_t pt = c.CompressionPressure(k.strokes);
        EXPECT_EQ(PointAngle(pt), 0);
        if (!k.fit) {
            EXPECT_EQ(PointValue(pt), 7777) << k.strokes << " " << k.aign;
            continue;
        }
        // The line through p(ign) = 200.0 bar at E, read at TDC: p(ign) + slope · (900 - x_E).
        const double E = k.aign + 1800;
        const double expected = 2000 + 2 * (900 - (E - E * E / 3600));
        EXPECT_NEAR(PointValue(pt), expected, 2.5) << k.strokes << " " << k.aign;
    }
}

TEST(CompressionPressure, FallingPressureIsAFailedFit) {
    CCylinder c;
    FillWith(c, [](int i) { return 3000 - 2 * (i - double(i) * i / 3600); });
    c.m_nAign = -20;
    c.m_nPign = 1000;
    EXPECT_EQ(c.CompressionPressure(2), MakePoint(0, 0));
}

TEST(FitParabola, RecoversAnExactParabola) {
    CCylinder c;
    FillWith(c, [](int i) { return 20000 - 0.5 * (i - 1850.0) * (i - 1850.0); });
    const CCylinder::CParabola p = c.FitParabola(1800, 1900);
    EXPECT_NEAR(-p.c1 / (2 * p.c2), 1850.0, 1e-3);
    EXPECT_NEAR(p.c2, -0.5, 1e-6);
    EXPECT_NEAR(p.r2, 1.0, 1e-5); // the samples are rounded to whole units
    const CCylinder::CParabola none = c.FitParabola(1800, 1802); // two samples: no parabola
    EXPECT_EQ(none.c2, 0.0);
    EXPECT_EQ(none.r2, 0.0);
}

TEST(MaxPressurePoint, VertexOfTheFittedPeak) {
    struct Case {
        int strokes;
        int peakIndex;
        int expectedAngle;
    };
    // Peaks a little after a whole index: the vertex index is truncated.
    const Case cases[] = {{2, 1850, 50}, {2, 1900, 100}, {4, 1000, 200}, {4, 950, 100}};
    for (const Case& k : cases) {
        CCylinder c;
        FillWith(c, [&](int i) {
            const double d = (i - k.peakIndex - 0.3) * k.strokes / 2.0;
            return std::max(200.0, 1400 - 0.05 * d * d);
        });
        const uint32_t pt = c.MaxPressurePoint(k.strokes);
        EXPECT_EQ(PointAngle(pt), k.expectedAngle) << k.strokes << " " << k.peakIndex;
        EXPECT_NEAR(PointValue(pt), 1400, 1) << k.strokes << " " << k.peakIndex;
    }
}

TEST(MaxPressurePoint, PoorFitFallsBackToShiftedMaximum) {
    // Alternating samples around one highest sample: the parabola explains almost nothing
    // (R² far below 0.3), so the scan of lo + 25 ... hi + 24 takes the highest sample.
    CCylinder c;
    FillWith(c, [](int i) { return (i >= 1700 && i <= 2300) ? (i % 2 ? 1100 : 1000) : 0; });
    c.SetPressure(1960, 1200);
    const CCylinder::CParabola fit = c.FitParabola(1910, 2010);
    ASSERT_LT(fit.r2, 0.3);
    const uint32_t pt = c.MaxPressurePoint(2);
    EXPECT_EQ(PointValue(pt), 1200);
    EXPECT_EQ(PointAngle(pt), 160);
}

TEST(MaxPressurePoint, NothingFoundOutsideTheTrace) {
    // Highest sample at TDC with nothing after it: the mirror search finds no excess, so the
    // window is 0 ... 49. Its first half rises, its second half is 0: the vertex lies before
    // the trace and the shifted scan sees no positive sample. "Not found": 0 at 0 degrees.
    CCylinder c;
    c.m_bHasPressure = 1;
    c.SetPressure(1800, 1);
    for (int i = 0; i < 25; ++i)
        c.SetPressure(i, 1000 + i);
    ASSERT_LT(-c.FitParabola(0, 50).c1 / (2 * c.FitParabola(0, 50).c2), 0.0);
    EXPECT_EQ(c.MaxPressurePoint(2), MakePoint(0, 0));
    // Falling instead: the vertex (818) lies inside the trace and names the point.
    for (int i = 0; i < 25; ++i)
        c.SetPressure(i, 1000 - i);
    EXPECT_EQ(c.MaxPressurePoint(2), MakePoint(0, 818 - 1800));
}

TEST(MaxPressurePoint, PeakAtTdcLooksForTheCombustionHump) {
    // Compression peak at TDC, combustion hump lower but clearly after it.
    CCylinder c;
    FillWith(c, [](int i) {
        const double d = i - 1800.0;
        const double comp = 900 - 0.02 * d * d;
        const double hump = 850 - 0.05 * (i - 1950.3) * (i - 1950.3);
        return std::max({comp, hump, 100.0});
    });
    const uint32_t pt = c.MaxPressurePoint(2);
    EXPECT_EQ(PointAngle(pt), 150);
    EXPECT_NEAR(PointValue(pt), 850, 2);
}

TEST(ExpansionPressure, ReadAtPlus36Degrees) {
    for (int strokes : {2, 4}) {
        CCylinder c;
        c.SetPressure(4320 / strokes, 321);
        EXPECT_EQ(c.ExpansionPressure(strokes), MakePoint(321, 360));
    }
}

TEST(Combustion, UnusualStrokeCountsAreAnalysedAsTwoStroke) {
    // A file's stroke count 0 reads as 1; nothing may divide by zero or read outside the trace.
    CTraceSpec s;
    CCylinder c;
    BuildPressure(c, s);
    c.m_nRpm = 1000;
    CCylinder two = c, one = c;
    two.ComputeAll(2, 2400, 2000, 500, 98);
    one.ComputeAll(1, 2400, 2000, 500, 98);
    EXPECT_EQ(one.m_nPmax, two.m_nPmax);
    EXPECT_EQ(one.m_nAmax, two.m_nAmax);
    EXPECT_EQ(one.m_fPi, two.m_fPi);
}

} // namespace
