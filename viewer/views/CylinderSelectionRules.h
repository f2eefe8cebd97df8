#pragma once

#include <array>
#include <vector>

// Where the cylinder colours and selection page puts each cylinder, and which check box
// changes it accepts.
struct CCylinderSlot {
    int nRow = 0;    // 0...9
    int nColumn = 0; // 0 left, 1 right
    friend bool operator==(const CCylinderSlot&, const CCylinderSlot&) = default;
};

class CCylinderSelectionRules {
public:
    static constexpr int kRows = 10;
    static constexpr int kSlots = 20;

    // Slots of cylinders 1...n: a V-engine puts its first bank left and its second right,
    // row by row; otherwise rows 1...10 left, then 11...20 right.
    static std::vector<CCylinderSlot> Layout(int nCylinders, bool bVEngine);
    // Whether box i may take the new state: the last checked box cannot be cleared.
    static bool MayChange(const std::vector<bool>& checked, int i, bool bNewState);
};
