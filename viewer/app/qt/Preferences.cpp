/*
 * Shows and edits the diagram options held in CSettings: two curve check boxes, a marine or
 * industrial choice, and grid and background colour buttons. The constructor copies the current
 * settings into public members, which the controls then change. Colours are written to the store
 * as soon as they are chosen, while accept writes the curve and installation values to the store.
 * ApplyToSettings copies the members back into the in-memory settings, which holds the chosen
 * values only after accept has read the check boxes.
 */
#include "Preferences.h"

#include "Settings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ChooseWithDialog(COLORREF crStart, QWidget* pParent) {
    QColorDialog dlg(ToQColor(crStart), pParent);
    // Cancelling the chooser returns the start colour, so the caller stores an unchanged value.
    if (dlg.exec() != QDialog::Accepted)
        return crStart;
    const QColor c = dlg.selectedColor();
    return RGB(c.red(), c.green(), c.blue());
}
} // namespace

CPreferences::CPreferences(CSettings& settings, QWidget* pParent)
    : QDialog(pParent), m_settings(settings) {
    setWindowTitle(QStringLiteral("Preferences"));
    m_bCompressCurve = settings.m_nCompressCurve != 0;
    m_bMaxPressCurve = settings.m_nMaxPressCurve != 0;
    // Any nonzero stored installation becomes 1, which checks the Marine button; 0 checks
    // Industrial.
    m_nInstallation = settings.m_nInstallation ? 1 : 0;
    m_nFilterType = settings.m_nFilterType;
    m_crGrid = settings.m_crPaGrid;
    m_crBack = settings.m_crPaBackground;
    // The chooser is held in a replaceable function, so the colour handlers can run without a
    // modal dialog.
    m_fnChooseColor = ChooseWithDialog;

    auto* layout = new QVBoxLayout(this);
    auto* diagrams = new QGroupBox(QStringLiteral("P-A/P-V/LS Diagrams"), this);
    auto* dl = new QVBoxLayout(diagrams);
    m_pCompress = new QCheckBox(QStringLiteral("Compression Curve"), diagrams);
    m_pCompress->setObjectName(QStringLiteral("Check417"));
    m_pCompress->setChecked(m_bCompressCurve);
    m_pMaxPress = new QCheckBox(QStringLiteral("Max. Press. Curve"), diagrams);
    m_pMaxPress->setObjectName(QStringLiteral("Check418"));
    m_pMaxPress->setChecked(m_bMaxPressCurve);
    dl->addWidget(m_pCompress);
    dl->addWidget(m_pMaxPress);
    auto* colors = new QGroupBox(QStringLiteral("Color Definitions"), diagrams);
    auto* cl = new QHBoxLayout(colors);
    auto* grid = new QPushButton(QStringLiteral("Grid"), colors);
    grid->setObjectName(QStringLiteral("Button420"));
    auto* back = new QPushButton(QStringLiteral("Back"), colors);
    back->setObjectName(QStringLiteral("Button422"));
    // Without this, a colour button that has focus would take the Enter key instead of OK.
    grid->setAutoDefault(false);
    back->setAutoDefault(false);
    cl->addWidget(grid);
    cl->addWidget(back);
    dl->addWidget(colors);
    layout->addWidget(diagrams);
    connect(grid, &QPushButton::clicked, this, &CPreferences::OnGrid);
    connect(back, &QPushButton::clicked, this, &CPreferences::OnBack);

    auto* inst = new QGroupBox(QStringLiteral("Installation Type"), this);
    auto* il = new QHBoxLayout(inst);
    m_pMarine = new QRadioButton(QStringLiteral("Marine"), inst);
    m_pMarine->setObjectName(QStringLiteral("Radio1355"));
    m_pIndustrial = new QRadioButton(QStringLiteral("Industrial"), inst);
    m_pIndustrial->setObjectName(QStringLiteral("Radio1356"));
    (m_nInstallation ? m_pMarine : m_pIndustrial)->setChecked(true);
    il->addWidget(m_pMarine);
    il->addWidget(m_pIndustrial);
    layout->addWidget(inst);
    // The radio buttons set the member on each click, before OK; a later Cancel leaves the member
    // changed but writes nothing to the store.
    connect(m_pMarine, &QRadioButton::clicked, this, [this] { m_nInstallation = 1; });
    connect(m_pIndustrial, &QRadioButton::clicked, this, [this] { m_nInstallation = 0; });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferences::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPreferences::reject);
}

// The chosen colour takes effect at once, in memory and in the store, even if the dialog is
// cancelled afterwards.
void CPreferences::OnGrid() {
    m_crGrid = m_fnChooseColor(m_crGrid, this);
    m_settings.WritePaGrid(m_crGrid);
}

void CPreferences::OnBack() {
    m_crBack = m_fnChooseColor(m_crBack, this);
    m_settings.WritePaBackground(m_crBack);
}

void CPreferences::accept() {
    // Only here are the check boxes read; until then the members keep the values taken from the
    // settings.
    m_bCompressCurve = m_pCompress->isChecked();
    m_bMaxPressCurve = m_pMaxPress->isChecked();
    m_settings.Store().Write(SettingsKeys::kCompressCurve, m_bCompressCurve ? 1 : 0);
    m_settings.Store().Write(SettingsKeys::kMaxPressCurve, m_bMaxPressCurve ? 1 : 0);
    m_settings.Store().Write(SettingsKeys::kInstallation, m_nInstallation);
    QDialog::accept();
}

void CPreferences::ApplyToSettings() const {
    m_settings.m_nInstallation = m_nInstallation;
    m_settings.m_nCompressCurve = m_bCompressCurve ? 1 : 0;
    m_settings.m_nMaxPressCurve = m_bMaxPressCurve ? 1 : 0;
    // The filter type goes back exactly as it was read, since the dialog offers no control for it.
    m_settings.m_nFilterType = m_nFilterType;
}
