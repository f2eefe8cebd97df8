/*
 * Renders diagrams onto a screen painter, a new image or one page of a paged device. PDF and
 * picture files are first encoded into a memory buffer and then handed to WriteFileAtomically, so
 * failed drawing or encoding leaves any existing file untouched. Page drawing goes through
 * PaintPage, which turns the device's printable area, colour depth and resolution into a printing
 * CQtDrawContext. The context is destroyed at the end of each call, which flushes its pending
 * drawing.
 */
#include "DiagramRender.h"

#include "DiagramDraw.h"
#include "QtDrawContext.h"
#include "VavDoc.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

void PaintDiagram(QPainter& painter, const CVavDoc& doc, const CDiagramSettings& settings,
                  EDiagramKind eKind, int nCurveMode, QSize size) {
    // Screen mode, with the colour depth taken from the painter's device. Without a device, 32
    // bits is assumed.
    CQtDrawContext dc(painter, false, painter.device() ? painter.device()->depth() : 32);
    DrawDiagramWindow(dc, doc, settings, eKind, nCurveMode,
                      CRect{0, 0, size.width(), size.height()});
}

QImage RenderDiagram(const CVavDoc& doc, const CDiagramSettings& settings, EDiagramKind eKind,
                     int nCurveMode, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    // The image starts white.
    img.fill(Qt::white);
    QPainter p(&img);
    PaintDiagram(p, doc, settings, eKind, nCurveMode, size);
    // The painter is ended before the image is returned, so all drawing is in it.
    p.end();
    return img;
}

void PaintPage(QPainter& painter, QPagedPaintDevice& device, bool bGrayScale,
               const std::function<void(CDrawContext&, const CRect&)>& fnDraw) {
    // The printable area in device pixels at the device's logical resolution.
    QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // The painter's origin is the printable area's corner.
    CRect rc{0, 0, page.width(), page.height()};
    // -1 stands for a device that reports no colour count.
    int nColors = device.colorCount() > 0 ? device.colorCount() : -1;
    int nBits = device.depth();
    // Grey scale is passed on as a two-colour, one-bit device.
    if (bGrayScale) {
        nBits = 1;
        nColors = 2;
    }
    // The resolution sets the dash scale of printed pens.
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

namespace {

// Replaces the file with the bytes under the rule of the atomic writer.
bool CommitFile(const QString& strPath, const QByteArray& bytes, QString* pError) {
    EFileError eError = EFileError::kNone;
    // The path is converted to the local 8-bit file-name encoding.
    const std::string path = QFile::encodeName(strPath).toStdString();
    if (WriteFileAtomically(
            path, {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())},
            &eError))
        return true;
    if (pError)
        *pError = QStringLiteral("cannot write ") + strPath + QStringLiteral(": it ") +
                  QString::fromStdString(FileErrorText(eError));
    return false;
}

} // namespace

bool WriteDiagramPagePdf(const QString& strPath, const CVavDoc& doc,
                         const CDiagramSettings& settings, EDiagramKind eKind, int nCurveMode,
                         const CPageReference& ref, QString* pError) {
    // Drawn into memory first, so a failure leaves an existing file as it was.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        // 600 dpi on A4 with 10 mm margins on every side.
        pdf.setResolution(600);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(QString::fromStdString(DiagramCaption(doc, eKind)));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (pError)
                *pError = QStringLiteral("cannot write ") + strPath;
            return false;
        }
        // bGrayScale is left at its default, so the PDF page is in colour.
        PaintDiagramPage(p, pdf, doc, settings, eKind, nCurveMode, ref);
        p.end();
    }
    return CommitFile(strPath, bytes, pError);
}

bool WriteImageFile(const QString& strPath, const QImage& image, QString* pError) {
    // The format comes from the lower-cased suffix, so "plot.JPG" is saved as "jpg".
    const QByteArray fmt = QFileInfo(strPath).suffix().toLower().toLatin1();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saving fails when Qt has no writer for the format; a missing suffix uses PNG.
    if (!image.save(&buffer, fmt.isEmpty() ? "PNG" : fmt.constData())) {
        if (pError)
            *pError = QStringLiteral("cannot write ") + strPath +
                      QStringLiteral(": no picture format for its suffix");
        return false;
    }
    return CommitFile(strPath, bytes, pError);
}
