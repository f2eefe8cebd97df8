/*
 * Converts text between UTF-16, UTF-8 and Windows code pages, and shortens UTF-8 by characters.
 * The UTF-16 and UTF-8 conversions are done by hand through a shared encoder and decoder of single
 * code points. Code pages go through iconv in fixed-size chunks. Bad input never stops a
 * conversion: unpaired surrogates, broken UTF-8 and unmappable bytes each become U+FFFD, and the
 * walk goes on.
 */
#include "TextCodec.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace {

// Encodes one code point as 1 to 4 bytes, chosen by range; for example U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at str[i]; invalid input yields U+FFFD and consumes one byte.
char32_t NextUtf8(std::string_view str, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(str[i]);
    int nMore = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The lead byte's high bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three. Any other lead, such as a stray continuation byte, leaves nMore at 0.
    if ((b0 & 0xE0) == 0xC0)
        nMore = 1;
    else if ((b0 & 0xF0) == 0xE0)
        nMore = 2;
    else if ((b0 & 0xF8) == 0xF0)
        nMore = 3;
    // Also rejects a sequence whose continuation bytes would run past the end of str, as in a text
    // cut in the middle of a character.
    if (nMore == 0 || i + nMore >= str.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte: 0x1F for two-byte sequences, 0x0F for three, 0x07
    // for four.
    char32_t c = b0 & (0x3F >> nMore);
    for (int k = 1; k <= nMore; ++k) {
        const auto b = static_cast<unsigned char>(str[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += nMore + 1;
    return c;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view str) {
    std::string out;
    for (std::size_t i = 0; i < str.size(); ++i) {
        char32_t c = str[i];
        // A high surrogate followed by a low one forms one code point, and the low half is
        // skipped. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A lone
        // surrogate of either kind falls to the next branch and becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < str.size() && str[i + 1] >= 0xDC00 &&
            str[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (str[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view str) {
    std::u16string out;
    std::size_t i = 0;
    while (i < str.size()) {
        char32_t c = NextUtf8(str, i);
        // Code points above U+FFFF are split into a surrogate pair, reversing what Utf16ToUtf8
        // combines.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, unsigned nCodePage) {
    const std::string strFrom = "CP" + std::to_string(nCodePage);
    iconv_t cd = iconv_open("UTF-8", strFrom.c_str());
    // When iconv has no converter for this code page, Windows-1252 is used; if even that fails,
    // the bytes are returned as they are.
    if (cd == reinterpret_cast<iconv_t>(-1))
        cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(bytes);

    std::string out;
    // iconv takes a non-const input pointer, so the bytes are copied first.
    std::string in(bytes);
    char* pIn = in.data();
    std::size_t nInLeft = in.size();
    char aBuf[512];
    while (nInLeft > 0) {
        char* pOut = aBuf;
        std::size_t nOutLeft = sizeof aBuf;
        const std::size_t r = iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft);
        // Output produced before an error or a full buffer is kept in every case.
        out.append(aBuf, static_cast<std::size_t>(pOut - aBuf));
        if (r == static_cast<std::size_t>(-1)) {
            // E2BIG only means aBuf filled up, so the loop resumes with a fresh buffer where iconv
            // stopped.
            if (errno == E2BIG)
                continue;
            // Invalid or truncated sequence: show it and go on with the next byte.
            out += "\xEF\xBF\xBD";
            ++pIn;
            --nInLeft;
            // Resets the converter's shift state so that a stateful code page restarts cleanly at
            // the next byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// Counts characters by their lead bytes (bytes not of the form 10xxxxxx) and cuts just before the
// lead byte of character nMax+1. Example: "héllo" with nMax 2 is cut at byte 3, giving "hé". nMax
// 0 gives an empty string, and a text of at most nMax characters is returned whole.
std::string TruncateUtf8(std::string str, std::size_t nMax) {
    std::size_t nChars = 0;
    for (std::size_t i = 0; i < str.size(); ++i) {
        if ((static_cast<unsigned char>(str[i]) & 0xC0) != 0x80) {
            if (nChars == nMax) {
                str.resize(i);
                break;
            }
            ++nChars;
        }
    }
    return str;
}
