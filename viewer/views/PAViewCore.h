#pragma once

#include "DrawContext.h"
#include "PADiagram.h"

#include <string>

class CVavDoc;

// The P-A view's state and rules without a window: the readout, the tooltip, the cursor,
// the drag zoom and the zoom commands. The window class derives from it.
class CPAViewCore {
public:
    // Tooltip text with its colours and the value that places it.
    struct CTipContent {
        std::string strText;
        bool bTwoLines = false;
        COLORREF crFirst = 0, crSecond = 0, crSingle = 0;
        bool bRightSide = true; // left edge at cursor + 10, else right edge at cursor - 10
        double dValue = 0;      // v' of the last selected cylinder, tenths of a bar
        bool bAny = false;      // a cylinder was selected
    };

    // Readout of the status bar; sets m_bMultiCursor and m_nCurrentCylinder.
    std::string UpdateReadout(const CVavDoc& doc);
    // Text and colours after a cursor move; bFromKeys reads the pressure trace in every mode.
    CTipContent BuildTip(const CVavDoc& doc, bool bFromKeys) const;
    // Top-left corner of the tooltip in client coordinates.
    CPoint PlaceTip(const CVavDoc& doc, const CTipContent& tip, const CRect& rcClient,
                    CSize szTip) const;

    // Left button down: starts the drag and puts the cursor angle under x.
    void BeginDrag(const CVavDoc& doc, CPoint pt, const CRect& rcClient);
    // Left button up: true when the drag zoomed (the scale is stored in the document).
    bool EndDrag(CVavDoc& doc, CPoint pt, const CRect& rcClient);
    // The rubber band between the drag start and pt.
    CRect DragRect(CPoint pt) const {
        return CRect{m_ptDragStart.x, m_ptDragStart.y, pt.x, pt.y}.Normalized();
    }
    // Cursor keys: moves the angle by dDelta degrees inside the scale; returns the new x.
    int MoveCursorBy(const CVavDoc& doc, double dDelta, const CRect& rcClient);
    // Client x of an angle.
    static int CursorXOf(const CPAScale& sc, double dAngle, int nWidth);

    // Zoom In from the stored "Zoom" values, corrected.
    static CPAScale StoredZoom(int nInitialAngle, int nFinalAngle, int nMaxPressure,
                               int nMinPressure);
    // The scale dialog's values, corrected (also after Cancel).
    static CPAScale DialogZoom(int nInitialAngle, int nFinalAngle, int nMaxPressure,
                               int nMinPressure);
    // Ctrl+Alt+D.
    static int NextDrawMode(int nDrawDpDf) { return (nDrawDpDf + 1) % 2; }

    int m_nCurveMode = 0;
    double m_dCursorAngle = 0;
    int m_nCursorX = 0;
    unsigned m_nCurrentCylinder = 0;
    bool m_bMultiCursor = false;
    std::string m_strTipText;
    CPoint m_ptDragStart;
    bool m_bDragging = false;
    CRect m_rcDrag;
};
