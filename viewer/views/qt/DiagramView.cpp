/*
 * Shared base of the diagram windows. The subclass's DrawDiagram is rendered once into m_image;
 * paintEvent copies the dirty rectangle from that image and then calls PaintOverlay, so overlays
 * repaint without redrawing the diagram. InvalidateDiagram and resizeEvent clear m_bImageValid,
 * and the next paint or DiagramImage call renders again. Printing and preview both go through
 * PrintPage, which draws the subclass's DrawPage onto the printer from Printer(), with a page
 * reference built from the document's reference header. OnCommand and OnUpdateCommand claim the
 * zoom dialog, copy and print ids and return false for the rest.
 */
#include "DiagramView.h"

#include "CommandIds.h"
#include "Document.h"
#include "MdiChildFrame.h"
#include "QtDrawContext.h"
#include "Settings.h"
#include "VavApp.h"
#include "VavDoc.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "DiagramRender.h"

namespace {

// What the page header says about the reference: its file's name and header fields.
CPageReference ReferenceOf(const CVavDoc& doc, const CSettings* pSettings,
                           const CDiagramSettings& s) {
    CPageReference ref;
    // Without a reference in the document, or with the setting off, the default-constructed
    // reference is returned and bShown is never set.
    if (!doc.m_bReference || !s.bUseReference)
        return ref;
    ref.bShown = true;
    const std::string path = pSettings ? pSettings->ReferencePath() : std::string();
    // Keeps only the name after the last slash or backslash, so "dir\sub/a.ref" gives "a.ref"; a
    // path with neither is kept whole, and without settings the path is empty.
    const size_t slash = path.find_last_of("/\\");
    ref.strFileName = slash == std::string::npos ? path : path.substr(slash + 1);
    ref.strShipName = doc.m_RefHeader.m_strShipName;
    ref.strEngineType = doc.m_RefHeader.m_strEngineType;
    ref.tMeasured = doc.m_RefHeader.m_tMeasured;
    return ref;
}

} // namespace

CDiagramView::CDiagramView(CSettings* pSettings, QWidget* pParent)
    : CView(pParent), m_pSettings(pSettings) {
    // paintEvent fills its update rectangle from the kept image, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

CDiagramView::~CDiagramView() = default;

QString CDiagramView::GetViewTitle() const {
    if (!GetDocument())
        return {};
    return QString::fromLatin1(DiagramCaption(Doc(), Kind()).c_str());
}

void CDiagramView::SetFrameCaption() {
    if (CMdiChildFrame* f = GetParentFrame())
        f->SetTitle(GetViewTitle());
}

void CDiagramView::OnUpdate(CView*, int, void*) {
    InvalidateDiagram();
}

CDiagramSettings CDiagramView::DiagramSettings() const {
    return m_pSettings ? MakeDiagramSettings(*m_pSettings) : CDiagramSettings{};
}

void CDiagramView::InvalidateDiagram() {
    m_bImageValid = false;
    update();
}

void CDiagramView::RenderDiagram() {
    const QSize sz = size();
    // The image is reallocated only when the size changes; an empty size returns before
    // m_bImageValid is set, so the next paint tries again.
    if (m_image.size() != sz)
        m_image = QImage(sz, QImage::Format_RGB32);
    if (sz.isEmpty())
        return;
    // What the view leaves undrawn shows the window's own background, as after an erase.
    m_image.fill(palette().color(QPalette::Window));
    QPainter p(&m_image);
    CQtDrawContext dc(p, false, m_image.depth());
    DrawDiagram(dc, ClientRect());
    dc.Flush();
    m_bImageValid = true;
    ++m_nDiagramDraws;
}

const QImage& CDiagramView::DiagramImage() {
    if (!m_bImageValid || m_image.size() != size())
        RenderDiagram();
    return m_image;
}

void CDiagramView::paintEvent(QPaintEvent* pEvent) {
    if (!GetDocument())
        return;
    if (!m_bImageValid || m_image.size() != size())
        RenderDiagram();
    QPainter p(this);
    const QRect r = pEvent->rect();
    // Copies only the dirty rectangle, so a one-pixel cursor update costs one column of the kept
    // image; the overlay then draws over it.
    p.drawImage(r, m_image, r);
    PaintOverlay(p, r);
}

void CDiagramView::resizeEvent(QResizeEvent*) {
    // Only clears the flag; the repaint that follows the resize renders the image at the new size.
    m_bImageValid = false;
}

void CDiagramView::OnEditCopy() {
    // Pixel for pixel what the window shows.
    QPixmap pm = grab();
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return;
    cb->clear();
    cb->setPixmap(pm);
}

QPrinter* CDiagramView::Printer() {
    // The application's printer comes first, so Print Setup choices carry over to printing;
    // without an application the view creates its own high-resolution printer once and keeps it.
    if (CVavApp* app = CVavApp::Instance())
        return app->Printer();
    if (!m_pOwnPrinter)
        m_pOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pOwnPrinter.get();
}

void CDiagramView::PrintPage(QPrinter& printer) {
    QPainter p;
    // If the painter cannot start on the printer, nothing is printed.
    if (!p.begin(&printer))
        return;
    const CDiagramSettings s = DiagramSettings();
    const CPageReference ref = ReferenceOf(Doc(), m_pSettings, s);
    // A grayscale printer mode is passed on to PaintPage; the reference is built once, before the
    // lambda captures it by reference.
    PaintPage(p, printer, printer.colorMode() == QPrinter::GrayScale,
              [&](CDrawContext& dc, const CRect& rc) { DrawPage(dc, rc, ref); });
    p.end();
}

void CDiagramView::OnFilePrint() {
    QPrinter* printer = Printer();
    // The dialog edits the same printer object, so its choices remain for later prints.
    QPrintDialog dlg(printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintPage(*printer);
}

void CDiagramView::OnFilePrintPreview() {
    QPrinter* printer = Printer();
    QPrintPreviewDialog dlg(printer, this);
    // "Settings"/"PreviewPages": two pages side by side when it says 2.
    if (m_pSettings && m_pSettings->m_nPreviewPages == 2)
        if (auto* w = dlg.findChild<QPrintPreviewWidget*>())
            w->setViewMode(QPrintPreviewWidget::FacingPagesView);
    // The preview calls PrintPage whenever it needs the pages drawn.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter) { PrintPage(*pPrinter); });
    dlg.exec();
}

// Returns true for the ids handled here and false for any other id.
bool CDiagramView::OnCommand(int nId) {
    switch (nId) {
    case ID_SET_ZOOM_IN:
        OnSetZoomIn();
        return true;
    case ID_EDIT_COPY:
        OnEditCopy();
        return true;
    case ID_FILE_PRINT:
        OnFilePrint();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        return true;
    default:
        return false;
    }
}

// Enables the same four commands OnCommand handles and reports false for all others.
bool CDiagramView::OnUpdateCommand(CCmdUI& ui) {
    switch (ui.m_nID) {
    case ID_SET_ZOOM_IN:
    case ID_EDIT_COPY:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}
