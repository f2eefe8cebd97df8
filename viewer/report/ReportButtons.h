#pragma once

#include "DrawContext.h"

// The two buttons the report window draws, "Print" and "Print Preview": their places in the
// client area and what the left mouse button does with them. A press and a release inside a
// button's rectangle starts its command; a button is drawn pushed while the pointer, with the
// button held, is inside it, so dragging out of a button and releasing does nothing.
class CReportButtons {
public:
    enum class ECommand { None, Print, Preview };

    static constexpr const char* kPrint = "Print";
    static constexpr const char* kPreview = "Print Preview";

    // Places the buttons around the client area's centre; szPreview and szPrint are the
    // extents of the two captions in the button font.
    void Layout(int nClientWidth, int nClientHeight, CSize szPreview, CSize szPrint);

    // Each returns true when a button's pushed state changed (it is to be repainted).
    bool OnLButtonDown(CPoint pt);
    bool OnMouseMove(CPoint pt, bool bLeftHeld);
    // The command to send, if the pointer is inside a button as the mouse button is released.
    ECommand OnLButtonUp(CPoint pt);

    // Where the captions are written (one unit further right and down while pushed).
    CPoint PrintCaption() const;
    CPoint PreviewCaption() const;

    static bool Inside(const CRect& rc, CPoint pt) {
        return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    }

    CRect m_rcPrintButton;
    CRect m_rcPreviewButton;
    bool m_bPrintPressed = false;
    bool m_bPreviewPressed = false;
    bool m_bCaptured = false;

private:
    CSize m_szPreview;
    CSize m_szPrint;
};
