#pragma once

#include <array>
#include <cstdint>
#include <string>

// Identification and engine values of a loaded reference measurement, as its file header
// gives them. The views show the reference as ship, engine type and measurement time.
struct CReferenceHeader {
    std::string m_strShipName;
    std::string m_strEngineType;
    std::string m_strEngineId;
    uint32_t m_tMeasured = 0;
    uint16_t m_nCylinders = 0;
    uint16_t m_nStrokes = 2;
    uint16_t m_nRodLength = 0;
    uint16_t m_nStroke = 0;
    uint16_t m_nBore = 0;
    int16_t m_nScavPressure = 0;
    uint16_t m_nTeeth = 0;
    int16_t m_nVAngle = 0;
    int16_t m_nIgnitionR2 = 98;
    int16_t m_nDeviceParamA = 25;
    int16_t m_nDeviceParamB = 18;
    float m_fMcrPower = 0;
    float m_fMcrRpm = 0;
    int32_t m_bVEngine = 0;
    std::array<uint8_t, 20> m_byFiringOrder{};
};
