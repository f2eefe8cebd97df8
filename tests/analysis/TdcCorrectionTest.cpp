/*
 * Tests the TDC correction page and the automatic TDC search. LayoutTdcPage and SixCylinderPage
 * build a CTdcPageData. LinkedCorrection spreads the base cylinder's angle along the firing order,
 * and CheckTdcConsistency then judges the result. FillTdcPage and ApplyTdcPage move angles, order,
 * V angle and the modification time between a CVavDoc and the page, while ShiftDiagrams rotates
 * stored traces. FindTdc and AutomaticTdcAdjustment run on synthetic traces from BuildPressure.
 * One test changes TZ, LC_TIME and LOCPATH and puts them back before the end, so later tests see
 * the original environment.
 */
#include "TdcCorrection.h"
#include "DocEnvironment.h"
#include "PackedPoint.h"
#include "ScriptedUI.h"
#include "TempDir.h"
#include "TraceBuilder.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

// Scripted UI behind the document environment, so AutomaticTdcAdjustment's questions are answered
// from m_answers and its texts can be read back.
class CUiEnv : public CDocEnvironment {
public:
    CUserInterface* UI() const override { return &m_ui; }
    mutable CScriptedUI m_ui;
};

// German day and month names for LC_TIME, compiled into a temporary folder; false when this
// machine cannot make them (the check then runs in the C locale only).
bool UseGermanTimeNames(const std::string& strDir) {
    // localedef compiles the German locale into the temporary folder, with all output discarded.
    // system returns -1 only when no shell could run; a failing localedef is caught instead by the
    // setlocale below.
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 " + strDir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", strDir.c_str(), 1);
    // LOCPATH, set just above, makes setlocale look in the temporary folder first.
    if (!std::setlocale(LC_TIME, "de_DE.UTF-8"))
        return false;
    // tm_wday 2 is Tuesday, which %a prints as "Tue" in the C locale. Any other text shows that
    // German names are in effect.
    std::tm tm{};
    tm.tm_wday = 2;
    char buf[16];
    std::strftime(buf, sizeof buf, "%a", &tm);
    return std::string(buf) != "Tue";
}

// Two-stroke, linked, base cylinder 1, with only the base angle set; the other angles are left for
// LinkedCorrection to derive.
CTdcPageData SixCylinderPage(std::array<int, 6> order, float fBaseAngle) {
    CTdcPageData page;
    LayoutTdcPage(page, 6, false);
    page.m_nStrokes = 2;
    page.m_bLinked = 1;
    page.m_nBaseCylinder = 1;
    for (int i = 0; i < 6; ++i)
        page.m_anOrder[size_t(i)] = order[size_t(i)];
    page.m_afAngle[0] = fBaseAngle;
    return page;
}

