#pragma once

#include <cstdint>

// The instrument's 8-byte date and time: two little-endian words w0, w1 with seconds in w1 bits
// 0-5, minutes 6-11, hours 12-16, day 17-21, month from 0 in 22-25, and year - 1900 split into
// (low byte of w0) * 64 + w1 bits 26-31. The remaining bits of w0 belong to the instrument.
struct CPackedTime {
    int nSecond = 0, nMinute = 0, nHour = 0, nDay = 0, nMonth0 = 0, nYear = 1900;

    static CPackedTime Read(const uint8_t* p);
    // Sets the fields in p and keeps the other bits of w0.
    void Write(uint8_t* p) const;
    bool IsZero() const {
        return !nSecond && !nMinute && !nHour && !nDay && !nMonth0 && nYear == 1900;
    }

    // Local time of t, and back. ToTime gives 0 for an all-zero or impossible time.
    static CPackedTime FromTime(uint32_t t);
    uint32_t ToTime() const;
};

// A stored time (seconds since 1970) is usable when it is set and converts to a local time.
bool IsValidTime(uint32_t t);
