/*
 * Defines the "P-V Scale" dialog: four integer fields over the shared scale-dialog base, which on
 * OK are corrected so that each pair keeps a gap of at least 10. The base validates first; only
 * then does OnOK run Correct and write the results back, so Value() afterwards reports the
 * corrected numbers.
 */
#include "PVScaleDialog.h"

#include <algorithm>

CPVScaleDialog::CPVScaleDialog(QWidget* pParent)
    : CScaleDialog(QStringLiteral("P-V Scale"),
                   {{"P-V Max pressure:", 0, 300, 0, 300},
                    {"P-V Min pressure:", 0, 300, 0, 300},
                    {"Initial Volume %:", 0, 100, 0, 100},
                    {"Final Volume %:", 0, 100, 0, 100}},
                   pParent) {}

// Min is clamped first, so max can be pushed above it. For example, min 295 and max 100 give min
// 290, then max = max(100, 300) = 300.
void CPVScaleDialog::Correct(int& nMax, int& nMin, int& nInitial, int& nFinal) {
    nMin = std::clamp(nMin, 0, 290);
    nMax = std::max(std::clamp(nMax, 10, 300), nMin + 10);
    nInitial = std::clamp(nInitial, 0, 90);
    nFinal = std::max(std::clamp(nFinal, 10, 100), nInitial + 10);
}

void CPVScaleDialog::OnOK() {
    int mx = Value(MAX_PRESSURE), mn = Value(MIN_PRESSURE);
    int v0 = Value(INITIAL_VOLUME), v1 = Value(FINAL_VOLUME);
    Correct(mx, mn, v0, v1);
    // Writing back through SetValue updates both the stored value and the edit's text.
    SetValue(MAX_PRESSURE, mx);
    SetValue(MIN_PRESSURE, mn);
    SetValue(INITIAL_VOLUME, v0);
    SetValue(FINAL_VOLUME, v1);
}
