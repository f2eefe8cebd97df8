#pragma once

#include <cstdint>
#include <string>

// printf-style formatting into a string.
std::string StrPrintf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// strftime of t in local time, with English month names for "%B" and "%b" whatever the process
// locale (exported files and tables are read by people and programs that expect them).
std::string FormatLocalTime(const char* pszFormat, int64_t t);
