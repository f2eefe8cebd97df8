/*
 * Tests the synthetic measurement generator, both for whole documents built from engine options
 * and for single cylinders and pressure curves built from cycle conditions. The checks compare
 * encoded bytes, value ranges and trace shapes against the physics a real engine shows. They also
 * check that a save and reload changes nothing and that impossible engine options are rejected.
 */
#include "SampleGenerator.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace {

// Returns the encoded file bytes, so comparing two results compares everything the file stores.
std::vector<uint8_t> Generate(const CEngineOptions& o) {
    CVavDoc doc;
    CSampleGenerator::GenerateDocument(doc, o);
    return doc.EncodeVav();
}

TEST(SampleGenerator, SameSeedSameBytesOtherSeedOtherBytes) {
    CEngineOptions a;
    a.nSeed = 42;
    CEngineOptions b = a;
    b.nSeed = 43;
    // Two independent generations from equal options must give the very same bytes.
    EXPECT_EQ(Generate(a), Generate(a));
    EXPECT_NE(Generate(a), Generate(b));
}

// The stored figures of a generated large 2-stroke engine lie where real ones do.
TEST(SampleGenerator, TwoStrokeFiguresArePlausible) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CEngineOptions o;
        o.nSeed = seed;
        o.nCylinders = 7;
        CVavDoc doc;
        CSampleGenerator::GenerateDocument(doc, o);
        ASSERT_EQ(doc.CylinderRecords(), 7);
        for (int i = 0; i < 7; ++i) {
            const CCylinder& c = *doc.GetCylinder(i);
            EXPECT_GE(c.m_nPmax, 1300);
            EXPECT_LE(c.m_nPmax, 1700);
            EXPECT_GE(c.m_nPcmp, 1000);
            EXPECT_LE(c.m_nPcmp, 1400);
            EXPECT_GE(c.m_fPind, 15.0f);
            EXPECT_LE(c.m_fPind, 22.0f);
            EXPECT_GE(c.m_nRpm, 600);
            EXPECT_LE(c.m_nRpm, 1300);
            EXPECT_GT(c.m_nAmax, 0); // the peak follows TDC
            EXPECT_LT(c.m_nAmax, 200);
            // The angles must follow the cycle's order: ignition before the peak, and pump rise
            // before nozzle opening before injection.
            EXPECT_LT(c.m_nAign, c.m_nAmax);
            EXPECT_LT(c.m_nApmp, c.m_nAopn);
            EXPECT_LT(c.m_nAopn, c.m_nAinj);
            EXPECT_GT(c.m_nLinj, 0);
            EXPECT_GT(c.m_fPi, 0.0f);
        }
    }
}

// Without combustion, compression and expansion mirror each other about TDC, the peak is the
// compression pressure at TDC, and the cycle does next to no work (a 4-stroke's exhaust and
// intake strokes add a small pumping loop).
TEST(SampleGenerator, MotoredCycleIsSymmetricAndDoesNoWork) {
    for (int strokes : {2, 4}) {
        SCOPED_TRACE("strokes " + std::to_string(strokes));
        CCycleConditions c = CSampleGenerator::TypicalCycle(strokes);
        c.bMotored = true;
        // The exhaust opens as far after TDC as compression starts before it.
        c.dExhaustOpen = -c.dCompressionStart; // a symmetric port timing
        const std::vector<double> p = CSampleGenerator::PressureCurve(c);
        const int tdc = TdcIndex(strokes);
        EXPECT_NEAR(p[size_t(tdc)], c.dCompressionPressure, 1e-6);
        EXPECT_EQ(std::max_element(p.begin(), p.end()) - p.begin(), tdc);
        // A 2-stroke trace has 0.1° per sample and a 4-stroke trace 0.2°, so the compression
        // stroke covers int(-start*10)*2/strokes samples. With a start of −120° that gives 1200
        // samples for a 2-stroke engine and 600 for a 4-stroke one; subtracting 2 keeps the mirror
        // comparison away from the stroke's end.
        const int span = int(-c.dCompressionStart * 10) * 2 / strokes - 2;
        for (int k = 1; k < span; ++k)
            ASSERT_NEAR(p[size_t(tdc - k)], p[size_t(tdc + k)], 1e-6 * p[size_t(tdc)]) << k;

        c.dNoise = 0;
        c.bFuel = false;
        CCylinder cyl;
        CSampleGenerator::GenerateCylinder(cyl, c, 1, 100);
        // The 4-stroke tolerance is seven times wider, because of the extra pumping strokes.
        EXPECT_NEAR(CSampleGenerator::IndicatedPressure(cyl, c), 0.0, strokes == 2 ? 0.05 : 0.35);
    }
}

