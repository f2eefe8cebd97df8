/*
 * Lays out a printed page as integer fractions of its printable rectangle, picks a page font by
 * shrinking it until a caller's test passes, and builds the line that the page font is sized
 * against. The renderer calls Of and FitFont for each page before it draws anything.
 */
#include "ReportGeometry.h"

#include "TextFormat.h"

CReportGeometry CReportGeometry::Of(const CRect& rc) {
    const int W = rc.Width();
    const int H = rc.Height();
    CReportGeometry g;
    // The upper diagram ends just under half the height, and the lower one starts at H/2. With H =
    // 2100 the upper ends at top + 1000 and the lower starts at top + 1050.
    g.rcUpper = {rc.left + W / 10, rc.top + H / 20, rc.right - W / 20,
                 rc.top + int(H * 0.47619047619047616)};
    g.rcLower = {rc.left + W / 10, rc.top + H / 2, rc.right - W / 20, rc.bottom - H / 20};
    const int e = H / 20;
    // There are three rows of bar plots, each 4*(H/15) high, with gaps of H/20. With H = 1500: e =
    // 75 and o = 400, the rows start at 75, 550 and 1025, and the last ends at 1425.
    const int o = 4 * (H / 15);
    for (int r = 0; r < 3; ++r) {
        const int y = rc.top + (r + 1) * e + r * o;
        g.rcBars[size_t(2 * r)] = {rc.left + W / 10, y, rc.left + W / 2, y + o};
        g.rcBars[size_t(2 * r + 1)] = {rc.left + 11 * (W / 20), y, rc.left + 19 * (W / 20), y + o};
    }
    g.rcLogo = {rc.right - W / 7 - 10, rc.top + 10, rc.right - 10, rc.top + 10 + H / 25};
    g.nFooterRight = rc.right - W / 20;
    g.nFooterTop = rc.bottom - H / 20;
    return g;
}

int FitFont(CDrawContext& dc, CFontSpec font, const std::function<bool()>& fits) {
    const CFontSpec old = dc.GetFont();
    // Heights step down by 2 from the requested one, so a start of 25 tries 25, 23 … 9 before
    // giving up. When a height fits, it stays selected.
    for (; font.nHeight >= kMinFontHeight; font.nHeight -= 2) {
        dc.SetFont(font);
        if (fits())
            return font.nHeight;
    }
    dc.SetFont(old);
    return 0;
}

std::string SizingText(const std::string& strEngineType, int64_t t) {
    return "Engine Type:" + strEngineType +
           FormatLocalTime("      Time %H:%M:%S  Date %B %d, %Y", t);
}
