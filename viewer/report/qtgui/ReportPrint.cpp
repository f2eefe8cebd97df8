/*
 * Paints a range of report pages onto any Qt paged device through a CQtDrawContext.
 */
#include "ReportPrint.h"

#include "QtDrawContext.h"
#include "ReportRenderer.h"

#include <QPagedPaintDevice>
#include <QPainter>

bool PaintReportPages(QPainter& painter, QPagedPaintDevice& device, const CReportRenderer& report,
                      int nFrom, int nTo, bool bGrayScale) {
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The painter's origin is the printable area's corner.
    const CRect rc{0, 0, page.width(), page.height()};
    // A device reporting no colour count passes -1.
    int nColors = device.colorCount() > 0 ? device.colorCount() : -1;
    int nBits = device.depth();
    if (bGrayScale) {
        nBits = 1;
        nColors = 2;
    }
    for (int k = nFrom; k <= nTo; ++k) {
        // A refused new page ends the run with false, keeping the pages already painted.
        if (k > nFrom && !device.newPage())
            return false;
        // Each page gets a fresh context.
        CQtDrawContext dc(painter, true, nBits, nColors, device.logicalDpiX());
        report.PrintPage(dc, k, rc);
    }
    return true;
}
