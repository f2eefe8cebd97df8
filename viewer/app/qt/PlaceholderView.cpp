/*
 * Draws a simple P-α diagram in a white view: an outlined plot area with an angle and pressure
 * grid, and for each selected cylinder with records its pressure trace, its fuel trace, or both
 * according to the curve mode. Without a document, or when built without traces, it shows only its
 * kind text centred in the box. The title names the document's ship, engine type and engine id
 * followed by the kind.
 */
#include "PlaceholderView.h"

#include "Document.h"
#include "VavDoc.h"

#include <QPainter>
#include <QPainterPath>

CPlaceholderView::CPlaceholderView(QString strKind, bool bTraces, QWidget* pParent)
    : CView(pParent), m_strKind(std::move(strKind)), m_bTraces(bTraces) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMinimumSize(200, 120);
}

QString CPlaceholderView::GetViewTitle() const {
    if (!GetDocument())
        return m_strKind;
    const CVavDoc& d = Doc();
    return QStringLiteral("%1: [%2-%3] %4")
        .arg(QString::fromStdString(d.m_strShipName), QString::fromStdString(d.m_strEngineType),
             QString::fromStdString(d.m_strEngineId), m_strKind);
}

void CPlaceholderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The left and bottom insets leave room for the pressure and angle labels.
    const QRect area = rect().adjusted(50, 20, -20, -30);
    p.setPen(Qt::black);
    p.drawRect(area);
    if (!GetDocument() || !m_bTraces) {
        p.drawText(area, Qt::AlignCenter, m_strKind);
        return;
    }
    const CVavDoc& d = Doc();
    // For example, a maximum of 200 gives a scale top of 2000; a value of zero or less is raised
    // to 1.
    const double pMax = std::max(1, d.m_nPaMaxPressure) * 10.0; // 0.1 bar
    // Grid and labels every 30 degrees and every tenth of the pressure range.
    p.setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
    for (int a = -150; a <= 150; a += 30) {
        // Angle -180 maps to the left edge, 0 to the middle and 180 to the right edge.
        const int x = area.left() + int((a + 180) / 360.0 * area.width());
        p.drawLine(x, area.top(), x, area.bottom());
    }
    for (int k = 1; k < 10; ++k) {
        const int y = area.bottom() - k * area.height() / 10;
        p.drawLine(area.left(), y, area.right(), y);
    }
    p.setPen(Qt::black);
    for (int a = -180; a <= 180; a += 60) {
        const int x = area.left() + int((a + 180) / 360.0 * area.width());
        p.drawText(QRect(x - 25, area.bottom() + 4, 50, 20), Qt::AlignHCenter, QString::number(a));
    }
    for (int k = 0; k <= 10; k += 2) {
        const int y = area.bottom() - k * area.height() / 10;
        p.drawText(QRect(0, y - 10, area.left() - 6, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(int(pMax / 10 * k / 10)));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    const int n = d.CylindersWithRecords();
    const int step = d.m_nStrokes == 4 ? 2 : 1; // draw one cycle of 360 degrees
    for (int i = 0; i < n; ++i) {
        const CCylinder* c = d.GetCylinder(i);
        if (!c || !c->m_bSelected)
            continue;
        const QColor col(GetRValue(c->m_crColor), GetGValue(c->m_crColor), GetBValue(c->m_crColor));
        auto drawTrace = [&](bool bFuel) {
            QPainterPath path;
            for (int s = 0; s <= 3600; s += 4) {
                const double v = bFuel ? c->GetFuel(s) * 10.0 : c->GetPressure(s);
                // With one step, s from 0 to 3600 spans the full width; with two steps, s = 1800
                // already reaches the right edge and the later samples fall outside the clip
                // rectangle.
                const double x = area.left() + (s * step / 2) / 1800.0 * area.width();
                // Values are capped at the top of the plot but not below its bottom, where the
                // clip hides them.
                const double y = area.bottom() - std::min(v, pMax) / pMax * area.height();
                if (s == 0)
                    path.moveTo(x, y);
                else
                    path.lineTo(x, y);
            }
            p.setPen(QPen(col, 1.5, bFuel ? Qt::DashLine : Qt::SolidLine));
            p.drawPath(path);
        };
        // Mode 1 draws fuel only and mode 0 pressure only; any other mode draws both.
        if (m_nCurveMode != 1)
            drawTrace(false);
        if (m_nCurveMode != 0)
            drawTrace(true);
    }
}
