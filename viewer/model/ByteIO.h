#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Little-endian helpers for the instrument's binary layouts. Every read is bounds-checked:
// reading past the end yields the caller's fallback and leaves the cursor at the end, so a
// truncated file simply keeps whatever defaults the target already had.

// x cut toward zero and held to T's range (NaN gives 0): a value too large for its stored field
// is clamped rather than converted with undefined behaviour.
template <class T> T SaturatingCast(double x) {
    if (x != x)
        return T(0);
    if (x <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (x >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(x);
}

inline uint16_t read_u16le(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t read_u32le(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline float read_f32le(const uint8_t* p) {
    uint32_t u = read_u32le(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void write_u16le(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void write_u32le(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void write_f32le(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    write_u32le(p, u);
}

// Text of a fixed-width field: up to the first NUL, at most the field's width.
inline std::string read_text(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// Writes the text cut to the field's width and padded with zeros.
inline void write_text(uint8_t* p, size_t width, std::string_view s) {
    size_t n = std::min(width, s.size());
    std::memcpy(p, s.data(), n);
    std::memset(p + n, 0, width - n);
}

class CByteReader {
public:
    explicit CByteReader(std::span<const uint8_t> data) : m_data(data) {}

    size_t Pos() const { return m_pos; }
    size_t Size() const { return m_data.size(); }
    size_t Remaining() const { return m_data.size() - m_pos; }
    bool Has(size_t n) const { return Remaining() >= n; }
    void Seek(size_t pos) { m_pos = std::min(pos, m_data.size()); }
    void Skip(size_t n) { Seek(m_pos + std::min(n, Remaining())); }

    // Each getter stores into `out` only when the bytes are there; returns whether they were.
    bool U8(uint8_t& out) {
        return Get(1, [&](const uint8_t* p) { out = p[0]; });
    }
    bool I8(int8_t& out) {
        return Get(1, [&](const uint8_t* p) { out = int8_t(p[0]); });
    }
    bool U16(uint16_t& out) {
        return Get(2, [&](const uint8_t* p) { out = read_u16le(p); });
    }
    bool I16(int16_t& out) {
        return Get(2, [&](const uint8_t* p) { out = int16_t(read_u16le(p)); });
    }
    bool U32(uint32_t& out) {
        return Get(4, [&](const uint8_t* p) { out = read_u32le(p); });
    }
    bool I32(int32_t& out) {
        return Get(4, [&](const uint8_t* p) { out = int32_t(read_u32le(p)); });
    }
    bool F32(float& out) {
        return Get(4, [&](const uint8_t* p) { out = read_f32le(p); });
    }
    bool Text(std::string& out, size_t width) {
        return Get(width, [&](const uint8_t* p) { out = read_text(p, width); });
    }
    bool Bytes(uint8_t* out, size_t n) {
        return Get(n, [&](const uint8_t* p) { std::memcpy(out, p, n); });
    }
    // Pointer to n bytes at the cursor (and advances), or nullptr when fewer remain.
    const uint8_t* Take(size_t n) {
        if (!Has(n)) {
            m_pos = m_data.size();
            return nullptr;
        }
        const uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }

private:
    template <class F> bool Get(size_t n, F&& f) {
        const uint8_t* p = Take(n);
        if (!p)
            return false;
        f(p);
        return true;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};

class CByteWriter {
public:
    std::vector<uint8_t>& Data() { return m_data; }
    size_t Pos() const { return m_data.size(); }
    // Pads with zeros up to an absolute offset (the format leaves gaps zero).
    void PadTo(size_t pos) {
        if (m_data.size() < pos)
            m_data.resize(pos, 0);
    }
    void U8(uint8_t v) { m_data.push_back(v); }
    void U16(uint16_t v) {
        Put(2, [&](uint8_t* p) { write_u16le(p, v); });
    }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) {
        Put(4, [&](uint8_t* p) { write_u32le(p, v); });
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v) {
        Put(4, [&](uint8_t* p) { write_f32le(p, v); });
    }
    void Text(std::string_view s, size_t width) {
        Put(width, [&](uint8_t* p) { write_text(p, width, s); });
    }
    void Bytes(const uint8_t* p, size_t n) { m_data.insert(m_data.end(), p, p + n); }

private:
    template <class F> void Put(size_t n, F&& f) {
        size_t at = m_data.size();
        m_data.resize(at + n);
        f(m_data.data() + at);
    }
    std::vector<uint8_t> m_data;
};
