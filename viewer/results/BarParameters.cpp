/*
 * Maps each bar-plot parameter index to its texts, limit entry and value source, and fills a CBar
 * from a document with them. FindBarParameter is the one lookup into the table. FillBar copies the
 * chosen column's texts, the colours, the limits and each cylinder's value, and FillWindowBar sets
 * the window's rectangle and background before calling it. For the window's percent form a caller
 * runs MakeWindowRelative on the filled bar and then ScaleWindowRelative, which fixes the axis so
 * the plot can be drawn without automatic scale.
 */
#include "BarParameters.h"

#include "ParameterCatalog.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>

namespace {

// The table rows follow CBarParameter's field order, and indexes 1 and 5 have no row. The pump
// index, VIT and speed rows have limit entry -1, and only the speed row uses PARAM_NONE. Window
// and report units differ only for W, VIT and speed.
constexpr std::string_view kDeg = " [deg]", kBar = " [bar]";

// clang-format off
const CBarParameter kParameters[] = {
    {0, "Initial angle of F.P. rise a(pmp)", "Initial angle of F.P. rise a(pmp)", kDeg, kDeg,
     PARAM_APMP, CDeviationLimits::kApmp, true, "a(pmp)", true},
    {2, "Angle at fuel ignition a(ign)", "Angle at fuel ignition a(ign)", kDeg, kDeg,
     PARAM_AIGN, CDeviationLimits::kAign, false, "a(ign)", true},
    {3, "Angle at max. Cyl.P. a(max)", "Angle at max. Cyl.P. a(max)", kDeg, kDeg,
     PARAM_AMAX, CDeviationLimits::kAmax, false, "a(max)", true},
    {4, "Angle at max. Inj.P. a(inj)", "Angle at max. Inj.P. a(inj)", kDeg, kDeg,
     PARAM_AINJ, CDeviationLimits::kAinj, true, "a(inj)", true},
    {6, "Angle of nozzle opening a(opn)", "Angle of nozzle opening a(opn)", kDeg, kDeg,
     PARAM_AOPN, CDeviationLimits::kAopn, true, "a(opn)", true},
    {7, "Fuel injection duration l(inj)", "Fuel injection duration l(inj)", kDeg, kDeg,
     PARAM_LINJ, CDeviationLimits::kLinj, true, "l(inj)", false},
    {8, "Indicated power P(i)", "Indicated power P(i)", " [kW]", " [kW]",
     PARAM_PI, CDeviationLimits::kPind, false, "P(i)", false},
    {9, "Expansion pressure p(exp)", "Expansion pressure p(exp)", kBar, kBar,
     PARAM_PEXP, CDeviationLimits::kPexp, false, "p(exp)", false},
    {10, "Pressure at fuel Ign. p(ign)", "Pressure at fuel Ign. p(ign)", kBar, kBar,
     PARAM_PIGN, CDeviationLimits::kPign, false, "p(ign)", false},
    {11, "Compression pressure p(cmp)", "Compression pressure p(cmp)", kBar, kBar,
     PARAM_PCMP, CDeviationLimits::kPcmp, false, "p(cmp)", false},
    {12, "Inj. pressure rise r(pmp)", "Inj. pressure rise r(pmp)", " [bar/deg]", " [bar/deg]",
     PARAM_RPMP, CDeviationLimits::kRpmp, true, "r(pmp)", false},
    {13, "Max. cylinder pressure p(max)", "Max. cylinder pressure p(max)", kBar, kBar,
     PARAM_PMAX, CDeviationLimits::kPmax, false, "p(max)", false},
    {14, "Max. inj. pressure p(inj)", "Max. inj. pressure p(inj)", kBar, kBar,
     PARAM_PINJ, CDeviationLimits::kPinj, true, "p(inj)", false},
    {15, "Mean indicated pressure p(ind)", "Mean indicated pressure p(ind)", kBar, kBar,
     PARAM_PIND, CDeviationLimits::kPind, false, "p(ind)", false},
    {16, "Pressure nozzle opening p(opn)", "Pressure nozzle opening p(opn)", kBar, kBar,
     PARAM_POPN, CDeviationLimits::kPopn, true, "p(opn)", false},
    {17, "Exhaust Gas Temperature t(gas)", "Exhaust Gas Temperature t(gas)", " [C]", " [C]",
     PARAM_TGAS, CDeviationLimits::kTgas, false, "t(gas)", false},
    {18, "Combustion Ratio p(max)/p(cmp)", "Combustion Ratio p(max)/p(cmp)", " ", " ",
     PARAM_LAMBDA, CDeviationLimits::kLambda, false, "Lambda", false},
    {19, "  Fuel Pump Index l(pmp)   ", "  Fuel Pump Index l(pmp)   ", " ", " ",
     PARAM_LPMP, -1, false, "F.P.Index", false},
    {20, "W-Combustion Pressure Rise", "W-Combustion Pressure Rise", " [bar]/[deg]", " [bar/deg]",
     PARAM_W, CDeviationLimits::kW, false, " W", false},
    {21, "Ignition Delay t1 = a(ign) - a(opn)", "Ignition Delay t1 =  a(ign) - a(opn)", kDeg, kDeg,
     PARAM_T1, CDeviationLimits::kT1, true, " t1", false},
    {22, "Injection Delay t2 = a(opn) - a(pmp)", "Injection Delay t2 = a(opn) - a(pmp)", kDeg,
     kDeg, PARAM_T2, CDeviationLimits::kT2, true, " t2", false},
    {23, "Variable Injection Timing", "Variable Injection Timing", kDeg, " ",
     PARAM_VIT, -1, false, " VIT", false},
    {24, "Revolutions Per Minute", "Revolutions Per Minute", " [rpm]", " ",
     PARAM_NONE, -1, false, " RPM", false},
};
// clang-format on

} // namespace

