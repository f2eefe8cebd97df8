// TDC page rules, diagram shift and automatic TDC adjustment.
#include "TdcCorrection.h"

#include "AnalysisUtil.h"
#include "CalibrationData.h"
#include "Cylinder.h"
#include "DocEnvironment.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <vector>

using analysis::NormStrokes;
using analysis::P;
using analysis::S;

namespace {

// Modulo that stays in 0..m-1 for negative values too.
int Mod(int v, int m) {
    // Example: Mod(-5, 3600) is 3595, where -5 % 3600 alone gives -5.
    return ((v % m) + m) % m;
}

// trunc(x·10 + extra + 0.5), modulo 3600, back to degrees: the page's rounding to tenths.
float RoundAngle(float fDegrees, int nExtra) {
    // nExtra = 3600 keeps the sum positive, so trunc rounds the same way on both sides of zero.
    // Example -12.375: without it -123.75 + 0.5 truncates to -123, giving 347.7; with it 3476.25
    // gives 3476, giving 347.6.
    const int t = int(std::trunc(double(fDegrees * 10.0f) + nExtra + 0.5));
    return float(Mod(t, 3600)) * 0.1f;
}

} // namespace

// A zero stamp means the angles were never adjusted.
std::string TdcModifiedText(uint32_t tModified) {
    if (tModified == 0)
        return "Initial Adjust";
    // The C library's fixed English text: the locale's day and month names are not wanted here.
    std::string s = StandardDateText(tModified);
    // An empty date text falls back to the same label as a zero stamp.
    return s.empty() ? "Initial Adjust" : s;
}

// Fills the page in its own slot layout. A V engine puts bank A in slots 0..9 and bank B in
// 10..19, where bank B's records start at n/2; example: in a 12-cylinder V, slot 10 takes record
// 6. An in-line engine uses slots 0..n-1. Unused slots stay 0.
void FillTdcPage(const CVavDoc& doc, CTdcPageData& page) {
    const int n = doc.m_nCylinders;
    page.m_afAngle.fill(0.0f);
    page.m_anOrder.fill(0);
    // Stored tenths shown as degrees; a record missing from the document shows 0 while its firing
    // order still comes from the document.
    auto angleOf = [&](int i) -> float {
        if (i >= doc.CylinderRecords())
            return 0.0f;
        return float(doc.GetCylinder(i)->m_nTdcCorrection) * 0.1f;
    };
    if (doc.m_bVEngine) {
        for (int i = 0; i < 10 && i < n / 2; ++i) {
            page.m_afAngle[size_t(i)] = angleOf(i);
            page.m_afAngle[size_t(10 + i)] = angleOf(i + n / 2);
            page.m_anOrder[size_t(i)] = doc.m_byFiringOrder[size_t(i)];
            page.m_anOrder[size_t(10 + i)] = doc.m_byFiringOrder[size_t(i + n / 2)];
        }
    } else {
        for (int i = 0; i < n && i < 20; ++i) {
            page.m_afAngle[size_t(i)] = angleOf(i);
            page.m_anOrder[size_t(i)] = doc.m_byFiringOrder[size_t(i)];
        }
    }
    // Shown as stored: folding it into a half turn would turn 180.0 into 0.0 and write that
    // back on OK although nobody edited it.
    page.m_fVAngle = float(doc.m_nVAngle) * 0.1f;
    // Normalised to 0 or 1, so the flag compares cleanly with the document's on OK.
    page.m_bLinked = doc.m_bLinkedCorrection ? 1 : 0;
    page.m_strModified = TdcModifiedText(doc.m_DeviceInfo.GetTdcModified());
    page.m_nStrokes = doc.m_nStrokes;
    page.m_nCount = n;
    page.m_bVEngine = doc.m_bVEngine != 0;
}

