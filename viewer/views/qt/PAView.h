#pragma once

#include "DiagramSettings.h"
#include "PAViewCore.h"
#include "View.h"

#include <QImage>
#include <QRect>
#include <QTimer>

class CColorToolTipCtrl;
class CSettings;
class QPrinter;

// The pressure-crank-angle diagram window. The drawing and the rules live in the core
// (CPADiagram, CPAViewCore); this class turns events into them. The diagram is drawn once
// into an image and kept: cursor moves and the rubber band repaint only the pixels they touch.
class CPAView : public CView, public CPAViewCore {
    Q_OBJECT

public:
    enum { IDD = 102 };
    static constexpr int kTipTimerId = 2989;
    static constexpr int kTipTimeoutMs = 2000;

    explicit CPAView(CSettings* pSettings, QWidget* pParent = nullptr);
    ~CPAView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, int lHint, void* pHint) override;
    int GetCurveMode() const override { return m_nCurveMode; }
    void SetCurveMode(int nMode) override;
    int GetCurrentCylinder() const override { return int(m_nCurrentCylinder); }
    QString GetViewTitle() const override;
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // ---- Commands ----
    void OnZoomIn();
    void OnZoomOut();
    void OnSetZoomIn();
    void OnToggleDrawMode();
    // Cursor keys: dDelta degrees.
    void OnMoveCursor(double dDelta);
    void OnEditCopy();
    void OnFilePrint();
    void OnFilePrintPreview();
    // The printed page onto a printer (also used by the preview).
    void PrintPage(QPrinter& printer);

    // The settings as the diagram reads them now ("Filter" values from the store).
    CDiagramSettings DiagramSettings() const;
    CColorToolTipCtrl* ToolTip() const { return m_pTip; }
    // The image of the diagram without cursor and rubber band (drawn when needed).
    const QImage& DiagramImage();
    // Number of times the diagram was drawn (cursor moves and drags must not add to it).
    int DiagramDraws() const { return m_nDiagramDraws; }
    QString StatusText() const { return m_strStatus; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    CRect ClientRect() const { return CRect{0, 0, width(), height()}; }
    void InvalidateDiagram();
    void RenderDiagram();
    void UpdateReadoutText();
    void DrawCursor(int x, bool bErase);
    void ShowTip(bool bFromKeys);
    void HideTip();
    void SetDragRect(const QRect& rc);
    static QRegion Outline(const QRect& rc);

    CSettings* m_pSettings;
    CColorToolTipCtrl* m_pTip = nullptr;
    QTimer m_tipTimer;
    QImage m_image;
    bool m_bImageValid = false;
    int m_nDiagramDraws = 0;
    bool m_bCursorPlaced = false;
    QRect m_rcDragShown;
    QString m_strStatus;
};
