#include "Cylinder.h"
#include "PackedPoint.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void FuelWith(CCylinder& c, const std::function<int(int)>& f) {
    for (int i = 0; i < CCylinder::kSamples; ++i)
        c.SetFuel(i, f(i));
    c.m_bHasFuel = 1;
}

// A plain injection early in the trace, where the pump-rise scan looks: base 20 bar, a steep
// pump rise from index 230 to 400 bar at 240, a dip as the nozzle opens, a slower climb to
// 900 bar at 304, holding to 400 and falling back to base by 460.
int Injection(int i) {
    if (i < 230)
        return 20;
    if (i < 240)
        return 20 + (i - 230) * 38;
    if (i < 244)
        return 400 - (i - 240) * 20;
    if (i < 304)
        return 320 + (i - 244) * 580 / 60;
    if (i < 400)
        return 900;
    if (i < 460)
        return 900 - (i - 400) * 880 / 60;
    return 20;
}

TEST(PumpRiseStart, Scans) {
    struct Case {
        const char* what;
        std::function<int(int)> f;
        int index;
    };
    const Case cases[] = {
        // Forward to the first sample >= 80 (50), back while > 35: 49, value 0.
        {"step at 50", [](int i) { return i >= 50 ? 100 : 0; }, 49},
        {"never 80 in the first 401", [](int i) { return i >= 401 ? 500 : 30; }, 200},
        {"walk back over the foot", Injection, 230},
        {"above 35 down to the start", [](int i) { return i >= 10 ? 100 : 50; }, 1},
    };
    for (const Case& k : cases) {
        CCylinder c;
        FuelWith(c, k.f);
        const uint32_t pt = c.PumpRiseStart();
        EXPECT_EQ(PointAngle(pt), k.index - 1800) << k.what;
        EXPECT_EQ(PointValue(pt), c.GetFuel(k.index)) << k.what;
    }
}

TEST(FuelInjection, ComputeOnAPlainInjection) {
    CCylinder c;
    FuelWith(c, Injection);
    c.ComputeFuel();
    EXPECT_EQ(c.m_nApmp, 230 - 1800);
    EXPECT_EQ(c.m_nPpmp, 20);
    // The steepest rise is the pump's; it has ended three samples after the dip begins.
    EXPECT_EQ(c.m_nAopn, 240 - 1800);
    EXPECT_EQ(c.m_nPopn, 400);
    EXPECT_EQ(c.m_nRpmp, 380); // (20 - 400) × 10 / (-10)
    EXPECT_EQ(c.m_nPinj, 900);
    EXPECT_EQ(c.m_nAinj, 304 - 1800);
    // The end search stops at the first sample not above 80 bar (456); before index 1800 there
    // is no walk back.
    EXPECT_EQ(c.m_nLinj, 456 - 240);
}

TEST(InjectionPressureRise, Table) {
    struct Case {
        int ppmp, apmp, popn, aopn, expected;
    };
    const Case cases[] = {
        {50, -1650, 250, -1630, 100}, // (-200 × 10) / (-20)
        {50, -1650, 250, -1650, 0},   // equal angles
        {50, -1650, 57, -1647, 23},   // -70 / -3 truncates toward zero
        {80, -1650, 50, -1640, -30},
    };
    for (const Case& k : cases) {
        CCylinder c;
        c.m_nPpmp = int16_t(k.ppmp);
        c.m_nApmp = int16_t(k.apmp);
        c.m_nPopn = int16_t(k.popn);
        c.m_nAopn = int16_t(k.aopn);
        EXPECT_EQ(c.InjectionPressureRise(), k.expected) << k.ppmp << " " << k.popn;
    }
}

TEST(NozzleOpening, NoRiseGivesTheBeginOfRise) {
    CCylinder c;
    FuelWith(c, [](int) { return 30; });
    c.m_nApmp = int16_t(200 - 1800);
    const uint32_t pt = c.NozzleOpening();
    EXPECT_EQ(PointAngle(pt), c.m_nApmp);
    EXPECT_EQ(PointValue(pt), 30);
    c.ComputeFuel();
    EXPECT_EQ(c.m_nAopn, c.m_nApmp);
    EXPECT_EQ(c.m_nRpmp, 0);
}

TEST(NozzleOpening, RiseUpToTheWindowEnd) {
    // Still rising at the end of the 200-sample window: j* runs to 200.
    CCylinder c;
    FuelWith(c, [](int i) { return i < 100 ? 0 : (i - 100) * 3; });
    c.m_nApmp = int16_t(100 - 1800);
    EXPECT_EQ(PointAngle(c.NozzleOpening()), 100 + 200 - 3 - 1800);
}

TEST(InjectionDuration, EndSearchAndWalkBack) {
    struct Case {
        const char* what;
        int aopn, ainj, pinj;
        std::function<int(int)> f;
        int expected;
    };
    const Case cases[] = {
        // End of injection at index 300 (from a(inj) -1600): 300 - (-1650) - 1800 = 150.
        {"end at 300", -1650, -1600, 90, [](int i) { return i < 300 ? 100 : 0; }, 150},
        // Above 80 bar up to 2200 and beyond: the end search stops at 2200, then walks back
        // while below two thirds of 600 (400), not before 1800.
        {"stops at 2200", -100, 50, 600,
         [](int i) { return i <= 2150 ? 500 : (i <= 2250 ? 300 : 0); }, 2150 - (-100) - 1800},
        {"walk stops at 1800", -100, 50, 600, [](int i) { return i < 1700 ? 0 : 100; },
         1800 - (-100) - 1800},
    };
    for (const Case& k : cases) {
        CCylinder c;
        FuelWith(c, k.f);
        c.m_nAopn = int16_t(k.aopn);
        c.m_nAinj = int16_t(k.ainj);
        c.m_nPinj = int16_t(k.pinj);
        EXPECT_EQ(c.InjectionDuration(), k.expected) << k.what;
    }
}

TEST(FuelInjection, ComputeAllRunsFuelOnlyWithAFuelTrace) {
    CCylinder c;
    FuelWith(c, Injection);
    c.m_bHasFuel = 0;
    c.m_nApmp = 77;
    c.ComputeAll(2, 2400, 2000, 500, 98);
    EXPECT_EQ(c.m_nApmp, 77);
    c.m_bHasFuel = 1;
    c.ComputeAll(2, 2400, 2000, 500, 98);
    EXPECT_EQ(c.m_nApmp, 230 - 1800);
}

} // namespace
