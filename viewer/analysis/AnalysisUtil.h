#pragma once

#include "Cylinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace analysis {

// The trace layout exists for 2 and 4 strokes only; anything else (a file's 0 reads as 1) is
// analysed as 2 strokes so that no index formula divides by zero.
inline int NormStrokes(int nStrokes) {
    return nStrokes == 4 ? 4 : 2;
}

// Pressure sample read directly (unsigned) and as a signed 16-bit number.
inline int S(const CCylinder& c, int i) {
    return c.GetPressure(i);
}
inline int P(const CCylinder& c, int i) {
    return int16_t(c.GetPressure(i));
}
// Fuel sample, unsigned and signed; 0 outside the trace.
inline int F(const CCylinder& c, int i) {
    return c.GetFuel(i);
}
inline int Fs(const CCylinder& c, int i) {
    return int16_t(c.GetFuel(i));
}

// Index of the first sample of p[from, to) that is above every sample before it, counting
// from 0: the first index of the largest sample, or -1 when no sample is above 0. The maximum
// is taken first, branch-free, which is much faster than a running maximum.
inline int FirstMaxIndex(const uint16_t* p, int from, int to) {
    int nMax = 0;
    for (int i = from; i < to; ++i)
        nMax = std::max<int>(nMax, p[i]);
    if (nMax == 0)
        return -1;
    return int(std::find(p + from, p + to, nMax) - p);
}

// The correlation coefficient r of each window of the ignition test (the windows starting at
// samples 1650 >> s, 1651 >> s, ...), in order, up to and including the first below 0.5.
// Returns how many it wrote to pR, at most kIgnitionWindowsMax.
inline constexpr int kIgnitionWindowsMax = 200;
int IgnitionCorrelations(const CCylinder& c, int nStrokes, double* pR);

// Truncation toward zero into 32 bits. A value the processor cannot convert (not finite or out
// of range) gives INT32_MIN, as the hardware conversion does, instead of undefined behaviour.
inline int32_t TruncToInt(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace analysis
