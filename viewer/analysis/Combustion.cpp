// Combustion parameters from the cylinder-pressure trace.
#include "AnalysisUtil.h"
#include "Cylinder.h"
#include "IndicatedWeights.h"
#include "PackedPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

using analysis::FirstMaxIndex;
using analysis::NormStrokes;
using analysis::P;
using analysis::S;
using analysis::TruncToInt;

namespace {

constexpr double kPindFactor = 0.00008726649231985054;

// What the ignition correlation test knows before it sees a trace: its windows and, for each,
// the sums over x_j = j − j²/D, which depend only on the stroke count.
struct CIgnitionWindows {
    static constexpr int kWidth = 40;                                 // samples per window
    static constexpr int kLanes = 8;                                  // windows tested side by side
    static constexpr int kMaxWindows = analysis::kIgnitionWindowsMax; // 4 strokes have 100

    int nStart = 0, nEnd = 0;                  // windows i = nStart ... nEnd − 1
    double x[kMaxWindows + kLanes + kWidth]{}; // x of sample nStart + k
    double sx[kMaxWindows]{}, sxx[kMaxWindows]{};

    static const CIgnitionWindows& For(int s) {
        static const CIgnitionWindows tables[2] = {CIgnitionWindows(0), CIgnitionWindows(1)};
        return tables[s];
    }

private:
    explicit CIgnitionWindows(int s) : nStart(1650 >> s), nEnd(1850 >> s) {
        const int D = 3600 >> s;
        for (int k = 0; k < nEnd - nStart + kLanes + kWidth; ++k) {
            const int j = nStart + k;
            x[k] = j - double(j) * j / D;
        }
        for (int i = nStart; i < nEnd; ++i) {
            double dSx = 0, dSxx = 0;
            for (int j = i; j < i + kWidth; ++j) {
                const double xj = j - double(j) * j / D;
                dSx += xj;
                dSxx += xj * xj;
            }
            sx[i - nStart] = dSx;
            sxx[i - nStart] = dSxx;
        }
    }
};

} // namespace

float CCylinder::IndicatedPressure(int nRodLength, int nStroke, int nStrokes) const {
    if (nStroke == 0)
        return 0.0f;
    // The crank-slider volume law needs a rod longer than the crank radius; otherwise the
    // square root turns negative and no mean pressure exists: report "none" as 0.
    if (2 * nRodLength <= nStroke)
        return 0.0f;
    nStrokes = NormStrokes(nStrokes);
    // Shared weights, summed in sample order: a cached table gives the same bits as weights
    // computed on the spot.
    const double* w = CIndicatedWeights::For(nRodLength, nStroke, nStrokes).Data();
    const uint16_t* pS = PressureData();
    double sum = 0.0;
    for (int k = 0; k < CIndicatedWeights::kCount; ++k)
        sum += w[k] * pS[k];
    return float(nStrokes == 4 ? 2.0 * sum * kPindFactor : sum * kPindFactor);
}

float CCylinder::IndicatedPower(int nStroke, int nBore, int nStrokes) const {
    nStrokes = NormStrokes(nStrokes);
    // The bore is a 16-bit field: its square does not fit an int for the largest ones.
    const double p = double(int64_t(nBore) * nBore) * 3.141593 * 0.25 * double(m_fPind) *
                     double(m_nRpm) * double(nStroke) / (nStrokes * 0.5 * 6000000000.0);
    return float(p);
}

