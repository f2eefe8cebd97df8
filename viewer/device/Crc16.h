#pragma once

#include <cstdint>
#include <span>

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF, not reflected, no final XOR), the
// checksum of every packet header and data block. Appending the CRC high byte first makes the
// CRC over the whole block 0, which is how a receiver checks it.
uint16_t Crc16(std::span<const uint8_t> bytes, uint16_t nCrc = 0xFFFF);
