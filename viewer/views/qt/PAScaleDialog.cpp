/*
 * Builds the four-field P-A Scale dialog; on OK it writes the two angles and the two pressures
 * into the store under the Zoom In keys.
 */
#include "PAScaleDialog.h"

#include "IniFile.h"
#include "SettingsKeys.h"

CPAScaleDialog::CPAScaleDialog(CIniFile* pStore, QWidget* pParent)
    : CScaleDialog(QStringLiteral("P-A Scale"),
                   {{"P-A Max pressure:", 0, 300, 0, 300},
                    {"P-A Min pressure:", 0, 300, 0, 300},
                    {"Initial Angle:", -180, 180, -180, 180},
                    {"Final Angle:", -180, 180, -180, 180}},
                   pParent),
      m_pStore(pStore) {}

void CPAScaleDialog::OnOK() {
    // Without a store, OK writes nothing and the values stay only in the dialog.
    if (!m_pStore)
        return;
    m_pStore->Write(SettingsKeys::kZoomInitialAngle, Value(INITIAL_ANGLE));
    m_pStore->Write(SettingsKeys::kZoomFinalAngle, Value(FINAL_ANGLE));
    m_pStore->Write(SettingsKeys::kZoomMaxPressure, Value(MAX_PRESSURE));
    m_pStore->Write(SettingsKeys::kZoomMinPressure, Value(MIN_PRESSURE));
}