// Labels all 20 slots for the layout, clamps the count to 0..20 and zeroes angle and order in
// every slot past the count, so hidden slots carry no stale values into the checks. Example: a
// 14-cylinder V has banks of 7, so slots 7..9 and 17..19 are cleared.
void LayoutTdcPage(CTdcPageData& page, int nCylinders, bool bVEngine) {
    page.m_nCount = unsigned(std::clamp(nCylinders, 0, 20));
    page.m_bVEngine = bVEngine;
    const int n = int(page.m_nCount);
    // Large enough for the longest label, "Cyl.B10".
    char buf[16];
    if (bVEngine) {
        for (int i = 0; i < 10; ++i) {
            std::snprintf(buf, sizeof buf, "Cyl.A%d", i + 1);
            page.m_astrLabel[size_t(i)] = buf;
            std::snprintf(buf, sizeof buf, "Cyl.B%d", i + 1);
            page.m_astrLabel[size_t(10 + i)] = buf;
        }
        for (int i = n / 2; i < 10; ++i)
            for (int k : {i, 10 + i}) {
                page.m_afAngle[size_t(k)] = 0.0f;
                page.m_anOrder[size_t(k)] = 0;
            }
    } else {
        for (int i = 0; i < 20; ++i) {
            std::snprintf(buf, sizeof buf, "Cyl.%d", i + 1);
            page.m_astrLabel[size_t(i)] = buf;
        }
        for (int i = n; i < 20; ++i) {
            page.m_afAngle[size_t(i)] = 0.0f;
            page.m_anOrder[size_t(i)] = 0;
        }
    }
}

// True when the first BankCount orders form a permutation of 1..count. Example, count 4: {1,3,4,2}
// passes; {1,3,3,2} and {0,3,4,2} fail. A count of zero or less fails.
bool TdcOrderValid(const CTdcPageData& page) {
    const int count = page.BankCount();
    if (count <= 0)
        return false;
    // One extra element, so an order number indexes the flags directly.
    std::vector<bool> seen(size_t(count) + 1, false);
    for (int i = 0; i < count; ++i) {
        const int o = page.m_anOrder[size_t(i)];
        if (o < 1 || o > count || seen[size_t(o)])
            return false;
        seen[size_t(o)] = true;
    }
    return true;
}

// Rebuilds the angles from the base cylinder: each cylinder gets the base angle plus the firing
// interval times its distance after the base in the firing order, rounded to tenths. Bank B
// becomes bank A plus the V angle. It refuses with a warning unless linking is on, the order is
// valid and the base lies within the bank.
bool LinkedCorrection(CTdcPageData& page, CUserInterface* pUI) {
    const int count = page.BankCount();
    if (!page.m_bLinked || !TdcOrderValid(page) || page.m_nBaseCylinder < 1 ||
        page.m_nBaseCylinder > count) {
        if (pUI)
            pUI->MessageBox(kLinkedCorrectionWarning, MbButtons::Ok, MbIcon::Warning);
        return false;
    }
    // Example: two-stroke with 6 per bank gives 60 degrees; integer division truncates when the
    // count does not divide 180 times strokes.
    const int c = int(page.m_nStrokes) * 180 / count; // degrees between firings
    int d = 0;
    // Ends because a valid order is a permutation containing the base number.
    while (page.m_anOrder[size_t(d)] != page.m_nBaseCylinder)
        ++d;
    const float fBase = page.m_afAngle[size_t(page.m_nBaseCylinder - 1)];
    for (int i = 0; i < count; ++i)
        page.m_afAngle[size_t(page.m_anOrder[size_t(i)] - 1)] =
            fBase + float(c * Mod(i - d, count));
    for (int i = 0; i < count; ++i) {
        // Bank A uses no offset, while bank B takes the 3600 offset since the V angle is added to
        // it.
        page.m_afAngle[size_t(i)] = RoundAngle(page.m_afAngle[size_t(i)], 0);
        if (page.m_bVEngine)
            page.m_afAngle[size_t(10 + i)] =
                RoundAngle(page.m_fVAngle + page.m_afAngle[size_t(i)], 3600);
    }
    return true;
}

// Adds the correction to every used slot of both banks, folded into 0..359.9; slots past the count
// keep their values. Example: 359.5 plus 1.0 gives 0.5.
void AddCorrection(CTdcPageData& page) {
    const int count = page.BankCount();
    for (int i = 0; i < count && i < 20; ++i) {
        page.m_afAngle[size_t(i)] =
            RoundAngle(page.m_fCorrection + page.m_afAngle[size_t(i)], 3600);
        if (page.m_bVEngine && i < 10)
            page.m_afAngle[size_t(10 + i)] =
                RoundAngle(page.m_fCorrection + page.m_afAngle[size_t(10 + i)], 3600);
    }
}

