#pragma once

#include "CmdUI.h"
#include "CommandRegistry.h"
#include "LockKeys.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CDocTemplate;
class CDocument;
class CMdiChildFrame;
class CPagerDlgBar;
class CVavApp;
class CView;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMimeData;
class QToolBar;
class QToolButton;

// The viewer's main window: menus (without and with a document), the main toolbar, the
// cylinder bar, the dockable bar-plot toolbar, the status bar and the MDI area. It routes
// every command to its owner: active view, active document, itself, the application.
class CMainFrame : public QMainWindow, public CCommandTarget {
    Q_OBJECT

public:
    explicit CMainFrame(CVavApp* pApp, QWidget* pParent = nullptr);
    ~CMainFrame() override;

    CVavApp* App() const { return m_pApp; }
    QMdiArea* MdiArea() const { return m_pMdiArea; }
    CPagerDlgBar* CylinderBar() const { return m_pCylinderBar; }
    QToolBar* MainToolBar() const { return m_pMainToolBar; }
    QToolBar* BarplotToolBar() const { return m_pBarplotToolBar; }
    QToolBar* CylinderToolBar() const { return m_pCylinderToolBar; }

    // ---- Active window ----
    CMdiChildFrame* ActiveChildFrame() const;
    CDocument* ActiveDocument() const;
    CView* ActiveView() const;
    CCommandContext Context() const;

    // ---- Commands ----
    // The action of a command id (shared by menus, toolbars and accelerators); nullptr when
    // the id is unknown.
    QAction* Action(int nId) const;
    // Routes a command to its owner; false when nobody handled it.
    bool RouteCommand(int nId);
    // Asks the owners of every command for its state and updates actions and the menu.
    void UpdateCommandUI();
    // Whether the menu with a document (true) or without (false) is shown.
    bool HasDocumentMenu() const { return m_bDocumentMenu; }
    // The pop-up menus of the resource with the "Recent", "Select Cylinder", "&Window",
    // "SetPoint", "GetPoint" and "Barplot Options" menus; views show them as context menus.
    QMenu* PopupMenu(const QString& strName) const;
    // The "Select Cylinder" pop-up trimmed to the active document's cylinder count, with a
    // check mark at the current cylinder. The caller owns the menu.
    QMenu* CreateSelectCylinderMenu(QWidget* pParent);
    // The main menu's top-level pop-up with the given text (e.g. "&Barplot"), or nullptr.
    QMenu* MenuBarPopup(const QString& strText) const;

    // ---- Windows ----
    // Activates the active document's window of the template, or opens one.
    CMdiChildFrame* OpenDocumentView(CDocTemplate* pTemplate);
    // Opens a new frame for a document from a template and gives its view the first update.
    CMdiChildFrame* CreateDocumentFrame(CDocTemplate* pTemplate, CDocument* pDoc);

    // ---- Frame messages ----
    // Cylinder count of the active document (0 empties the cylinder bar).
    void OnCylinderCount(int nCylinders);
    // A document's floating windows follow a frame that was minimised (bShow false),
    // maximised or restored (bShow true).
    void OnFrameStateChanged(CDocument* pDoc, CMdiChildFrame* pFrame, bool bShow);
    // A floating window closed itself: the active document forgets it.
    void OnFloatingWindowClosed(QWidget* pWnd);
    // MDI activation moved from pOld to pNew (either may be nullptr).
    void OnFrameActivated(CMdiChildFrame* pOld, CMdiChildFrame* pNew);
    // The cylinders' colours or selection changed: the cylinder bar shows them again.
    void RefreshCylinderBar();

    // ---- Cylinder commands ----
    // Copies the cylinder bar's selection into the active document and repaints its P-α
    // views. Does nothing without an active document.
    void OnCylinderCommand(int nId);
    // Cylinder bar buttons 101 and 102 acted on the active P-α view.
    void OnCurveButtons();

    // ---- Status bar ----
    void SetMessageText(const QString& strText);
    QString MessageText() const;
    // Text of a message pane: 0 the prompts, 1 the second pane (the P-α readout).
    void SetPaneText(int nPane, const QString& strText);
    QString PaneText(int nPane) const;
    // Where the CAPS, NUM and SCRL panes read the lock keys (replaced in tests).
    std::function<std::optional<CLockKeys>()> m_fnQueryLockKeys;

    // ---- Files ----
    // Files dropped on the window open one after another as from File Open.
    void OpenDroppedFiles(const QStringList& files);
    // What a drop of this data on the window does (the local files open after the drop).
    void DropMimeData(const QMimeData* pData);
    // The recent-file list changed.
    void RebuildRecentFiles();

    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void BuildMenuBar(bool bWithDocument);
    void CreateToolBars();
    void CreateStatusBar();
    void CreateAccelerators();
    void OnSubWindowActivated(QMdiSubWindow* pWnd);
    void UpdateMainTitle();
    void UpdateIndicators();
    QAction* AddAction(int nId, const QString& strText, const QString& strPrompt = {});
    void FillRecentMenu(QMenu* pMenu);

    CVavApp* m_pApp;
    QMdiArea* m_pMdiArea = nullptr;
    CPagerDlgBar* m_pCylinderBar = nullptr;
    QToolBar* m_pMainToolBar = nullptr;
    QToolBar* m_pCylinderToolBar = nullptr;
    QToolBar* m_pBarplotToolBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pMessagePane2 = nullptr;
    std::vector<QLabel*> m_indicators;
    std::map<int, QAction*> m_actions;
    std::map<QString, QMenu*> m_popups;
    QMenu* m_pBarplotMenu = nullptr;
    QMenu* m_pRecentMenu = nullptr;  // in the File menu
    QMenu* m_pRecentPopup = nullptr; // under the toolbar's Open button
    bool m_bDocumentMenu = false;
    bool m_bMenuBuilt = false;
    QPointer<CMdiChildFrame> m_pLastActive;
    std::vector<QString> m_recent;
};
