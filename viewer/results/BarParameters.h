#pragma once

#include "Bar.h"
#include "ResultsSettings.h"

#include <string_view>

class CCylinder;
class CVavDoc;

// One of the 25 bar-plot parameter indexes (1 and 5 carry none): the texts of the plot and of
// its window, the deviation limit entry, and where each cylinder's value comes from.
struct CBarParameter {
    int nIndex;
    std::string_view strTitle;         // heading in the window
    std::string_view strReportTitle;   // heading on the report
    std::string_view strWindowUnit;    // unit in the window
    std::string_view strReportUnit;    // unit on the report
    int nCatalogParam;                 // catalogue parameter of the value; 0 for n(rpm)
    int nLimitEntry;                   // deviation limits entry, -1 for none
    bool bFuel;                        // fuel-injection parameter (window background)
    std::string_view strCaptionSuffix; // after the engine name in the window caption
    bool bAbsoluteAngle;               // a crank angle without a percent form in the window
};

inline constexpr int kBarParameters = 25;

// The parameter of index k, or nullptr for 1, 5 and indexes outside 0..24.
const CBarParameter* FindBarParameter(int k);
// Value of one cylinder as a 32-bit float; a result that is not finite is 0.
float BarValue(const CBarParameter& p, const CCylinder& cyl);

// Background of a floating bar-plot window: fuel 0xC0C0C0, combustion and engine 0xE0E0E0.
COLORREF BarWindowBackground(const CBarParameter& p);

enum class EBarUnit { Window, Report };

// Fills a bar plot for parameter k from a document: title and unit of the chosen column,
// colours, limit entry and limits, cylinder count, series, bank labels and the values of the
// document's cylinders and, when a reference is loaded, of the reference's. False (bar
// unchanged) for an index without a parameter.
bool FillBar(CBar& bar, const CVavDoc& doc, int k, EBarUnit unit, const CResultsSettings& s);

// The bar plot as a floating window shows it: filled with the window's units into rc, on the
// background of the parameter's kind.
bool FillWindowBar(CBar& bar, const CVavDoc& doc, int k, const CResultsSettings& s,
                   const CRect& rc);
// The window's percent form of a filled bar plot: the limit zones on, both series as percent
// deviation from their mean and the unit " [%]". False for the crank angles (nothing changes)
// and for values that cannot be converted (only the zones are switched on).
bool MakeWindowRelative(CBar& bar, int k);
// The scale of a percent plot: whole steps reaching at least -5 ... +5; m_bHasData tells
// whether there was anything to scale. The plot is then drawn without automatic scale.
void ScaleWindowRelative(CBar& bar);
