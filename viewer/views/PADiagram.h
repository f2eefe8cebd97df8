#pragma once

#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"

class CCylinder;
class CVavDoc;

// The P-A scale held in the document: angles in degrees from TDC, pressures in bar.
struct CPAScale {
    int a0 = -180;
    int a1 = 180;
    int pMin = 0;
    int pMax = 170;
    static CPAScale Of(const CVavDoc& doc);
    void StoreTo(CVavDoc& doc) const;
    friend bool operator==(const CPAScale&, const CPAScale&) = default;
};

// What the P-A diagram draws: axes and the curves of the selected cylinders, in the logical
// units of the diagram (x = 10 * angle + 1800, y = tenths of a bar below the top).
class CPADiagram {
public:
    static constexpr double kLogK = 10000;

    CPADiagram(const CVavDoc& doc, const CDiagramSettings& settings);

    const CPAScale& Scale() const { return m_scale; }
    // A reference counts only when the document has one and the user chose to use it.
    bool ReferenceShown() const;
    int Strokes() const;

    CLogicalMapping LinearMapping(const CRect& rc) const;
    CLogicalMapping LogMapping(const CRect& rc) const;
    // Logical y of a sample in the logarithmic scale.
    static int LogY(int nPMax, int s);

    // Pressure axis then angle axis, in device units; bLog for the logarithmic grid.
    void DrawAxes(CDrawContext& dc, const CRect& rc, bool bFuelLabels, bool bLog) const;

    void DrawPressureCurves(CDrawContext& dc, const CRect& rc) const;
    void DrawLogPressureCurves(CDrawContext& dc, const CRect& rc) const;
    void DrawFuelCurves(CDrawContext& dc, const CRect& rc) const;
    void DrawDerivativeCurves(CDrawContext& dc, const CRect& rc, const CCylinder& cyl) const;
    void DrawCompressionCurve(CDrawContext& dc, const CRect& rc, const CCylinder& cyl) const;
    void DrawMaxPressureCurve(CDrawContext& dc, const CRect& rc, const CCylinder& cyl) const;
    // Compression and maximum-pressure curves of the selected cylinders and their references.
    void DrawExtraCurves(CDrawContext& dc, const CRect& rc) const;

    // The curves of a curve mode (0 pressure, 1 fuel, 2 both). Printing never uses the
    // logarithmic scale or the difference curves.
    void DrawCurves(CDrawContext& dc, const CRect& rc, int nCurveMode) const;
    // Background, axes and curves of the window (the cursor is the view's).
    void DrawScreen(CDrawContext& dc, const CRect& rcClient, int nCurveMode) const;

    // The printed page: header, framed diagram with its axes, parameter table, curves.
    void DrawPrintedPage(CDrawContext& dc, const CRect& rcPage, int nCurveMode,
                         const CPageReference& ref) const;

private:
    enum class ETrace { Pressure, Fuel };
    void DrawTrace(CDrawContext& dc, const CCylinder& cyl, ETrace e, COLORREF cr, EPenStyle style,
                   int nWidth, int nStep) const;
    void DrawLogTrace(CDrawContext& dc, const CCylinder& cyl, COLORREF cr, EPenStyle style,
                      int nWidth, int nStep) const;
    bool LinearScaleValid() const { return m_scale.a1 > m_scale.a0 && m_scale.pMax > m_scale.pMin; }

    const CVavDoc& m_doc;
    const CDiagramSettings& m_settings;
    CPAScale m_scale;
};
