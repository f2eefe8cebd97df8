/*
 * Keeps a fixed table of the per-cylinder parameters, indexed by EParam. Each entry pairs a
 * parameter's symbol, label and title with a function that computes its shown value from a
 * cylinder, plus its scale and key. Lookups go through GetParamInfo, which guards the index, and
 * GetParamValue calls the chosen entry's function. Engine speed has its own entry outside the
 * table.
 */
#include "ParameterCatalog.h"

#include "Cylinder.h"

namespace {

// Tenths fields are stored as whole numbers times 10; a stored m_nPign of 1234 shows as 123.4 bar.
double Tenth(int v) {
    return v * 0.1;
}

// GetParamInfo picks entries by position, not by their eParam member, so every entry must sit at
// the index of its enum value. t1 and t2 subtract the stored angles before scaling: an a(ign) of
// 50 and an a(opn) of 20 give t1 = Tenth(30) = 3.0 deg. Lambda and W come from CCylinder methods,
// so their key is the symbol rather than a member name.
const CParamInfo kParams[PARAM_COUNT] = {
    {PARAM_NONE, "", "", "", [](const CCylinder&) { return 0.0; }, EParamScale::Whole, ""},
    {PARAM_PIND, "p(ind)", "p(ind) [bar]", "Indicated Pressure",
     [](const CCylinder& c) { return double(c.m_fPind); }, EParamScale::Float, "m_fPind"},
    {PARAM_PI, "P(i)", "P(i) [kW]", "Indicated Power",
     [](const CCylinder& c) { return double(c.m_fPi); }, EParamScale::Float, "m_fPi"},
    {PARAM_PIGN, "p(ign)", "p(ign) [bar]", "Ignition Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nPign); }, EParamScale::Tenths, "m_nPign"},
    {PARAM_AIGN, "a(ign)", "a(ign) [deg]", "Angle at Fuel Ignition",
     [](const CCylinder& c) { return Tenth(c.m_nAign); }, EParamScale::Tenths, "m_nAign"},
    {PARAM_PCMP, "p(cmp)", "p(cmp) [bar]", "Compression Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nPcmp); }, EParamScale::Tenths, "m_nPcmp"},
    {PARAM_PMAX, "p(max)", "p(max) [bar]", "Max.Cylinder Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nPmax); }, EParamScale::Tenths, "m_nPmax"},
    {PARAM_AMAX, "a(max)", "a(max) [deg]", "Angle at Max.Cyl. Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nAmax); }, EParamScale::Tenths, "m_nAmax"},
    {PARAM_PEXP, "p(exp)", "p(exp) [bar]", "Expansion Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nPexp); }, EParamScale::Tenths, "m_nPexp"},
    {PARAM_LAMBDA, "Lambda", "Lambda ", "Lambda", [](const CCylinder& c) { return c.Lambda(); },
     EParamScale::Float, "Lambda"},
    {PARAM_W, "W", "W [bar/deg]", "Combustion Pressure Rise",
     [](const CCylinder& c) { return c.W(); }, EParamScale::Float, "W"},
    {PARAM_TGAS, "t(gas)", "t(gas) [C]", "Exhaust Gas Temp.",
     [](const CCylinder& c) { return double(c.m_nExhaustTemp); }, EParamScale::Whole,
     "m_nExhaustTemp"},
    {PARAM_LPMP, "l(pmp)", "l(pmp)", "Pump Index",
     [](const CCylinder& c) { return Tenth(c.m_nPumpIndex); }, EParamScale::Tenths, "m_nPumpIndex"},
    {PARAM_VIT, "VIT", "VIT", "Variable Injection Timing",
     [](const CCylinder& c) { return Tenth(c.m_nVit); }, EParamScale::Tenths, "m_nVit"},
    {PARAM_T1, "t1", "t1 [deg]", "Ignition Delay",
     [](const CCylinder& c) { return Tenth(c.m_nAign - c.m_nAopn); }, EParamScale::Tenths, "t1"},
    {PARAM_T2, "t2", "t2 [deg]", "Injection Delay",
     [](const CCylinder& c) { return Tenth(c.m_nAopn - c.m_nApmp); }, EParamScale::Tenths, "t2"},
    {PARAM_APMP, "a(pmp)", "a(pmp) [deg]", "Begining Fuel Pressure Rise",
     [](const CCylinder& c) { return Tenth(c.m_nApmp); }, EParamScale::Tenths, "m_nApmp"},
    {PARAM_POPN, "p(opn)", "p(opn) [bar]", "Nozzle Opening Pressure",
     [](const CCylinder& c) { return double(c.m_nPopn); }, EParamScale::Whole, "m_nPopn"},
    {PARAM_AOPN, "a(opn)", "a(opn) [deg]", "Angle at Nozzle Opening",
     [](const CCylinder& c) { return Tenth(c.m_nAopn); }, EParamScale::Tenths, "m_nAopn"},
    {PARAM_RPMP, "r(pmp)", "r(pmp) [bar/deg]", "Injection Pressure Rise",
     [](const CCylinder& c) { return double(c.m_nRpmp); }, EParamScale::Whole, "m_nRpmp"},
    {PARAM_PINJ, "p(inj)", "p(inj) [bar]", "Max Injection Pressue",
     [](const CCylinder& c) { return double(c.m_nPinj); }, EParamScale::Whole, "m_nPinj"},
    {PARAM_AINJ, "a(inj)", "a(inj) [deg]", "Angle at Max.Inj.Pressure",
     [](const CCylinder& c) { return Tenth(c.m_nAinj); }, EParamScale::Tenths, "m_nAinj"},
    {PARAM_LINJ, "l(inj)", "l(inj) [deg]", "Fuel Duration",
     [](const CCylinder& c) { return Tenth(c.m_nLinj); }, EParamScale::Tenths, "m_nLinj"},
    {PARAM_RUN, "RUN", "RUN [hours]", "running hours",
     [](const CCylinder& c) { return double(c.m_nRunHours); }, EParamScale::Whole, "m_nRunHours"},
    {PARAM_TPSN, "T(psn)", "T(psn) [C]", "piston cooling outlet temperature",
     [](const CCylinder& c) { return Tenth(c.m_nPistonTemp); }, EParamScale::Tenths,
     "m_nPistonTemp"},
    {PARAM_TCYL, "T(cyl)", "T(cyl) [C]", "cylinder cooling-water outlet temperature",
     [](const CCylinder& c) { return Tenth(c.m_nCoolantTemp); }, EParamScale::Tenths,
     "m_nCoolantTemp"},
};

} // namespace

// Negative and too-large indexes both fall back to the empty slot, whose function returns 0.0, so
// callers need no range check of their own.
const CParamInfo& GetParamInfo(int nIndex) {
    if (nIndex < 0 || nIndex >= PARAM_COUNT)
        return kParams[0];
    return kParams[nIndex];
}

// Goes through the entry's function pointer, so the value always matches the entry's scale; an
// out-of-range index reaches the empty slot's function.
double GetParamValue(const CCylinder& cyl, int nIndex) {
    return GetParamInfo(nIndex).pfnValue(cyl);
}

// m_nRpm is stored in tenths, so 1055 gives 105.5 rpm.
double GetRpmValue(const CCylinder& cyl) {
    return cyl.m_nRpm * 0.1;
}

// Built once, on the first call. It reports PARAM_NONE and is not in the table, so no index lookup
// reaches it and its eParam cannot identify it. Its Tenths scale matches the 0.1 factor of
// GetRpmValue.
const CParamInfo& GetRpmInfo() {
    static const CParamInfo kRpm{
        PARAM_NONE,          "n(rpm)", "RPM", "Revolutions Per Minute", GetRpmValue,
        EParamScale::Tenths, "m_nRpm"};
    return kRpm;
}
