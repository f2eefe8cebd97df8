/*
 * Checks that a string is well-formed UTF-8 by walking it one sequence at a time. The fuzzers use
 * it to test decoded texts.
 */
#pragma once

#include <cstddef>
#include <string>

// Whether a text is well-formed UTF-8 (lead and continuation bytes in order).
inline bool IsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; for example, 0xE2 needs 3 bytes. A stray
        // continuation byte 0x80-0xBF or a byte 0xF8-0xFF gives 0 and fails.
        const std::size_t n = b < 0x80             ? 1
                              : (b & 0xE0) == 0xC0 ? 2
                              : (b & 0xF0) == 0xE0 ? 3
                              : (b & 0xF8) == 0xF0 ? 4
                                                   : 0;
        // A sequence cut off by the end of the text fails too.
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}
