#pragma once

#include "DiagramAxes.h"
#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"

#include <string>
#include <vector>

class CVavDoc;

// The light-spring pressure bounds held in the document, in bar.
struct CLSScale {
    int pMax = 20;
    int pMin = 0;
    static CLSScale Of(const CVavDoc& doc);
    void StoreTo(CVavDoc& doc) const;
    friend bool operator==(const CLSScale&, const CLSScale&) = default;
};

// The marks of one port: where its opening and closing lie, and whether its label is drawn.
struct CPortMarks {
    bool bOpening = false, bClosing = false;
    int xOpening = 0, xClosing = 0; // 0 for a mark that is not drawn
    int y0 = 0;                     // top of the marks, the row between them and the label
    bool bLabel = false;
};

// The low-pressure part of the cycle around BDC on a fine pressure scale. The angle axis runs
// from As to Ae degrees after BDC; logical x = 10 v + 1800 for an axis value v, and the trace
// wraps from its end to its start. y is tenths of a bar below the top.
class CLightSpringDiagram {
public:
    CLightSpringDiagram(const CVavDoc& doc, const CDiagramSettings& settings, int nAs, int nAe);

    // The shown angle range of an engine: -100...100 (two-stroke), -90...450 (four-stroke).
    static void RangeOf(int nStrokes, int& nAs, int& nAe);
    // The trace index drawn at logical x.
    static int SampleIndexAt(int x, int nStrokes);
    // " BDC", " TDC" or the angle from TDC as "%+4.0f" for an axis value in degrees.
    static std::string AngleLabel(double v);
    // The drawing rectangle of a window: its client area less 4 pixels at the bottom.
    static CRect ScreenRect(const CRect& rcClient);

    bool ReferenceShown() const;
    CLogicalMapping Mapping(const CRect& rc) const;
    std::vector<CAxisTick> AngleTicks(const CRect& rc) const;
    // The marks follow the diagram rectangle: their tops lie 2/11 (intake) and 2/9 (exhaust)
    // of its height below its top edge, which on screen, where the rectangle starts at 0, is
    // that share of its bottom coordinate.
    CPortMarks AirIntakeMarks(const CRect& rc) const;
    CPortMarks ExhaustMarks(const CRect& rc) const;

    // Pressure axis of the light-spring row, then the angle axis, in device units.
    void DrawAxes(CDrawContext& dc, const CRect& rc) const;
    // Air-intake then exhaust marks, inverting the pixels under them, with their labels.
    void DrawPortMarks(CDrawContext& dc, const CRect& rc) const;
    void DrawCurves(CDrawContext& dc, const CRect& rc) const;
    // Background, axes, port marks and curves of the window.
    void DrawScreen(CDrawContext& dc, const CRect& rcClient) const;
    // The printed page: header, framed diagram with its axes, port marks and curves.
    void DrawPrintedPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) const;

private:
    int Strokes() const;
    int XOfValue(const CRect& rc, double v) const;
    void DrawMarks(CDrawContext& dc, const CPortMarks& m, const CRect& rc,
                   const char* pszLabel) const;

    const CVavDoc& m_doc;
    const CDiagramSettings& m_settings;
    CLSScale m_scale;
    int m_nAs;
    int m_nAe;
};
