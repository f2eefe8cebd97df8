#pragma once

#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"

class CVavDoc;

// The three diagram views drawn by kind, as their windows and printed pages draw them, for
// the pictures and drawing lists made without windows. nCurveMode applies to the P-A view
// (0 pressure, 1 fuel, 2 both); the light-spring view shows its engine's full angle range;
// the P-A cursor belongs to the window and is not drawn.
void DrawDiagramWindow(CDrawContext& dc, const CVavDoc& doc, const CDiagramSettings& settings,
                       EDiagramKind eKind, int nCurveMode, const CRect& rcClient);
void DrawDiagramPage(CDrawContext& dc, const CVavDoc& doc, const CDiagramSettings& settings,
                     EDiagramKind eKind, int nCurveMode, const CRect& rcPage,
                     const CPageReference& ref);

// The printable area of an A4 portrait page with 10 mm margins at nDpi, in device units: the
// page the PDF output of the diagrams uses.
CRect A4PrintableRect(int nDpi);
