/*
 * Records each drawing call as an operation that holds a snapshot of the whole drawing state at
 * that moment, and draws nothing. State setters both change the state and record an operation, so
 * later operations carry the new pen, font, colours, mapping and raster mode. Queries then filter
 * the list, rebuild polylines or look up text. Text extents depend only on the font height, so
 * layouts come out the same every time.
 */
#include "RecordingDC.h"

#include <algorithm>

CRecordingDC::CRecordingDC(bool bPrinting, int nBitsPerPixel, int nNumColors)
    : m_bPrinting(bPrinting), m_nBitsPerPixel(nBitsPerPixel), m_nNumColors(nNumColors) {}

int CRecordingDC::CellHeight(int nHeight) {
    // Positive heights are used as given, negative ones by their magnitude, and 0 falls back to
    // 16.
    return nHeight > 0 ? nHeight : (nHeight < 0 ? -nHeight : 16);
}

int CRecordingDC::CharWidth(int nHeight) {
    // Half the cell height, and at least 1: a font height of -20 gives cells 10 wide and 20 high,
    // so "abc" measures 30 by 20.
    return std::max(1, CellHeight(nHeight) / 2);
}

CRecordingDC::COp CRecordingDC::Make(EOp e, int x, int y) const {
    COp op;
    op.eOp = e;
    op.pt = {x, y};
    // The device position is derived through the mapping that is current at recording time.
    op.ptDev = m_map.ToDevice(op.pt);
    op.cr = m_crText;
    op.crBk = m_crBk;
    op.eBkMode = m_eBkMode;
    op.pen = m_pen;
    op.font = m_font;
    op.eRop = m_eRop;
    op.map = m_map;
    return op;
}

std::vector<CRecordingDC::COp> CRecordingDC::OpsOf(EOp e) const {
    std::vector<COp> out;
    std::copy_if(m_ops.begin(), m_ops.end(), std::back_inserter(out),
                 [e](const COp& op) { return op.eOp == e; });
    return out;
}

std::vector<CRecordingDC::CPolyline> CRecordingDC::Polylines() const {
    std::vector<CPolyline> out;
    // A Move opens a new polyline with the pen current at that point. A Line extends the open
    // polyline or, when none is open, starts one at its own start point. Pen changes leave a
    // polyline open, so its recorded pen is the one at its first point; any other operation closes
    // it.
    bool bOpen = false;
    for (const COp& op : m_ops) {
        if (op.eOp == EOp::Move) {
            out.push_back({op.pen, {op.pt}});
            bOpen = true;
        } else if (op.eOp == EOp::Line) {
            if (!bOpen) {
                out.push_back({op.pen, {op.ptFrom}});
                bOpen = true;
            }
            out.back().pts.push_back(op.pt);
        } else if (op.eOp != EOp::Pen) {
            bOpen = false;
        }
    }
    return out;
}

std::vector<std::string> CRecordingDC::Texts() const {
    std::vector<std::string> out;
    for (const COp& op : m_ops)
        if (op.eOp == EOp::Text)
            out.push_back(op.strText);
    return out;
}

const CRecordingDC::COp* CRecordingDC::FindText(std::string_view text) const {
    // Returns the first exact match. The pointer points into the recorded list and becomes invalid
    // once more is recorded or Clear runs.
    for (const COp& op : m_ops)
        if (op.eOp == EOp::Text && op.strText == text)
            return &op;
    return nullptr;
}

void CRecordingDC::FillRect(const CRect& rc, COLORREF cr) {
    COp op = Make(EOp::Fill, rc.left, rc.top);
    op.rc = rc;
    // The fill or frame colour replaces the text colour that Make copied.
    op.cr = cr;
    m_ops.push_back(op);
}

void CRecordingDC::FrameRect(const CRect& rc, COLORREF cr) {
    COp op = Make(EOp::Frame, rc.left, rc.top);
    op.rc = rc;
    op.cr = cr;
    m_ops.push_back(op);
}

void CRecordingDC::InvertRect(const CRect& rc) {
    COp op = Make(EOp::Invert, rc.left, rc.top);
    op.rc = rc;
    m_ops.push_back(op);
}

void CRecordingDC::SetPen(const CPenSpec& pen) {
    m_pen = pen;
    m_ops.push_back(Make(EOp::Pen));
}

void CRecordingDC::MoveTo(int x, int y) {
    m_ptCurrent = {x, y};
    m_ops.push_back(Make(EOp::Move, x, y));
}

void CRecordingDC::LineTo(int x, int y) {
    COp op = Make(EOp::Line, x, y);
    // The line starts at the point left by the previous MoveTo or LineTo, and it takes the pen's
    // colour.
    op.ptFrom = m_ptCurrent;
    op.cr = m_pen.crColor;
    m_ptCurrent = {x, y};
    m_ops.push_back(op);
}

void CRecordingDC::SetPixel(int x, int y, COLORREF cr) {
    COp op = Make(EOp::Pixel, x, y);
    op.cr = cr;
    m_ops.push_back(op);
}

void CRecordingDC::SetFont(const CFontSpec& font) {
    m_font = font;
    m_ops.push_back(Make(EOp::Font));
}

void CRecordingDC::TextOut(int x, int y, std::string_view text) {
    COp op = Make(EOp::Text, x, y);
    op.strText = std::string(text);
    m_ops.push_back(op);
}

CSize CRecordingDC::GetTextExtent(std::string_view text) {
    return {int(text.size()) * CharWidth(m_font.nHeight), CellHeight(m_font.nHeight)};
}

void CRecordingDC::SetTextColor(COLORREF cr) {
    m_crText = cr;
    m_ops.push_back(Make(EOp::TextColor));
}

void CRecordingDC::SetBkColor(COLORREF cr) {
    m_crBk = cr;
    m_ops.push_back(Make(EOp::BkColor));
}

void CRecordingDC::SetBkMode(EBkMode mode) {
    m_eBkMode = mode;
    m_ops.push_back(Make(EOp::BkMode));
}

void CRecordingDC::SetRop(ERop rop) {
    m_eRop = rop;
    m_ops.push_back(Make(EOp::Rop));
}

void CRecordingDC::SetMapping(const CLogicalMapping& map) {
    m_map = map;
    m_ops.push_back(Make(EOp::Mapping));
}

void CRecordingDC::StretchPixels(const CRect& rc, int nWidth, int nHeight,
                                 const uint32_t* pPixels) {
    COp op = Make(EOp::Image, rc.left, rc.top);
    op.rc = rc;
    op.szImage = {nWidth, nHeight};
    // Width times height pixels are copied only for a non-null source with a positive size;
    // otherwise the operation keeps the size and holds no pixels.
    if (pPixels && nWidth > 0 && nHeight > 0)
        op.pixels.assign(pPixels, pPixels + size_t(nWidth) * size_t(nHeight));
    m_ops.push_back(op);
}
