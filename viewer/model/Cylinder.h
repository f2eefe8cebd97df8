#pragma once

#include "ByteBlock.h"

#include <array>
#include <cstdint>
#include <memory>

using COLORREF = uint32_t; // 0x00BBGGRR
inline constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(uint8_t(r)) | (COLORREF(uint8_t(g)) << 8) | (COLORREF(uint8_t(b)) << 16);
}
inline constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
inline constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
inline constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}

// Angle of sample index i in tenths of a degree from TDC, and back (integer division).
inline int AngleOfIndex(int i, int nStrokes) {
    return i * nStrokes / 2 - 1800;
}
inline int IndexOfAngle(int a, int nStrokes) {
    return (a + 1800) * 2 / nStrokes;
}
inline int TdcIndex(int nStrokes) {
    return 3600 / nStrokes;
}

// Sensor calibration record of one cylinder, kept and written back as one block.
struct CCalibration : CByteBlock<164> {
    static constexpr size_t kText1 = 0, kText2 = 20, kCylSerial = 40, kFuelSerial = 60;
    static constexpr size_t kFloats = 80; // twelve floats
    static constexpr size_t kInt128 = 128;
    static constexpr size_t kCylCoeff = 132, kFuelCoeff = 136;
    static constexpr size_t kCylSensitivity = 140, kFuelSensitivity = 144;
    static constexpr size_t kCylCalDate = 148, kFuelCalDate = 152;
    static constexpr size_t kSixBytes = 156;

    CCalibration();
};

class CCylinder {
public:
    static constexpr int kSamples = 3601;

    CCylinder();
    CCylinder(const CCylinder& other);
    CCylinder& operator=(const CCylinder& other);

    // Empties the record for a new measurement; keeps colour, selection, measuring time,
    // TDC correction, the calibration floats and the sensor sensitivities.
    void Clear();
    // Every field and both traces back to those of a new record, keeping the trace storage.
    void Reset();

    // Trace access. Out-of-range reads of the pressure trace give sample 0 (the analysis
    // relies on the right neighbour of sample 3600 being sample 0); of the fuel trace 0.
    uint16_t GetPressure(int i) const {
        return (i >= 0 && i < kSamples) ? m_pPressure[i] : m_pPressure[0];
    }
    uint16_t GetFuel(int i) const { return (i >= 0 && i < kSamples) ? m_pFuel[i] : 0; }
    void SetPressure(int i, int v) {
        if (i >= 0 && i < kSamples)
            m_pPressure[i] = uint16_t(v);
    }
    void SetFuel(int i, int v) {
        if (i >= 0 && i < kSamples)
            m_pFuel[i] = uint16_t(v);
    }
    const uint16_t* PressureData() const { return m_pPressure.get(); }
    const uint16_t* FuelData() const { return m_pFuel.get(); }
    void ClearPressureTrace();
    void ClearFuelTrace();

    // Derived catalogue values.
    double Lambda() const;
    double W() const;

    COLORREF m_crColor = 0;
    int32_t m_bSelected = 0;
    uint8_t m_nSmoothCount = 0;
    uint32_t m_tCylMeasured = 0;
    int32_t m_bHasPressure = 0;
    int32_t m_bHasFuel = 0;
    uint16_t m_nTdcCorrection = 0;
    uint16_t m_nRpm = 0;
    uint16_t m_nInstrumentWord = 0;
    float m_fInstrumentValue = 0;
    int16_t m_nPumpIndex = 0;
    int16_t m_nExhaustTemp = 0;
    float m_fPind = 0;
    float m_fPi = 0;
    int16_t m_nPign = 0, m_nAign = 0;
    int16_t m_nPcmp = 0;
    int16_t m_nPmax = 0, m_nAmax = 0;
    int16_t m_nPexp = 0;
    int16_t m_nPpmp = 0, m_nApmp = 0;
    int16_t m_nPopn = 0, m_nAopn = 0;
    int16_t m_nRpmp = 0;
    int16_t m_nPinj = 0, m_nAinj = 0;
    int16_t m_nLinj = 0;
    int16_t m_nVit = 0;
    uint8_t m_nTestByte = 0;
    uint8_t m_nPickups = 2;
    CCalibration m_Calibration;
    int16_t m_nPistonTemp = 0;
    int16_t m_nCoolantTemp = 0;
    int32_t m_nRunHours = 0;
    int32_t m_nLegacyByte = 0;
    // Reserved bytes kept with the record (cleared by Clear()).
    std::array<uint8_t, 10> m_byReserved{};

private:
    std::unique_ptr<uint16_t[]> m_pPressure;
    std::unique_ptr<uint16_t[]> m_pFuel;

    // ---- Analysis routines (implemented in viewer/analysis) ----
public:
    // Smoothing weights and pass counts (the "Filter" settings).
    struct CFilterSettings {
        int anCoefficient[5] = {1, 1, 1, 1, 1};
        int nLight = 1, nMedium = 2, nHeavy = 3;
        int nMaxNumber = 10;
        // Weights symmetric (c1 = c5, c2 = c4), rising to the middle, sum 1..20.
        bool WeightsValid() const;
        int Passes(int nFilterType) const; // 0 for an unknown type
    };
    enum class ESmoothResult {
        kNothing,           // unknown filter type or no passes
        kSmoothed,          // every pass ran
        kInvalidParameters, // weights rejected, trace unchanged
        kLimitReached       // the diagram had its most passes; some or none ran
    };
    // Least-squares parabola y = c0 + c1 x + c2 x² and its coefficient of determination.
    struct CParabola {
        double c0 = 0, c1 = 0, c2 = 0, r2 = 0;
    };

    // Conditioning of the traces (change them in place, recompute nothing).
    int RemoveSpikes();
    ESmoothResult Smooth(int nFilterType, const CFilterSettings& settings);
    void Rotate(int n);

    // Combustion parameters. Stroke counts other than 4 are taken as 2: a file's 0 reads as 1,
    // and the trace layout only knows these two forms.
    float IndicatedPressure(int nRodLength, int nStroke, int nStrokes) const;
    float IndicatedPower(int nStroke, int nBore, int nStrokes) const;
    uint32_t IgnitionPoint(int nStrokes, int nR2Percent) const;
    uint32_t CompressionPressure(int nStrokes) const;
    uint32_t MaxPressurePoint(int nStrokes) const;
    uint32_t ExpansionPressure(int nStrokes) const;
    CParabola FitParabola(int nFirst, int nLast) const;
    void ComputeAll(int nStrokes, int nRodLength, int nStroke, int nBore, int nR2Percent);

    // Fuel-injection parameters, each using the stored results of the ones before it.
    uint32_t PumpRiseStart() const;
    uint32_t NozzleOpening() const;
    int16_t InjectionPressureRise() const;
    uint32_t MaxInjectionPressure() const;
    int16_t InjectionDuration() const;
    void ComputeFuel();
};
