// Spike removal, smoothing and rotation of the stored traces.
#include "Cylinder.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Pressure sample as the signed number the conditioning arithmetic works on.
inline int P(const CCylinder& c, int i) {
    return int16_t(c.GetPressure(i));
}

constexpr int kLastIndex = CCylinder::kSamples - 1; // 3600

} // namespace

bool CCylinder::CFilterSettings::WeightsValid() const {
    const int* c = anCoefficient;
    if (c[1] != c[3] || c[0] != c[4])
        return false;
    if (!(c[0] <= c[1] && c[1] <= c[2]))
        return false;
    // Weights come from the settings file and may be anything an int holds.
    const int64_t nSum = int64_t(c[0]) + c[1] + c[2] + c[3] + c[4];
    return nSum != 0 && nSum <= 20;
}

int CCylinder::CFilterSettings::Passes(int nFilterType) const {
    switch (nFilterType) {
    case 1:
        return nLight;
    case 2:
        return nMedium;
    case 3:
        return nHeavy;
    default:
        return 0;
    }
}

int CCylinder::RemoveSpikes() {
    int nReplaced = 0;
    // Left to right in place: the left neighbour is already corrected. Past the end the
    // accessor yields sample 0.
    for (int m = 1; m <= kLastIndex; ++m) {
        const int L = P(*this, m - 1), M = P(*this, m), R = P(*this, m + 1);
        const bool bDip = L - M > 8 && R - M > 8;
        const bool bPeak = L - M < -8 && R - M < -8;
        if (bDip || bPeak) {
            SetPressure(m, (L + R) / 2);
            ++nReplaced;
        }
    }
    return nReplaced;
}

CCylinder::ESmoothResult CCylinder::Smooth(int nFilterType, const CFilterSettings& settings) {
    if (nFilterType < 1 || nFilterType > 3)
        return ESmoothResult::kNothing;
    if (!settings.WeightsValid())
        return ESmoothResult::kInvalidParameters;
    const int nPasses = settings.Passes(nFilterType);
    if (nPasses <= 0)
        return ESmoothResult::kNothing;

    // Valid weights may still be large with opposite signs: products in 64 bits.
    int64_t c[5];
    for (int k = 0; k < 5; ++k)
        c[k] = settings.anCoefficient[k];
    const int64_t nSum = c[0] + c[1] + c[2] + c[3] + c[4];
    for (int pass = 0; pass < nPasses; ++pass) {
        if (m_nSmoothCount >= settings.nMaxNumber || m_nSmoothCount >= 100)
            return ESmoothResult::kLimitReached;
        ++m_nSmoothCount;

        // Two running values: the tap two samples back (already smoothed) and one back (as it
        // was before this pass wrote it).
        int A = P(*this, 0), B = P(*this, 1);
        for (int j = 0; j <= kLastIndex; ++j) {
            if (P(*this, j) < 0)
                SetPressure(j, 0);
            // Single precision between additions is exact for these bounded integers.
            float acc = float(c[0] * A + c[1] * B);
            const int nextA = P(*this, j - 1);
            acc = acc + float(c[2] * P(*this, j));
            const int nextB = P(*this, j);
            acc = acc + float(c[3] * P(*this, j + 1) + c[4] * P(*this, j + 2));
            const long double v = static_cast<long double>(acc) / nSum + 0.5L;
            SetPressure(j, int(int64_t(v)));
            A = nextA;
            B = nextB;
        }
    }
    return ESmoothResult::kSmoothed;
}

void CCylinder::Rotate(int n) {
    if (n < 0)
        n += 3600;
    if (n < 0 || n > 3600)
        return;
    auto rotateOne = [n](uint16_t* pTrace) {
        std::vector<uint16_t> old(pTrace, pTrace + kSamples);
        for (int j = 0; j <= kLastIndex; ++j)
            pTrace[j] = (j <= 3600 - n) ? old[size_t(j + n)] : old[size_t(j + n - 3600)];
    };
    if (m_bHasPressure)
        rotateOne(m_pPressure.get());
    if (m_bHasFuel)
        rotateOne(m_pFuel.get());
}
