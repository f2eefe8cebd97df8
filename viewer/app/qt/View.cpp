/*
 * Keeps each view registered with at most one document. SetDocument moves the registration from
 * the old document to the new one, and the destructor removes it, so the document's list does not
 * hold a destroyed view.
 */
#include "View.h"

#include "Document.h"
#include "MdiChildFrame.h"
#include "VavDoc.h"

CView::CView(QWidget* pParent) : QWidget(pParent) {}

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CVavDoc& CView::Doc() const {
    return m_pDocument->Doc();
}

// Walks up through every ancestor, since the frame need not be the direct parent; returns nullptr
// outside an MDI child frame.
CMdiChildFrame* CView::GetParentFrame() const {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* f = qobject_cast<CMdiChildFrame*>(p))
            return f;
    return nullptr;
}

void CView::SetDocument(CDocument* pDoc) {
    if (m_pDocument == pDoc)
        return;
    if (m_pDocument)
        m_pDocument->RemoveView(this);
    m_pDocument = pDoc;
    if (m_pDocument)
        m_pDocument->AddView(this);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, int, void*) {
    update();
}

QString CView::GetViewTitle() const {
    return m_pDocument ? QString::fromStdString(m_pDocument->GetTitle()) : QString();
}
