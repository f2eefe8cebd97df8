#pragma once

#include "Cylinder.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

class QHBoxLayout;
class QScrollArea;
class QTimer;
class QToolButton;

// The cylinder bar: a scrolling row of one button per cylinder of the active document and,
// at its right, the two check buttons that choose the P-α view's traces. The bar keeps one
// selection flag per cylinder button; the main frame copies them into the document.
class CPagerDlgBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxCylinders = 20;
    static constexpr int kImageSize = 32;
    using Flags = std::array<bool, kMaxCylinders>;

    static const char* const kEngineTip;
    static const char* const kReferenceTip;

    explicit CPagerDlgBar(QWidget* pParent = nullptr);
    ~CPagerDlgBar() override;

    // ---- The rules, as plain functions ----
    // A click on cylinder button i (0-based) of nCount: without Ctrl it alone is selected;
    // with Ctrl it toggles, but the last selected button stays selected.
    static void ApplyClick(Flags& flags, int nIndex, bool bCtrl);
    // A click on check button 101 (pressure) or 102 (fuel), given the states before it.
    // 101 cannot be cleared while 102 is clear; clearing 102 while 101 is clear sets 101.
    static void ApplyCurveClick(bool& bPressure, bool& bFuel, int nButton);
    // P-α curve mode of the two buttons: 0 pressure only, 1 fuel only, 2 both.
    static int CurveModeOf(bool bPressure, bool bFuel);
    // The button image's pixel rule: white, black and magenta stay; every other pixel becomes
    // half of itself plus half of the cylinder colour, channel by channel (halves rounded down).
    static QRgb RecolorPixel(QRgb px, COLORREF crCylinder);
    // The whole image (drawn on magenta); the top-left pixel becomes the button face.
    static QImage RecolorImage(const QImage& base, COLORREF crCylinder, QRgb rgbButtonFace);
    // The cylinder button image drawn on magenta.
    static QImage BaseImage();

    // ---- The bar ----
    // Removes every button and adds n (0 leaves the bar empty); the first is selected.
    void Rebuild(int nCylinders);
    int ButtonCount() const { return int(m_buttons.size()); }
    QToolButton* CylinderButton(int i) const;
    QToolButton* PressureButton() const { return m_pPressure; }
    QToolButton* FuelButton() const { return m_pFuel; }

    const Flags& Selection() const { return m_flags; }
    // Sets the flags and the buttons' checked states.
    void SetSelection(const Flags& flags);
    // Recolours every button from its cylinder's colour.
    void SetColors(const std::vector<COLORREF>& colors);
    // The image a button shows now (tests).
    QImage ButtonImage(int i) const;

    // A click on cylinder button i, as the mouse does it.
    void ClickCylinder(int i, bool bCtrl);
    // A click on button 101 or 102.
    void ClickCurveButton(int nButton);
    void SetCurveButtons(bool bPressure, bool bFuel);
    bool PressureChecked() const { return m_bPressure; }
    bool FuelChecked() const { return m_bFuel; }

    // The tracking tooltip speaks of the reference engine instead of the engine.
    void SetReferenceMode(bool b) { m_bReferenceMode = b; }
    bool ReferenceMode() const { return m_bReferenceMode; }

signals:
    // A cylinder button was clicked (32914 + i).
    void CylinderCommand(int nId);
    void CurveButtonsClicked();
    // Right click: the "Select Cylinder" pop-up.
    void SelectCylinderRequested(const QPoint& ptGlobal);

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void SyncButtons();

    QScrollArea* m_pPager = nullptr;
    QWidget* m_pButtonRow = nullptr;
    QHBoxLayout* m_pRowLayout = nullptr;
    std::vector<QToolButton*> m_buttons;
    std::vector<QImage> m_images;
    QToolButton* m_pPressure = nullptr;
    QToolButton* m_pFuel = nullptr;
    Flags m_flags{};
    bool m_bPressure = true;
    bool m_bFuel = false;
    bool m_bReferenceMode = false;
    QTimer* m_pHideTipTimer = nullptr;
    QTimer* m_pTipTimer = nullptr;
};
