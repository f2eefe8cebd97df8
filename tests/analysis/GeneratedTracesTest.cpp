// The analysis on the sample generator's noisy, realistic traces.
#include "SampleGenerator.h"
#include "TdcCorrection.h"
#include "TraceBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Copies only the stroke count, stroke and rod length from the generated cycle into a trace spec;
// that spec is all TrapezoidPmi receives besides the cylinder.
CTraceSpec Geometry(const CCycleConditions& cond) {
    CTraceSpec s;
    s.nStrokes = cond.nStrokes;
    s.dStroke = cond.dStroke;
    s.dRod = cond.dRodLength;
    return s;
}

// IndicatedPressure is checked against the trapezoid-rule reference for fired and motored cycles
// at two and four strokes.
TEST(GeneratedTraces, IndicatedPressureMatchesTheCycleWork) {
    for (int strokes : {2, 4})
        for (bool motored : {false, true}) {
            CCycleConditions cond = CSampleGenerator::TypicalCycle(strokes);
            cond.bMotored = motored;
            CCylinder c;
            CSampleGenerator::GenerateCylinder(c, cond, 7, strokes == 2 ? 90 : 500);
            const double ref = TrapezoidPmi(c, Geometry(cond));
            const double pind =
                c.IndicatedPressure(int(cond.dRodLength), int(cond.dStroke), strokes);
            if (motored) {
                EXPECT_NEAR(pind, ref, 0.01) << strokes;
                EXPECT_NEAR(pind, 0.0, 0.5) << strokes; // no net work without combustion
            } else {
                // Fired cycles get a relative margin of half a percent of the reference rather
                // than a fixed one.
                EXPECT_NEAR(pind, ref, 0.005 * ref) << strokes;
            }
        }
}

TEST(GeneratedTraces, ComputedPointsMatchTheGeneratedCycle) {
    for (int strokes : {2, 4}) {
        const CCycleConditions cond = CSampleGenerator::TypicalCycle(strokes);
        CCylinder c;
        const CCycleFigures fig = CSampleGenerator::GenerateCylinder(c, cond, 3, 90);
        c.ComputeAll(strokes, int(cond.dRodLength), int(cond.dStroke), int(cond.dBore), 98);
        EXPECT_NEAR(c.m_nPmax, fig.nPmax, 10) << strokes; // 1 bar
        EXPECT_NEAR(c.m_nAmax, fig.nAmax, 5) << strokes;  // 0.5 degree
        EXPECT_NEAR(c.m_nPcmp, fig.nPcmp, 20) << strokes;
        // dCombustionStart is in degrees, so times 10 gives tenths as in m_nAign; the margin of 20
        // is 2 degrees.
        EXPECT_NEAR(c.m_nAign, cond.dCombustionStart * 10, 20) << strokes;
    }
}

// The adjustment is blind to where the trace sits: any offset gives the same result, whose
// distance from the true TDC depends only on the combustion.
TEST(GeneratedTraces, AutomaticTdcRecoversOffsets) {
    struct Case {
        int strokes;
        double combustionStart;
        int maxError; // tenths of a degree
    };
    // Combustion starting 2 degrees early may leave up to 1.5 degrees of error; starting 2 degrees
    // late must be exact.
    for (Case k : {Case{2, -2.0, 15}, Case{2, 2.0, 0}, Case{4, -2.0, 15}, Case{4, 2.0, 0}}) {
        int firstError = 0;
        for (int tenths = -30; tenths <= 30; tenths += 5) {
            CCycleConditions cond = CSampleGenerator::TypicalCycle(k.strokes);
            cond.dCombustionStart = k.combustionStart;
            // The offset in tenths becomes samples, one per tenth at two strokes and one per two
            // tenths at four: -30 tenths at four strokes is -15 samples.
            const int samples = tenths * 2 / k.strokes;
            cond.nTdcOffset = samples;
            CCylinder c;
            CSampleGenerator::GenerateCylinder(c, cond, 11, 90);
            c.m_nTdcCorrection = 1000;
            const int e = FindTdc(c, k.strokes, false);
            // The corrected angle minus the start of 1000 minus the offset back in tenths is the
            // residual error. For -15 samples at four strokes the offset term is -30.
            const int error =
                (c.m_nTdcCorrection - e + 3600) % 3600 - 1000 - samples * k.strokes / 2;
            // The first offset's error becomes the reference, and every other offset must give
            // exactly the same value.
            if (tenths == -30)
                firstError = error;
            EXPECT_EQ(error, firstError) << k.strokes << " strokes, offset " << tenths;
            EXPECT_LE(std::abs(error), k.maxError) << k.strokes << " strokes, offset " << tenths;
        }
    }
}

} // namespace
