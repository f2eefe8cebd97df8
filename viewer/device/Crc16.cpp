/*
 * Builds a 256-entry table for the MSB-first polynomial 0x1021 at compile time, then folds each
 * input byte into the running CRC with a single table lookup.
 */
#include "Crc16.h"

#include <array>

namespace {
constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000) ? uint16_t((c << 1) ^ 0x1021) : uint16_t(c << 1);
        table[size_t(i)] = c;
    }
    return table;
}
constexpr auto kTable = MakeTable();
} // namespace

uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t nCrc) {
    for (uint8_t b : bytes)
        nCrc = uint16_t((nCrc << 8) ^ kTable[((nCrc >> 8) ^ b) & 0xFF]);
    return nCrc;
}