// Searches by nIndex, not by position, so gaps and order in the table do not matter; the pointer
// is into the static table.
const CBarParameter* FindBarParameter(int k) {
    for (const CBarParameter& p : kParameters)
        if (p.nIndex == k)
            return &p;
    return nullptr;
}

// A NaN or infinite result, from the catalogue or from narrowing the double to float, is stored as
// 0.
float BarValue(const CBarParameter& p, const CCylinder& cyl) {
    const double v =
        p.nCatalogParam == PARAM_NONE ? GetRpmValue(cyl) : GetParamValue(cyl, p.nCatalogParam);
    const float f = float(v);
    return std::isfinite(f) ? f : 0.0f;
}

COLORREF BarWindowBackground(const CBarParameter& p) {
    return p.bFuel ? 0xC0C0C0 : 0xE0E0E0;
}

bool FillBar(CBar& bar, const CVavDoc& doc, int k, EBarUnit unit, const CResultsSettings& s) {
    const CBarParameter* p = FindBarParameter(k);
    if (!p)
        return false;
    const bool bReport = unit == EBarUnit::Report;
    bar.m_strTitle = std::string(bReport ? p->strReportTitle : p->strTitle);
    bar.m_strUnit = std::string(bReport ? p->strReportUnit : p->strWindowUnit);
    // Colours are indexed by the parameter index k itself, not by its row in the table.
    bar.m_crBar = {s.aBarColor[size_t(k)], s.aRefBarColor[size_t(k)]};
    bar.m_nLimitEntry = p->nLimitEntry;
    bar.m_Limits = s.limits;
    // Cylinders beyond kMaxCount are cut off. Values past the count, and series 1 when there is no
    // reference, are not written and keep their old contents.
    bar.m_nCount = std::min<int>(doc.m_nCylinders, CBar::kMaxCount);
    bar.m_nSeries = doc.m_bReference ? 2 : 1;
    bar.m_bBankLabels = doc.m_bVEngine != 0;
    for (int i = 0; i < bar.m_nCount; ++i) {
        // A cylinder the document cannot supply reads 0 instead of being skipped, so index i stays
        // cylinder i + 1.
        const CCylinder* c = doc.GetCylinder(i);
        bar.m_fValue[i][0] = c ? BarValue(*p, *c) : 0.0f;
        if (doc.m_bReference) {
            const CCylinder* r = doc.GetRefCylinder(i);
            bar.m_fValue[i][1] = r ? BarValue(*p, *r) : 0.0f;
        }
    }
    return true;
}

bool FillWindowBar(CBar& bar, const CVavDoc& doc, int k, const CResultsSettings& s,
                   const CRect& rc) {
    // The rectangle and background are set even when k is unknown and FillBar then returns false;
    // the background then falls back to 0xE0E0E0.
    const CBarParameter* p = FindBarParameter(k);
    bar.m_rcArea = rc;
    bar.m_crBackground = p ? BarWindowBackground(*p) : 0xE0E0E0;
    return FillBar(bar, doc, k, EBarUnit::Window, s);
}

bool MakeWindowRelative(CBar& bar, int k) {
    const CBarParameter* p = FindBarParameter(k);
    // Crank angles return before anything changes. Every other parameter gets its zones switched
    // on even if the conversion fails, because m_bShowLimits is set first.
    if (!p || p->bAbsoluteAngle)
        return false;
    bar.m_bShowLimits = true;
    if (!bar.MakeRelative())
        return false;
    bar.m_strUnit = " [%]";
    return true;
}

void ScaleWindowRelative(CBar& bar) {
    // ComputeScale fails without touching the limits when all values are equal, and m_bHasData
    // records that.
    bar.m_bHasData = bar.ComputeScale();
    if (bar.m_bHasData) {
        // Percent plots always show at least -5 ... +5 so small deviations look small.
        bar.m_fMax = std::max(bar.m_fMax, 5.0f);
        // Only the ends are widened, so -2 ... 3 becomes -5 ... 5; m_nDivisions is not recomputed
        // here.
        bar.m_fMin = std::min(bar.m_fMin, -5.0f);
    }
}
