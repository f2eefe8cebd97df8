/*
 * Paints the program's pictures at run time with QPainter. One routine draws a page with a folded
 * corner and a red PDF band, optionally set in front of a printer body. The icon asks for that
 * drawing at four sizes, the dialog picture at one.
 */
#include "StartAppIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

// Everything is drawn in 64 by 64 units scaled to nSize. For example, nSize 16 gives s 0.25, so
// the page corner at (52, 14) lands at (13, 3.5).
QPixmap DrawPage(int nSize, bool bPrinter) {
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = nSize / 64.0;
    painter.scale(s, s);

    // The printer is drawn first so that the page painted next covers its upper part.
    if (bPrinter) {
        // A printer body behind the page.
        painter.setPen(QPen(QColor(60, 60, 60), 1.5));
        painter.setBrush(QColor(200, 200, 205));
        painter.drawRoundedRect(QRectF(4, 30, 56, 22), 4, 4);
        painter.setBrush(QColor(120, 200, 120));
        painter.drawEllipse(QPointF(52, 36), 2, 2);
    }

    QPainterPath page;
    page.moveTo(14, 4);
    page.lineTo(42, 4);
    page.lineTo(52, 14);
    // With the printer, the page ends at y 44, inside the body spanning y 30 to 52, so the page
    // looks fed into the printer.
    page.lineTo(52, bPrinter ? 44 : 60);
    page.lineTo(14, bPrinter ? 44 : 60);
    page.closeSubpath();
    painter.setPen(QPen(QColor(70, 70, 70), 1.5));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.setBrush(QColor(225, 225, 225));
    painter.drawPolygon(QPolygonF({QPointF(42, 4), QPointF(42, 14), QPointF(52, 14)}));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    // The band moves up from y 30 to y 18 so that it stays on the shorter page.
    painter.drawRect(QRectF(8, bPrinter ? 18 : 30, 38, 16));
    QFont font;
    font.setBold(true);
    // Pixel size 12 is in the scaled units, so the label shrinks with the icon.
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(8, bPrinter ? 18 : 30, 38, 16), Qt::AlignCenter, "PDF");
    return pixmap;
}

} // namespace

namespace StartAppIcons {

QIcon AppIcon() {
    QIcon icon;
    // Several sizes let Qt pick the closest pixmap instead of scaling a single one.
    for (int nSize : {16, 32, 48, 64})
        icon.addPixmap(DrawPage(nSize, false));
    return icon;
}

QPixmap PrintPicture() {
    return DrawPage(64, true);
}

} // namespace StartAppIcons