// Two strokes give 360 / 6 = 60 degrees between firings along the order 1, 5, 3, 6, 2, 4. Cylinder
// 5 gets 10 + 60 = 70, cylinder 6 (fourth) gets 10 + 180 = 190 and cylinder 4 (last) gets 310.
TEST(LinkedCorrection, SixCylinderTwoStroke) {
    CTdcPageData page = SixCylinderPage({1, 5, 3, 6, 2, 4}, 10.0f);
    CScriptedUI ui;
    ASSERT_TRUE(LinkedCorrection(page, &ui));
    EXPECT_TRUE(ui.m_messages.empty());
    // Cylinders 1..6.
    const float expected[6] = {10.0f, 250.0f, 130.0f, 310.0f, 70.0f, 190.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(page.m_afAngle[size_t(i)], expected[i], 1e-4) << "cylinder " << i + 1;
    EXPECT_EQ(CheckTdcConsistency(page), 1);
}

// Counting forward from the base, cylinder 4 (two places after 6) gets 300 + 240 = 540, wrapped to
// 180.
TEST(LinkedCorrection, BaseInTheMiddleWrapsAndFourStroke) {
    CTdcPageData page = SixCylinderPage({1, 5, 3, 6, 2, 4}, 0.0f);
    page.m_nStrokes = 4; // 120 degrees between firings
    page.m_nBaseCylinder = 6;
    page.m_afAngle[5] = 300.0f;
    ASSERT_TRUE(LinkedCorrection(page, nullptr));
    // Cylinder 6 fires 4th (d = 3): cylinder 2 (5th) = 300 + 120 = 420 -> 60.
    EXPECT_NEAR(page.m_afAngle[5], 300.0f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[1], 60.0f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[3], 180.0f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[0], 300.0f + 120 * 3 - 360, 1e-4); // 3 places later (wrapped)
}

// Twelve cylinders as a V put bank B in slots 10 to 15, labelled B1 to B6. Each bank-B angle is
// its bank-A partner plus the V angle: slot 10 is 10 + 355 = 365, which wraps to 5, and slot 14 is
// 70 + 355 = 425, which wraps to 65.
TEST(LinkedCorrection, VEngineBankBFollowsTheVAngle) {
    CTdcPageData page;
    LayoutTdcPage(page, 12, true);
    EXPECT_EQ(page.m_astrLabel[0], "Cyl.A1");
    EXPECT_EQ(page.m_astrLabel[15], "Cyl.B6");
    page.m_nStrokes = 2;
    page.m_bLinked = 1;
    const int order[6] = {1, 5, 3, 6, 2, 4};
    for (int i = 0; i < 6; ++i)
        page.m_anOrder[size_t(i)] = order[i];
    page.m_afAngle[0] = 10.0f;
    page.m_fVAngle = 355.0f; // bank B angles wrap past 360
    ASSERT_TRUE(LinkedCorrection(page, nullptr));
    EXPECT_NEAR(page.m_afAngle[4], 70.0f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[10], 5.0f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[14], 65.0f, 1e-4);
    EXPECT_EQ(CheckTdcConsistency(page), 1);
}

// Bank B is checked against bank A's first firing cylinder plus the V angle, so a V angle far
// from a full turn must not count twice.
TEST(TdcConsistency, VEngineBankBFromBankA) {
    struct Case {
        int nCylinders;
        unsigned nStrokes;
        float fVAngle;
    };
    const Case cases[] = {{12, 2, 45.0f},  {12, 4, 45.0f}, {12, 2, 60.0f},
                          {12, 2, -30.0f}, {8, 4, 90.0f},  {16, 2, 170.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.nCylinders << " cylinders, " << k.nStrokes
                                        << " strokes, V " << k.fVAngle);
        CTdcPageData page;
        LayoutTdcPage(page, k.nCylinders, true);
        page.m_nStrokes = k.nStrokes;
        page.m_bLinked = 1;
        const int count = k.nCylinders / 2;
        // For six cylinders per bank, (count + 1) / 2 = 3 gives 1, 3, 5, 2, 4, 6; for four it
        // gives 1, 3, 2, 4.
        for (int i = 0; i < count; ++i) // 1, 3, 5, ..., 2, 4, ...
            page.m_anOrder[size_t(i)] =
                i < (count + 1) / 2 ? 2 * i + 1 : 2 * (i - (count + 1) / 2) + 2;
        page.m_afAngle[0] = 12.0f;
        page.m_fVAngle = k.fVAngle;
        ASSERT_TRUE(LinkedCorrection(page, nullptr));
        EXPECT_EQ(CheckTdcConsistency(page), 1) << "straight after Refresh";
        // One bank-B cylinder 15 degrees off.
        page.m_afAngle[size_t(10 + page.m_anOrder[2] - 1)] += 15.0f;
        EXPECT_EQ(CheckTdcConsistency(page), 0);
    }
}

// Each case breaks one input. LinkedCorrection must then return false, show exactly one warning
// and leave every angle as it was.
TEST(LinkedCorrection, IncompleteInputShowsTheWarning) {
    struct Case {
        const char* what;
        std::array<int, 6> order;
        int base;
        int linked;
    };
    const Case cases[] = {
        {"repeated cylinder", {1, 5, 5, 6, 2, 4}, 1, 1},
        {"cylinder beyond the count", {1, 5, 3, 7, 2, 4}, 1, 1},
        {"missing entry", {1, 5, 3, 0, 2, 4}, 1, 1},
        {"base beyond the count", {1, 5, 3, 6, 2, 4}, 7, 1},
        {"link not checked", {1, 5, 3, 6, 2, 4}, 1, 0},
    };
    for (const Case& k : cases) {
        CTdcPageData page = SixCylinderPage(k.order, 10.0f);
        page.m_nBaseCylinder = k.base;
        page.m_bLinked = k.linked;
        // A marker angle on cylinder 4 that a successful correction would overwrite, so an
        // unchanged array proves nothing was written.
        page.m_afAngle[3] = 42.0f;
        const CTdcPageData before = page;
        CScriptedUI ui;
        EXPECT_FALSE(LinkedCorrection(page, &ui)) << k.what;
        EXPECT_EQ(page.m_afAngle, before.m_afAngle) << k.what;
        ASSERT_EQ(ui.Texts().size(), 1u) << k.what;
        EXPECT_EQ(ui.Texts()[0],
                  "WARNING: Missing order of ignition or Linked Correction option not selected !");
    }
}

TEST(AddCorrection, WrapsIntoTheCircle) {
    struct Case {
        float angle, correction, expected;
    };
    // The correction is added and the sum wrapped into 0 to 360: 10 - 15 = -5 becomes 355, 350 +
    // 20 = 370 becomes 10, and 0 - 180 becomes 180.
    for (Case k : {Case{10.0f, -15.0f, 355.0f}, Case{350.0f, 20.0f, 10.0f},
                   Case{0.0f, -180.0f, 180.0f}, Case{123.4f, 0.0f, 123.4f}}) {
        CTdcPageData page;
        LayoutTdcPage(page, 4, false);
        page.m_afAngle[2] = k.angle;
        page.m_fCorrection = k.correction;
        AddCorrection(page);
        EXPECT_NEAR(page.m_afAngle[2], k.expected, 1e-3) << k.angle << " " << k.correction;
    }
}

// The accepted deviation lies between 9.5 and 11.5 degrees. An order that repeats a cylinder fails
// the check even without running LinkedCorrection.
TEST(TdcConsistency, ToleranceAndInvalidOrder) {
    CTdcPageData page = SixCylinderPage({1, 5, 3, 6, 2, 4}, 10.0f);
    ASSERT_TRUE(LinkedCorrection(page, nullptr));
    page.m_afAngle[1] += 9.5f; // cylinder 2 off by 9.5 degrees: still consistent
    EXPECT_EQ(CheckTdcConsistency(page), 1);
    page.m_afAngle[1] += 2.0f; // 11.5: not
    EXPECT_EQ(CheckTdcConsistency(page), 0);
    CTdcPageData bad = SixCylinderPage({1, 5, 5, 6, 2, 4}, 10.0f);
    EXPECT_EQ(CheckTdcConsistency(bad), 0);
}

TEST(TdcPage, FillAndLayout) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.SetCylinderCount(8);
    doc.m_bVEngine = 1;
    doc.m_nVAngle = 1800; // shown as stored, not folded into 0.0
    // Corrections are stored in tenths: cylinder 2 holds 105, which the page shows as 10.5, and
    // cylinder 5 holds 405.
    for (int i = 0; i < 8; ++i) {
        doc.GetCylinder(i)->m_nTdcCorrection = uint16_t(100 * i + 5);
        doc.m_byFiringOrder[size_t(i)] = uint8_t(i % 4 + 1);
    }
    CTdcPageData page;
    FillTdcPage(doc, page);
    EXPECT_NEAR(page.m_afAngle[1], 10.5f, 1e-4);
    EXPECT_NEAR(page.m_afAngle[10], 40.5f, 1e-4); // bank B starts with cylinder 5
    EXPECT_EQ(page.m_anOrder[11], 2);
    // With eight cylinders as a V, bank A has four slots, so slot 4 stays empty.
    EXPECT_EQ(page.m_afAngle[4], 0.0f);
    EXPECT_NEAR(page.m_fVAngle, 180.0f, 1e-4);
    // With no modification time stored, the page shows this fixed text.
    EXPECT_EQ(page.m_strModified, "Initial Adjust");

    // TZ is forced to UTC so the expected text does not depend on the machine's zone. German
    // LC_TIME, when it can be built, checks that the text keeps the C library's English names.
    doc.m_DeviceInfo.SetTdcModified(1700000000);
    FillTdcPage(doc, page);
    // The C library's English text whatever the locale's names of days and months.
    const char* pszTz = std::getenv("TZ");
    const std::string tz = pszTz ? pszTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const char* pszOld = std::setlocale(LC_TIME, nullptr);
    // setlocale can return null; "C" is then used when restoring.
    const std::string oldLocale = pszOld ? pszOld : "C";
    CTempDir localeDir;
    const bool bGerman = UseGermanTimeNames(localeDir.Path());
    FillTdcPage(doc, page);
    EXPECT_EQ(page.m_strModified, "Tue Nov 14 22:13:20 2023") << (bGerman ? "German" : "C");
    std::setlocale(LC_TIME, oldLocale.c_str());
    ::unsetenv("LOCPATH");
    if (pszTz)
        ::setenv("TZ", tz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    // Relaying for six inline cylinders still labels twenty slots. It clears angles beyond the
    // sixth cylinder and keeps those within.
    LayoutTdcPage(page, 6, false);
    EXPECT_EQ(page.m_astrLabel[19], "Cyl.20");
    EXPECT_EQ(page.m_afAngle[10], 0.0f); // beyond the 6 cylinders
    EXPECT_NEAR(page.m_afAngle[1], 10.5f, 1e-4);
}

TEST(TdcPage, ApplyEmptiesCylindersWhoseAngleChanged) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.SetCylinderCount(4);
    for (int i = 0; i < 4; ++i) {
        CCylinder& c = *doc.GetCylinder(i);
        c.m_nTdcCorrection = 120;
        c.m_bHasPressure = 1;
        c.SetPressure(1800, 900);
        c.m_nPmax = 900;
    }
    CTdcPageData page;
    FillTdcPage(doc, page);
    // Only cylinder 3 changes, from 120 to 125 tenths, so only its trace and m_nPmax are emptied.
    // The V angle of -22.25 degrees is -222.5 tenths, which rounds to -223.
    page.m_afAngle[2] = 12.5f;
    page.m_anOrder = {1, 3, 4, 2};
    page.m_fVAngle = -22.25f;
    page.m_bLinked = 1;
    EXPECT_TRUE(ApplyTdcPage(doc, page, 1234567));

    const CCylinder& changed = *doc.GetCylinder(2);
    EXPECT_EQ(changed.m_nTdcCorrection, 125);
    EXPECT_EQ(changed.m_bHasPressure, 0);
    EXPECT_EQ(changed.GetPressure(1800), 0);
    EXPECT_EQ(changed.m_nPmax, 0);
    const CCylinder& kept = *doc.GetCylinder(1);
    EXPECT_EQ(kept.m_nTdcCorrection, 120);
    EXPECT_EQ(kept.m_nPmax, 900);
    EXPECT_EQ(kept.GetPressure(1800), 900);
    EXPECT_EQ(doc.m_byFiringOrder[3], 2);
    EXPECT_EQ(doc.m_nVAngle, -223); // half away from zero
    EXPECT_EQ(doc.m_bLinkedCorrection, 1);
    EXPECT_EQ(doc.m_DeviceInfo.GetTdcModified(), 1234567u);

    // Nothing changed: nobody is emptied, the date still moves.
    FillTdcPage(doc, page);
    // Refilled from the document, the page matches again, so nothing is emptied and the call
    // returns false. The time is written even so.
    EXPECT_FALSE(ApplyTdcPage(doc, page, 7654321));
    EXPECT_EQ(doc.GetCylinder(1)->m_nPmax, 900);
    EXPECT_EQ(doc.m_DeviceInfo.GetTdcModified(), 7654321u);
}

