/*
 * Implements the per-cylinder record: calibration defaults, a deep copy of both sample traces, the
 * two ways of emptying a record, and two derived ratios. Assignment copies every field and the
 * trace contents while each object keeps its own trace arrays. The copy constructor and Reset are
 * both built on that assignment.
 */
#include "Cylinder.h"

#include <algorithm>
#include <cmath>

CCalibration::CCalibration() {
    // Twelve floats written at kFloats, four bytes apart, filling offsets 80 to 124 of the block.
    static const float kDefaults[12] = {2.0f,  2.0f,  1.0f,     1.0f,    100.0f, 100.0f,
                                        10.0f, 10.0f, 10000.0f, 3600.0f, 0.65f,  0.65f};
    for (int k = 0; k < 12; ++k)
        SetF32(kFloats + 4 * k, kDefaults[k]);
    SetI32(kInt128, 1);
    SetF32(kCylCoeff, 1.0f);
    SetF32(kFuelCoeff, 1.0f);
}

// The () value-initialises both arrays, so a new record starts with zero traces.
CCylinder::CCylinder() : m_pPressure(new uint16_t[kSamples]()), m_pFuel(new uint16_t[kSamples]()) {}

// The arrays are left unfilled here, because the assignment below overwrites all kSamples values.
CCylinder::CCylinder(const CCylinder& other)
    : m_pPressure(new uint16_t[kSamples]), m_pFuel(new uint16_t[kSamples]) {
    *this = other;
}

CCylinder& CCylinder::operator=(const CCylinder& o) {
    if (this == &o)
        return *this;
    // The own arrays are set aside during the field copy and restored afterwards. Only their
    // contents change, so pointers from PressureData and FuelData stay valid across assignment.
    auto p = std::move(m_pPressure);
    auto f = std::move(m_pFuel);
    m_crColor = o.m_crColor;
    m_bSelected = o.m_bSelected;
    m_nSmoothCount = o.m_nSmoothCount;
    m_tCylMeasured = o.m_tCylMeasured;
    m_bHasPressure = o.m_bHasPressure;
    m_bHasFuel = o.m_bHasFuel;
    m_nTdcCorrection = o.m_nTdcCorrection;
    m_nRpm = o.m_nRpm;
    m_nInstrumentWord = o.m_nInstrumentWord;
    m_fInstrumentValue = o.m_fInstrumentValue;
    m_nPumpIndex = o.m_nPumpIndex;
    m_nExhaustTemp = o.m_nExhaustTemp;
    m_fPind = o.m_fPind;
    m_fPi = o.m_fPi;
    m_nPign = o.m_nPign;
    m_nAign = o.m_nAign;
    m_nPcmp = o.m_nPcmp;
    m_nPmax = o.m_nPmax;
    m_nAmax = o.m_nAmax;
    m_nPexp = o.m_nPexp;
    m_nPpmp = o.m_nPpmp;
    m_nApmp = o.m_nApmp;
    m_nPopn = o.m_nPopn;
    m_nAopn = o.m_nAopn;
    m_nRpmp = o.m_nRpmp;
    m_nPinj = o.m_nPinj;
    m_nAinj = o.m_nAinj;
    m_nLinj = o.m_nLinj;
    m_nVit = o.m_nVit;
    m_nTestByte = o.m_nTestByte;
    m_nPickups = o.m_nPickups;
    m_Calibration = o.m_Calibration;
    m_nPistonTemp = o.m_nPistonTemp;
    m_nCoolantTemp = o.m_nCoolantTemp;
    m_nRunHours = o.m_nRunHours;
    m_nLegacyByte = o.m_nLegacyByte;
    m_byReserved = o.m_byReserved;
    m_pPressure = std::move(p);
    m_pFuel = std::move(f);
    std::copy_n(o.m_pPressure.get(), kSamples, m_pPressure.get());
    std::copy_n(o.m_pFuel.get(), kSamples, m_pFuel.get());
    return *this;
}

void CCylinder::Reset() {
    // One default record, built on first use. Assigning it copies its zero traces into this
    // record's existing arrays.
    static const CCylinder kNew;
    *this = kNew;
}

void CCylinder::ClearPressureTrace() {
    std::fill_n(m_pPressure.get(), kSamples, uint16_t(0));
}
void CCylinder::ClearFuelTrace() {
    std::fill_n(m_pFuel.get(), kSamples, uint16_t(0));
}

void CCylinder::Clear() {
    m_bHasPressure = 0;
    m_bHasFuel = 0;
    m_nRpm = 0;
    m_nPumpIndex = 0;
    m_nExhaustTemp = 0;
    m_fPind = 0;
    m_fPi = 0;
    m_nPign = m_nAign = m_nPcmp = m_nPmax = m_nAmax = m_nPexp = 0;
    m_nPpmp = m_nApmp = m_nPopn = m_nAopn = m_nRpmp = m_nPinj = m_nAinj = m_nLinj = 0;
    m_nVit = 0;
    m_nTestByte = 0;
    ClearPressureTrace();
    ClearFuelTrace();
    m_nSmoothCount = 0;
    // The four text fields, both coefficients, both calibration dates and the six bytes.
    m_Calibration.SetText(CCalibration::kText1, 20, {});
    m_Calibration.SetText(CCalibration::kText2, 20, {});
    m_Calibration.SetText(CCalibration::kCylSerial, 20, {});
    m_Calibration.SetText(CCalibration::kFuelSerial, 20, {});
    m_Calibration.SetF32(CCalibration::kCylCoeff, 0.0f);
    m_Calibration.SetF32(CCalibration::kFuelCoeff, 0.0f);
    m_Calibration.SetU32(CCalibration::kCylCalDate, 0);
    m_Calibration.SetU32(CCalibration::kFuelCalDate, 0);
    std::fill_n(m_Calibration.data() + CCalibration::kSixBytes, 6, uint8_t(0));
    m_nPistonTemp = 0;
    m_nCoolantTemp = 0;
    m_nRunHours = 0;
    m_byReserved.fill(0);
    // Pickups go back to the constructor's default of 2, not to 0.
    m_nPickups = 2;
}

double CCylinder::Lambda() const {
    // A zero compression pressure gives 0 instead of a division by zero. Example: p(max) 1200 and
    // p(cmp) 800 give 1.5.
    if (m_nPcmp == 0)
        return 0.0;
    return double(m_nPmax) / double(m_nPcmp);
}

double CCylinder::W() const {
    // Stored integers: (p(max) - p(ign)) in 0.1 bar over (a(max) - a(ign)) in 0.1 degree.
    float da = float(m_nAmax - m_nAign);
    // da comes from integer angles, so this rejects only a zero difference. Example: p(max) 1200,
    // p(ign) 800, a(max) 60 and a(ign) 20 give 400 / 40 = 10.0.
    if (std::fabs(da) <= std::ldexp(1.0f, -23))
        return 0.0;
    return double(float(m_nPmax - m_nPign) / da);
}