// Returns 1 when each cylinder lies within 10 degrees of where the firing order puts it, counted
// from bank A's first-firing cylinder, with wrap-around near 360. Returns 0 otherwise, and also
// for an invalid order.
int CheckTdcConsistency(const CTdcPageData& page) {
    if (!TdcOrderValid(page))
        return 0;
    const int count = page.BankCount();
    const float fStep = float(page.m_nStrokes * 180) / float(count);
    // Both banks are measured from bank A's first firing cylinder; bank B's own angle already
    // holds the V angle.
    const float fFirst = page.m_afAngle[size_t(page.m_anOrder[0] - 1)];
    auto bankConsistent = [&](int nBankOffset, float fExtra) {
        for (int i = 1; i < count; ++i) {
            const float b = fStep * float(i);
            // Example: two-stroke, 4 per bank, first cylinder at 20.0: i = 2 expects 200, so 208
            // passes and 215 fails. Expected 5 against 355 gives e = 350, which passes as a wrap.
            const int nExpected = Mod(int(std::trunc(b + fFirst + fExtra)), 360);
            const float fAngle =
                page.m_afAngle[size_t(nBankOffset + page.m_anOrder[size_t(i)] - 1)];
            const float e = std::fabs(float(nExpected) - fAngle);
            if (e > 10 && e < 350)
                return false;
        }
        return true;
    };
    if (!bankConsistent(0, 0.0f))
        return 0;
    if (page.m_bVEngine && !bankConsistent(10, page.m_fVAngle))
        return 0;
    return 1;
}

// Writes the page's angles and firing orders back into the records. A record whose rounded angle
// differs from its stored correction is cleared before the new angle is stored. The V angle, the
// linked flag and the modification stamp are written afterwards.
bool ApplyTdcPage(CVavDoc& doc, const CTdcPageData& page, uint32_t tNow) {
    const int n = doc.m_nCylinders;
    bool bEmptied = false;
    auto apply = [&](int j, int nEntry) {
        if (j >= doc.CylinderRecords())
            return;
        CCylinder& cyl = *doc.GetCylinder(j);
        // Example: 12.34 degrees gives 123.4 + 0.5, truncated to 123 tenths.
        const int nNew = int(std::trunc(double(page.m_afAngle[size_t(nEntry)] * 10.0f) + 0.5));
        if (nNew != cyl.m_nTdcCorrection) {
            cyl.Clear();
            bEmptied = true;
        }
        cyl.m_nTdcCorrection = uint16_t(nNew);
        doc.m_byFiringOrder[size_t(j)] = uint8_t(page.m_anOrder[size_t(nEntry)]);
    };
    // The same slot mapping as FillTdcPage: slot 10 + i goes to record i + n/2.
    if (doc.m_bVEngine) {
        for (int i = 0; i < n / 2 && i < 10; ++i) {
            apply(i, i);
            apply(i + n / 2, 10 + i);
        }
    } else {
        for (int j = 0; j < n && j < 20; ++j)
            apply(j, j);
    }
    // lround rounds half away from zero, unlike the truncating rounding used for the cylinder
    // angles.
    doc.m_nVAngle = int16_t(std::lround(double(page.m_fVAngle) * 10.0));
    if ((doc.m_bLinkedCorrection != 0) != (page.m_bLinked != 0))
        doc.m_bLinkedCorrection = page.m_bLinked ? 1 : 0;
    // Stamped on every OK, even when no angle changed.
    doc.m_DeviceInfo.SetTdcModified(tNow);
    doc.SetModifiedFlag();
    return bEmptied;
}

// Samples per degree are 20 divided by NormStrokes(nStrokes); for a value of 2 that is ten.
// Example: 1.25 degrees gives trunc(12.5) = 12. The ±3601 window lets a full turn plus one
// through, which ShiftDiagrams still rejects.
int DiagramShiftSamples(float fAngle, int nStrokes) {
    const float fSamples = std::trunc(fAngle * 20.0f / float(NormStrokes(nStrokes)));
    // Anything beyond a turn (or not a number) is reported as out of range.
    if (!(fSamples >= -3601.0f && fSamples <= 3601.0f))
        return INT_MIN;
    return int(fSamples);
}

