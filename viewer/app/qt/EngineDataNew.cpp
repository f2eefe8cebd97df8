/*
 * A property page that edits a CEngineParamData through a form of text, choice, folder, number and
 * check fields. The constructor builds the form and fills it from the data. Values stored in
 * tenths are shown divided by ten. OnKillActive takes back only the fields the user changed into a
 * working copy, and commits that copy to m_data only when every field passes. Refusals go to the
 * shared m_ui, and the first failing field stops the process and takes the focus.
 */
#include "EngineDataNew.h"

#include "DialogFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>

#include <cfloat>

namespace {
// Tenths kept in 16 signed bits, entered in degrees or bar.
constexpr double kTenthsMin = -3276.8, kTenthsMax = 3276.7;
} // namespace

// The number edit is parented to the page and added as a labelled form row, with its kind and
// inclusive range fixed here.
CNumberEdit* CEngineDataNew::AddNumber(const char* pszLabel, const char* pszName, bool bInteger,
                                       double fMin, double fMax) {
    auto* e = new CNumberEdit(bInteger ? CNumberEdit::EKind::Integer : CNumberEdit::EKind::Real,
                              fMin, fMax, this);
    e->setObjectName(QString::fromLatin1(pszName));
    m_pForm->addRow(QString::fromLatin1(pszLabel), e);
    return e;
}

CEngineDataNew::CEngineDataNew(const CEngineParamData& data, CUserInterface& ui, QWidget* pParent)
    : CPropertyPage(pParent), m_data(data), m_ui(ui) {
    m_pForm = new QFormLayout(this);
    m_pShip = new QLineEdit(this);
    m_pShip->setObjectName(QStringLiteral("ShipName"));
    // The edit refuses typing beyond 20 characters for the ship and 15 for the engine type.
    m_pShip->setMaxLength(20);
    m_pForm->addRow(QStringLiteral("Ship/Plant :"), m_pShip);
    auto* typeRow = new QHBoxLayout;
    m_pType = new QLineEdit(this);
    m_pType->setObjectName(QStringLiteral("EngineType"));
    m_pType->setMaxLength(15);
    m_pId = new QComboBox(this);
    m_pId->setObjectName(QStringLiteral("EngineId"));
    // If the stored identifier is not among these, ShowAnsiChoice later inserts it at the top.
    for (const char* id : EngineIds())
        m_pId->addItem(QString::fromLatin1(id));
    typeRow->addWidget(m_pType, 1);
    typeRow->addWidget(m_pId);
    // A label with a buddy shows "&&" as one ampersand.
    m_pForm->addRow(QStringLiteral("Engine Type && ID:"), typeRow);
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QStringLiteral("DataFolder"));
    m_pForm->addRow(QStringLiteral("Data Folder:"), m_pFolder);
    // Ranges are inclusive, e.g. 2 to 20 cylinders. A stored value outside its range is kept as
    // long as the field is not edited.
    m_pCylinders = AddNumber("Number Cylinders:", "Cylinders", true, 2, 20);
    m_pStrokes = AddNumber("Engine Stroke [2/4]:", "Strokes", true, 2, 4);
    m_pBore = AddNumber("Cylinder Bore [mm]:", "Bore", true, 0, 2000);
    m_pStroke = AddNumber("Piston Stroke [mm]:", "PistonStroke", true, 0, 4000);
    m_pRod = AddNumber("Rod Length [mm]:", "RodLength", true, 0, 4000);
    m_pTeeth = AddNumber("Teeth  Number:", "Teeth", true, 0, 999);
    // The limits times ten give -32768 and 32767, the int16 range of the stored tenths.
    m_pExhStart = AddNumber("Exhaust Start [deg]:", "ExhaustStart", false, kTenthsMin, kTenthsMax);
    m_pExhEnd = AddNumber("Exhaust End [deg]:", "ExhaustEnd", false, kTenthsMin, kTenthsMax);
    m_pAirStart =
        AddNumber("Air Intake Start [deg]:", "AirIntakeStart", false, kTenthsMin, kTenthsMax);
    m_pAirEnd = AddNumber("Air Intake End [deg]:", "AirIntakeEnd", false, kTenthsMin, kTenthsMax);
    m_pScav = AddNumber("Scav. Pressure", "ScavPressure", false, kTenthsMin, kTenthsMax);
    // With bounds of plus or minus FLT_MAX, any value passing Check fits a float when Take
    // converts it.
    m_pMcrRpm = AddNumber("RPM at MCR:", "McrRpm", false, -FLT_MAX, FLT_MAX);
    m_pMcrPower = AddNumber("MCR Indicated Power [KW]:", "McrPower", false, -FLT_MAX, FLT_MAX);
    m_pVEngine = new QCheckBox(this);
    m_pVEngine->setObjectName(QStringLiteral("VEngine"));
    m_pForm->addRow(QStringLiteral("V-Engine:"), m_pVEngine);
    m_pOnePickup = new QCheckBox(QStringLiteral("One Pickup"), this);
    m_pOnePickup->setObjectName(QStringLiteral("OnePickup"));
    m_pForm->addRow(QString(), m_pOnePickup);
    // Integer between 80 and 100.
    m_pR2 = AddNumber("Iginition model R\u00B2", "IgnitionR2", true, 80, 100);

    ShowAnsiText(m_pShip, data.m_strShipName);
    ShowAnsiText(m_pType, data.m_strEngineType);
    ShowAnsiChoice(m_pId, data.m_strEngineId);
    // The folder is a path of this system, not a text of the file.
    m_pFolder->setText(QFile::decodeName(QByteArray::fromStdString(data.m_strDataFolder)));
    m_pCylinders->SetValue(data.m_nCylinders);
    m_pStrokes->SetValue(data.m_nStrokes);
    m_pBore->SetValue(data.m_nBore);
    m_pStroke->SetValue(data.m_nStroke);
    m_pRod->SetValue(data.m_nRodLength);
    m_pTeeth->SetValue(data.m_nTeeth);
    // Tenths are shown as units, e.g. a stored 1234 shows as 123.4.
    m_pExhStart->SetValue(data.m_nExhaustStart / 10.0);
    m_pExhEnd->SetValue(data.m_nExhaustEnd / 10.0);
    m_pAirStart->SetValue(data.m_nAirIntakeStart / 10.0);
    m_pAirEnd->SetValue(data.m_nAirIntakeEnd / 10.0);
    m_pScav->SetValue(data.m_nScavPressure / 10.0);
    // SetFloat shows the shortest float text while Value still returns the exact stored float.
    m_pMcrRpm->SetFloat(data.m_fMcrRpm);
    m_pMcrPower->SetFloat(data.m_fMcrPower);
    // Any nonzero stored value shows as checked.
    m_pVEngine->setChecked(data.m_bVEngine != 0);
    m_pOnePickup->setChecked(data.m_bOnePickup != 0);
    m_pR2->SetValue(data.m_nIgnitionR2);
}

