// Fuel-injection parameters from the fuel-pressure trace. Index 1800 is the angle reference.
#include "AnalysisUtil.h"
#include "Cylinder.h"
#include "PackedPoint.h"

using analysis::F;
using analysis::Fs;

namespace {

constexpr int kRiseThreshold = 80; // bar: injection pressure is building
constexpr int kBaseThreshold = 35; // bar: back on the pump's base pressure

} // namespace

uint32_t CCylinder::PumpRiseStart() const {
    int i = 0;
    while (i < 400 && F(*this, i) < kRiseThreshold)
        ++i;
    while (F(*this, i) > kBaseThreshold && i > 1)
        --i;
    if (i == 400)
        i = 200;
    return MakePoint(F(*this, i), i - 1800);
}

uint32_t CCylinder::NozzleOpening() const {
    const int s0 = m_nApmp + 1800;
    int D[200];
    for (int j = 0; j < 200; ++j) {
        D[j] = 0;
        for (int m = 0; m < 3; ++m)
            D[j] += Fs(*this, s0 + j - m) - Fs(*this, s0 + j - m - 3);
    }
    int jStar = -1, nMax = 0;
    for (int j = 0; j < 200; ++j)
        if (D[j] > nMax) {
            nMax = D[j];
            jStar = j;
        }
    // No rise at all in the window: the nozzle never opened after the pump rise. Report the
    // begin of rise itself, so a(opn) = a(pmp) and r(pmp) comes out 0.
    if (jStar < 0)
        return MakePoint(F(*this, s0), s0 - 1800);
    while (jStar < 200 && D[jStar] > 0)
        ++jStar;
    const int r = s0 + jStar - 3;
    return MakePoint(F(*this, r), r - 1800);
}

int16_t CCylinder::InjectionPressureRise() const {
    if (m_nApmp == m_nAopn)
        return 0;
    return int16_t(((m_nPpmp - m_nPopn) * 10) / (m_nApmp - m_nAopn));
}

uint32_t CCylinder::MaxInjectionPressure() const {
    const int nFrom = m_nAopn + 1800;
    int nValue = m_nPopn, nIndex = nFrom;
    for (int k = nFrom; k < nFrom + 200; ++k) {
        if (k < 0 || k >= kSamples)
            continue;
        if (F(*this, k) > nValue) {
            nValue = F(*this, k);
            nIndex = k;
        }
    }
    return MakePoint(F(*this, nIndex), nIndex - 1800);
}

int16_t CCylinder::InjectionDuration() const {
    int i = m_nAinj + 1800;
    while (F(*this, i) > kRiseThreshold && i < 2200)
        ++i;
    const unsigned t = unsigned(2 * m_nPinj) / 3u;
    while (unsigned(F(*this, i)) < t && i > 1800)
        --i;
    return int16_t(i - m_nAopn - 1800);
}

void CCylinder::ComputeFuel() {
    uint32_t pt = PumpRiseStart();
    m_nPpmp = PointValueSigned(pt);
    m_nApmp = PointAngle(pt);
    pt = NozzleOpening();
    m_nPopn = PointValueSigned(pt);
    m_nAopn = PointAngle(pt);
    m_nRpmp = InjectionPressureRise();
    pt = MaxInjectionPressure();
    m_nPinj = PointValueSigned(pt);
    m_nAinj = PointAngle(pt);
    m_nLinj = InjectionDuration();
}
