/*
 * Builds strings with printf formatting by measuring the length first and then formatting into a
 * buffer of that size. Formats times with strftime after replacing month names with English ones
 * itself.
 */
#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

std::string StrPrintf(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    // The measuring call consumes its va_list, so it works on a copy; the original list is still
    // needed for the second call.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    std::string s;
    // A negative result (an encoding error) or a zero length leaves the string empty.
    if (n > 0) {
        std::vector<char> buf(size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
        s.assign(buf.data(), size_t(n));
    }
    va_end(args);
    return s;
}

std::string FormatLocalTime(const char* pszFormat, int64_t t) {
    static const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    // When the conversion fails, a zeroed tm is used, so the month becomes January.
    if (!::localtime_r(&tt, &tm))
        tm = std::tm{};
    // Spell out %B and %b here and leave the rest to strftime; a literal '%' in a month name
    // cannot occur, so the substituted text is safe to pass on.
    std::string fmt;
    for (const char* p = pszFormat; *p; ++p) {
        if (p[0] == '%' && (p[1] == 'B' || p[1] == 'b')) {
            // The double modulo keeps the index within 0..11 even for an out-of-range tm_mon.
            const char* pszMonth = kMonths[(tm.tm_mon % 12 + 12) % 12];
            fmt += p[1] == 'B' ? std::string(pszMonth) : std::string(pszMonth, 3);
            ++p;
        } else if (p[0] == '%' && p[1] != '\0') {
            fmt += p[0];
            fmt += p[1];
            ++p;
        } else {
            fmt += *p;
        }
    }
    // strftime returns 0 both for empty output and for output that does not fit, so an empty
    // format returns at once.
    if (fmt.empty())
        return {};
    // Output that does not fit in this buffer makes strftime return 0, and the result is then
    // empty.
    std::vector<char> buf(fmt.size() * 4 + 64);
    size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &tm);
    return std::string(buf.data(), n);
}
