/*
 * Tests how a cylinder's pressure trace is conditioned: one-sample spike removal, the five-tap
 * smoothing filter with its weight check and pass limit, the smoothing command that reports
 * through the document's user interface, and rotation of the traces by whole samples. Each test
 * fills a CCylinder by hand, runs one method and checks single samples or the whole trace.
 * Pressure takes a copy of the trace, so a test can show that a refused or empty call left every
 * sample as it was.
 */
#include "DiagramCommands.h"
#include "DocEnvironment.h"
#include "ScriptedUI.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <climits>

#include <vector>

namespace {

using R = CCylinder::ESmoothResult;

// Copies all kSamples values, so two traces can be compared as a whole with one EXPECT_EQ.
std::vector<int> Pressure(const CCylinder& c) {
    return std::vector<int>(c.PressureData(), c.PressureData() + CCylinder::kSamples);
}

// Also marks the pressure trace as present, which Rotate checks before it moves a trace.
void Fill(CCylinder& c, int v) {
    for (int i = 0; i < CCylinder::kSamples; ++i)
        c.SetPressure(i, v);
    c.m_bHasPressure = 1;
}

TEST(RemoveSpikes, OneSampleDipsAndPeaks) {
    struct Case {
        int L, M, R;
        int expected;
        int count;
    };
    // Each case is left level, middle sample, right level and the expected middle after removal.
    // The 92 and 108 cases and the final step case show that a sample counts as a spike only when
    // it is more than 8 away from both neighbours. It is then replaced by the neighbours' mean,
    // truncated.
    const Case cases[] = {
        {100, 50, 100, 100, 1},  // dip
        {100, 92, 100, 92, 0},   // a difference of exactly 8 is not a spike
        {100, 91, 100, 100, 1},  // 9 is
        {100, 150, 100, 100, 1}, // peak
        {100, 108, 100, 108, 0},    {100, 50, 95, 97, 1}, // (100 + 95) / 2 = 97
        {-100, -50, -101, -100, 1}, // negative samples: (-201) / 2 truncates toward zero
        {100, 50, 120, 110, 1},     {100, 50, 55, 50, 0}, // a step, not a spike
    };
    for (const Case& k : cases) {
        CCylinder c;
        Fill(c, k.L);
        c.SetPressure(1001, k.M);
        // Samples 1002 to 3600 and sample 0 take the right level. The wrap from 3600 to 0 then
        // joins equal values, so sample 1001 is the only place a spike can appear.
        for (int i = 1002; i <= 3600; ++i)
            c.SetPressure(i, k.R);
        c.SetPressure(0, k.R); // keep the wrap-around quiet
        const int n = c.RemoveSpikes();
        // Samples are read back as int16_t, so the negative case compares signed values.
        EXPECT_EQ(int16_t(c.GetPressure(1001)), k.expected) << k.L << " " << k.M << " " << k.R;
        EXPECT_EQ(n, k.count) << k.L << " " << k.M << " " << k.R;
    }
}

TEST(RemoveSpikes, RunsInPlaceAndWrapsAtTheEnd) {
    CCylinder c;
    Fill(c, 100);
    // 100, 40, 60, 100: the dip at 500 becomes (100 + 60) / 2 = 80; sample 501 then sees the
    // corrected 80 on its left and is a dip too: (80 + 100) / 2 = 90. Against the original
    // left neighbour 40 it would not be.
    c.SetPressure(500, 40);
    c.SetPressure(501, 60);
    // Sample 3600's right neighbour is sample 0.
    c.SetPressure(3600, 300);
    // The three corrections are samples 500 and 501 and the wrapped sample 3600.
    EXPECT_EQ(c.RemoveSpikes(), 3);
    EXPECT_EQ(c.GetPressure(500), 80);
    EXPECT_EQ(c.GetPressure(501), 90);
    EXPECT_EQ(c.GetPressure(3600), 100);
    // Spike removal is not counted as a smoothing pass.
    EXPECT_EQ(c.m_nSmoothCount, 0);
}

TEST(Smooth, WeightValidation) {
    struct Case {
        int c[5];
        bool valid;
    };
    // The cases show which weights pass. They must mirror around the centre and must not grow away
    // from it. Their sum must not be zero and must be at most 20, with 20 and 21 marking that
    // bound.
    const Case cases[] = {
        {{1, 2, 3, 2, 1}, true},
        {{1, 2, 3, 1, 2}, false},
        {{5, 5, 5, 5, 5}, false},
        {{4, 4, 4, 4, 4}, true},
        {{0, 0, 0, 0, 0}, false},
        {{0, 0, 1, 0, 0}, true},
        {{2, 1, 3, 1, 2}, false},
        {{1, 3, 2, 3, 1}, false},
        {{0, 0, 20, 0, 0}, true},
        {{0, 0, 21, 0, 0}, false},
        // Weights at the int limits: the sum is taken without overflow.
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, true}, // a negative sum is allowed
        {{INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MIN}, true},
    };
    for (const Case& k : cases) {
        CCylinder::CFilterSettings s;
        std::copy(k.c, k.c + 5, s.anCoefficient);
        EXPECT_EQ(s.WeightsValid(), k.valid) << k.c[0] << k.c[1] << k.c[2] << k.c[3] << k.c[4];
    }
}

