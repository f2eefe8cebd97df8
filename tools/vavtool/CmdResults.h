#pragma once

#include "Bar.h"
#include "ResultsSettings.h"

#include <QImage>
#include <QSize>

#include <string>

class CVavDoc;
struct CVavtoolOptions;

// The settings the results are drawn with: those of --settings, the limits of a *.cdp file when
// one is named, and the reference measurement loaded beside the document when one is named
// (shown, as the viewer shows a reference in use). Throws CVavtoolError.
CResultsSettings ResultsInputs(CVavDoc& doc, const CVavtoolOptions& opts,
                               const std::string& strReference, const std::string& strLimits);

// The bar plot of parameter k as its floating window draws it into rc, absolute or in percent;
// bAutoScale tells how to draw it. Throws CVavtoolError for a parameter without a plot, and for
// the percent form of a crank angle.
CBar PrepareBarplot(const CVavDoc& doc, int k, bool bRelative, const CResultsSettings& s,
                    const CRect& rc, bool& bAutoScale);
QImage RenderBarplot(CBar& bar, bool bAutoScale, QSize size);
// The table of results as its window paints a tab, with every cylinder as a column. Throws
// CVavtoolError for a reference tab without a reference.
QImage RenderTable(const CVavDoc& doc, const CResultsSettings& s, bool bRelative, int nTab);
