// The engine parameters page and the sheet that holds it with the TDC page.
#include "EngineParameters.h"

#include "CylinderSheet.h"
#include "TdcCorrection.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <ctime>

// A function-local static, so every caller gets the same 27 pointers in the same drop-down order.
const std::array<const char*, 27>& EngineIds() {
    static const std::array<const char*, 27> ids = {
        "ME", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "M1", "M2", "M3", "M4", "M5",
        "M6", "M7", "M8", "M9", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9"};
    return ids;
}

// Example: 3.25 becomes 33 and -3.25 becomes -33.
int16_t TenthsOf(double fValue) {
    return Times10Rounded(fValue);
}

// Copies each edited field one to one with no unit conversion, so a value nobody touches goes back
// through ApplyEngineParams with the same bits.
CEngineParamData FillEngineParams(const CVavDoc& doc) {
    CEngineParamData d;
    d.m_strShipName = doc.m_strShipName;
    d.m_strEngineType = doc.m_strEngineType;
    d.m_strEngineId = doc.m_strEngineId;
    d.m_strDataFolder = doc.m_strDataFolder;
    d.m_nCylinders = doc.m_nCylinders;
    d.m_nStrokes = doc.m_nStrokes;
    d.m_nBore = doc.m_nBore;
    d.m_nStroke = doc.m_nStroke;
    d.m_nRodLength = doc.m_nRodLength;
    d.m_nTeeth = doc.m_nTeeth;
    d.m_nExhaustStart = doc.m_nExhaustStart;
    d.m_nExhaustEnd = doc.m_nExhaustEnd;
    d.m_nAirIntakeStart = doc.m_nAirIntakeStart;
    d.m_nAirIntakeEnd = doc.m_nAirIntakeEnd;
    d.m_nScavPressure = doc.m_nScavPressure;
    d.m_fMcrRpm = doc.m_fMcrRpm;
    d.m_fMcrPower = doc.m_fMcrPower;
    d.m_bVEngine = doc.m_bVEngine;
    d.m_bOnePickup = doc.m_bOnePickup;
    d.m_nIgnitionR2 = doc.m_nIgnitionR2;
    return d;
}

bool ApplyEngineParams(CVavDoc& doc, const CEngineParamData& d) {
    doc.m_strShipName = d.m_strShipName;
    doc.m_strEngineType = d.m_strEngineType;
    doc.m_strEngineId = d.m_strEngineId;
    doc.m_strDataFolder = d.m_strDataFolder;
    // The comparison must come before SetCylinderCount, or the return value could never report a
    // change; SetCylinderCount runs only when the count really differs.
    const bool bCountChanged = d.m_nCylinders != doc.m_nCylinders;
    if (bCountChanged)
        doc.SetCylinderCount(d.m_nCylinders);
    doc.m_nStrokes = d.m_nStrokes;
    doc.m_nBore = d.m_nBore;
    doc.m_nStroke = d.m_nStroke;
    doc.m_nRodLength = d.m_nRodLength;
    doc.m_nTeeth = d.m_nTeeth;
    doc.m_nExhaustStart = d.m_nExhaustStart;
    doc.m_nExhaustEnd = d.m_nExhaustEnd;
    doc.m_nAirIntakeStart = d.m_nAirIntakeStart;
    doc.m_nAirIntakeEnd = d.m_nAirIntakeEnd;
    // Called only on a real change, because SetScavPressure re-references every pressure trace;
    // assigning an equal value would redo that work.
    if (d.m_nScavPressure != doc.m_nScavPressure)
        doc.SetScavPressure(d.m_nScavPressure);
    doc.m_fMcrRpm = d.m_fMcrRpm;
    doc.m_fMcrPower = d.m_fMcrPower;
    // Flags keep their stored value unless the box changed.
    if ((d.m_bVEngine != 0) != (doc.m_bVEngine != 0))
        doc.m_bVEngine = d.m_bVEngine ? 1 : 0;
    if ((d.m_bOnePickup != 0) != (doc.m_bOnePickup != 0))
        doc.m_bOnePickup = d.m_bOnePickup ? 1 : 0;
    doc.m_nIgnitionR2 = d.m_nIgnitionR2;
    // Marked modified on every OK, even when no field differs.
    doc.SetModifiedFlag();
    return bCountChanged;
}

bool ApplyEngineSheet(CVavDoc& doc, const CEngineParamData& engine, const CTdcPageData& tdc,
                      uint32_t tNow) {
    // The engine page goes first so that the TDC page is applied against the new cylinder count;
    // only the TDC page's result (a cylinder was emptied) is returned.
    ApplyEngineParams(doc, engine);
    return ApplyTdcPage(doc, tdc, tNow);
}

bool EditEngineAndTdcData(CVavDoc& doc, CUserInterface& ui) {
    CEngineParamData engine = FillEngineParams(doc);
    CTdcPageData tdc;
    FillTdcPage(doc, tdc);
    // The sheet names the 20 entries when it opens; the TDC page lays itself out for the
    // engine page's values whenever it is shown.
    for (size_t i = 0; i < tdc.m_astrLabel.size(); ++i)
        tdc.m_astrLabel[i] = "Cyl." + std::to_string(i + 1);
    // Both pages edit copies, so Cancel leaves the document untouched.
    if (!ui.EngineParametersSheet(engine, tdc))
        return false;
    // The current time, cut to 32 bits, becomes the TDC modification stamp. The frame is told the
    // cylinder count even when it did not change.
    ApplyEngineSheet(doc, engine, tdc, uint32_t(std::time(nullptr)));
    ui.CylinderCountChanged(doc.m_nCylinders);
    return true;
}
