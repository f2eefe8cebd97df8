/*
 * Wraps a CDrawContext for drawing table cells and holds one font. CreateFont first restores any
 * font it still holds, then saves the current one and selects the new face. ReleaseFont, also run
 * by the destructor, puts the saved font back.
 */
#include "Painter.h"

void CPainter::CreateFont(const std::string& strFace, int nHeight) {
    ReleaseFont();
    m_previous = m_dc.GetFont();
    m_dc.SetFont({strFace, nHeight, 0, false});
    m_bHolding = true;
}

void CPainter::ReleaseFont() {
    if (!m_bHolding)
        return;
    m_dc.SetFont(m_previous);
    m_bHolding = false;
}

void CPainter::Cell(const CRect& rc, std::optional<std::string_view> text, COLORREF crFill,
                    COLORREF crFrame, COLORREF crText) {
    m_dc.FillRect(rc, crFill);
    m_dc.FrameRect(rc, crFrame);
    if (!text)
        return;
    m_dc.SetBkMode(EBkMode::Transparent);
    m_dc.SetTextColor(crText);
    CSize ext = m_dc.GetTextExtent(*text);
    // A text wider than the cell starts left of it.
    m_dc.TextOut(rc.left + (rc.Width() - ext.cx) / 2, rc.top + (rc.Height() - ext.cy) / 2, *text);
}

CRect CPainter::Measure(std::string_view text) {
    CSize ext = m_dc.GetTextExtent(text);
    return {0, 0, ext.cx, ext.cy};
}
