#pragma once

#include "DrawContext.h"

#include <array>

class CCylinder;
class CVavDoc;

// The report's own P-alpha and P-V diagrams of one cylinder with its parameter list, in the
// device units of a printed page (or of the report window's screen report). They use the
// document's diagram scales but not the views' routines.
class CReportDiagram {
public:
    // Labels of the parameter list (entries 1..16) and the words around them.
    static const std::array<const char*, 18> kLabels;

    // nFontHeight is the page font's height; szZeros the extent of the zeros text measured in
    // the page font, which keeps the diagram clear of the list's values.
    CReportDiagram(const CVavDoc& doc, bool bMarine, int nFontHeight, CSize szZeros);

    // One half of a diagram page; nothing for a cylinder the document does not have.
    void DrawReportDiagram(CDrawContext& dc, const CRect& rc, bool bPA, int nCylinder) const;

    // Axes and curves (with the reference's) of one cylinder in a framed diagram rectangle.
    void DrawDiagram(CDrawContext& dc, const CRect& rcDiagram, bool bPA, int nCylinder,
                     int nFontHeight) const;

    void DrawCylinderList(CDrawContext& dc, const CRect& rc, const CCylinder& cyl,
                          int nCylinder) const;
    void DrawReportAxes(CDrawContext& dc, const CRect& rc, bool bPA, int nFontHeight) const;
    void DrawReportPressure(CDrawContext& dc, const CRect& rc, const CCylinder& cyl, bool bPressure,
                            bool bFuel, bool bReference) const;
    void DrawReportCompression(CDrawContext& dc, const CRect& rc, const CCylinder& cyl) const;
    void DrawReportVolume(CDrawContext& dc, const CRect& rc, const CCylinder& cyl,
                          bool bReference) const;

    // Volume above TDC of sample t (0..3599) in hundredths of a percent of the swept volume,
    // with the report's integer rod ratio k.
    static int ReportVolume(int t, int k);

    // The reference cylinder of an index, or nullptr when none is loaded for it.
    const CCylinder* RefCylinder(int nCylinder) const;

private:
    void SelectCurvePen(CDrawContext& dc, const CCylinder& cyl, bool bReference) const;

    const CVavDoc& m_doc;
    bool m_bMarine;
    int m_nFontHeight;
    CSize m_szZeros;
};
