/*
 * The P-A window's event side: mouse presses, drags, cursor keys and commands are passed to the
 * core (BeginDrag, DragRect, EndDrag, MoveCursorBy, BuildTip, PlaceTip), and their results are
 * shown. The diagram stays in the base class's kept image. The cursor line and the rubber band are
 * painted in PaintOverlay by inverting pixels, and DrawCursor and SetDragRect invalidate only the
 * pixels they touch. The tooltip is a child created in OnInitialUpdate and hidden by a single-shot
 * timer two seconds after each ShowTip. Scale and draw-mode commands store their values into the
 * document or the settings, then invalidate the whole image.
 */
#include "PAView.h"

#include "ColorToolTipCtrl.h"
#include "CommandIds.h"
#include "Document.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "PADiagram.h"
#include "PAScaleDialog.h"
#include "PagerDlgBar.h"
#include "Settings.h"
#include "VavApp.h"
#include "VavDoc.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CPAView::CPAView(CSettings* pSettings, QWidget* pParent) : CDiagramView(pSettings, pParent) {
    // Strong focus lets clicks and Tab give the view the cursor keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Single-shot: each ShowTip restarts it, and when it fires, HideTip switches the tip off.
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(kTipTimeoutMs);
    connect(&m_tipTimer, &QTimer::timeout, this, &CPAView::HideTip);
}

CPAView::~CPAView() {
    // The tip is a child widget; deleting it here removes it from this widget's children, so the
    // base destructor does not free it again.
    delete m_pTip;
}

void CPAView::OnInitialUpdate() {
    // The tracking tooltip: a child window of ours, shown where the cursor reads.
    m_pTip = new CColorToolTipCtrl(this);
    m_pTip->SetMaxTipWidth(300);
    SetFrameCaption();
    m_nCurveMode = 0;
    // The curve mode comes from the main frame's cylinder bar only when pressure or fuel is
    // checked there; otherwise it stays 0.
    if (CMdiChildFrame* f = GetParentFrame(); f && f->GetMainFrame()) {
        if (CPagerDlgBar* bar = f->GetMainFrame()->CylinderBar();
            bar && (bar->PressureChecked() || bar->FuelChecked()))
            m_nCurveMode = CPagerDlgBar::CurveModeOf(bar->PressureChecked(), bar->FuelChecked());
    }
    m_nCurrentCylinder = 0;
    // With no width yet the cursor stays unplaced, and resizeEvent centres it later; a width of
    // 600 gives x = 300.
    m_nCursorX = width() / 2;
    m_bCursorPlaced = width() > 0;
    m_rcDrag = {};
    m_bDragging = false;
    bool bAnyTrace = false;
    // If no cylinder record has pressure or fuel data, the frame is hidden; zero records count as
    // none.
    for (int i = 0; i < Doc().CylinderRecords(); ++i)
        bAnyTrace |= Doc().GetCylinder(i)->m_bHasPressure || Doc().GetCylinder(i)->m_bHasFuel;
    if (!bAnyTrace) {
        // Nothing to draw: the frame shrinks to an empty rectangle, which hides it.
        if (CMdiChildFrame* f = GetParentFrame()) {
            f->setMinimumSize(0, 0);
            f->setGeometry(0, 0, 0, 0);
        }
    }
    InvalidateDiagram();
}

void CPAView::SetCurveMode(int nMode) {
    m_nCurveMode = nMode;
    InvalidateDiagram();
}

void CPAView::DrawDiagram(CDrawContext& dc, const CRect& rcClient) {
    CPADiagram(Doc(), DiagramSettings()).DrawScreen(dc, rcClient, m_nCurveMode);
}

void CPAView::DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) {
    CPADiagram(Doc(), DiagramSettings()).DrawPrintedPage(dc, rcPage, m_nCurveMode, ref);
}

void CPAView::UpdateReadoutText() {
    // The readout text also goes to the main frame's status pane 1 when the view sits in one.
    m_strStatus = QString::fromStdString(UpdateReadout(Doc()));
    if (CMdiChildFrame* f = GetParentFrame(); f && f->GetMainFrame())
        f->GetMainFrame()->SetPaneText(1, m_strStatus);
}

void CPAView::PaintOverlay(QPainter& p, const QRect& r) {
    // The readout and the current cylinder are renewed at every paint.
    UpdateReadoutText();
    // Cursor and rubber band invert what lies under them, as they always have.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each pixel under the cursor and the band is inverted, so both stay visible on any background
    // colour.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0));
    // The line is drawn only if its column lies in the update rectangle.
    if (r.left() <= m_nCursorX && m_nCursorX <= r.right())
        p.drawLine(m_nCursorX, 0, m_nCursorX, height() - 1);
    if (m_bDragging && !m_rcDragShown.isEmpty())
        p.drawRect(m_rcDragShown.adjusted(0, 0, -1, -1));
}