TEST(DiagramShift, RotatesAndMovesTheTdcAngle) {
    struct Case {
        int strokes;
        float angle;
        int samples;
        int tdcFrom, tdcTo;
    };
    // The angle becomes samples, 10 per degree at two strokes and 5 at four, truncated toward zero
    // (-0.5 at four strokes is -2.5, giving -2). The TDC angle moves by samples × strokes / 2
    // tenths, wrapped into 0 to 3600: 5 + 3599 = 3604 becomes 4, and 0 - 4 becomes 3596.
    const Case cases[] = {
        {2, 1.0f, 10, 100, 110}, {4, 1.0f, 5, 100, 110},  {2, -0.5f, -5, 0, 3595},
        {4, -0.5f, -2, 0, 3596}, {2, 359.9f, 3599, 5, 4}, {2, -359.9f, -3599, 5, 6},
    };
    for (const Case& k : cases) {
        CVavDoc doc;
        doc.FillNewDefaults();
        doc.m_nStrokes = uint16_t(k.strokes);
        doc.SetCylinderCount(3);
        for (int i = 0; i < 3; ++i) {
            CCylinder& c = *doc.GetCylinder(i);
            c.m_bHasPressure = 1;
            for (int j = 0; j < CCylinder::kSamples; ++j)
                c.SetPressure(j, j);
            c.m_nTdcCorrection = uint16_t(k.tdcFrom);
        }
        // With true only the cylinder at index 1 is shifted; cylinder 0 keeps its angle and trace.
        // With false, below, every cylinder is shifted.
        ASSERT_TRUE(ShiftDiagrams(doc, k.angle, true, 1));
        const CCylinder& c = *doc.GetCylinder(1);
        EXPECT_EQ(c.GetPressure(0), (k.samples + 3600) % 3600) << k.angle;
        EXPECT_EQ(c.m_nTdcCorrection, k.tdcTo) << k.angle;
        EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, k.tdcFrom);
        EXPECT_EQ(doc.GetCylinder(0)->GetPressure(0), 0);
        EXPECT_EQ(doc.m_bTdcShifted, 1);
        EXPECT_TRUE(doc.IsModified());

        ASSERT_TRUE(ShiftDiagrams(doc, k.angle, false, 1));
        EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, k.tdcTo);
        EXPECT_EQ(doc.GetCylinder(2)->GetPressure(0), (k.samples + 3600) % 3600);
    }
}