// Weights the check lets through may be huge: smoothing with them stays defined (the sanitizer
// build stops on an overflow) and writes a value for every sample.
TEST(Smooth, ExtremeValidWeightsStayDefined) {
    CCylinder c;
    // The samples i·37 mod 65536 cover the 16-bit range, so many of them have bit 15 set.
    for (int i = 0; i <= 3600; ++i)
        c.SetPressure(i, uint16_t(i * 37 % 65536));
    CCylinder::CFilterSettings s;
    const int w[5] = {INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MIN};
    std::copy(w, w + 5, s.anCoefficient);
    EXPECT_EQ(c.Smooth(1, s), CCylinder::ESmoothResult::kSmoothed);
}

TEST(Smooth, TapsAreTwoBackSmoothedOneBackOriginal) {
    CCylinder c;
    Fill(c, 0);
    c.SetPressure(100, 900);
    CCylinder::CFilterSettings s; // five weights of 1, one light pass
    EXPECT_EQ(c.Smooth(1, s), R::kSmoothed);
    // Worked by hand from the pass's running values.
    const int expected[] = {0, 180, 180, 216, 216, 43, 43, 9, 9, 2, 2, 0};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(c.GetPressure(97 + k), expected[k]) << "index " << 97 + k;
    EXPECT_EQ(c.m_nSmoothCount, 1);
}

TEST(Smooth, ConstantTraceStaysConstant) {
    for (int weights : {1, 2, 4}) {
        CCylinder c;
        Fill(c, 1234);
        CCylinder::CFilterSettings s;
        for (int& w : s.anCoefficient)
            w = weights;
        // Type 3 runs the default heavy pass count, which is three as the count shows. Equal
        // weights return any constant unchanged, up to the sum of 20 given by five weights of 4.
        EXPECT_EQ(c.Smooth(3, s), R::kSmoothed);
        for (int i = 0; i < CCylinder::kSamples; ++i)
            ASSERT_EQ(c.GetPressure(i), 1234) << i;
        EXPECT_EQ(c.m_nSmoothCount, 3);
    }
}

TEST(Smooth, NegativeSampleIsZeroedBeforeSmoothing) {
    CCylinder c;
    Fill(c, 0);
    c.SetPressure(2000, 40000); // bit 15 set
    CCylinder::CFilterSettings s;
    s.anCoefficient[0] = s.anCoefficient[1] = s.anCoefficient[3] = s.anCoefficient[4] = 0;
    s.anCoefficient[2] = 1; // identity filter
    c.Smooth(1, s);
    // An identity filter would copy 40000 back, so the 0 shows the sample was cleared before the
    // pass.
    EXPECT_EQ(c.GetPressure(2000), 0);
}

TEST(Smooth, RoundsHalfUp) {
    CCylinder c;
    Fill(c, 0);
    c.SetPressure(1000, 3); // 3 * 3 / 18 = 0.5 -> 1 at the centre tap, 3 * 1/18 -> 0
    CCylinder::CFilterSettings s;
    const int w[5] = {1, 2, 3, 2, 1};
    std::copy(w, w + 5, s.anCoefficient);
    s.anCoefficient[2] = 3;
    // S = 9: centre 3*3/9 = 1.0; the tap two ahead 3*1/9 = 0.33 -> 0.
    c.Smooth(1, s);
    EXPECT_EQ(c.GetPressure(1000), 1);
    EXPECT_EQ(c.GetPressure(998), 0);
}

// Routes the document's messages into a scripted user interface, whose Texts() lists what was
// shown. It is mutable because UI() is const.
class CUiEnv : public CDocEnvironment {
public:
    CUserInterface* UI() const override { return &m_ui; }
    mutable CScriptedUI m_ui;
};

