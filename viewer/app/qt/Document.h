#pragma once

#include "CmdUI.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class CDocEnvironment;
class CDocTemplate;
class CMdiChildFrame;
class CView;
class CVavDoc;
class QWidget;

// Hints for CDocument::UpdateAllViews. Subsystems may add their own above kHintUser.
enum : int {
    kHintNone = 0,
    kHintCylinderSelection = 1, // the cylinders' m_bSelected changed
    kHintColors = 2,            // cylinder or diagram colours changed
    kHintSettings = 3,          // preferences changed (curves, installation wording)
    kHintUser = 100,
};

// State a subsystem keeps per open document (its floating windows, its menu check marks).
// Derive from this and reach it with CDocument::Extension<T>().
class CDocumentExtension {
public:
    virtual ~CDocumentExtension() = default;
};

// A floating window that shows and hides itself its own way when its document's frames ask
// (the bar plots refresh themselves when asked to show while shown). Windows without it are
// simply shown and hidden.
class CFloatingWindow {
public:
    virtual ~CFloatingWindow() = default;
    // pFrameRect: the frame's rectangle in screen coordinates when a frame was minimised,
    // maximised or restored; nullptr on MDI activation and after point changes.
    virtual void ShowWithDocument(bool bShow, const QRect* pFrameRect) = 0;
};

// The window side of one open measurement: owns the Qt-free CVavDoc and knows the views and
// frames that show it and the floating windows that belong to it. The core never sees this
// class; it reports through the environment's user interface and its modified flag, which
// the shell watches.
class CDocument : public QObject, public CCommandTarget {
    Q_OBJECT

public:
    explicit CDocument(CDocEnvironment* pEnv, QObject* pParent = nullptr);
    // Takes over a document made elsewhere (records read from the instrument).
    explicit CDocument(std::unique_ptr<CVavDoc> pDoc, QObject* pParent = nullptr);
    ~CDocument() override;

    CVavDoc& Doc() { return *m_pDoc; }
    const CVavDoc& Doc() const { return *m_pDoc; }

    // ---- Views ----
    const std::vector<CView*>& Views() const { return m_views; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Every view except pSender gets OnUpdate(pSender, lHint, pHint); titles follow the
    // modified flag afterwards.
    void UpdateAllViews(CView* pSender, int lHint = kHintNone, void* pHint = nullptr);
    // The frames showing this document, in the order they were opened.
    std::vector<CMdiChildFrame*> Frames() const;
    // The frame of this document whose view came from the template, or nullptr.
    CMdiChildFrame* FindFrame(const CDocTemplate* pTemplate) const;

    // ---- State ----
    bool IsModified() const;
    void SetModifiedFlag(bool bModified = true);
    // Compares the core's modified flag with what the windows show and updates them.
    void SyncModified();
    // The file name without the folder; "Velox1", "Velox2", ... before the first save.
    std::string GetTitle() const;
    std::string GetPathName() const;

    // ---- Lifecycle ----
    // The close question; false when the user keeps the document open.
    bool SaveModified();
    // Closes every window of the document without asking, then deletes it (later).
    void OnCloseDocument();
    bool IsClosing() const { return m_bClosing; }

    // ---- Floating windows (bar plots, tables of results) ----
    enum class EFloatKind { Barplot, Table };
    void AddFloatingWindow(QWidget* pWnd, EFloatKind kind);
    // Forgets the window (does not delete it).
    void RemoveFloatingWindow(QWidget* pWnd);
    std::vector<QWidget*> FloatingWindows(EFloatKind kind) const;
    // Shows or hides the document's windows of a kind. With a frame rectangle (screen
    // coordinates) the windows come out of or go into that rectangle.
    void ShowFloatingWindows(EFloatKind kind, bool bShow, const QRect* pFrameRect = nullptr);
    void ShowAllFloatingWindows(bool bShow, const QRect* pFrameRect = nullptr);
    // A point command of the P-α view changed point values (after every apply and
    // AutoCalculate): the floating bar-plot and table windows are shown and brought up to
    // date. The results windows install one handler for all documents; without it nothing
    // happens.
    using PointChangeHandler = std::function<void(CDocument&)>;
    static void SetPointChangeHandler(PointChangeHandler fn);
    void OnPointValuesChanged();

    // ---- Per-document state of subsystems ----
    template <class T> T& Extension() {
        auto& p = m_extensions[std::type_index(typeid(T))];
        if (!p)
            p = std::make_unique<T>();
        return static_cast<T&>(*p);
    }

signals:
    // UpdateAllViews ran: windows that are not views (the floating ones) repaint too.
    void ViewsUpdated(int lHint);
    void ModifiedChanged(bool bModified);
    void TitleChanged();
    void AboutToClose();

private:
    std::unique_ptr<CVavDoc> m_pDoc;
    std::vector<CView*> m_views;
    struct CFloating {
        QPointer<QWidget> pWnd;
        EFloatKind kind;
    };
    std::vector<CFloating> m_floating;
    std::map<std::type_index, std::unique_ptr<CDocumentExtension>> m_extensions;
    bool m_bShownModified = false;
    std::string m_strShownTitle;
    bool m_bClosing = false;
    int m_nUntitled = 0;
};
