#include "FadeSteps.h"

int AlphaOfPercent(int nPercent) {
    return nPercent * 255 / 100;
}

std::vector<int> FadeInAlphas(int nPercent) {
    std::vector<int> out;
    for (int k = 0; k < (nPercent + 15) / 16; ++k)
        out.push_back(k * 4080 / 100);
    out.push_back(AlphaOfPercent(nPercent));
    return out;
}

std::vector<int> FadeOutAlphas(int nPercent) {
    std::vector<int> out;
    for (int k = 0; k < (nPercent + 15) / 16; ++k)
        out.push_back((nPercent * 255 - k * 4080) / 100);
    out.push_back(0);
    return out;
}
