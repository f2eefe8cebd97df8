#pragma once

#include "ScaleDialog.h"

class CIniFile;

// "P-A Scale": the P-A bounds; OK also stores them as the Zoom In values.
class CPAScaleDialog : public CScaleDialog {
    Q_OBJECT

public:
    enum { IDD = 103 };
    enum { MAX_PRESSURE, MIN_PRESSURE, INITIAL_ANGLE, FINAL_ANGLE };

    CPAScaleDialog(CIniFile* pStore, QWidget* pParent = nullptr);

protected:
    void OnOK() override;

private:
    CIniFile* m_pStore;
};
