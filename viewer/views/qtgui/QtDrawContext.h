#pragma once

#include "DrawContext.h"

#include <QColor>
#include <QFont>
#include <QPolygon>

class QPainter;

// The device context over a QPainter: screen widgets, images, printers and PDF files.
// Consecutive line segments and pixels of one colour are collected and handed to the painter
// in one call, which keeps a full diagram of twenty cylinders within a frame's time.
class CQtDrawContext : public CDrawContext {
public:
    // nBitsPerPixel and nNumColors decide the monochrome rule; nDpi scales dash patterns so
    // that dotted lines stay dotted on paper.
    CQtDrawContext(QPainter& painter, bool bPrinting, int nBitsPerPixel = 32, int nNumColors = -1,
                   int nDpi = 96);
    ~CQtDrawContext() override;
    CQtDrawContext(const CQtDrawContext&) = delete;
    CQtDrawContext& operator=(const CQtDrawContext&) = delete;

    // Draws what is still collected (also done by the destructor).
    void Flush();

    static QColor ToQColor(COLORREF cr);
    // The installed face that stands in for a face name of the original platform.
    static QString MapFace(const std::string& strFace);

    void FillRect(const CRect& rc, COLORREF cr) override;
    void FrameRect(const CRect& rc, COLORREF cr) override;
    void InvertRect(const CRect& rc) override;
    void SetPen(const CPenSpec& pen) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, COLORREF cr) override;
    void SetFont(const CFontSpec& font) override;
    CFontSpec GetFont() const override { return m_fontSpec; }
    void StretchPixels(const CRect& rc, int nWidth, int nHeight, const uint32_t* pPixels) override;
    void TextOut(int x, int y, std::string_view text) override;
    CSize GetTextExtent(std::string_view text) override;
    void SetTextColor(COLORREF cr) override { m_crText = cr; }
    void SetBkColor(COLORREF cr) override;
    void SetBkMode(EBkMode mode) override;
    void SetRop(ERop rop) override;
    void SetMapping(const CLogicalMapping& map) override;
    CLogicalMapping GetMapping() const override { return m_map; }
    bool IsPrinting() const override { return m_bPrinting; }
    int BitsPerPixel() const override { return m_nBitsPerPixel; }
    int NumColors() const override { return m_nNumColors; }

private:
    void FlushLines();
    void FlushPixels();
    void ApplyPen();
    QRect DeviceRect(const CRect& rc) const;

    QPainter& m_p;
    bool m_bPrinting;
    int m_nBitsPerPixel;
    int m_nNumColors;
    double m_dDashScale;
    CLogicalMapping m_map;
    bool m_bIdentity = true;
    CPenSpec m_pen;
    bool m_bPenDirty = true;
    QFont m_font;
    CFontSpec m_fontSpec{"MS Sans Serif", 12, 0, false};
    COLORREF m_crText = 0;
    COLORREF m_crBk = RGB(255, 255, 255);
    EBkMode m_eBkMode = EBkMode::Opaque;
    QPoint m_ptCurrent;
    QPolygon m_line;
    QPolygon m_pixels;
    COLORREF m_crPixels = 0;
};
