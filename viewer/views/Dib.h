#pragma once

#include "DrawContext.h"

#include <cstdint>
#include <span>
#include <vector>

class CUserInterface;

// A packed device-independent bitmap (40-byte information header, colour table, pixel bits)
// that can be stretched into a rectangle. The memory is copied in; reads are bounds-checked,
// so a damaged picture is refused instead of read beyond its end.
class CDib {
public:
    // Takes a packed bitmap; false after "AttachMemory error" when the header is not the
    // 40-byte kind, or without a message when the bits do not fit the memory given.
    bool AttachMemory(std::span<const uint8_t> packed, CUserInterface* pUI = nullptr);
    void Release();
    bool IsEmpty() const { return m_nWidth == 0; }

    // Stretches the whole picture into rc.
    void Draw(CDrawContext& dc, const CRect& rc) const;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int BitCount() const { return m_nBitCount; }
    int ColorTableEntries() const { return m_nColorEntries; }
    uint32_t ImageSize() const { return m_nImageSize; }
    // The palette built from the colour table, as 0x00RRGGBB.
    const std::vector<uint32_t>& Palette() const { return m_palette; }
    // The picture as 0x00RRGGBB, top row first (empty for compressed pictures).
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitCount = 0;
    int m_nColorEntries = 0;
    uint32_t m_nImageSize = 0;
    std::vector<uint32_t> m_palette;
    std::vector<uint32_t> m_pixels;
};
