#include "DiagramRender.h"

#include "DiagramDraw.h"
#include "QtDrawContext.h"
#include "VavDoc.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

void PaintDiagram(QPainter& painter, const CVavDoc& doc, const CDiagramSettings& settings,
                  EDiagramKind eKind, int nCurveMode, QSize size) {
    CQtDrawContext dc(painter, false, painter.device() ? painter.device()->depth() : 32);
    DrawDiagramWindow(dc, doc, settings, eKind, nCurveMode,
                      CRect{0, 0, size.width(), size.height()});
}

QImage RenderDiagram(const CVavDoc& doc, const CDiagramSettings& settings, EDiagramKind eKind,
                     int nCurveMode, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintDiagram(p, doc, settings, eKind, nCurveMode, size);
    p.end();
    return img;
}

void PaintPage(QPainter& painter, QPagedPaintDevice& device, bool bGrayScale,
               const std::function<void(CDrawContext&, const CRect&)>& fnDraw) {
    QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The painter's origin is the printable area's corner.
    CRect rc{0, 0, page.width(), page.height()};
    int nColors = device.colorCount() > 0 ? device.colorCount() : -1;
    int nBits = device.depth();
    if (bGrayScale) {
        nBits = 1;
        nColors = 2;
    }
    CQtDrawContext dc(painter, true, nBits, nColors, device.logicalDpiX());
    fnDraw(dc, rc);
}

void PaintDiagramPage(QPainter& painter, QPagedPaintDevice& device, const CVavDoc& doc,
                      const CDiagramSettings& settings, EDiagramKind eKind, int nCurveMode,
                      const CPageReference& ref, bool bGrayScale) {
    PaintPage(painter, device, bGrayScale, [&](CDrawContext& dc, const CRect& rc) {
        DrawDiagramPage(dc, doc, settings, eKind, nCurveMode, rc, ref);
    });
}

bool WriteDiagramPagePdf(const QString& strPath, const CVavDoc& doc,
                         const CDiagramSettings& settings, EDiagramKind eKind, int nCurveMode,
                         const CPageReference& ref, QString* pError) {
    // Written beside the target first, so a failure leaves an existing file as it was.
    const QString tmp = strPath + QStringLiteral(".part");
    {
        QPdfWriter pdf(tmp);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(QString::fromStdString(DiagramCaption(doc, eKind)));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (pError)
                *pError = QStringLiteral("cannot write ") + strPath;
            QFile::remove(tmp);
            return false;
        }
        PaintDiagramPage(p, pdf, doc, settings, eKind, nCurveMode, ref);
        p.end();
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(strPath).constData()) !=
        0) {
        if (pError)
            *pError = QStringLiteral("cannot write ") + strPath;
        QFile::remove(tmp);
        return false;
    }
    return true;
}
