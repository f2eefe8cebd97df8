// The point commands of the P-A window: context menu, cursor moves and applies, automatic
// calculation, smoothing and the service keys.
#include "PAView.h"

#include "AdjustTDC.h"
#include "DocEnvironment.h"
#include "Document.h"
#include "PADiagram.h"
#include "Settings.h"
#include "VavDoc.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

namespace {

void AddEntries(QMenu* pMenu, const std::vector<CMenuEntry>& entries) {
    for (const CMenuEntry& e : entries) {
        switch (e.eKind) {
        case CMenuEntry::EKind::Separator:
            pMenu->addSeparator();
            break;
        case CMenuEntry::EKind::Popup:
            AddEntries(pMenu->addMenu(QString::fromLatin1(e.strText.c_str())), e.children);
            break;
        case CMenuEntry::EKind::Item: {
            QAction* a = pMenu->addAction(QString::fromLatin1(e.strText.c_str()));
            a->setData(e.nId);
            a->setEnabled(!e.bGrayed);
            break;
        }
        }
    }
}

bool IsLetterKey(int nKey) {
    return nKey >= Qt::Key_A && nKey <= Qt::Key_Z;
}

} // namespace

CPointCommands CPAView::PointCommands() {
    return CPointCommands(Doc(), m_nCurrentCylinder, Doc().Env().UI(), *this);
}

QMenu* CPAView::CreateContextMenu() {
    UpdateReadout(Doc());
    auto* menu = new QMenu(this);
    const CCylinder* c = Doc().GetCylinder(int(m_nCurrentCylinder));
    if (c)
        AddEntries(menu, PointContextMenu(*c, m_nCurrentCylinder));
    return menu;
}

void CPAView::OnContextMenu(const QPoint& ptGlobal) {
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    QAction* chosen = menu->exec(ptGlobal);
    const int nId = chosen ? chosen->data().toInt() : 0;
    menu.reset();
    UpdateReadoutText();
    // The choice arrives once the menu is gone, as a command of the view.
    if (nId != 0)
        OnCommand(nId);
}

void CPAView::OnMoveCursorTo(int nId) {
    const CCylinder* c = Doc().GetCylinder(int(m_nCurrentCylinder));
    if (!c)
        return;
    HideTip();
    m_dCursorAngle = MoveCursorAngle(*c, nId);
    UpdateReadoutText();
    // The angle is not held to the scale: the line may lie outside the window.
    DrawCursor(CursorXOf(CPAScale::Of(Doc()), m_dCursorAngle, width()), true);
}

void CPAView::OnApplyCursorPosition(int nId) {
    PointCommands().Apply(nId, m_dCursorAngle);
}

void CPAView::OnAutoCalculate() {
    PointCommands().AutoCalculate();
}

void CPAView::OnSmooth() {
    const bool bShift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    CCylinder::CFilterSettings filter;
    int nType = 1;
    if (m_pSettings) {
        filter = m_pSettings->FilterSettings();
        nType = m_pSettings->m_nFilterType;
    }
    PointCommands().Smooth(bShift, nType, filter);
}

void CPAView::OnService() {
    PointCommands().Service(m_strDumpFolder);
}

bool CPAView::event(QEvent* pEvent) {
    // The service command reads the letter keys held when it arrives. A letter that is part
    // of a shortcut reaches the view as the shortcut's override request only.
    switch (pEvent->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (auto* k = static_cast<QKeyEvent*>(pEvent); IsLetterKey(k->key()))
            m_heldKeys.insert(k->key());
        break;
    case QEvent::KeyRelease:
        if (auto* k = static_cast<QKeyEvent*>(pEvent); !k->isAutoRepeat())
            m_heldKeys.erase(k->key());
        break;
    default:
        break;
    }
    return CDiagramView::event(pEvent);
}

void CPAView::focusOutEvent(QFocusEvent* pEvent) {
    m_heldKeys.clear();
    CDiagramView::focusOutEvent(pEvent);
}

bool CPAView::IsKeyDown(char cLetter) const {
    return m_heldKeys.count(Qt::Key_A + (cLetter - 'A')) > 0;
}

bool CPAView::AdjustTdcDialog(float& fAngle, bool& bCurrentOnly) {
    if (m_fnAdjustTdcDialog)
        return m_fnAdjustTdcDialog(fAngle, bCurrentOnly);
    CAdjustTDC dlg(this);
    dlg.m_fAngle = fAngle;
    dlg.m_bCurrentOnly = bCurrentOnly;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    fAngle = dlg.m_fAngle;
    bCurrentOnly = dlg.m_bCurrentOnly;
    return true;
}

void CPAView::Repaint() {
    InvalidateDiagram();
}

void CPAView::UpdateAllViews(int nHint) {
    GetDocument()->UpdateAllViews(this, nHint);
}

void CPAView::ShowFloatingWindows() {
    GetDocument()->OnPointValuesChanged();
}
