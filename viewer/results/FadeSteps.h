#pragma once

#include <vector>

// The floating windows fade in and out in a few steps of alpha (0 transparent … 255 opaque).

// Alpha of an opacity in percent.
int AlphaOfPercent(int nPercent);
// Alphas set one after another while a window fades in to nPercent; the last is the final
// alpha (65 %: 0, 40, 81, 122, 163, then 165).
std::vector<int> FadeInAlphas(int nPercent);
// Alphas while a window of nPercent fades out; the last is 0.
std::vector<int> FadeOutAlphas(int nPercent);
