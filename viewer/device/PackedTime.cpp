/*
 * Converts between the instrument's packed 8-byte date and time, the broken-down fields of
 * CPackedTime, and seconds since 1970. Read and Write handle the bit layout, while FromTime and
 * ToTime go through local time with localtime_r and mktime. ToTime maps an unusable time to 0,
 * which IsValidTime then rejects.
 */
#include "PackedTime.h"

#include "ByteIO.h"

#include <ctime>

CPackedTime CPackedTime::Read(const uint8_t* p) {
    uint32_t w0 = read_u32le(p), w1 = read_u32le(p + 4);
    CPackedTime t;
    t.nSecond = int(w1 & 0x3F);
    t.nMinute = int((w1 >> 6) & 0x3F);
    t.nHour = int((w1 >> 12) & 0x1F);
    t.nDay = int((w1 >> 17) & 0x1F);
    t.nMonth0 = int((w1 >> 22) & 0x0F);
    // For 2024, y = 124 = 1 × 64 + 60, so the low byte of w0 is 1 and bits 26-31 of w1 hold 60.
    t.nYear = 1900 + int((w0 & 0xFF) * 64 + (w1 >> 26));
    return t;
}

void CPackedTime::Write(uint8_t* p) const {
    // w0 is read first so that its upper 24 bits survive the write.
    uint32_t w0 = read_u32le(p);
    const uint32_t y = uint32_t(nYear - 1900);
    w0 = (w0 & ~0xFFu) | ((y >> 6) & 0xFF);
    uint32_t w1 = (uint32_t(nSecond) & 0x3F) | ((uint32_t(nMinute) & 0x3F) << 6) |
                  ((uint32_t(nHour) & 0x1F) << 12) | ((uint32_t(nDay) & 0x1F) << 17) |
                  ((uint32_t(nMonth0) & 0x0F) << 22) | ((y & 0x3F) << 26);
    write_u32le(p, w0);
    write_u32le(p + 4, w1);
}

CPackedTime CPackedTime::FromTime(uint32_t t) {
    CPackedTime r;
    time_t tt = time_t(t);
    struct tm tm {};
    if (!localtime_r(&tt, &tm))
        return r;
    r.nSecond = tm.tm_sec;
    r.nMinute = tm.tm_min;
    r.nHour = tm.tm_hour;
    r.nDay = tm.tm_mday;
    r.nMonth0 = tm.tm_mon;
    r.nYear = tm.tm_year + 1900;
    return r;
}

uint32_t CPackedTime::ToTime() const {
    if (IsZero() || nDay == 0 || nMonth0 > 11)
        return 0;
    struct tm tm {};
    tm.tm_sec = nSecond;
    tm.tm_min = nMinute;
    tm.tm_hour = nHour;
    tm.tm_mday = nDay;
    tm.tm_mon = nMonth0;
    tm.tm_year = nYear - 1900;
    // -1 lets mktime decide whether daylight saving applies.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    // Times before 1970 or beyond 32 bits also give 0.
    return (t < 0 || t > time_t(UINT32_MAX)) ? 0 : uint32_t(t);
}

bool IsValidTime(uint32_t t) {
    if (t == 0)
        return false;
    time_t tt = time_t(t);
    struct tm tm {};
    return localtime_r(&tt, &tm) != nullptr;
}