int analysis::IgnitionCorrelations(const CCylinder& c, int nStrokes, double* pR) {
    const CIgnitionWindows& win = CIgnitionWindows::For(NormStrokes(nStrokes) / 4);
    const int nStart = win.nStart, nEnd = win.nEnd;

    // The signed samples the windows cover, read once.
    constexpr int kY =
        CIgnitionWindows::kMaxWindows + CIgnitionWindows::kLanes + CIgnitionWindows::kWidth;
    int y[kY];
    double yd[kY];
    const int nY = nEnd - nStart + CIgnitionWindows::kLanes + CIgnitionWindows::kWidth;
    for (int j = 0; j < nY; ++j) {
        y[j] = P(c, nStart + j);
        yd[j] = y[j];
    }

    // Σy and Σy² are sums of at most 40 integers below 2^31: exact in any order, so they slide.
    // Σx and Σx² do not depend on the trace (precomputed per window). Σxy is summed over each
    // window in sample order; kLanes windows at a time keep independent sums in flight.
    int64_t nSy = 0, nSyy = 0;
    for (int j = 0; j < CIgnitionWindows::kWidth; ++j) {
        nSy += y[j];
        nSyy += int64_t(y[j]) * y[j];
    }
    for (int i0 = nStart; i0 < nEnd; i0 += CIgnitionWindows::kLanes) {
        double sxy[CIgnitionWindows::kLanes] = {};
        const double* x = win.x + (i0 - nStart);
        const double* yy = yd + (i0 - nStart);
        for (int t = 0; t < CIgnitionWindows::kWidth; ++t)
            for (int l = 0; l < CIgnitionWindows::kLanes; ++l)
                sxy[l] += x[t + l] * yy[t + l];
        for (int l = 0; l < CIgnitionWindows::kLanes && i0 + l < nEnd; ++l) {
            const int w = i0 + l - nStart;
            if (w > 0) { // slide the integer sums from window w - 1 to window w
                const int yOut = y[w - 1], yIn = y[w - 1 + CIgnitionWindows::kWidth];
                nSy += yIn - yOut;
                nSyy += int64_t(yIn) * yIn - int64_t(yOut) * yOut;
            }
            const double sx = win.sx[w], sxx = win.sxx[w];
            const double sy = double(nSy), syy = double(nSyy);
            const double A = syy - sy * sy * 0.025;
            const double B = sxx - sx * sx * 0.025;
            pR[w] = (A * B <= 0) ? 0.0 : (sxy[l] - sx * sy * 0.025) / std::sqrt(A * B);
            if (pR[w] < 0.5)
                return w + 1;
        }
    }
    return nEnd - nStart;
}

uint32_t CCylinder::IgnitionPoint(int nStrokes, int nR2Percent) const {
    nStrokes = NormStrokes(nStrokes);
    const int s = nStrokes / 4;
    const int nTdc = 1800 >> s, nStart = 1650 >> s, nEnd = 1850 >> s;
    const double fThreshold = double(float(nR2Percent) * 0.01f);
    double r[analysis::kIgnitionWindowsMax];
    const int n = analysis::IgnitionCorrelations(*this, nStrokes, r);
    int nFound = nTdc;
    for (int w = 0; w < n; ++w)
        if (r[w] > fThreshold)
            nFound = nStart + w;
    int nIndex;
    if (nFound == nEnd - 1) {
        // Still compression-shaped at the last window: take the first clear asymmetry about TDC.
        nIndex = nFound;
        for (int k = 0; k < nTdc; ++k) {
            if (P(*this, nTdc + k) - P(*this, nTdc - k) > 8) {
                nIndex = nTdc + k;
                break;
            }
        }
    } else {
        nIndex = nFound + 33;
    }
    return MakePoint(S(*this, nIndex % 3600), (nIndex - nTdc) * (1 << s));
}

uint32_t CCylinder::CompressionPressure(int nStrokes) const {
    nStrokes = NormStrokes(nStrokes);
    const int b = m_nAign;
    if (b < -100 || b > 0)
        return MakePoint(S(*this, 3600 / nStrokes), 0);
    const int c = 200 / nStrokes;
    const int E = b + 1800;
    constexpr double kInv3600 = 0.0002777777777777778;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k = E - c; k < E; ++k) {
        const double x = k - double(k) * k * kInv3600;
        const double y = S(*this, 2 * k / nStrokes);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double den = sx * sx - c * sxx;
    if (den == 0)
        return MakePoint(0, 0);
    const double m = (sx * sy - c * sxy) / den;
    if (m < 0)
        return MakePoint(0, 0);
    const double q = (sy - m * sx) / c;
    const double xE = E - double(E) * E * kInv3600;
    const int nFitE = TruncToInt(q + m * xE);
    // Move the fitted line through the measured ignition pressure and read it at TDC (x = 900).
    const int nPcmp = TruncToInt(q + double(m_nPign - nFitE) + 900 * m);
    return MakePoint(nPcmp, 0);
}

