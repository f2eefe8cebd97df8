#pragma once

#include <array>
#include <cstdint>
#include <string>

class CUserInterface;
class CVavDoc;
struct CTdcPageData;

// The values of the "Engine Parameters" page, in the document's own types and units (port
// timings and the scavenge pressure in tenths), so that a value nobody edits goes back with
// the same bits. The page converts what the user types (degrees, bar) with TenthsOf.
struct CEngineParamData {
    std::string m_strShipName;   // at most 20 characters
    std::string m_strEngineType; // at most 15 entered
    std::string m_strEngineId;   // one of EngineIds()
    std::string m_strDataFolder;
    uint16_t m_nCylinders = 8; // 2...20
    uint16_t m_nStrokes = 2;   // 2...4
    uint16_t m_nBore = 0;      // 0...2000
    uint16_t m_nStroke = 0;    // 0...4000
    uint16_t m_nRodLength = 0; // 0...4000
    uint16_t m_nTeeth = 0;     // 0...999
    int16_t m_nExhaustStart = 0, m_nExhaustEnd = 0, m_nAirIntakeStart = 0, m_nAirIntakeEnd = 0;
    int16_t m_nScavPressure = 0;
    float m_fMcrRpm = 0;
    float m_fMcrPower = 0;
    int32_t m_bVEngine = 0;
    int32_t m_bOnePickup = 0;
    int16_t m_nIgnitionR2 = 95; // 80...100; the page's value before it is filled
};

// The identifiers the page's drop-down offers.
const std::array<const char*, 27>& EngineIds();

// An entry in degrees or bar as the stored tenths: times 10, rounded half away from zero.
int16_t TenthsOf(double fValue);

CEngineParamData FillEngineParams(const CVavDoc& doc);
// The engine page's part of OK. A changed cylinder count appends empty records (or keeps the
// surplus ones unused), a changed scavenge pressure re-references every pressure trace; the
// document is marked modified. True when the number of cylinders changed.
bool ApplyEngineParams(CVavDoc& doc, const CEngineParamData& data);

// OK of the "Engine Parameters & TDC Adjustment" sheet: the engine page, then the TDC page
// (which stamps the modification time and empties cylinders whose angle changed). True when a
// cylinder was emptied.
bool ApplyEngineSheet(CVavDoc& doc, const CEngineParamData& engine, const CTdcPageData& tdc,
                      uint32_t tNow);

// The sheet command: fills both pages from the document, runs the sheet through the user
// interface and applies it on OK, then tells the frame the cylinder count. False on Cancel.
bool EditEngineAndTdcData(CVavDoc& doc, CUserInterface& ui);
