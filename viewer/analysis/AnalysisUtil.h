#pragma once

#include "Cylinder.h"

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

// Truncation toward zero into 32 bits. A value the processor cannot convert (not finite or out
// of range) gives INT32_MIN, as the hardware conversion does, instead of undefined behaviour.
inline int32_t TruncToInt(double v) {
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace analysis
