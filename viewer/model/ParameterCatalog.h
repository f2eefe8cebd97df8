#pragma once

#include <string_view>

class CCylinder;

// The per-cylinder parameters in the order that bar plots, tables, reports and the CSV export
// share. Index 0 is an empty slot.
enum EParam {
    PARAM_NONE = 0,
    PARAM_PIND,
    PARAM_PI,
    PARAM_PIGN,
    PARAM_AIGN,
    PARAM_PCMP,
    PARAM_PMAX,
    PARAM_AMAX,
    PARAM_PEXP,
    PARAM_LAMBDA,
    PARAM_W,
    PARAM_TGAS,
    PARAM_LPMP,
    PARAM_VIT,
    PARAM_T1,
    PARAM_T2,
    PARAM_APMP,
    PARAM_POPN,
    PARAM_AOPN,
    PARAM_RPMP,
    PARAM_PINJ,
    PARAM_AINJ,
    PARAM_LINJ,
    PARAM_RUN,
    PARAM_TPSN,
    PARAM_TCYL,
    PARAM_COUNT
};

// How a shown value comes from what the record stores: a 32-bit float as it is (stored, or
// derived in single precision like Lambda and W), a whole number times 0.1, or a whole number.
enum class EParamScale { Float, Tenths, Whole };

struct CParamInfo {
    EParam eParam;
    std::string_view strSymbol;           // "p(ind)"
    std::string_view strLabel;            // "p(ind) [bar]"
    std::string_view strTitle;            // "Indicated Pressure"
    double (*pfnValue)(const CCylinder&); // value as shown, in display units
    EParamScale eScale;
    std::string_view strKey; // the stored member ("m_fPind"), or the symbol of a derived value
};

// Entry for index 0..PARAM_COUNT-1; any other index gives the empty slot.
const CParamInfo& GetParamInfo(int nIndex);
// Shown value of a parameter of a cylinder (0 for the empty slot).
double GetParamValue(const CCylinder& cyl, int nIndex);
// Engine speed of the record, rpm.
double GetRpmValue(const CCylinder& cyl);
// The engine speed n(rpm), shown besides the table's parameters ("RPM", m_nRpm × 0.1).
const CParamInfo& GetRpmInfo();
