/*
 * Implements a draw context on top of a QPainter. Line segments are collected into a polyline and
 * single pixels into a point list. Any change of pen, font, colour, mapping or mode, and any other
 * kind of drawing, flushes them first, so output keeps its call order. Coordinates go through the
 * logical mapping unless it is the identity. The Qt pen is rebuilt only when m_bPenDirty says the
 * painter's pen no longer matches m_pen. The destructor flushes, so the painter must outlive the
 * context.
 */
#include "QtDrawContext.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

CQtDrawContext::CQtDrawContext(QPainter& painter, bool bPrinting, int nBitsPerPixel, int nNumColors,
                               int nDpi)
    : m_p(painter), m_bPrinting(bPrinting), m_nBitsPerPixel(nBitsPerPixel),
      m_nNumColors(nNumColors), m_dDashScale(std::max(1.0, nDpi / 96.0)) {
    // Lines are drawn without anti-aliasing and text with it.
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setRenderHint(QPainter::TextAntialiasing, true);
    m_p.setBackgroundMode(Qt::OpaqueMode);
    m_p.setBackground(ToQColor(m_crBk));
    // Initial font, 12 pixels high.
    m_font = QFont(MapFace("MS Sans Serif"));
    m_font.setPixelSize(12);
}

CQtDrawContext::~CQtDrawContext() {
    Flush();
}

