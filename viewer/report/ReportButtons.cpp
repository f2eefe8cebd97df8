/*
 * Keeps the geometry and pushed state of the report window's two buttons and turns mouse events
 * into repaint flags and commands. Layout must run first, because it sets the rectangles and
 * caption sizes that the other methods use.
 */
#include "ReportButtons.h"

// With an 800 × 600 client area and a 100 × 20 preview caption, b = 400 and t = 296. Print becomes
// {280, 296, 400, 328} and Print Preview {410, 296, 530, 328}; both are wp + 20 wide, with a
// 10-unit gap between them.
void CReportButtons::Layout(int nClientWidth, int nClientHeight, CSize szPreview, CSize szPrint) {
    m_szPreview = szPreview;
    m_szPrint = szPrint;
    const int wp = szPreview.cx, hp = szPreview.cy;
    const int b = nClientWidth / 2;
    const int t = nClientHeight / 2 - hp / 2 + 6;
    m_rcPrintButton = {b - wp - 20, t, b, t + hp + 12};
    m_rcPreviewButton = {b + 10, t, b + wp + 30, t + hp + 12};
}

bool CReportButtons::OnLButtonDown(CPoint pt) {
    // Capture starts on any press, even one outside both buttons.
    m_bCaptured = true;
    bool bChanged = false;
    if (Inside(m_rcPrintButton, pt)) {
        bChanged = !m_bPrintPressed;
        m_bPrintPressed = true;
    }
    if (Inside(m_rcPreviewButton, pt)) {
        // Both rectangles are tested, so overlapping buttons could both be pushed.
        bChanged = bChanged || !m_bPreviewPressed;
        m_bPreviewPressed = true;
    }
    return bChanged;
}

bool CReportButtons::OnMouseMove(CPoint pt, bool bLeftHeld) {
    if (!bLeftHeld)
        return false;
    const bool bPrint = Inside(m_rcPrintButton, pt);
    const bool bPreview = Inside(m_rcPreviewButton, pt);
    // Reports a change only when a pushed state flips, so moves inside one button cause no
    // repaint.
    const bool bChanged = bPrint != m_bPrintPressed || bPreview != m_bPreviewPressed;
    m_bPrintPressed = bPrint;
    m_bPreviewPressed = bPreview;
    return bChanged;
}

CReportButtons::ECommand CReportButtons::OnLButtonUp(CPoint pt) {
    m_bCaptured = false;
    // Neither button stays pushed once the mouse button is up.
    m_bPrintPressed = m_bPreviewPressed = false;
    if (Inside(m_rcPrintButton, pt))
        return ECommand::Print;
    if (Inside(m_rcPreviewButton, pt))
        return ECommand::Preview;
    return ECommand::None;
}

CPoint CReportButtons::PrintCaption() const {
    const CRect& r = m_rcPrintButton;
    const int d = m_bPrintPressed ? 1 : 0;
    // Centres the Print caption in its button: with width 120, a 100 preview caption and a 40
    // print caption, x = 280 + 10 + 50 − 20 = 320.
    return {r.left + (r.right - m_szPreview.cx - r.left) / 2 + m_szPreview.cx / 2 -
                m_szPrint.cx / 2 + d,
            r.top + 3 + d};
}

CPoint CReportButtons::PreviewCaption() const {
    const CRect& r = m_rcPreviewButton;
    const int d = m_bPreviewPressed ? 1 : 0;
    // The preview caption, which is wp wide in a button wp + 20 wide, gets a 10-unit margin on
    // each side.
    return {r.left + (r.right - m_szPreview.cx - r.left) / 2 + d, r.top + 3 + d};
}
