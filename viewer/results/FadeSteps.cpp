/*
 * Builds the alpha sequences for fading a window in to an opacity percent and back out to
 * transparent, in steps of 16 percent.
 */
#include "FadeSteps.h"

#include <cstddef>

int AlphaOfPercent(int nPercent) {
    return nPercent * 255 / 100;
}

namespace {
// Steps of 16 percent up to the level, then the level itself.
int StepCount(int nPercent) {
    return nPercent > 0 ? (nPercent + 15) / 16 : 0;
}
} // namespace

std::vector<int> FadeInAlphas(int nPercent) {
    std::vector<int> out;
    out.reserve(size_t(StepCount(nPercent)) + 1);
    for (int k = 0; k < StepCount(nPercent); ++k)
        out.push_back(k * 4080 / 100);
    out.push_back(AlphaOfPercent(nPercent));
    return out;
}

std::vector<int> FadeOutAlphas(int nPercent) {
    std::vector<int> out;
    out.reserve(size_t(StepCount(nPercent)) + 1);
    for (int k = 0; k < StepCount(nPercent); ++k)
        out.push_back((nPercent * 255 - k * 4080) / 100);
    out.push_back(0);
    return out;
}