TEST(SampleGenerator, CombustionReachesTheRequestedPeak) {
    for (int strokes : {2, 4}) {
        CCycleConditions c = CSampleGenerator::TypicalCycle(strokes);
        for (double peak : {150.0, 170.0, 190.0}) {
            c.dMaxPressure = peak;
            const std::vector<double> p = CSampleGenerator::PressureCurve(c);
            // Each curve's maximum must land within 0.01 bar of the requested peak.
            EXPECT_NEAR(*std::max_element(p.begin(), p.end()), peak, 0.01)
                << strokes << "-stroke, " << peak;
        }
    }
}

// A TDC offset rotates both traces and moves the stored angles with them.
TEST(SampleGenerator, TdcOffsetRotatesTraces) {
    for (int strokes : {2, 4}) {
        CCycleConditions c = CSampleGenerator::TypicalCycle(strokes);
        CCylinder base;
        const CCycleFigures f0 = CSampleGenerator::GenerateCylinder(base, c, 7, 100);
        for (int offset : {25, -40}) {
            SCOPED_TRACE(std::to_string(strokes) + "-stroke, offset " + std::to_string(offset));
            c.nTdcOffset = offset;
            CCylinder moved;
            const CCycleFigures f1 = CSampleGenerator::GenerateCylinder(moved, c, 7, 100);
            for (int i = 0; i < 3600; ++i) {
                // The double modulo keeps the index in the range 0…3599 even though C++ % can be
                // negative: with offset 25 and i = 10, (−15 % 3600 + 3600) % 3600 = 3585.
                const int from = ((i - offset) % 3600 + 3600) % 3600;
                ASSERT_EQ(moved.GetPressure(i), base.GetPressure(from)) << i;
                ASSERT_EQ(moved.GetFuel(i), base.GetFuel(from)) << i;
            }
            // Sample 3600 repeats sample 0, so a rotated trace must stay closed.
            EXPECT_EQ(moved.GetPressure(3600), moved.GetPressure(0));
            // An offset counted in samples moves the stored angles, which are in tenths of a
            // degree, by offset*strokes/2. For an offset of 25 that is 25 on a 2-stroke engine and
            // 50 on a 4-stroke one, where each sample spans 0.2°.
            EXPECT_EQ(f1.nAmax - f0.nAmax, offset * strokes / 2);
            EXPECT_EQ(f1.nAopn - f0.nAopn, offset * strokes / 2);
            EXPECT_EQ(f1.nPmax, f0.nPmax);
        }
    }
}

// Generated traces stay within the file's one-byte differences, so they survive a save
// exactly; the lowest pressure sample is the scavenge pressure, so re-referencing to it
// changes nothing.
TEST(SampleGenerator, TracesSurviveTheFileAndMatchScavengePressure) {
    struct Case {
        int strokes;
        bool v;
        int cylinders;
    };
    for (Case k : {Case{2, false, 20}, Case{4, true, 20}}) {
        SCOPED_TRACE(std::to_string(k.strokes) + "-stroke");
        CEngineOptions o;
        o.nSeed = 5;
        o.nStrokes = k.strokes;
        o.bVEngine = k.v;
        o.nCylinders = k.cylinders;
        CVavDoc doc;
        CSampleGenerator::GenerateDocument(doc, o);
        CVavDoc back;
        // The decoded copy must match all 3601 pressure and fuel samples exactly.
        ASSERT_TRUE(back.ReadVav(doc.EncodeVav(), VAV_VERSION_3));
        for (int i = 0; i < k.cylinders; ++i) {
            const CCylinder& a = *doc.GetCylinder(i);
            const CCylinder& b = *back.GetCylinder(i);
            ASSERT_TRUE(std::equal(a.PressureData(), a.PressureData() + 3601, b.PressureData()));
            ASSERT_TRUE(std::equal(a.FuelData(), a.FuelData() + 3601, b.FuelData()));
            EXPECT_EQ(*std::min_element(a.PressureData(), a.PressureData() + 3601),
                      doc.m_nScavPressure);
        }
        std::vector<uint8_t> before = doc.EncodeVav();
        // Re-referencing to the unchanged scavenge pressure must not alter a single byte.
        doc.SetScavPressure(doc.m_nScavPressure);
        EXPECT_EQ(doc.EncodeVav(), before);
    }
}

