/*
 * Holds a fixed record of N bytes that is written back unchanged apart from the fields set through
 * its typed little-endian accessors.
 */
#pragma once

#include "ByteIO.h"

#include <array>
#include <cstdint>
#include <string>

// A fixed-size block kept and written back byte for byte (calibration record, instrument
// information, report setup), with typed access to the parts the viewer understands.
template <size_t N> struct CByteBlock {
    // Value-initialised, so a block never read holds all zeros.
    std::array<uint8_t, N> bytes{};

    static constexpr size_t Size() { return N; }
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    // A field that would run past the end reads as 0 or empty: with N 304, GetU32(302) needs bytes
    // 302 to 305 and gives 0.
    uint16_t GetU16(size_t off) const { return off + 2 <= N ? read_u16le(&bytes[off]) : 0; }
    uint32_t GetU32(size_t off) const { return off + 4 <= N ? read_u32le(&bytes[off]) : 0; }
    int32_t GetI32(size_t off) const { return int32_t(GetU32(off)); }
    float GetF32(size_t off) const { return off + 4 <= N ? read_f32le(&bytes[off]) : 0.0f; }
    std::string GetText(size_t off, size_t width) const {
        return off + width <= N ? read_text(&bytes[off], width) : std::string();
    }
    // A field that does not fit is silently not written.
    void SetU16(size_t off, uint16_t v) {
        if (off + 2 <= N)
            write_u16le(&bytes[off], v);
    }
    void SetU32(size_t off, uint32_t v) {
        if (off + 4 <= N)
            write_u32le(&bytes[off], v);
    }
    void SetI32(size_t off, int32_t v) { SetU32(off, uint32_t(v)); }
    void SetF32(size_t off, float v) {
        if (off + 4 <= N)
            write_f32le(&bytes[off], v);
    }
    void SetText(size_t off, size_t width, const std::string& s) {
        if (off + width <= N)
            write_text(&bytes[off], width, s);
    }
    // Compares all N bytes, including those no accessor touches.
    bool operator==(const CByteBlock&) const = default;
};
