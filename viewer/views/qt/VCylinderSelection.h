#pragma once

#include "Cylinder.h" // COLORREF

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <vector>

class CVavDoc;
class QCheckBox;

// A button painted as a raised face in a colour, with its caption centred.
class CColorButton : public QPushButton {
    Q_OBJECT

public:
    CColorButton(const QString& strText, QWidget* pParent = nullptr);
    void SetColor(COLORREF cr);
    COLORREF Color() const { return m_cr; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    COLORREF m_cr = 0;
};

// "Cylinder Selection": a colour button and a check box per cylinder, in two columns.
class CVCylinderSelection : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 306 };
    static constexpr int kSlots = 20;

    explicit CVCylinderSelection(const CVavDoc& doc, QWidget* pParent = nullptr);

    // Called when a box changes the selection of cylinder i (0-based).
    std::function<void(int, bool)> m_fnSelect;
    // Replaces the colour chooser (tests); returns false when cancelled.
    std::function<bool(COLORREF&)> m_fnChooseColor;

    int Cylinders() const { return m_nCylinders; }
    COLORREF Color(int i) const { return m_colors[size_t(i)]; }
    bool Selected(int i) const { return m_checked[size_t(i)]; }
    CColorButton* ColorButton(int i) const { return m_buttons[size_t(i)]; }
    QCheckBox* CheckBox(int i) const { return m_boxes[size_t(i)]; }
    // Presses cylinder i's colour button.
    void ChooseColor(int i);

private:
    void OnCheck(int i, bool bChecked);

    int m_nCylinders;
    std::vector<COLORREF> m_colors;
    std::vector<bool> m_checked;
    std::vector<CColorButton*> m_buttons;
    std::vector<QCheckBox*> m_boxes;
};
