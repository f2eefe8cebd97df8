#pragma once

#include "DrawContext.h"

#include <string>
#include <vector>

// A device context that draws nothing and keeps every operation, with text metrics that
// depend only on the font height, so that drawing rules can be checked by position and text.
class CRecordingDC : public CDrawContext {
public:
    enum class EOp {
        Fill,
        Frame,
        Invert,
        Pen,
        Move,
        Line,
        Pixel,
        Font,
        Text,
        TextColor,
        BkColor,
        BkMode,
        Rop,
        Mapping,
        Image
    };

    struct COp {
        EOp eOp;
        CPoint pt;     // logical position (Move, Line, Pixel, Text)
        CPoint ptDev;  // the same in device units
        CPoint ptFrom; // Line: logical start
        CRect rc;      // Fill, Frame, Invert, Image (logical)
        std::string strText;
        COLORREF cr = 0; // Fill, Frame, Pixel colour; Text: text colour; TextColor, BkColor
        COLORREF crBk = 0;
        EBkMode eBkMode = EBkMode::Opaque;
        CPenSpec pen;   // current pen
        CFontSpec font; // current font
        ERop eRop = ERop::CopyPen;
        CLogicalMapping map;
        CSize szImage;                // Image: source size
        std::vector<uint32_t> pixels; // Image: source pixels
    };

    struct CPolyline {
        CPenSpec pen;
        std::vector<CPoint> pts; // logical
    };

    explicit CRecordingDC(bool bPrinting = false, int nBitsPerPixel = 24, int nNumColors = -1);

    // Character cell width of the fake metrics for a font height.
    static int CharWidth(int nHeight);
    static int CellHeight(int nHeight);

    const std::vector<COp>& Ops() const { return m_ops; }
    std::vector<COp> OpsOf(EOp e) const;
    // Polylines as Move followed by Line operations.
    std::vector<CPolyline> Polylines() const;
    std::vector<std::string> Texts() const;
    const COp* FindText(std::string_view text) const;
    void Clear() { m_ops.clear(); }

    void FillRect(const CRect& rc, COLORREF cr) override;
    void FrameRect(const CRect& rc, COLORREF cr) override;
    void InvertRect(const CRect& rc) override;
    void SetPen(const CPenSpec& pen) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, COLORREF cr) override;
    void SetFont(const CFontSpec& font) override;
    CFontSpec GetFont() const override { return m_font; }
    void StretchPixels(const CRect& rc, int nWidth, int nHeight, const uint32_t* pPixels) override;
    void TextOut(int x, int y, std::string_view text) override;
    CSize GetTextExtent(std::string_view text) override;
    void SetTextColor(COLORREF cr) override;
    void SetBkColor(COLORREF cr) override;
    void SetBkMode(EBkMode mode) override;
    void SetRop(ERop rop) override;
    void SetMapping(const CLogicalMapping& map) override;
    CLogicalMapping GetMapping() const override { return m_map; }
    bool IsPrinting() const override { return m_bPrinting; }
    int BitsPerPixel() const override { return m_nBitsPerPixel; }
    int NumColors() const override { return m_nNumColors; }

private:
    COp Make(EOp e, int x = 0, int y = 0) const;

    bool m_bPrinting;
    int m_nBitsPerPixel;
    int m_nNumColors;
    std::vector<COp> m_ops;
    CPenSpec m_pen;
    CFontSpec m_font;
    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBk = RGB(255, 255, 255);
    EBkMode m_eBkMode = EBkMode::Opaque;
    ERop m_eRop = ERop::CopyPen;
    CLogicalMapping m_map;
    CPoint m_ptCurrent;
};
