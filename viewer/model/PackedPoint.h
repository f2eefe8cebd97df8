#pragma once

#include <cstdint>

// A characteristic point of a trace: sample value in the upper 16 bits, the angle in tenths of
// a degree from TDC in the lower 16 bits (signed).
inline uint32_t MakePoint(int value, int angle) {
    return (uint32_t(uint16_t(value)) << 16) | uint32_t(uint16_t(angle));
}
inline int PointValue(uint32_t point) {
    return int(point >> 16);
}
inline int16_t PointValueSigned(uint32_t point) {
    return int16_t(point >> 16);
}
inline int16_t PointAngle(uint32_t point) {
    return int16_t(point & 0xFFFF);
}
