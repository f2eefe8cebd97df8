#pragma once

#include "DeviationLimits.h"
#include "DrawContext.h"

class CVavDoc;

// Page B of the report: the whole engine on one sheet, with four tables of one column per
// cylinder whose values take the colour of their deviation class against the row's average.
class CEngineStatePage {
public:
    CEngineStatePage(const CVavDoc& doc, const CDeviationLimits& limits, bool bMarine);

    void DrawEngineStatePage(CDrawContext& dc, const CRect& rc) const;

    // Text colour of a value of catalogue type nType against its row mean: the class colour
    // of the deviation limits, black inside the limits or for a type without a class. Degree
    // types take mean and value in tenths of a degree.
    COLORREF DeviationColor(int nType, double fMean, double fValue) const;

    // Mean speed (rpm) and total indicated power (kW) over the cylinders with a trace.
    double MeanSpeed() const;
    double TotalPower() const;

private:
    const CVavDoc& m_doc;
    const CDeviationLimits& m_limits;
    bool m_bMarine;
};
