// Clipboard copy, printing and print preview of the P-A window.
#include "PAView.h"

#include "DiagramRender.h"
#include "PADiagram.h"
#include "QtDrawContext.h"
#include "Settings.h"
#include "VavDoc.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// What the page header says about the reference: its file's name and header fields.
CPageReference ReferenceOf(const CVavDoc& doc, const CSettings* pSettings,
                           const CDiagramSettings& s) {
    CPageReference ref;
    if (!doc.m_bReference || !s.bUseReference || !pSettings)
        return ref;
    ref.bShown = true;
    const std::string path = pSettings->ReferencePath();
    ref.strFileName = path.substr(
        path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::ReadOnly)) {
        QByteArray bytes = f.readAll();
        std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                      size_t(bytes.size()));
        CVavDoc refDoc;
        int version = CVavDoc::VersionFromMagic(data);
        if (version != VAV_VERSION_UNKNOWN && refDoc.ReadVav(data, version)) {
            ref.strShipName = refDoc.m_strShipName;
            ref.strEngineType = refDoc.m_strEngineType;
            ref.tMeasured = refDoc.m_tMeasured;
        }
    }
    return ref;
}

} // namespace

void CPAView::OnEditCopy() {
    // Pixel for pixel what the window shows, cursor included.
    QPixmap pm = grab();
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    cb->clear();
    cb->setPixmap(pm);
}

void CPAView::PrintPage(QPrinter& printer) {
    QPainter p;
    if (!p.begin(&printer))
        return;
    CDiagramSettings s = DiagramSettings();
    PaintPAPage(p, printer, Doc(), s, m_nCurveMode, ReferenceOf(Doc(), m_pSettings, s));
    p.end();
}

void CPAView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintPage(printer);
}

void CPAView::OnFilePrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter) { PrintPage(*pPrinter); });
    dlg.exec();
}
