#pragma once

#include "DrawContext.h"

#include <optional>
#include <string>
#include <string_view>

// Small drawing helper for tables: one font slot and framed, filled cells with centred text.
class CPainter {
public:
    explicit CPainter(CDrawContext& dc) : m_dc(dc) {}
    ~CPainter() { ReleaseFont(); }
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    // Selects a font of the face and height, remembering the font selected before it.
    void CreateFont(const std::string& strFace, int nHeight);
    // Selects the remembered font again.
    void ReleaseFont();
    // Fills the cell, frames it with a one-unit line and centres the text in it.
    void Cell(const CRect& rc, std::optional<std::string_view> text, COLORREF crFill,
              COLORREF crFrame, COLORREF crText);
    // The text's extent as a rectangle at the origin.
    CRect Measure(std::string_view text);

private:
    CDrawContext& m_dc;
    bool m_bHolding = false;
    CFontSpec m_previous;
};