TEST(DiagramShift, MoreThanAFullTurnIsRefused) {
    CVavDoc doc;
    doc.FillNewDefaults();
    doc.GetCylinder(0)->m_nTdcCorrection = 50;
    // 400 degrees is more than a full turn, so the call is refused: no angle changes and the
    // document stays unmodified.
    EXPECT_FALSE(ShiftDiagrams(doc, 400.0f, false, 0));
    EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, 50);
    EXPECT_FALSE(doc.IsModified());
}

// Late combustion (from +2 degrees) leaves a compression peak the derivative scan can find.
CTraceSpec LateIgnition(int strokes, int offset) {
    CTraceSpec s;
    s.nStrokes = strokes;
    s.dCombStart = 2.0;
    s.dRatio = 0.9;
    s.dCombDuration = 40;
    s.nOffset = offset;
    return s;
}

TEST(FindTdc, RecoversAKnownOffset) {
    for (int strokes : {2, 4})
        for (int offsetTenths = -30; offsetTenths <= 30; offsetTenths += 5) {
            // The offset in tenths becomes samples: one per tenth at two strokes and one per two
            // tenths at four, so -30 tenths is -15 samples.
            const int samples = offsetTenths * 2 / strokes;
            CCylinder c;
            BuildPressure(c, LateIgnition(strokes, samples));
            c.m_nTdcCorrection = 1000;
            const int e = FindTdc(c, strokes, false);
            // e is in tenths; -2e / strokes turns it back into samples, which undoes the built-in
            // offset.
            c.Rotate(-2 * e / strokes);
            const int corrected = (c.m_nTdcCorrection - e + 3600) % 3600;
            // A feature late by k samples needs the angle raised by k samples' worth.
            EXPECT_EQ(corrected - 1000, samples * strokes / 2)
                << strokes << " strokes, offset " << offsetTenths;
            // And the trace's compression TDC is back at the TDC index.
            CCylinder clean;
            BuildPressure(clean, LateIgnition(strokes, 0));
            // Compression TDC sits at index 3600 / strokes: 1800 at two strokes, 900 at four.
            EXPECT_NEAR(c.GetPressure(3600 / strokes), clean.GetPressure(3600 / strokes), 1);
        }
}