TEST(SmoothDiagram, MessagesGoThroughTheUserInterface) {
    CUiEnv env;
    CVavDoc doc(&env);
    doc.FillNewDefaults();
    CCylinder& c = *doc.GetCylinder(2);
    Fill(c, 0);
    c.SetPressure(1800, 1000);

    CCylinder::CFilterSettings bad;
    const int w[5] = {1, 2, 3, 1, 2};
    std::copy(w, w + 5, bad.anCoefficient);
    const auto before = Pressure(c);
    // Weights that fail the check leave the trace, the pass count and the modified flag untouched,
    // and show exactly one message.
    EXPECT_EQ(SmoothDiagram(doc, 2, 1, bad), R::kInvalidParameters);
    EXPECT_EQ(Pressure(c), before);
    EXPECT_EQ(c.m_nSmoothCount, 0);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(env.m_ui.Texts().size(), 1u);
    EXPECT_EQ(env.m_ui.Texts()[0], "Invalid Filter Parameters");

    // Light = 1 pass, MaxNumber 10: ten commands smooth, the eleventh only tells.
    CCylinder::CFilterSettings good;
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(SmoothDiagram(doc, 2, 1, good), R::kSmoothed);
    EXPECT_EQ(c.m_nSmoothCount, 10);
    EXPECT_TRUE(doc.IsModified());
    const auto after10 = Pressure(c);
    // Once the count reaches the maximum, the command changes nothing and only shows the message.
    EXPECT_EQ(SmoothDiagram(doc, 2, 1, good), R::kLimitReached);
    EXPECT_EQ(Pressure(c), after10);
    ASSERT_EQ(env.m_ui.Texts().size(), 2u);
    EXPECT_EQ(env.m_ui.Texts()[1], "Diagram has been smoothed.");
}

TEST(Smooth, LimitStopsInsideACommandAndAtHundred) {
    CCylinder c;
    Fill(c, 10);
    CCylinder::CFilterSettings s;
    s.nHeavy = 3;
    // A maximum above 100 does not lift the cap. Starting from 98, only two of the three heavy
    // passes run.
    s.nMaxNumber = 200;
    c.m_nSmoothCount = 98;
    EXPECT_EQ(c.Smooth(3, s), R::kLimitReached); // two passes allowed, then 100 is the cap
    EXPECT_EQ(c.m_nSmoothCount, 100);
}

TEST(Smooth, UnknownTypeOrNoPassesDoesNothing) {
    CCylinder c;
    Fill(c, 0);
    c.SetPressure(5, 500);
    CCylinder::CFilterSettings s;
    s.nMedium = 0;
    const auto before = Pressure(c);
    // Types 0 and 4 lie outside light, medium and heavy, and type 2 has zero passes here.
    EXPECT_EQ(c.Smooth(0, s), R::kNothing);
    EXPECT_EQ(c.Smooth(4, s), R::kNothing);
    EXPECT_EQ(c.Smooth(2, s), R::kNothing);
    EXPECT_EQ(Pressure(c), before);
    EXPECT_EQ(c.m_nSmoothCount, 0);
}

TEST(Rotate, MovesFeaturesEarlierAndWraps) {
    CCylinder c;
    for (int i = 0; i < CCylinder::kSamples; ++i) {
        c.SetPressure(i, i);
        c.SetFuel(i, i + 10000);
    }
    c.m_bHasPressure = 1;
    c.m_bHasFuel = 1;
    CCylinder r = c;
    r.Rotate(10);
    EXPECT_EQ(r.GetPressure(0), 10);
    EXPECT_EQ(r.GetPressure(3590), 3600);
    // Samples 0 and 3600 are one angle, so after the shift both hold 10.
    EXPECT_EQ(r.GetPressure(3591), 1); // old[0] is the same angle as old[3600]
    EXPECT_EQ(r.GetPressure(3600), 10);
    EXPECT_EQ(r.GetFuel(0), 10010);

    CCylinder neg = c;
    neg.Rotate(-10);
    CCylinder pos = c;
    pos.Rotate(3590);
    // A negative shift equals the positive shift that completes 3600 samples.
    EXPECT_EQ(Pressure(neg), Pressure(pos));

    // A shift of 0 and shifts beyond ±3600 leave the traces as they were.
    for (int n : {0, 3601, -3601, 100000}) {
        CCylinder same = c;
        same.Rotate(n);
        EXPECT_EQ(Pressure(same), Pressure(c)) << n;
    }
    CCylinder full = c;
    // A full turn of 3600 is not a no-op: sample 0 takes the value of old sample 3600.
    full.Rotate(3600);
    EXPECT_EQ(full.GetPressure(0), 3600);
    EXPECT_EQ(full.GetPressure(1), 1);
    EXPECT_EQ(full.GetPressure(3600), 3600);
}

TEST(Rotate, OnlyPresentTraces) {
    CCylinder c;
    for (int i = 0; i < CCylinder::kSamples; ++i) {
        c.SetPressure(i, i);
        c.SetFuel(i, i);
    }
    c.m_bHasPressure = 0;
    c.m_bHasFuel = 1;
    // Only a trace whose present flag is set moves, so the pressure trace stays put while the fuel
    // trace shifts.
    c.Rotate(5);
    EXPECT_EQ(c.GetPressure(0), 0);
    EXPECT_EQ(c.GetFuel(0), 5);
}

} // namespace
