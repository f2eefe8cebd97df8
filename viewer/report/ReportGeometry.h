#pragma once

#include "DrawContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Where the elements of a printed page lie, in device units of the printable rectangle. All
// positions are integer fractions of its width W and height H.
struct CReportGeometry {
    CRect rcUpper;               // upper diagram
    CRect rcLower;               // lower diagram
    std::array<CRect, 6> rcBars; // bar plots A..F: A, B in the top row
    CRect rcLogo;                // x = right - W/7 - 10, y = top + 10, W/7 x H/25
    int nFooterRight = 0;        // the footer's right edge, right - W/20
    int nFooterTop = 0;          // bottom - H/20, before the footer's own height is added
    static CReportGeometry Of(const CRect& rcPage);
};

// Every font of the report pages is this face unless said otherwise.
inline constexpr const char* kReportFace = "Times New Roman";
inline CFontSpec ReportFont(int nHeight, bool bItalic = false, int nWeight = 0) {
    return {kReportFace, nHeight, nWeight, bItalic};
}

// Below this height a fitted font gives up: its element is not drawn.
inline constexpr int kMinFontHeight = 8;

// Selects the font at its height and, while fits() is false, 2 units smaller. The height that
// fits, or 0 when it fell below 8 (the font selected then is left as it was).
int FitFont(CDrawContext& dc, CFontSpec font, const std::function<bool()>& fits);

// The text the page font and the cylinder lists are sized with: "Engine Type:", the engine
// type and the time t as "      Time %H:%M:%S  Date %B %d, %Y".
std::string SizingText(const std::string& strEngineType, int64_t t);

// Text width and height in the selected font.
inline int TextWidth(CDrawContext& dc, std::string_view s) {
    return dc.GetTextExtent(s).cx;
}
inline int TextHeight(CDrawContext& dc, std::string_view s) {
    return dc.GetTextExtent(s).cy;
}
