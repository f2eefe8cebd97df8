#include "CommandIds.h"

#include <array>
#include <cstddef>

namespace {
// Command of each bar plot parameter index, in the bar-plot toolbar's order; 0 for the two
// indexes without a parameter.
constexpr std::array<int, 25> kBarplotCommands = {
    32770, 0,     32771, 32772, 32773, 0,     32774, 32775, 32776, 32787, 32790, 32791, 32780,
    32781, 32782, 32783, 32784, 32785, 32786, 32792, 32793, 32789, 32788, 32794, 32795};
} // namespace

int BarplotIndexOfCommand(int nId) {
    if (nId < ID_BARPLOT_FIRST || nId > ID_BARPLOT_LAST)
        return -1;
    for (int k = 0; k < int(kBarplotCommands.size()); ++k)
        if (kBarplotCommands[std::size_t(k)] == nId)
            return k;
    return -1;
}

int BarplotCommandOfIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= int(kBarplotCommands.size()))
        return 0;
    return kBarplotCommands[std::size_t(nIndex)];
}
