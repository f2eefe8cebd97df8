#include "DiagramRender.h"

#include "PADiagram.h"
#include "QtDrawContext.h"
#include "VavDoc.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

void PaintPADiagram(QPainter& painter, const CVavDoc& doc, const CDiagramSettings& settings,
                    int nCurveMode, QSize size) {
    CQtDrawContext dc(painter, false, painter.device() ? painter.device()->depth() : 32);
    CPADiagram(doc, settings).DrawScreen(dc, CRect{0, 0, size.width(), size.height()}, nCurveMode);
}

QImage RenderPADiagram(const CVavDoc& doc, const CDiagramSettings& settings, int nCurveMode,
                       QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPADiagram(p, doc, settings, nCurveMode, size);
    p.end();
    return img;
}

void PaintPAPage(QPainter& painter, QPagedPaintDevice& device, const CVavDoc& doc,
                 const CDiagramSettings& settings, int nCurveMode, const CPageReference& ref,
                 bool bGrayScale) {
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
    CPADiagram(doc, settings).DrawPrintedPage(dc, rc, nCurveMode, ref);
}

bool WritePAPagePdf(const QString& strPath, const CVavDoc& doc, const CDiagramSettings& settings,
                    int nCurveMode, const CPageReference& ref, QString* pError) {
    // Written beside the target first, so a failure leaves an existing file as it was.
    const QString tmp = strPath + QStringLiteral(".part");
    {
        QPdfWriter pdf(tmp);
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(QString::fromStdString(DiagramCaption(doc, EDiagramKind::PA)));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (pError)
                *pError = QStringLiteral("cannot write ") + strPath;
            QFile::remove(tmp);
            return false;
        }
        PaintPAPage(p, pdf, doc, settings, nCurveMode, ref);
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
