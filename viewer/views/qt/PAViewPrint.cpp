// Clipboard copy, printing and print preview of the P-A window.
#include "PAView.h"

#include "DiagramRender.h"
#include "PADiagram.h"
#include "QtDrawContext.h"
#include "Settings.h"
#include "VavDoc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// What the page header says about the reference: its file's name and header fields.
CPageReference ReferenceOf(const CVavDoc& doc, const CSettings* pSettings,
                           const CDiagramSettings& s) {
    // An empty reference comes back when no reference is loaded or the settings turn it off.
    CPageReference ref;
    if (!doc.m_bReference || !s.bUseReference)
        return ref;
    ref.bShown = true;
    const std::string path = pSettings ? pSettings->ReferencePath() : std::string();
    // Only the part after the last slash or backslash is kept, so "data/ref/a.vav" becomes
    // "a.vav". Without settings the path is empty and so is the name.
    const size_t slash = path.find_last_of("/\\");
    ref.strFileName = slash == std::string::npos ? path : path.substr(slash + 1);
    ref.strShipName = doc.m_RefHeader.m_strShipName;
    ref.strEngineType = doc.m_RefHeader.m_strEngineType;
    ref.tMeasured = doc.m_RefHeader.m_tMeasured;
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
    // When the painter cannot start on the printer, nothing is drawn.
    if (!p.begin(&printer))
        return;
    CDiagramSettings s = DiagramSettings();
    // A printer set to grey scale asks the page to draw in monochrome. The same settings copy
    // feeds both the page and its reference block.
    PaintPAPage(p, printer, Doc(), s, m_nCurveMode, ReferenceOf(Doc(), m_pSettings, s),
                printer.colorMode() == QPrinter::GrayScale);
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
    // The preview dialog emits paintRequested whenever it needs the pages again. Each time, the
    // page is drawn into the dialog's own printer. The dialog is local and modal, so the
    // connection ends with it.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter) { PrintPage(*pPrinter); });
    dlg.exec();
}
