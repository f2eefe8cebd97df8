/*
 * Parses a packed bitmap from a byte span into a palette and top-down 0x00RRGGBB pixels, which
 * Draw hands to StretchPixels. AttachMemory releases first, so a refused picture leaves the object
 * empty. The exception is a compressed picture or an unusual bit depth: its header facts stay, but
 * its pixels are not decoded.
 */
#include "Dib.h"

#include "UserInterface.h"

namespace {

// Reads are little-endian; every call here is made only after the span length has been checked.
uint32_t U32(std::span<const uint8_t> b, size_t o) {
    return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 |
           uint32_t(b[o + 3]) << 24;
}

uint16_t U16(std::span<const uint8_t> b, size_t o) {
    return uint16_t(b[o] | b[o + 1] << 8);
}

} // namespace

void CDib::Release() {
    m_nWidth = m_nHeight = m_nBitCount = m_nColorEntries = 0;
    m_nImageSize = 0;
    m_palette.clear();
    m_pixels.clear();
}

bool CDib::AttachMemory(std::span<const uint8_t> b, CUserInterface* pUI) {
    Release();
    if (b.size() < 40 || U32(b, 0) != 40) {
        if (pUI)
            pUI->MessageBox("AttachMemory error");
        return false;
    }
    const int32_t w = int32_t(U32(b, 4)), hRaw = int32_t(U32(b, 8));
    const int bits = U16(b, 14);
    const uint32_t compression = U32(b, 16);
    const uint32_t used = U32(b, 32);
    // Width must be positive; height may be negative for top-down rows; both magnitudes are capped
    // at 30000.
    if (w <= 0 || hRaw == 0 || w > 30000 || hRaw > 30000 || hRaw < -30000)
        return false;
    const int h = hRaw < 0 ? -hRaw : hRaw;
    // Rows are padded to four bytes: width 10 at 24 bits is 240 bits, so 32 bytes.
    const uint64_t stride = (uint64_t(w) * bits + 31) / 32 * 4;
    int entries = int(used);
    if (used == 0)
        entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    if (entries > 256)
        return false;
    uint32_t image = U32(b, 20);
    // A zero size field is filled in with stride times height.
    if (image == 0)
        image = uint32_t(stride * uint64_t(h));
    const size_t bitsOffset = 40 + size_t(entries) * 4;
    if (bitsOffset > b.size())
        return false;
    m_palette.resize(size_t(entries));
    for (int i = 0; i < entries; ++i) {
        size_t o = 40 + size_t(i) * 4;
        // Colour table entries are stored as blue, green, red, reserved; the reserved byte is
        // dropped.
        m_palette[size_t(i)] = uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 1]) << 8 | b[o];
    }
    m_nWidth = w;
    m_nHeight = h;
    m_nBitCount = bits;
    m_nColorEntries = entries;
    m_nImageSize = image;
    // Only uncompressed pictures are turned into pixels; others keep their header facts.
    if (compression != 0 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return true;
    if (bitsOffset + stride * uint64_t(h) > b.size()) {
        Release();
        return false;
    }
    m_pixels.resize(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row) {
        // Bottom-up unless the height is negative.
        const int srcRow = hRaw > 0 ? h - 1 - row : row;
        const size_t base = bitsOffset + size_t(stride) * size_t(srcRow);
        for (int x = 0; x < w; ++x) {
            uint32_t px = 0;
            if (bits <= 8) {
                const size_t bit = size_t(x) * size_t(bits);
                // Pixels pack from the high bit: at 4 bits, x = 2 is the high nibble of byte 1 and
                // x = 3 the low one.
                const int v = (b[base + bit / 8] >> (8 - bits - int(bit % 8))) & ((1 << bits) - 1);
                // An index past the end of the table gives black.
                px = v < entries ? m_palette[size_t(v)] : 0;
            } else if (bits == 16) {
                const uint16_t v = U16(b, base + size_t(x) * 2);
                // Each 5-bit channel is stretched to 0…255: 31 gives 255 and 16 gives 131.
                px = uint32_t((v >> 10 & 31) * 255 / 31) << 16 |
                     uint32_t((v >> 5 & 31) * 255 / 31) << 8 | uint32_t((v & 31) * 255 / 31);
            } else {
                const size_t o = base + size_t(x) * size_t(bits / 8);
                // 24-bit and 32-bit pixels store blue first; a fourth byte is ignored.
                px = uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 1]) << 8 | b[o];
            }
            m_pixels[size_t(row) * size_t(w) + size_t(x)] = px;
        }
    }
    return true;
}

void CDib::Draw(CDrawContext& dc, const CRect& rc) const {
    if (m_pixels.empty())
        return;
    dc.StretchPixels(rc, m_nWidth, m_nHeight, m_pixels.data());
}
