/*
 * Light-spring window: the initial update sets the caption and the angle range from the stroke
 * count. Both drawing paths build a CLightSpringDiagram from the document, the current settings
 * and m_nAs..m_nAe. The scale dialog's pressures are stored into the document, and the image is
 * redrawn.
 */
#include "LightSpringView.h"

#include "LSScaleDialog.h"
#include "LightSpringDiagram.h"
#include "VavDoc.h"

CLightSpringView::CLightSpringView(CSettings* pSettings, QWidget* pParent)
    : CDiagramView(pSettings, pParent) {}

void CLightSpringView::OnInitialUpdate() {
    SetFrameCaption();
    // The range is taken from the document's stroke count before the first draw.
    CLightSpringDiagram::RangeOf(Doc().m_nStrokes, m_nAs, m_nAe);
    InvalidateDiagram();
}

void CLightSpringView::DrawDiagram(CDrawContext& dc, const CRect& rcClient) {
    CLightSpringDiagram(Doc(), DiagramSettings(), m_nAs, m_nAe).DrawScreen(dc, rcClient);
}

void CLightSpringView::DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) {
    CLightSpringDiagram(Doc(), DiagramSettings(), m_nAs, m_nAe).DrawPrintedPage(dc, rcPage, ref);
}

void CLightSpringView::OnSetZoomIn() {
    CLSScaleDialog dlg(this);
    const CLSScale sc = CLSScale::Of(Doc());
    dlg.SetValue(CLSScaleDialog::MAX_PRESSURE, sc.pMax);
    dlg.SetValue(CLSScaleDialog::MIN_PRESSURE, sc.pMin);
    dlg.exec();
    CLSScale{dlg.Value(CLSScaleDialog::MAX_PRESSURE), dlg.Value(CLSScaleDialog::MIN_PRESSURE)}
        .StoreTo(Doc());
    // The kept image is stale once the scale changes; the next paint renders it again.
    InvalidateDiagram();
}