TEST(FindTdc, ForcedFitStaysClose) {
    for (int strokes : {2, 4}) {
        CCylinder c;
        BuildPressure(c, LateIgnition(strokes, 10 * 2 / strokes));
        const int before = c.m_nTdcCorrection;
        // Forced fit on a trace late by 10 tenths; the corrected angle may miss by up to 4 tenths.
        const int e = FindTdc(c, strokes, true);
        const int corrected = (c.m_nTdcCorrection - e + 3600) % 3600;
        EXPECT_NEAR(corrected - before, 10, 4) << strokes;
    }
}

TEST(AutoTdc, AdjustsRecomputesAndSkipsEmptyCylinders) {
    CUiEnv env;
    CVavDoc doc(&env);
    doc.FillNewDefaults();
    doc.SetCylinderCount(3);
    doc.m_nStrokes = 2;
    doc.m_nBore = 500;
    doc.m_nStroke = 2000;
    doc.m_nRodLength = 2400;
    for (int i = 0; i < 2; ++i) {
        CCylinder& c = *doc.GetCylinder(i);
        // At two strokes one sample is one tenth, so offsets of 15 and -20 should move the
        // corrections from 500 to 515 and 480.
        BuildPressure(c, LateIgnition(2, i == 0 ? 15 : -20));
        c.m_nTdcCorrection = 500;
        c.m_nRpm = 1000;
    }
    CCylinder& empty = *doc.GetCylinder(2);
    empty.m_nTdcCorrection = 777;

    // "No" to the first question: nothing happens.
    env.m_ui.m_answers = {MbResult::No};
    // The first question is answered No, so the call returns false and nothing is touched.
    EXPECT_FALSE(AutomaticTdcAdjustment(doc));
    EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, 500);
    EXPECT_FALSE(doc.IsModified());

    env.m_ui.m_answers = {MbResult::Yes, MbResult::No};
    EXPECT_TRUE(AutomaticTdcAdjustment(doc));
    const auto texts = env.m_ui.Texts();
    // Three texts across both runs: the first run's question, then the second run's confirmation
    // and the forcing question.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(
        texts[1],
        "The original TDC correction angles will be changed.\nDo you realy want to continue ?");
    EXPECT_EQ(texts[2], "In case the ignition point is less one degree after TDC. Force using R2 "
                        "extrapolation algorithm?");
    EXPECT_EQ(doc.GetCylinder(0)->m_nTdcCorrection, 515);
    EXPECT_EQ(doc.GetCylinder(1)->m_nTdcCorrection, 480);
    EXPECT_EQ(empty.m_nTdcCorrection, 777);
    // The adjusted cylinders are recomputed with the document's geometry. The cylinder without a
    // trace keeps its angle and its zero m_nPmax.
    EXPECT_GT(doc.GetCylinder(0)->m_fPind, 1.0f);
    EXPECT_GT(doc.GetCylinder(1)->m_nPmax, 900);
    EXPECT_EQ(empty.m_nPmax, 0);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
