#pragma once

#include <QMdiSubWindow>

class CDocTemplate;
class CDocument;
class CMainFrame;
class CView;

// MDI child frame holding one view of one document (the framework's MDI child window).
// Diagram frames derive from it (CPAFrame) or use it as it is.
//
// What the frame already does:
// - caption: the view's title, with "*" while the document is modified;
// - activation: tells the main frame (cylinder count, button states and colours, floating
//   windows of the documents losing and gaining activation) through
//   CMainFrame::OnFrameActivated;
// - minimise, maximise, restore: the document's floating windows go into or come out of the
//   frame's rectangle (CMainFrame::OnFrameStateChanged);
// - close: a frame of a template that ClosesDocument() asks the document's close question
//   and closes the whole document; other frames close alone; the last frame of a document
//   also asks and closes it.
class CMdiChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit CMdiChildFrame(QWidget* pParent = nullptr);
    ~CMdiChildFrame() override;

    // Called by the main frame once, before the frame is shown.
    virtual void Init(CMainFrame* pMainFrame, CDocTemplate* pTemplate, CDocument* pDoc,
                      CView* pView);

    CDocument* GetDocument() const { return m_pDocument; }
    CView* GetView() const { return m_pView; }
    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }

    // Caption text; "*" is appended while the document is modified.
    void SetTitle(const QString& strTitle);
    QString GetTitle() const { return m_strTitle; }
    void UpdateTitle();

    // Close without asking (the document is closing).
    void CloseSilently();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    CMainFrame* m_pMainFrame = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
    CDocument* m_pDocument = nullptr;
    CView* m_pView = nullptr;
    QString m_strTitle;
    bool m_bClosingSilently = false;
};
