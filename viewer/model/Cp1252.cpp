/*
 * Converts text between Windows-1252 bytes and UTF-8. Bytes 0x80–0x9F go through the 32-entry
 * table, and every other byte is the code point of the same number. The reverse direction decodes
 * one UTF-8 character at a time and looks up its byte. It gives up on the first character that
 * cannot be decoded or has no byte. FirstNonAnsiCharacter walks the text with the same decoder and
 * lookup, so it finds the character that makes Utf8ToAnsi fail.
 */
#include "Cp1252.h"

namespace {

// Windows-1252 characters of the bytes 0x80...0x9F.
constexpr char32_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only one to three bytes are written. Table entries and Latin-1 values all lie below 0x10000.
// Example: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The byte of a character, or -1 when the code page has none.
int AnsiByte(char32_t cp) {
    // ASCII and 0xA0–0xFF are their own bytes. The five C1 controls in the table also come back as
    // themselves, e.g. 0x81 is found at k = 1, giving 0x81.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int k = 0; k < 32; ++k)
        if (kCp1252[k] == cp)
            return 0x80 + k;
    return -1;
}

// Decodes one UTF-8 character at s[i]; its length, or 0 when the bytes are no UTF-8.
size_t DecodeUtf8(const std::string& s, size_t i, char32_t& cp) {
    // The lead byte's high bits give the length and the payload bits it carries.
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text counts as not UTF-8.
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits. Example: E2 82 AC gives 0x2 → 0x82 → 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

} // namespace

void AppendAnsiAsUtf8(std::string& out, const std::string& strAnsi) {
    for (unsigned char ch : strAnsi)
        AppendUtf8(out, (ch >= 0x80 && ch < 0xA0) ? kCp1252[ch - 0x80] : char32_t(ch));
}

std::string AnsiToUtf8(const std::string& strAnsi) {
    std::string out;
    // Each input byte yields at least one output byte, so the input size is a lower bound.
    out.reserve(strAnsi.size());
    AppendAnsiAsUtf8(out, strAnsi);
    return out;
}

std::optional<std::string> Utf8ToAnsi(const std::string& strUtf8) {
    std::string out;
    out.reserve(strUtf8.size());
    for (size_t i = 0; i < strUtf8.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(strUtf8, i, cp);
        // No partial result is returned; one bad character rejects the whole text.
        if (len == 0)
            return std::nullopt;
        const int b = AnsiByte(cp);
        if (b < 0)
            return std::nullopt;
        out += char(b);
        i += len;
    }
    return out;
}

std::string FirstNonAnsiCharacter(const std::string& strUtf8) {
    for (size_t i = 0; i < strUtf8.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(strUtf8, i, cp);
        if (len == 0)
            return strUtf8.substr(i, 1);
        if (AnsiByte(cp) < 0)
            return strUtf8.substr(i, len);
        i += len;
    }
    return {};
}
