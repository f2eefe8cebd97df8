#pragma once

#include "DiagramView.h"
#include "PAViewCore.h"
#include "PointCommands.h"

#include <QRect>
#include <QTimer>

#include <functional>
#include <set>

class CColorToolTipCtrl;
class QMenu;

// The pressure-crank-angle diagram window. The drawing and the rules live in the core
// (CPADiagram, CPAViewCore, CPointCommands); this class turns events into them. The diagram is
// kept as an image: cursor moves and the rubber band repaint only the pixels they touch.
class CPAView : public CDiagramView, public CPAViewCore, private CPointCommandHost {
    Q_OBJECT

public:
    enum { IDD = 102 };
    static constexpr int kTipTimerId = 2989;
    static constexpr int kTipTimeoutMs = 2000;

    explicit CPAView(CSettings* pSettings, QWidget* pParent = nullptr);
    ~CPAView() override;

    EDiagramKind Kind() const override { return EDiagramKind::PA; }
    void OnInitialUpdate() override;
    int GetCurveMode() const override { return m_nCurveMode; }
    void SetCurveMode(int nMode) override;
    int GetCurrentCylinder() const override { return int(m_nCurrentCylinder); }
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // ---- Commands ----
    void OnZoomIn();
    void OnZoomOut();
    void OnSetZoomIn() override;
    void OnToggleDrawMode();
    // Cursor keys: dDelta degrees.
    void OnMoveCursor(double dDelta);
    // Point commands: move the cursor to a point (32950 ... 32962), apply the cursor position
    // to one (32937 ... 32949), AutoCalculate (32963).
    void OnMoveCursorTo(int nId);
    void OnApplyCursorPosition(int nId);
    void OnAutoCalculate();
    // Smooth Diagram; Shift held removes spikes only.
    void OnSmooth();
    // The service command of Home and the Ctrl+Shift letters.
    void OnService();

    // The context menu for the current cylinder (the caller owns it); its items carry their
    // command ids in data().
    QMenu* CreateContextMenu();

    CColorToolTipCtrl* ToolTip() const { return m_pTip; }
    QString StatusText() const { return m_strStatus; }
    // Replaces the "Adjust Angle Of Ignition (Diagrams Shift)" dialog (tests).
    std::function<bool(float&, bool&)> m_fnAdjustTdcDialog;
    // Where the service key G writes "Dump.txt" (empty: the current folder).
    std::string m_strDumpFolder;

protected:
    void DrawDiagram(CDrawContext& dc, const CRect& rcClient) override;
    void DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) override;
    void PaintOverlay(QPainter& painter, const QRect& rcUpdate) override;
    bool event(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    // ---- CPointCommandHost ----
    bool IsKeyDown(char cLetter) const override;
    bool AdjustTdcDialog(float& fAngle, bool& bCurrentOnly) override;
    void Repaint() override;
    void UpdateAllViews(int nHint) override;
    void ShowFloatingWindows() override;

    CPointCommands PointCommands();
    void OnContextMenu(const QPoint& ptGlobal);
    void UpdateReadoutText();
    void DrawCursor(int x, bool bErase);
    void ShowTip(bool bFromKeys);
    void HideTip();
    void SetDragRect(const QRect& rc);
    static QRegion Outline(const QRect& rc);

    CColorToolTipCtrl* m_pTip = nullptr;
    QTimer m_tipTimer;
    bool m_bCursorPlaced = false;
    QRect m_rcDragShown;
    QString m_strStatus;
    // Letter keys held down, for the service command.
    std::set<int> m_heldKeys;
};