void CPAView::resizeEvent(QResizeEvent* pEvent) {
    // Places the cursor on the first resize that has a width, if OnInitialUpdate could not.
    if (!m_bCursorPlaced && width() > 0) {
        m_nCursorX = width() / 2;
        m_bCursorPlaced = true;
    }
    CDiagramView::resizeEvent(pEvent);
}

void CPAView::DrawCursor(int x, bool bErase) {
    // The old and new columns are updated as one-pixel-wide rectangles, so the kept image is
    // copied, not redrawn.
    if (bErase)
        update(QRect(m_nCursorX, 0, 1, height()));
    m_nCursorX = x;
    update(QRect(m_nCursorX, 0, 1, height()));
}

void CPAView::HideTip() {
    m_tipTimer.stop();
    if (m_pTip)
        m_pTip->TrackActivate(false);
}

void CPAView::ShowTip(bool bFromKeys) {
    if (!m_pTip || !GetDocument())
        return;
    CTipContent tip = BuildTip(Doc(), bFromKeys);
    // When the core reports nothing to show, the tip is left as it is.
    if (!tip.bAny)
        return;
    m_strTipText = tip.strText;
    if (tip.bTwoLines) {
        m_pTip->SetFirstLineColor(tip.crFirst);
        m_pTip->SetSecondLineColor(tip.crSecond);
    } else {
        m_pTip->SetSingleLineColor(tip.crSingle);
    }
    m_pTip->SetMaxTipWidth(300);
    m_pTip->SetText(QString::fromLatin1(m_strTipText.c_str()));
    // Measured after SetText, so PlaceTip gets the size of the new text.
    QSize sz = m_pTip->sizeHint();
    CPoint pt = PlaceTip(Doc(), tip, ClientRect(), {sz.width(), sz.height()});
    // PlaceTip works in client coordinates; the tip tracks a screen position, hence mapToGlobal.
    m_pTip->TrackPosition(mapToGlobal(QPoint(pt.x, pt.y)));
    m_pTip->TrackActivate(true);
    m_tipTimer.start();
}

// The one-pixel border ring of rc: a 10 by 10 rectangle minus its 8 by 8 inside leaves 36 pixels;
// an empty rectangle gives an empty region.
QRegion CPAView::Outline(const QRect& rc) {
    if (rc.isEmpty())
        return {};
    QRegion r(rc);
    return r.subtracted(QRegion(rc.adjusted(1, 1, -1, -1)));
}

void CPAView::SetDragRect(const QRect& rc) {
    // Both the old and the new outline are repainted, so the old band vanishes and the new one
    // appears without touching the inside.
    QRegion dirty = Outline(m_rcDragShown) + Outline(rc);
    m_rcDragShown = rc;
    update(dirty);
}

void CPAView::mousePressEvent(QMouseEvent* pEvent) {
    if (!GetDocument()) {
        CView::mousePressEvent(pEvent);
        return;
    }
    if (pEvent->button() == Qt::RightButton) {
        // The right button opens the context menu and starts no drag.
        OnContextMenu(pEvent->globalPosition().toPoint());
        return;
    }
    if (pEvent->button() != Qt::LeftButton) {
        CView::mousePressEvent(pEvent);
        return;
    }
    // Order: focus for later keys, drag start, tip hidden, readout renewed, cursor moved, then the
    // tip shown for the new position.
    setFocus();
    const QPoint pt = pEvent->position().toPoint();
    BeginDrag(Doc(), {pt.x(), pt.y()}, ClientRect());
    HideTip();
    UpdateReadoutText();
    DrawCursor(pt.x(), true);
    ShowTip(false);
}

void CPAView::mouseMoveEvent(QMouseEvent* pEvent) {
    // Moves are ignored while no drag is in progress.
    if (!m_bDragging)
        return;
    const QPoint pt = pEvent->position().toPoint();
    CRect r = DragRect({pt.x(), pt.y()});
    m_rcDrag = r;
    // A QRect built from two corner points includes both corners.
    SetDragRect(QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)));
}

void CPAView::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !m_bDragging) {
        CView::mouseReleaseEvent(pEvent);
        return;
    }
    const QPoint pt = pEvent->position().toPoint();
    // The band is cleared before EndDrag; the image is redrawn only when EndDrag returns true.
    SetDragRect({});
    if (EndDrag(Doc(), {pt.x(), pt.y()}, ClientRect()))
        InvalidateDiagram();
}

