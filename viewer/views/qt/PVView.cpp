/*
 * Implements the pressure-volume diagram window. Screen drawing and page printing each build a
 * fresh CPVDiagram from the current document and diagram settings. The zoom command copies the
 * document's scale into the scale dialog and then stores the dialog's values back before
 * redrawing.
 */
#include "PVView.h"

#include "PVDiagram.h"
#include "PVScaleDialog.h"

CPVView::CPVView(CSettings* pSettings, QWidget* pParent) : CDiagramView(pSettings, pParent) {}

void CPVView::OnInitialUpdate() {
    SetFrameCaption();
    InvalidateDiagram();
}

void CPVView::DrawDiagram(CDrawContext& dc, const CRect& rcClient) {
    // The diagram object lives only for this call, so each repaint sees the latest document and
    // settings.
    CPVDiagram(Doc(), DiagramSettings()).DrawScreen(dc, rcClient);
}

void CPVView::DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) {
    CPVDiagram(Doc(), DiagramSettings()).DrawPrintedPage(dc, rcPage, ref);
}

void CPVView::OnSetZoomIn() {
    CPVScaleDialog dlg(this);
    const CPVScale sc = CPVScale::Of(Doc());
    dlg.SetValue(CPVScaleDialog::MAX_PRESSURE, sc.pMax);
    dlg.SetValue(CPVScaleDialog::MIN_PRESSURE, sc.pMin);
    dlg.SetValue(CPVScaleDialog::INITIAL_VOLUME, sc.nVs);
    dlg.SetValue(CPVScaleDialog::FINAL_VOLUME, sc.nVe);
    // The result of exec is ignored. Value() holds what SetValue put there unless a validation
    // pass has overwritten it.
    dlg.exec();
    CPVScale{dlg.Value(CPVScaleDialog::MAX_PRESSURE), dlg.Value(CPVScaleDialog::MIN_PRESSURE),
             dlg.Value(CPVScaleDialog::INITIAL_VOLUME), dlg.Value(CPVScaleDialog::FINAL_VOLUME)}
        .StoreTo(Doc());
    // Redrawing is requested after the store, so the new bounds are used.
    InvalidateDiagram();
}
