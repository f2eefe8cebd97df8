#pragma once

#include "Cylinder.h" // COLORREF

#include <QDialog>
#include <QPushButton>

#include <functional>

class CSettings;

// A "Color..." button drawn as a raised face with its caption in the chosen colour.
class CColorCaptionButton : public QPushButton {
public:
    explicit CColorCaptionButton(QWidget* pParent);
    void SetColor(COLORREF cr);
    COLORREF Color() const { return m_cr; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    COLORREF m_cr = 0;
};

// "Barplot Color Selection": the bar and reference bar colours of one bar-plot parameter. A
// chosen colour goes into the settings in memory at once, so the plot uses it at its next
// paint; the command stores both in the settings file only after OK.
class CBarplotColorDialog : public QDialog {
    Q_OBJECT

public:
    CBarplotColorDialog(CSettings& settings, int nParameter, QWidget* pOwner);

    COLORREF m_crCurrent;
    COLORREF m_crReference;

    QPushButton* CurrentButton() const { return m_pCurrent; }
    QPushButton* ReferenceButton() const { return m_pReference; }

    // The platform's colour chooser, fully opened; false when cancelled. Tests replace it.
    static std::function<bool(COLORREF&, QWidget*)> s_fnChooseColor;
    static bool ChooseColor(COLORREF& cr, QWidget* pParent);

public slots:
    void accept() override;

private:
    void Choose(bool bReference);

    CSettings& m_settings;
    int m_nParameter;
    QWidget* m_pOwner;
    CColorCaptionButton* m_pCurrent;
    CColorCaptionButton* m_pReference;
};