QColor CQtDrawContext::ToQColor(COLORREF cr) {
    // COLORREF channels are split with GetRValue, GetGValue and GetBValue into an opaque QColor.
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

// A few face names are replaced by fonts with similar metrics; any other name is passed through
// unchanged.
QString CQtDrawContext::MapFace(const std::string& strFace) {
    if (strFace == "MS Sans Serif")
        return QStringLiteral("DejaVu Sans");
    // "MS Serif" is a Times design too; a wider face would run the report's axis labels into
    // each other.
    if (strFace == "Times New Roman" || strFace == "MS Serif")
        return QStringLiteral("Liberation Serif");
    if (strFace == "Arial")
        return QStringLiteral("Liberation Sans");
    return QString::fromStdString(strFace);
}

void CQtDrawContext::Flush() {
    FlushLines();
    FlushPixels();
}

void CQtDrawContext::FlushLines() {
    // A polyline needs at least two points; a lone point is dropped.
    if (m_line.size() >= 2) {
        ApplyPen();
        m_p.drawPolyline(m_line);
    }
    m_line.clear();
}

void CQtDrawContext::FlushPixels() {
    if (!m_pixels.isEmpty()) {
        // Pixels use a width-0 cosmetic pen. It replaces the line pen, which is why the pen is
        // marked dirty.
        m_p.setPen(QPen(ToQColor(m_crPixels), 0));
        m_p.drawPoints(m_pixels);
        m_pixels.clear();
        m_bPenDirty = true;
    }
}

void CQtDrawContext::ApplyPen() {
    if (!m_bPenDirty)
        return;
    QPen pen(ToQColor(m_pen.crColor));
    // Widths of 0 or 1 become a cosmetic pen of one device pixel.
    pen.setWidth(m_pen.nWidth <= 1 ? 0 : m_pen.nWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (m_pen.eStyle != EPenStyle::Solid) {
        // Patterns are in pen widths; on paper they grow with the resolution.
        double s = m_bPrinting ? m_dDashScale : 1.0;
        // A dot is 1 on and 2 off, a dash 6 on and 3 off. At 600 dpi on paper, a dot becomes 6.25
        // on and 12.5 off.
        if (m_pen.eStyle == EPenStyle::Dot)
            pen.setDashPattern({1 * s, 2 * s});
        else
            pen.setDashPattern({6 * s, 3 * s});
    }
    m_p.setPen(pen);
    m_bPenDirty = false;
}

QRect CQtDrawContext::DeviceRect(const CRect& rc) const {
    CPoint a = m_map.ToDevice({rc.left, rc.top});
    CPoint b = m_map.ToDevice({rc.right, rc.bottom});
    // A QRect built from two points includes both corners, so 1 is taken off the right and bottom
    // edges. For example, logical {0, 0, 10, 5} under identity covers x 0...9 and y 0...4.
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                 QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
}

void CQtDrawContext::FillRect(const CRect& rc, COLORREF cr) {
    Flush();
    m_p.fillRect(DeviceRect(rc), ToQColor(cr));
}

void CQtDrawContext::FrameRect(const CRect& rc, COLORREF cr) {
    Flush();
    QRect r = DeviceRect(rc);
    if (r.isEmpty())
        return;
    QColor c = ToQColor(cr);
    // The four edges are one-pixel fills, so the frame does not depend on the current pen.
    m_p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    m_p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    m_p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    m_p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

void CQtDrawContext::InvertRect(const CRect& rc) {
    Flush();
    QRect r = DeviceRect(rc);
    if (r.isEmpty())
        return;
    QPaintEngine* pEngine = m_p.paintEngine();
    // On engines without raster operations, the area is filled black instead of inverted.
    if (pEngine && pEngine->hasFeature(QPaintEngine::RasterOpModes)) {
        const QPainter::CompositionMode old = m_p.compositionMode();
        m_p.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_p.fillRect(r, Qt::black);
        m_p.setCompositionMode(old);
    } else {
        m_p.fillRect(r, Qt::black);
    }
}

void CQtDrawContext::SetPen(const CPenSpec& pen) {
    // An equal pen neither flushes nor dirties, so consecutive segments stay in one polyline.
    if (pen == m_pen)
        return;
    Flush();
    m_pen = pen;
    m_bPenDirty = true;
}

void CQtDrawContext::MoveTo(int x, int y) {
    // MoveTo ends the current polyline.
    FlushLines();
    CPoint d = m_bIdentity ? CPoint{x, y} : m_map.ToDevice({x, y});
    m_ptCurrent = QPoint(d.x, d.y);
}

void CQtDrawContext::LineTo(int x, int y) {
    // Pending pixels are drawn first so they keep their order before the line.
    if (!m_pixels.isEmpty())
        FlushPixels();
    CPoint d = m_bIdentity ? CPoint{x, y} : m_map.ToDevice({x, y});
    QPoint pt(d.x, d.y);
    // A new polyline starts at the current point.
    if (m_line.isEmpty())
        m_line.append(m_ptCurrent);
    // Many samples fall on one device pixel; the painter needs each point only once.
    if (m_line.back() != pt)
        m_line.append(pt);
    else if (m_line.size() == 1)
        m_line.append(pt);
    m_ptCurrent = pt;
}

void CQtDrawContext::SetPixel(int x, int y, COLORREF cr) {
    if (!m_line.isEmpty())
        FlushLines();
    // One batch holds pixels of a single colour; a new colour flushes the batch.
    if (cr != m_crPixels && !m_pixels.isEmpty())
        FlushPixels();
    m_crPixels = cr;
    CPoint d = m_bIdentity ? CPoint{x, y} : m_map.ToDevice({x, y});
    m_pixels.append(QPoint(d.x, d.y));
}

void CQtDrawContext::SetFont(const CFontSpec& font) {
    Flush();
    QFont f(MapFace(font.strFace));
    f.setStyleStrategy(QFont::PreferOutline);
    // A height of 0 becomes 16 and a negative height its absolute value, so -12 gives 12. Weights
    // are clamped to 100...900.
    int h = std::max(1, std::abs(font.nHeight ? font.nHeight : 16));
    f.setPixelSize(h);
    if (font.nWeight > 0)
        f.setWeight(QFont::Weight(std::clamp(font.nWeight, 100, 900)));
    f.setItalic(font.bItalic);
    // A positive height is the character cell; fit the face's line height to it.
    if (font.nHeight > 0) {
        QFontMetrics fm(f, m_p.device());
        if (fm.height() > 0 && fm.height() != h)
            f.setPixelSize(std::max(1, int(std::lround(double(h) * h / fm.height()))));
    }
    m_font = f;
    m_fontSpec = font;
}

void CQtDrawContext::StretchPixels(const CRect& rc, int nWidth, int nHeight,
                                   const uint32_t* pPixels) {
    Flush();
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return;
    // The image wraps the caller's buffer without copying. It is read as 32-bit RGB rows of nWidth
    // pixels and scaled into the mapped rectangle.
    QImage img(reinterpret_cast<const uchar*>(pPixels), nWidth, nHeight, nWidth * 4,
               QImage::Format_RGB32);
    m_p.drawImage(DeviceRect(rc), img);
}

void CQtDrawContext::TextOut(int x, int y, std::string_view text) {
    Flush();
    // (x, y) is the text cell's upper-left corner; the baseline is placed ascent pixels below it.
    CPoint d = m_map.ToDevice({x, y});
    // Bytes are read as Latin-1.
    QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    m_p.setFont(m_font);
    QFontMetrics fm(m_font, m_p.device());
    // In opaque mode the background is filled over the text's advance and line height.
    if (m_eBkMode == EBkMode::Opaque)
        m_p.fillRect(QRect(d.x, d.y, fm.horizontalAdvance(s), fm.height()), ToQColor(m_crBk));
    m_p.setPen(ToQColor(m_crText));
    m_p.drawText(QPoint(d.x, d.y + fm.ascent()), s);
    // The text colour replaced the pen, so the next line rebuilds it.
    m_bPenDirty = true;
}

CSize CQtDrawContext::GetTextExtent(std::string_view text) {
    // Measures with the current font on the painter's device. Nothing is drawn, so nothing is
    // flushed.
    QFontMetrics fm(m_font, m_p.device());
    QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    return {fm.horizontalAdvance(s), fm.height()};
}

void CQtDrawContext::SetBkColor(COLORREF cr) {
    if (cr == m_crBk)
        return;
    Flush();
    m_crBk = cr;
    m_p.setBackground(ToQColor(cr));
}

void CQtDrawContext::SetBkMode(EBkMode mode) {
    Flush();
    m_eBkMode = mode;
    // Kept in m_eBkMode for TextOut's own fill and also passed to the painter.
    m_p.setBackgroundMode(mode == EBkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void CQtDrawContext::SetRop(ERop rop) {
    Flush();
    // Any other operation falls back to normal drawing.
    m_p.setCompositionMode(rop == ERop::NotDestination ? QPainter::RasterOp_NotDestination
                                                       : QPainter::CompositionMode_SourceOver);
}

void CQtDrawContext::SetMapping(const CLogicalMapping& map) {
    Flush();
    m_map = map;
    // With an identity mapping, MoveTo, LineTo and SetPixel skip the conversion.
    m_bIdentity = map.IsIdentity();
}
