#pragma once

#include "Cylinder.h"

#include <QDialog>

#include <functional>

class CSettings;
class QCheckBox;
class QRadioButton;

// "Preferences": which extra curves the diagrams draw, the grid and background colours, and
// whether the installation is marine or industrial.
class CPreferences : public QDialog {
    Q_OBJECT

public:
    CPreferences(CSettings& settings, QWidget* pParent = nullptr);

    // The dialog's values; the smoothing strength travels through unchanged.
    bool m_bCompressCurve = true;
    bool m_bMaxPressCurve = false;
    int m_nInstallation = 1;
    int m_nFilterType = 1;
    COLORREF m_crGrid = 0;
    COLORREF m_crBack = 0xFFFFFF;

    // Asks for a colour; the chooser's answer (its start colour when cancelled) is returned.
    // Tests replace it.
    std::function<COLORREF(COLORREF, QWidget*)> m_fnChooseColor;

    void OnGrid();
    void OnBack();
    // Copies the dialog's values into the settings held in memory.
    void ApplyToSettings() const;

    QCheckBox* CompressCheck() const { return m_pCompress; }
    QCheckBox* MaxPressCheck() const { return m_pMaxPress; }
    QRadioButton* MarineRadio() const { return m_pMarine; }
    QRadioButton* IndustrialRadio() const { return m_pIndustrial; }

public slots:
    void accept() override;

private:
    CSettings& m_settings;
    QCheckBox* m_pCompress = nullptr;
    QCheckBox* m_pMaxPress = nullptr;
    QRadioButton* m_pMarine = nullptr;
    QRadioButton* m_pIndustrial = nullptr;
};
