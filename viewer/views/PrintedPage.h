#pragma once

#include "DrawContext.h"

#include <cstdint>
#include <string>
#include <vector>

class CCylinder;
class CVavDoc;

enum class EDiagramKind { PA, PV, LightSpring };

// What the page header says about the reference measurement, when one is shown.
struct CPageReference {
    bool bShown = false;
    std::string strFileName; // without folder
    std::string strShipName;
    std::string strEngineType;
    uint32_t tMeasured = 0;
};

// Frame caption of a diagram window: "ship: [type-id]P-A".
std::string DiagramCaption(const CVavDoc& doc, EDiagramKind eKind);
// Measurement date as "%B %d, %Y" in local time.
std::string FormatPageDate(uint32_t t);
// The four centred header lines of a printed diagram page.
std::vector<std::string> PageHeaderLines(const CVavDoc& doc, EDiagramKind eKind, bool bMarine,
                                         const CPageReference& ref);
// Draws the header block and returns the diagram rectangle below it.
CRect DrawPageHeader(CDrawContext& dc, const CRect& rcPage, const CVavDoc& doc, EDiagramKind eKind,
                     bool bMarine, const CPageReference& ref);
// The two-unit black frame around the diagram.
void DrawDiagramFrame(CDrawContext& dc, const CRect& rc);

// The parameter table beside or below the diagram.
std::string TableRowLabel(const CVavDoc& doc, int i, bool bReference);
std::vector<std::string> TableRowCells(const CCylinder& cyl);
void DrawParameterTable(CDrawContext& dc, const CRect& rcPage, const CRect& rcDiagram,
                        const CVavDoc& doc, EDiagramKind eKind, bool bReferenceShown);