bool ShiftDiagrams(CVavDoc& doc, float fAngle, bool bCurrentOnly, int nCurrent) {
    const int nStrokes = NormStrokes(doc.m_nStrokes);
    // Rejects INT_MIN as well as ±3601.
    const int n = DiagramShiftSamples(fAngle, nStrokes);
    if (n < -3600 || n > 3600)
        return false;
    auto shiftOne = [&](CCylinder& cyl) {
        cyl.Rotate(n);
        // The shift in samples is turned back into tenths with n × strokes / 2. Example, four
        // strokes and n = -10: -20 tenths, so a correction of 10 becomes 3590.
        cyl.m_nTdcCorrection = uint16_t(Mod(n * nStrokes / 2 + cyl.m_nTdcCorrection + 3600, 3600));
    };
    if (bCurrentOnly) {
        CCylinder* pCyl = doc.GetCylinder(nCurrent);
        if (!pCyl)
            return false;
        shiftOne(*pCyl);
        // The shifted flag is set only for a single-cylinder shift.
        doc.m_bTdcShifted = 1;
    } else {
        for (int i = 0; i < doc.m_nCylinders && i < doc.CylinderRecords(); ++i)
            shiftOne(*doc.GetCylinder(i));
    }
    doc.SetModifiedFlag();
    return true;
}

// Returns the TDC error in tenths, as 1800 − iTdc × strokes / 2. The trace has already been
// rotated so that its peak sits at T, and the caller rotates it by the error and subtracts it.
// Index T is angle zero: 1800 for two strokes, 900 for four.
int FindTdc(CCylinder& cyl, int nStrokes, bool bForce) {
    nStrokes = NormStrokes(nStrokes);
    const int T = 3600 / nStrokes;
    const int h = nStrokes / 2;

    // 1. Bring the highest sample to the TDC index.
    int iMax = 0, nMax = 0;
    for (int i = 0; i < 3600; ++i)
        if (S(cyl, i) > nMax) {
            nMax = S(cyl, i);
            iMax = i;
        }
    // The correction follows the rotation, converted to tenths as in ShiftDiagrams.
    cyl.Rotate(iMax - T);
    cyl.m_nTdcCorrection =
        uint16_t(Mod((iMax - T) * nStrokes / 2 + cyl.m_nTdcCorrection + 3600, 3600));

    // 2. A peak far above its mirror image before TDC is a late combustion peak.
    int nSum = 0;
    // Mirrored differences after minus before TDC. Two-stroke: k runs 161..359 and the sum is
    // divided by 200. Four-stroke: k runs 81..179, divided by 100, and a late peak moves R by 40
    // samples.
    for (int k = 160 / h + 1; k < 360 / h; ++k)
        nSum += P(cyl, T + k) - P(cyl, T - k);
    const int R = (nSum / (200 / h) > 250) ? T + 160 / nStrokes : T;

    // 3. Derivative scan: the difference of two adjacent sliding sums of A samples changes sign
    //    from falling to rising (scanning backwards) at the compression TDC.
    const int A = 16 / nStrokes;
    // Example, two-stroke: A = 8 and nStart = R − 50; the scan runs from R − 59 down to R − 299.
    const int nStart = R - 100 / nStrokes;
    // The rings hold the samples now in each sliding sum, so each step updates S1 and S2 in
    // constant time.
    std::vector<int> ring1(static_cast<size_t>(A)), ring2(static_cast<size_t>(A));
    int S1 = 0, S2 = 0;
    for (int k = 0; k < A; ++k) {
        ring1[size_t(k)] = P(cyl, nStart - A + k);
        ring2[size_t(k)] = P(cyl, nStart - 2 * A + k);
        S1 += ring1[size_t(k)];
        S2 += ring2[size_t(k)];
    }
    int D = S1 - S2;
    int nFirst = nStart, nLast = nStart;
    bool bRun = false;
    int pos = A - 1;
    for (int m = nStart - A - 1; m > nStart - 500 / nStrokes; --m) {
        const int p1 = P(cyl, m), p2 = P(cyl, m - A);
        S1 += p1 - ring1[size_t(pos)];
        ring1[size_t(pos)] = p1;
        S2 += p2 - ring2[size_t(pos)];
        ring2[size_t(pos)] = p2;
        const int I = S1 - S2;
        // Each new run overwrites nFirst and nLast, so the run farthest back in the scan wins.
        // With no sign change both stay at nStart, which triggers the fit below.
        if (D <= 0 && I >= 0) {
            if (!bRun) {
                bRun = true;
                nFirst = nLast = m;
            } else {
                nLast = m;
            }
        } else {
            bRun = false;
        }
        D = I;
        pos = pos == 0 ? A - 1 : pos - 1;
    }
    int iTdc = (nFirst + nLast) / 2;

    // 4. No sign change (or forced): fit the compression flank to a parabola with its vertex at
    //    each candidate and take the best correlation.
    if (iTdc == nStart || bForce) {
        // A window of H + 30 samples ends just before each candidate J, with x the squared
        // distance to J. The score is the correlation × 100 + 200, so the most negative
        // correlation wins. Two-stroke example: H = 20, 50 samples, J from R − 200 to R − 71.
        const int H = 40 / nStrokes;
        const int n = H + 30;
        double fBest = std::numeric_limits<double>::infinity();
        int nWinner = iTdc;
        for (int J = R - 400 / nStrokes; J < R - 140 / nStrokes; ++J) {
            double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
            for (int i = J - H - 30; i < J; ++i) {
                const double y = S(cyl, i);
                const double x = double(i - J) * double(i - J);
                sx += x;
                sy += y;
                sxx += x * x;
                syy += y * y;
                sxy += x * y;
            }
            const double V = (syy - sy * sy / n) * (sxx - sx * sx / n);
            // V is a product of two variances; rounding can leave a flat window a hair below 0.
            const double s = V > 0 ? (sxy - sy * sx / n) / std::sqrt(V) * 100 + 200 : 200;
            // With <=, equal scores go to the later candidate.
            if (s <= fBest) {
                fBest = s;
                nWinner = J;
            }
        }
        // Result example: two-stroke TDC at index 1790 returns 10; four-stroke index 905 returns
        // 1800 − 1810 = −10.
        iTdc = nWinner;
    }
    // 5. Unsigned in the instrument's arithmetic; the wrapped value read back as signed.
    return int(uint32_t(1800) - uint32_t(iTdc * nStrokes / 2));
}

