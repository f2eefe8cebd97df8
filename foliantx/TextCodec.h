#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text conversions between the encodings the program meets: UTF-16 in the branding file,
// Windows code pages in the language files, UTF-8 everywhere inside the program.
std::string Utf16ToUtf8(std::u16string_view str);
std::u16string Utf8ToUtf16(std::string_view str);

// Converts bytes in a Windows code page (1252, 932, ...) to UTF-8 through iconv. Bytes the
// code page cannot map become U+FFFD; an unknown code page is read as Windows-1252.
std::string CodePageToUtf8(std::string_view bytes, unsigned nCodePage);

// Cuts a UTF-8 text after at most nMax characters without splitting one.
std::string TruncateUtf8(std::string str, std::size_t nMax);
