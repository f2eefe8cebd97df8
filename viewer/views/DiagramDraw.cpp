/*
 * Dispatches a diagram kind to its view class. Every call builds a fresh diagram from the document
 * and settings, so nothing persists between draws.
 */
#include "DiagramDraw.h"

#include "LightSpringDiagram.h"
#include "PADiagram.h"
#include "PVDiagram.h"
#include "VavDoc.h"

#include <cmath>

namespace {

CLightSpringDiagram LightSpring(const CVavDoc& doc, const CDiagramSettings& settings) {
    int as = 0, ae = 0;
    // RangeOf fills in the start and end angles for the stroke count before the diagram is built.
    CLightSpringDiagram::RangeOf(doc.m_nStrokes, as, ae);
    return CLightSpringDiagram(doc, settings, as, ae);
}

} // namespace

void DrawDiagramWindow(CDrawContext& dc, const CVavDoc& doc, const CDiagramSettings& settings,
                       EDiagramKind eKind, int nCurveMode, const CRect& rcClient) {
    // A kind outside the three listed draws nothing.
    switch (eKind) {
    case EDiagramKind::PA:
        CPADiagram(doc, settings).DrawScreen(dc, rcClient, nCurveMode);
        break;
    case EDiagramKind::PV:
        CPVDiagram(doc, settings).DrawScreen(dc, rcClient);
        break;
    case EDiagramKind::LightSpring:
        LightSpring(doc, settings).DrawScreen(dc, rcClient);
        break;
    }
}

void DrawDiagramPage(CDrawContext& dc, const CVavDoc& doc, const CDiagramSettings& settings,
                     EDiagramKind eKind, int nCurveMode, const CRect& rcPage,
                     const CPageReference& ref) {
    // Same dispatch as the window, with the page reference passed on to the printed layout.
    switch (eKind) {
    case EDiagramKind::PA:
        CPADiagram(doc, settings).DrawPrintedPage(dc, rcPage, nCurveMode, ref);
        break;
    case EDiagramKind::PV:
        CPVDiagram(doc, settings).DrawPrintedPage(dc, rcPage, ref);
        break;
    case EDiagramKind::LightSpring:
        LightSpring(doc, settings).DrawPrintedPage(dc, rcPage, ref);
        break;
    }
}

CRect A4PrintableRect(int nDpi) {
    // At 300 dpi, 190 mm gives 2244.09, rounded to 2244, and 277 mm gives 3271.65, rounded to
    // 3272.
    auto px = [nDpi](double mm) { return int(std::lround(mm / 25.4 * nDpi)); };
    return {0, 0, px(210 - 20), px(297 - 20)};
}
