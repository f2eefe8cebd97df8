/*
 * Pure rules for the cylinder page: where each cylinder's slot goes, and which check box changes
 * are allowed.
 */
#include "CylinderSelectionRules.h"

#include <algorithm>

std::vector<CCylinderSlot> CCylinderSelectionRules::Layout(int n, bool bVEngine) {
    n = std::clamp(n, 0, kSlots);
    std::vector<CCylinderSlot> out;
    out.reserve(size_t(n));
    // A V12 gives nLeft 6, so index 6 goes to row 0 right; an inline 14 puts indexes 10…13 in rows
    // 0…3 right.
    int nLeft = bVEngine ? n / 2 : std::min(n, kRows);
    for (int i = 0; i < n; ++i)
        out.push_back(i < nLeft ? CCylinderSlot{i, 0} : CCylinderSlot{i - nLeft, 1});
    return out;
}

bool CCylinderSelectionRules::MayChange(const std::vector<bool>& checked, int i, bool bNewState) {
    if (bNewState)
        return true;
    int nOthers = 0;
    for (size_t k = 0; k < checked.size(); ++k)
        if (int(k) != i && checked[k])
            ++nOthers;
    return nOthers > 0;
}