TEST(SampleGenerator, FuelTraceShape) {
    CCycleConditions c = CSampleGenerator::TypicalCycle(2);
    c.dNoise = 0;
    CCylinder cyl;
    const CCycleFigures f = CSampleGenerator::GenerateCylinder(cyl, c, 3, 100);
    EXPECT_TRUE(cyl.m_bHasFuel);
    // Nozzle opening is allowed 5 bar, injection pressure 3 %, and residual pressure 3 bar.
    EXPECT_NEAR(f.nPopn, c.dOpeningPressure, 5);
    EXPECT_NEAR(f.nPinj, c.dInjectionPressure, 0.03 * c.dInjectionPressure);
    EXPECT_NEAR(f.nPpmp, c.dResidualPressure, 3);
    EXPECT_EQ(f.nApmp, int(std::lround(c.dPumpRise * 10)));
    EXPECT_EQ(f.nAopn, int(std::lround(c.dNozzleOpening * 10)));
    // Residual pressure well before and well after the injection.
    EXPECT_NEAR(cyl.GetFuel(IndexOfAngle(-900, 2)), c.dResidualPressure, 3);
    EXPECT_NEAR(cyl.GetFuel(IndexOfAngle(900, 2)), c.dResidualPressure, 3);
    EXPECT_NEAR(f.nLinj, c.dInjectionDuration * 10, 30);

    c.bFuel = false;
    CSampleGenerator::GenerateCylinder(cyl, c, 3, 100);
    EXPECT_FALSE(cyl.m_bHasFuel);
    // Without fuel, every one of the 3601 fuel samples must be zero.
    EXPECT_TRUE(
        std::all_of(cyl.FuelData(), cyl.FuelData() + 3601, [](uint16_t v) { return v == 0; }));
}

TEST(SampleGenerator, EngineLayout) {
    CEngineOptions o;
    o.nCylinders = 12;
    o.nStrokes = 4;
    o.bVEngine = true;
    o.bFuel = false;
    CVavDoc doc;
    CSampleGenerator::GenerateDocument(doc, o);
    EXPECT_EQ(doc.m_nCylinders, 12);
    EXPECT_EQ(doc.m_nStrokes, 4);
    EXPECT_TRUE(doc.m_bVEngine);
    EXPECT_NE(doc.m_nVAngle, 0);
    // Firing order: each cylinder once, bank A (1...6) first, then bank B.
    std::set<int> seen;
    for (int k = 0; k < 12; ++k) {
        // Firing order entries are 1-based cylinder numbers, so the first six entries must be 1…6.
        const int cyl = doc.m_byFiringOrder[size_t(k)];
        EXPECT_EQ(cyl <= 6, k < 6) << k;
        seen.insert(cyl);
    }
    EXPECT_EQ(seen.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(doc.GetCylinder(i)->m_bHasPressure);
        EXPECT_FALSE(doc.GetCylinder(i)->m_bHasFuel);
    }
    // A medium-speed 4-stroke: the TDC peak sits near index 900, not 1800.
    const CCylinder& c = *doc.GetCylinder(0);
    const int peak =
        int(std::max_element(c.PressureData(), c.PressureData() + 3601) - c.PressureData());
    EXPECT_NEAR(peak, 900, 100); // within 20 degrees after TDC
    // RPM is stored in tenths, so 5000 means at least 500 rpm.
    EXPECT_GE(c.m_nRpm, 5000);
}

TEST(SampleGenerator, RejectsImpossibleEngines) {
    struct Case {
        int cylinders, strokes;
        bool v;
    };
    // The rejected cases are 0 and 21 cylinders, 3 strokes, and an odd cylinder count on a V
    // engine.
    for (Case k : {Case{0, 2, false}, Case{21, 2, false}, Case{6, 3, false}, Case{7, 4, true}}) {
        CEngineOptions o;
        o.nCylinders = k.cylinders;
        o.nStrokes = k.strokes;
        o.bVEngine = k.v;
        CVavDoc doc;
        EXPECT_THROW(CSampleGenerator::GenerateDocument(doc, o), std::invalid_argument)
            << k.cylinders << " " << k.strokes << " " << k.v;
    }
}

} // namespace
