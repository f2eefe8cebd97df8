/*
 * Builds a synthetic measurement: fixed ship and engine data, then for each cylinder a pressure
 * trace made of a compression curve plus a combustion peak, an optional fuel trace, and parameters
 * read back from those traces. Small per-cylinder offsets from c modulo 3, 4 or 5 keep the
 * cylinders distinguishable.
 */
#include "SyntheticEngine.h"

#include "VavDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// Pressure in tenths of a bar at a crank angle in degrees from firing TDC.
double Pressure(double a, int c) {
    // At a = 0 and c = 0, the compression part is about 25 x 39.9 + 15 ≈ 1014 and the burn part
    // 380 x e^-0.41 ≈ 251, so the result is about 1265 tenths.
    double spread = 1.0 + 0.03 * (c % 5);
    // Compression and expansion of the charge (a polytropic curve over the crank geometry).
    double r = std::cos(a * M_PI / 180.0);
    double vol = 1.0 + 7.5 * (1.0 - r) + 0.9 * (1.0 - std::cos(2 * a * M_PI / 180.0)) * 0.25;
    double comp = 25.0 * std::pow(16.0 / vol, 1.33) + 15.0;
    // Combustion is a bell curve centred 9 to 10 degrees after TDC, added only after -2 degrees.
    double burn = 380.0 * spread * std::exp(-std::pow((a - 9.0 - 0.5 * (c % 3)) / 14.0, 2));
    return comp + (a > -2 ? burn : 0.0);
}

double Fuel(double a, int c) {
    double start = -6.0 - 0.3 * (c % 4);
    // Fuel is zero outside the range from 8 degrees before to 25 degrees after injection start;
    // inside it, the trace peaks at 855 six degrees after start.
    if (a < start - 8 || a > start + 25)
        return 0;
    return 850.0 * std::exp(-std::pow((a - start - 6.0) / 5.0, 2)) + 5.0;
}

} // namespace

void FillSyntheticEngine(CVavDoc& doc, int nCylinders, int nStrokes, bool bFuel) {
    nCylinders = std::clamp(nCylinders, 1, CVavDoc::kMaxCylinders);
    // Defaults are filled before the cylinder count is set, so every cylinder starts from them;
    // any stroke count other than 4 is stored as 2.
    doc.FillNewDefaults();
    doc.SetCylinderCount(nCylinders);
    doc.m_nStrokes = uint16_t(nStrokes == 4 ? 4 : 2);
    doc.m_strShipName = "MS Example";
    doc.m_strEngineType = nStrokes == 4 ? "8L32" : "6S50MC";
    doc.m_strEngineId = "ME";
    doc.m_nRodLength = 2050;
    doc.m_nStroke = 2000;
    doc.m_nBore = 500;
    doc.m_tMeasured = 1700000000u;
    for (int c = 0; c < nCylinders; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bSelected = c == 0;
        cyl.m_bHasPressure = 1;
        cyl.m_bHasFuel = bFuel;
        int nMaxIdx = 0;
        int nMax = 0;
        for (int i = 0; i < CCylinder::kSamples; ++i) {
            double a = AngleOfIndex(i, doc.m_nStrokes) / 10.0;
            // A four-stroke cycle spans 720 degrees; the gas exchange revolution is flat.
            double aa = std::min(a, 180.0);
            int p = int(std::lround(Pressure(aa, c)));
            cyl.SetPressure(i, p);
            // The strict comparison keeps the first sample of the maximum.
            if (p > nMax) {
                nMax = p;
                nMaxIdx = i;
            }
            cyl.SetFuel(i, bFuel ? int(std::lround(Fuel(a, c))) : 0);
        }
        cyl.m_nRpm = uint16_t(1050 + 3 * c);
        cyl.m_fPind = 18.5f + 0.2f * c;
        cyl.m_fPi = 1450.0f + 10.0f * c;
        cyl.m_nAign = int16_t(-2 * 10);
        // Angles are in tenths of a degree: ignition -20 is -2.0 degrees, and the 360 used for the
        // expansion pressure is 36.0 degrees. Each pressure is read from the trace just built.
        cyl.m_nPign = int16_t(cyl.GetPressure(IndexOfAngle(cyl.m_nAign, doc.m_nStrokes)));
        cyl.m_nPcmp = int16_t(cyl.GetPressure(TdcIndex(doc.m_nStrokes)));
        cyl.m_nPmax = int16_t(nMax);
        cyl.m_nAmax = int16_t(AngleOfIndex(nMaxIdx, doc.m_nStrokes));
        cyl.m_nPexp = int16_t(cyl.GetPressure(IndexOfAngle(360, doc.m_nStrokes)));
        cyl.m_nExhaustTemp = int16_t(380 + c);
        cyl.m_nPumpIndex = int16_t(620 + c);
        // Without fuel, the injection parameters are left as they were.
        if (bFuel) {
            cyl.m_nApmp = int16_t(-120 - 3 * (c % 4));
            cyl.m_nAopn = int16_t(-60 - 3 * (c % 4));
            cyl.m_nPopn = 320;
            cyl.m_nPinj = 855;
            cyl.m_nAinj = int16_t(cyl.m_nAopn + 60);
        }
    }
    // The scale is reset only after all traces are in place.
    doc.ResetScale();
}