CCylinder::CParabola CCylinder::FitParabola(int nFirst, int nLast) const {
    CParabola out;
    const int n = nLast - nFirst;
    if (n < 3)
        return out; // fewer than three samples fix no parabola
    // Extended precision: x is the raw index (up to 3600), so x⁴ sums reach 10^15 and the
    // normal equations are badly conditioned in plain double.
    long double s0 = n, s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sxxy = 0, syy = 0;
    for (int x = nFirst; x < nLast; ++x) {
        const long double X = x, y = S(*this, x);
        const long double X2 = X * X;
        s1 += X;
        s2 += X2;
        s3 += X2 * X;
        s4 += X2 * X2;
        sy += y;
        sxy += X * y;
        sxxy += X2 * y;
        syy += y * y;
    }
    // Gaussian elimination with partial pivoting on [s0 s1 s2 | sy; s1 s2 s3 | sxy; ...].
    long double a[3][4] = {{s0, s1, s2, sy}, {s1, s2, s3, sxy}, {s2, s3, s4, sxxy}};
    for (int col = 0; col < 3; ++col) {
        int piv = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[piv][col]))
                piv = r;
        if (a[piv][col] == 0)
            return out;
        if (piv != col)
            for (int k = 0; k < 4; ++k)
                std::swap(a[col][k], a[piv][k]);
        for (int r = col + 1; r < 3; ++r) {
            const long double f = a[r][col] / a[col][col];
            for (int k = col; k < 4; ++k)
                a[r][k] -= f * a[col][k];
        }
    }
    long double c[3];
    for (int r = 2; r >= 0; --r) {
        long double v = a[r][3];
        for (int k = r + 1; k < 3; ++k)
            v -= a[r][k] * c[k];
        c[r] = v / a[r][r];
    }
    out.c0 = double(c[0]);
    out.c1 = double(c[1]);
    out.c2 = double(c[2]);
    const long double den = syy - sy * sy / n;
    out.r2 = den == 0 ? 0.0 : double((c[0] * sy + c[1] * sxy + c[2] * sxxy - sy * sy / n) / den);
    return out;
}

uint32_t CCylinder::MaxPressurePoint(int nStrokes) const {
    nStrokes = NormStrokes(nStrokes);
    const int nHalf = 100 / nStrokes;
    const int nLast = 7000 / nStrokes;
    int d = 1800;
    if (nLast > 100) {
        const int nAt = FirstMaxIndex(PressureData(), 100, nLast);
        if (nAt >= 0)
            d = nAt;
    }
    if (std::abs((d * nStrokes) / 2 - 1800) < 20) {
        // The maximum sits at TDC: probably the compression peak of a late combustion. Look for
        // the largest expansion-side excess over the mirrored compression side instead.
        const int h = nStrokes / 2, n = 1800 / h, G = 3600 / h;
        int nBest = 0, f = 0;
        for (int i = 0; i < n; ++i) {
            const int diff = P(*this, G - i) - P(*this, i);
            if (diff > nBest) {
                nBest = diff;
                f = 3600 - (i * nStrokes) / 2;
            }
        }
        d = f / h;
        while (d > n) {
            if (P(*this, d) < P(*this, d + 10))
                break;
            --d;
        }
    }
    int lo = d - nHalf;
    if (lo <= 0)
        lo = 0;
    int hi = d + nHalf;
    if (hi >= 3600)
        hi = 3599;

    const CParabola fit = FitParabola(lo, hi);
    if (fit.c2 == 0)
        return MakePoint(S(*this, 3600 / nStrokes), 0);
    const int v = int16_t(uint32_t(TruncToInt(-fit.c1 / (2 * fit.c2))));
    if (lo <= v && v <= hi && fit.r2 >= 0.3) {
        const int nValue = TruncToInt(fit.c0 - fit.c1 * fit.c1 * 0.25 / fit.c2);
        return MakePoint(nValue, (v * nStrokes) / 2 - 1800);
    }
    // The vertex is no good: take the highest sample of the window shifted 25 samples later.
    int nIndex = FirstMaxIndex(PressureData(), std::max(lo + 25, 0), std::min(hi + 25, kSamples));
    if (nIndex < 0)
        nIndex = v;
    // A vertex outside the trace has no sample and no meaningful angle: "not found", 0 at 0.
    if (nIndex < 0 || nIndex >= kSamples)
        return MakePoint(0, 0);
    return MakePoint(S(*this, nIndex), (nIndex * nStrokes) / 2 - 1800);
}

uint32_t CCylinder::ExpansionPressure(int nStrokes) const {
    nStrokes = NormStrokes(nStrokes);
    return MakePoint(S(*this, 4320 / nStrokes), 360);
}

void CCylinder::ComputeAll(int nStrokes, int nRodLength, int nStroke, int nBore, int nR2Percent) {
    if (m_bHasPressure) {
        m_fPind = IndicatedPressure(nRodLength, nStroke, nStrokes);
        m_fPi = IndicatedPower(nStroke, nBore, nStrokes);
        uint32_t pt = IgnitionPoint(nStrokes, nR2Percent);
        m_nPign = PointValueSigned(pt);
        m_nAign = PointAngle(pt);
        m_nPcmp = PointValueSigned(CompressionPressure(nStrokes));
        pt = MaxPressurePoint(nStrokes);
        m_nPmax = PointValueSigned(pt);
        m_nAmax = PointAngle(pt);
        m_nPexp = PointValueSigned(ExpansionPressure(nStrokes));
    }
    if (m_bHasFuel)
        ComputeFuel();
}
