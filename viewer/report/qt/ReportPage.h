#pragma once

#include "ReportPageModel.h"

#include <QDialog>
#include <QFrame>

#include <array>

class CUserInterface;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The large frame of the dialog; its page number stands in its lower right corner.
class CReportPageFrame : public QFrame {
    Q_OBJECT

public:
    explicit CReportPageFrame(QWidget* pParent = nullptr) : QFrame(pParent) {}
    void SetLabel(const QString& s);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strLabel;
};

// "Report Pages Setup": the configured pages of a document's report, one page at a time, as
// six bar plots or two diagrams. It works on copies; OK hands them back to the caller.
class CReportPage : public QDialog {
    Q_OBJECT

public:
    CReportPage(const CReportSetup& pages, int nPages, int nCylinderCount, bool bAnyFuel,
                CUserInterface& ui, QWidget* pParent = nullptr);

    const CReportPageModel& Model() const { return m_model; }

    // The controls, for the window tests.
    QRadioButton* m_pBarplot = nullptr;
    QRadioButton* m_pDiagram = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pPrevious = nullptr;
    QPushButton* m_pLast = nullptr;
    QPushButton* m_pRead = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pDefault = nullptr;
    QLineEdit* m_pPages = nullptr;
    QGroupBox* m_pUpper = nullptr;
    QGroupBox* m_pLower = nullptr;
    QRadioButton* m_pUpperPA = nullptr;
    QRadioButton* m_pUpperPV = nullptr;
    QRadioButton* m_pLowerPA = nullptr;
    QRadioButton* m_pLowerPV = nullptr;
    QLineEdit* m_pUpperCylinder = nullptr;
    QLineEdit* m_pLowerCylinder = nullptr;
    std::array<QGroupBox*, kBarsPerPage> m_apBar{};
    std::array<QComboBox*, kBarsPerPage> m_apChart{};
    std::array<QCheckBox*, kBarsPerPage> m_apRelative{};
    CReportPageFrame* m_pFrame = nullptr;

    void accept() override;

private:
    // The model into the controls, and back (false with the framework's message when an edit
    // field does not hold a number).
    void ToControls();
    bool FromControls();
    // Runs a model step that validates and stores, then shows the model again.
    template <class F> void Step(F&& step);

    CReportPageModel m_model;
    CUserInterface& m_ui;
    bool m_bShowing = false;
};
