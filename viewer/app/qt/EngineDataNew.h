#pragma once

#include "EngineParameters.h"
#include "PropertySheet.h"

class CNumberEdit;
class CUserInterface;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

// The "Engine Parameters" page: identity, geometry, port timing and rating of the engine.
// Leaving it checks and takes the edited entries; untouched ones keep their stored values.
class CEngineDataNew : public CPropertyPage {
    Q_OBJECT

public:
    CEngineDataNew(const CEngineParamData& data, CUserInterface& ui, QWidget* pParent = nullptr);

    bool OnKillActive() override;
    // The values as the page last took them.
    const CEngineParamData& Data() const { return m_data; }

private:
    CNumberEdit* AddNumber(const char* pszLabel, const char* pszName, bool bInteger, double fMin,
                           double fMax);

    CEngineParamData m_data;
    CUserInterface& m_ui;
    QLineEdit* m_pShip = nullptr;
    QLineEdit* m_pType = nullptr;
    QComboBox* m_pId = nullptr;
    QLineEdit* m_pFolder = nullptr;
    CNumberEdit* m_pCylinders = nullptr;
    CNumberEdit* m_pStrokes = nullptr;
    CNumberEdit* m_pBore = nullptr;
    CNumberEdit* m_pStroke = nullptr;
    CNumberEdit* m_pRod = nullptr;
    CNumberEdit* m_pTeeth = nullptr;
    CNumberEdit* m_pExhStart = nullptr;
    CNumberEdit* m_pExhEnd = nullptr;
    CNumberEdit* m_pAirStart = nullptr;
    CNumberEdit* m_pAirEnd = nullptr;
    CNumberEdit* m_pScav = nullptr;
    CNumberEdit* m_pMcrRpm = nullptr;
    CNumberEdit* m_pMcrPower = nullptr;
    QCheckBox* m_pVEngine = nullptr;
    QCheckBox* m_pOnePickup = nullptr;
    CNumberEdit* m_pR2 = nullptr;
    QFormLayout* m_pForm = nullptr;
};
