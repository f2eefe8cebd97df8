#pragma once

#include "CalibrationData.h"
#include "CylinderSheet.h"
#include "UserVariables.h"

#include <QDialog>

#include <array>

class CUserInterface;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "User Variables and Note": note, operator, three labels, 24 named values and the engine's
// running hours since the last overhaul; "Read" and "Save" load and store the names.
class CUserVarDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kNamedControls = 24; // three columns of eight
    static constexpr int kRunHoursValue = 24;

    CUserVarDialog(const CUserVarData& data, CUserInterface& ui, QWidget* pParent = nullptr);
    CUserVarData Data() const;

    QLineEdit* NameEdit(int i) const { return m_apName[size_t(i)]; }
    QDoubleSpinBox* ValueEdit(int i) const { return m_apValue[size_t(i)]; }

private:
    void Show(const CUserVarData& data);

    CUserVarData m_data;
    CUserInterface& m_ui;
    QPlainTextEdit* m_pNote = nullptr;
    QLineEdit* m_pOperator = nullptr;
    std::array<QLineEdit*, 3> m_apLabel{};
    std::array<QLineEdit*, 30> m_apName{};
    std::array<QDoubleSpinBox*, 30> m_apValue{};
};

// "Additional Cylinder Data": six pages of one entry per cylinder (two banks for V engines).
class CCylinderSheetDialog : public QDialog {
    Q_OBJECT

public:
    CCylinderSheetDialog(const CCylinderSheetData& data, QWidget* pParent = nullptr);
    CCylinderSheetData Data() const;
    QDoubleSpinBox* Entry(int nPage, int nEntry) const;
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    CCylinderSheetData m_data;
    QTabWidget* m_pTabs = nullptr;
    std::array<std::array<QDoubleSpinBox*, CCylinderPage::kEntries>, PAGE_COUNT> m_apEntry{};
};

// "Calibration Data" of one cylinder, read-only; only Cancel closes it.
class CCalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CCalibrationDialog(const CCalibrationDisplay& data, QWidget* pParent = nullptr);
};
