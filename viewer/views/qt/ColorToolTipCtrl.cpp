/*
 * A tooltip window that never takes focus or mouse input and draws its own text. CTipLines splits
 * a text with a line break into two centred lines in separate colours; other text is word-wrapped
 * in one colour. SetText resizes the window to sizeHint, TrackPosition and TrackActivate move,
 * size and show it, and every colour setter repaints and returns the previous colour.
 */
#include "ColorToolTipCtrl.h"

#include "QtDrawContext.h"
#include "TipText.h"

#include <QFontDatabase>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kMargin = 4;
} // namespace

CColorToolTipCtrl::CColorToolTipCtrl(QWidget* pParent)
    : QWidget(pParent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // Initial colours come from the tooltip palette: both line colours from ToolTipBase, and the
    // single-line colour from ToolTipText.
    m_crFirst = m_crSecond = FromQColor(QToolTip::palette().color(QPalette::ToolTipBase));
    m_crSingle = FromQColor(QToolTip::palette().color(QPalette::ToolTipText));
}

COLORREF CColorToolTipCtrl::FromQColor(const QColor& c) {
    // The alpha channel is dropped.
    return RGB(c.red(), c.green(), c.blue());
}

COLORREF CColorToolTipCtrl::SetFirstLineColor(COLORREF cr) {
    // After the swap, cr holds the old colour, which is returned.
    std::swap(m_crFirst, cr);
    update();
    return cr;
}

COLORREF CColorToolTipCtrl::SetSecondLineColor(COLORREF cr) {
    std::swap(m_crSecond, cr);
    update();
    return cr;
}

COLORREF CColorToolTipCtrl::SetSingleLineColor(COLORREF cr) {
    std::swap(m_crSingle, cr);
    update();
    return cr;
}

void CColorToolTipCtrl::SetDefaultLineColors() {
    m_crFirst = m_crSecond = FromQColor(QToolTip::palette().color(QPalette::ToolTipBase));
    update();
}

void CColorToolTipCtrl::SetDefaultSingleLineColor() {
    m_crSingle = FromQColor(QToolTip::palette().color(QPalette::ToolTipText));
    update();
}

void CColorToolTipCtrl::SetText(const QString& strText) {
    m_strText = strText;
    resize(sizeHint());
    update();
}

void CColorToolTipCtrl::SetMaxTipWidth(int nWidth) {
    // Nothing is resized here; the width takes effect at the next SetText or TrackActivate.
    m_nMaxWidth = nWidth;
}

QSize CColorToolTipCtrl::sizeHint() const {
    QFontMetrics fm(font());
    CTipLines lines = CTipLines::Split(m_strText.toStdString());
    // Two lines take the width of the wider line and two font line heights. A single text wraps
    // within the maximum width; the 10000 height only leaves room for it.
    if (lines.bTwoLines) {
        int w = std::max(fm.horizontalAdvance(QString::fromStdString(lines.strFirst)),
                         fm.horizontalAdvance(QString::fromStdString(lines.strSecond)));
        return {w + 2 * kMargin, 2 * fm.height() + 2 * kMargin};
    }
    QRect r = fm.boundingRect(QRect(0, 0, m_nMaxWidth, 10000), Qt::TextWordWrap | Qt::AlignCenter,
                              m_strText);
    return {r.width() + 2 * kMargin, r.height() + 2 * kMargin};
}

void CColorToolTipCtrl::TrackPosition(QPoint ptScreen) {
    move(ptScreen);
}

void CColorToolTipCtrl::TrackActivate(bool bOn) {
    if (bOn) {
        // Resized before showing so that it fits any text or width set since the last resize.
        resize(sizeHint());
        show();
    } else {
        hide();
    }
}

void CColorToolTipCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QToolTip::palette().color(QPalette::ToolTipBase));
    p.setPen(QToolTip::palette().color(QPalette::ToolTipText));
    // The -1 adjustment keeps the one-pixel border inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font());
    p.setBackgroundMode(Qt::TransparentMode);
    CTipLines lines = CTipLines::Split(m_strText.toStdString());
    QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (lines.bTwoLines) {
        QRect upper(inner.left(), inner.top(), inner.width(), inner.height() / 2);
        // The lower half gets the extra pixel when the height is odd.
        QRect lower(inner.left(), inner.top() + inner.height() / 2, inner.width(),
                    inner.height() - inner.height() / 2);
        p.setPen(CQtDrawContext::ToQColor(m_crFirst));
        p.drawText(upper, Qt::AlignCenter, QString::fromStdString(lines.strFirst));
        p.setPen(CQtDrawContext::ToQColor(m_crSecond));
        p.drawText(lower, Qt::AlignCenter, QString::fromStdString(lines.strSecond));
    } else {
        p.setPen(CQtDrawContext::ToQColor(m_crSingle));
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_strText);
    }
}