bool CEngineDataNew::OnKillActive() {
    // Working on a copy means a refused field leaves m_data untouched. The || chains stop at the
    // first failure, in form order.
    CEngineParamData d = m_data;
    // Mirrors CNumberEdit::Take but stores through TenthsOf into the int16 field.
    auto tenths = [this](CNumberEdit* e, int16_t& field) {
        if (!e->IsEdited())
            return true;
        if (!e->Check(m_ui))
            return false;
        field = TenthsOf(e->Value());
        return true;
    };
    if (!TakeAnsiText(m_pShip, d.m_strShipName, m_ui) ||
        !TakeAnsiText(m_pType, d.m_strEngineType, m_ui))
        return false;
    TakeAnsiChoice(m_pId, d.m_strEngineId);
    const QString folder = QFile::decodeName(QByteArray::fromStdString(m_data.m_strDataFolder));
    // The path is re-encoded only when its text changed, so the stored bytes otherwise stay as
    // they were.
    if (m_pFolder->text() != folder)
        d.m_strDataFolder = QFile::encodeName(m_pFolder->text()).toStdString();
    if (!m_pCylinders->Take(d.m_nCylinders, m_ui) || !m_pStrokes->Take(d.m_nStrokes, m_ui) ||
        !m_pBore->Take(d.m_nBore, m_ui) || !m_pStroke->Take(d.m_nStroke, m_ui) ||
        !m_pRod->Take(d.m_nRodLength, m_ui) || !m_pTeeth->Take(d.m_nTeeth, m_ui) ||
        !tenths(m_pExhStart, d.m_nExhaustStart) || !tenths(m_pExhEnd, d.m_nExhaustEnd) ||
        !tenths(m_pAirStart, d.m_nAirIntakeStart) || !tenths(m_pAirEnd, d.m_nAirIntakeEnd) ||
        !tenths(m_pScav, d.m_nScavPressure) || !m_pMcrRpm->Take(d.m_fMcrRpm, m_ui) ||
        !m_pMcrPower->Take(d.m_fMcrPower, m_ui) || !m_pR2->Take(d.m_nIgnitionR2, m_ui))
        return false;
    // Check boxes are written only when toggled, so a stored nonzero value such as 2 survives
    // unless the user changes the box.
    if (m_pVEngine->isChecked() != (m_data.m_bVEngine != 0))
        d.m_bVEngine = m_pVEngine->isChecked() ? 1 : 0;
    if (m_pOnePickup->isChecked() != (m_data.m_bOnePickup != 0))
        d.m_bOnePickup = m_pOnePickup->isChecked() ? 1 : 0;
    // Only reached when every field passed, so m_data changes all at once or not at all.
    m_data = d;
    return true;
}