// For each record with pressure: find the error, rotate the trace by −2e/strokes samples, take e
// off the stored correction and recompute. Example, two-stroke e = 10: rotate by −10, so a
// correction of 0 becomes 3590. ComputeAll gets the normalised stroke count here.
int AutoAdjustTdc(CVavDoc& doc, bool bForce) {
    const int nStrokes = NormStrokes(doc.m_nStrokes);
    int nAdjusted = 0;
    for (int i = 0; i < doc.m_nCylinders && i < doc.CylinderRecords(); ++i) {
        CCylinder& cyl = *doc.GetCylinder(i);
        // An empty record has no TDC to find; its stored angle belongs to the next measurement.
        if (!cyl.m_bHasPressure)
            continue;
        const int e = FindTdc(cyl, nStrokes, bForce);
        cyl.Rotate(-2 * e / nStrokes);
        cyl.m_nTdcCorrection = uint16_t(Mod(cyl.m_nTdcCorrection - e + 3600, 3600));
        cyl.ComputeAll(nStrokes, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore, doc.m_nIgnitionR2);
        ++nAdjusted;
    }
    // Untouched when every record was empty.
    if (nAdjusted > 0)
        doc.SetModifiedFlag();
    return nAdjusted;
}

// Asks first whether to adjust at all, then whether to force the parabola fit. With no user
// interface nothing happens. Returns true once the user agreed, even if no record had pressure.
bool AutomaticTdcAdjustment(CVavDoc& doc) {
    CUserInterface* pUI = doc.Env().UI();
    if (!pUI ||
        pUI->MessageBox(kTdcQuestionChange, MbButtons::YesNo, MbIcon::Question) != MbResult::Yes)
        return false;
    const bool bForce =
        pUI->MessageBox(kTdcQuestionForce, MbButtons::YesNo, MbIcon::Question) == MbResult::Yes;
    AutoAdjustTdc(doc, bForce);
    return true;
}
