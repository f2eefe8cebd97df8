#pragma once

#include <QString>

#include <functional>
#include <string>

class CMdiChildFrame;
class CView;

// One kind of document window: resource id, document string, frame and view. All four
// templates show a CVavDoc; they differ in frame and view.
//
// The view subsystems plug their classes in at start-up:
//     app.GetDocTemplate(IDR_PATYPE)->SetViewFactory([] { return new CPAView; });
//     app.GetDocTemplate(IDR_PATYPE)->SetFrameFactory([] { return new CPAFrame; });
// Until a view is registered the template shows a placeholder.
class CDocTemplate {
public:
    using ViewFactory = std::function<CView*()>;
    using FrameFactory = std::function<CMdiChildFrame*()>;

    CDocTemplate(int nResourceId, QString strDocString, QString strName);

    int GetResourceId() const { return m_nResourceId; }
    // Document string: "\nVelox\nVelox Document\nVelox Files (*.vav)\n.vav\n..." (fields
    // separated by line feeds, as the file dialogs and the shell registration read them).
    const QString& GetDocString() const { return m_strDocString; }
    // One field of the document string (0 window title, 1 doc name, 2 file new name,
    // 3 filter name, 4 filter extension, 5 file type id, 6 file type name).
    QString GetDocStringField(int nIndex) const;
    // Human name of the kind of window, e.g. "P-A Diagram".
    const QString& GetName() const { return m_strName; }

    void SetViewFactory(ViewFactory f) { m_fnView = std::move(f); }
    void SetFrameFactory(FrameFactory f) { m_fnFrame = std::move(f); }
    bool HasViewFactory() const { return bool(m_fnView); }

    CView* CreateView() const;
    CMdiChildFrame* CreateFrame() const;

    // Closing a frame of this template closes its whole document (the P-α window).
    bool ClosesDocument() const { return m_bClosesDocument; }
    void SetClosesDocument(bool b) { m_bClosesDocument = b; }

private:
    int m_nResourceId;
    QString m_strDocString;
    QString m_strName;
    ViewFactory m_fnView;
    FrameFactory m_fnFrame;
    bool m_bClosesDocument = false;
};