void CPAView::keyPressEvent(QKeyEvent* pEvent) {
    // The accelerators route these as commands; this serves a view that has the focus
    // without a main frame around it.
    const bool bShift = pEvent->modifiers() & Qt::ShiftModifier;
    // Shift moves by 1.0 degree and a plain key by 0.1, the same steps as the point commands.
    if (pEvent->key() == Qt::Key_Left)
        OnMoveCursor(bShift ? -1.0 : -0.1);
    else if (pEvent->key() == Qt::Key_Right)
        OnMoveCursor(bShift ? 1.0 : 0.1);
    else
        CView::keyPressEvent(pEvent);
}

void CPAView::OnMoveCursor(double dDelta) {
    if (!GetDocument())
        return;
    HideTip();
    // MoveCursorBy returns the new x for the current client rectangle.
    int x = MoveCursorBy(Doc(), dDelta, ClientRect());
    UpdateReadoutText();
    DrawCursor(x, true);
    ShowTip(true);
}

void CPAView::OnZoomIn() {
    // Without settings, the default CZoom values are stored.
    CSettings::CZoom z = m_pSettings ? m_pSettings->ReadZoom() : CSettings::CZoom{};
    StoredZoom(z.nInitialAngle, z.nFinalAngle, z.nMaxPressure, z.nMinPressure).StoreTo(Doc());
    InvalidateDiagram();
}

void CPAView::OnZoomOut() {
    Doc().ResetScale();
    InvalidateDiagram();
}

void CPAView::OnSetZoomIn() {
    // A null store makes the dialog's OK write nothing to the settings.
    CPAScaleDialog dlg(m_pSettings ? &m_pSettings->Store() : nullptr, this);
    CPAScale sc = CPAScale::Of(Doc());
    dlg.SetValue(CPAScaleDialog::MAX_PRESSURE, sc.pMax);
    dlg.SetValue(CPAScaleDialog::MIN_PRESSURE, sc.pMin);
    dlg.SetValue(CPAScaleDialog::INITIAL_ANGLE, sc.a0);
    dlg.SetValue(CPAScaleDialog::FINAL_ANGLE, sc.a1);
    dlg.exec();
    // Cancel keeps the values the dialog started with; they are corrected the same way.
    DialogZoom(dlg.Value(CPAScaleDialog::INITIAL_ANGLE), dlg.Value(CPAScaleDialog::FINAL_ANGLE),
               dlg.Value(CPAScaleDialog::MAX_PRESSURE), dlg.Value(CPAScaleDialog::MIN_PRESSURE))
        .StoreTo(Doc());
    InvalidateDiagram();
}

void CPAView::OnToggleDrawMode() {
    if (m_pSettings)
        m_pSettings->m_nDrawDpDf = NextDrawMode(m_pSettings->m_nDrawDpDf);
    // The mode is the whole program's: every document's diagrams draw with it.
    if (CVavApp* app = CVavApp::Instance())
        app->UpdateAllDocuments(kHintSettings);
    InvalidateDiagram();
}

bool CPAView::OnCommand(int nId) {
    // The id ranges are tested before the switch, so these ids never reach the base class.
    if (nId >= kApplyFirst && nId <= kApplyLast) {
        OnApplyCursorPosition(nId);
        return true;
    }
    if (nId >= kMoveFirst && nId <= kMoveLast) {
        OnMoveCursorTo(nId);
        return true;
    }
    switch (nId) {
    case ID_ZOOM_IN:
        OnZoomIn();
        return true;
    case ID_ZOOM_OUT:
        OnZoomOut();
        return true;
    case ID_TOGGLE_DPDF:
        OnToggleDrawMode();
        return true;
    case ID_PREV_POINT:
        OnMoveCursor(-0.1);
        return true;
    case ID_NEXT_POINT:
        OnMoveCursor(0.1);
        return true;
    case ID_PREV_POINT_SHIFT:
        OnMoveCursor(-1.0);
        return true;
    case ID_NEXT_POINT_SHIFT:
        OnMoveCursor(1.0);
        return true;
    case ID_AUTOCALCULATE:
        OnAutoCalculate();
        return true;
    case ID_SMOOTH:
        OnSmooth();
        return true;
    case ID_SERVICE:
        OnService();
        return true;
    default:
        // Unmatched ids go to CDiagramView, which handles the zoom dialog, copy and print.
        return CDiagramView::OnCommand(nId);
    }
}

bool CPAView::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.m_nID;
    if ((id >= kApplyFirst && id <= kApplyLast) || (id >= kMoveFirst && id <= kMoveLast)) {
        ui.Enable(true);
        return true;
    }
    switch (id) {
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
    case ID_TOGGLE_DPDF:
    case ID_PREV_POINT:
    case ID_NEXT_POINT:
    case ID_PREV_POINT_SHIFT:
    case ID_NEXT_POINT_SHIFT:
    case ID_AUTOCALCULATE:
    case ID_SMOOTH:
    case ID_SERVICE:
        ui.Enable(true);
        return true;
    default:
        return CDiagramView::OnUpdateCommand(ui);
    }
}
