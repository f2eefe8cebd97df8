#pragma once

#include "ScaleDialog.h"

// "Light Spring Scale": the light-spring pressure bounds, taken as they are.
class CLSScaleDialog : public CScaleDialog {
    Q_OBJECT

public:
    enum { IDD = 267 };
    enum { MAX_PRESSURE, MIN_PRESSURE };

    explicit CLSScaleDialog(QWidget* pParent = nullptr);
};
