#pragma once

#include "CmdUI.h"

#include <QWidget>

class CDocument;
class CMdiChildFrame;
class CVavDoc;

// Base of every window that shows a document inside an MDI child frame. A view reads its
// document directly and changes it only through document operations, then calls
// GetDocument()->UpdateAllViews(this, hint).
//
// Commands reach the active view first: override OnCommand / OnUpdateCommand (CCommandTarget)
// for the view's own commands (zoom, copy, point commands, printing).
class CView : public QWidget, public CCommandTarget {
    Q_OBJECT

public:
    explicit CView(QWidget* pParent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    // The measurement shown; only valid while a document is attached.
    CVavDoc& Doc() const;
    CMdiChildFrame* GetParentFrame() const;

    // Attaches the view to a document (the frame does this when it is created).
    void SetDocument(CDocument* pDoc);

    // Called once after the frame is shown; the default calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the default repaints.
    virtual void OnUpdate(CView* pSender, int lHint, void* pHint);
    // The view's frame became (or stopped being) the active MDI window.
    virtual void OnActivateView(bool /*bActivate*/) {}

    // ---- What the cylinder bar asks of a P-α view ----
    // Which traces are drawn: 0 pressure only, 1 fuel only, 2 both; -1 when the view has no
    // such choice (the cylinder bar's two check buttons then do nothing).
    virtual int GetCurveMode() const { return -1; }
    virtual void SetCurveMode(int /*nMode*/) {}
    // Index of the view's current cylinder (the "Select Cylinder" check mark), -1 for none.
    virtual int GetCurrentCylinder() const { return -1; }
    // A P-α view moves its cursor to a stored point of cylinder nCylinder as the move-cursor
    // command nId (32950 ... 32962) does for its current cylinder; other views ignore it.
    virtual void MoveCursorToPoint(int /*nCylinder*/, int /*nId*/) {}

    // A short title for the frame caption; the default is the document's title.
    virtual QString GetViewTitle() const;

private:
    friend class CDocument; // detaches the views it outlives
    CDocument* m_pDocument = nullptr;
};
