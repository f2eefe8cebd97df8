#pragma once

#include "ScaleDialog.h"

// "P-V Scale": the P-V bounds, corrected on OK so that the ranges stay usable.
class CPVScaleDialog : public CScaleDialog {
    Q_OBJECT

public:
    enum { IDD = 107 };
    enum { MAX_PRESSURE, MIN_PRESSURE, INITIAL_VOLUME, FINAL_VOLUME };

    explicit CPVScaleDialog(QWidget* pParent = nullptr);

    // The correction of OK: min 0...290, max 10...300 and min + 10, initial volume 0...90,
    // final 10...100 and initial + 10. Values in the order of the enum.
    static void Correct(int& nMax, int& nMin, int& nInitial, int& nFinal);

protected:
    void OnOK() override;
};
