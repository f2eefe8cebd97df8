#include "Dib.h"
#include "Painter.h"
#include "RecordingDC.h"
#include "ScriptedUI.h"

#include <gtest/gtest.h>

namespace {

using EOp = CRecordingDC::EOp;

void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[o + size_t(i)] = uint8_t(v >> (8 * i));
}

// A packed 8-bit picture of w x h with a two-colour table; pixel (x, y) = (x + y) % 2.
std::vector<uint8_t> MakeDib8(int w, int h, bool bTopDown = false) {
    const size_t stride = (size_t(w) + 3) / 4 * 4;
    std::vector<uint8_t> b(40 + 2 * 4 + stride * size_t(h), 0);
    Put32(b, 0, 40);
    Put32(b, 4, uint32_t(w));
    Put32(b, 8, uint32_t(bTopDown ? -h : h));
    b[12] = 1;
    b[14] = 8;
    Put32(b, 32, 2); // colours used
    // Entry 0 red, entry 1 blue (stored B, G, R, 0).
    b[40 + 2] = 255;
    b[44 + 0] = 255;
    for (int row = 0; row < h; ++row) {
        int y = bTopDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x)
            b[48 + size_t(row) * stride + size_t(x)] = uint8_t((x + y) % 2);
    }
    return b;
}

} // namespace

TEST(Painter, CellCentresTextAndFontSlotRestores) {
    CRecordingDC dc;
    dc.SetFont({"Arial", 14});
    {
        CPainter p(dc);
        p.CreateFont("MS Sans Serif", 10);
        EXPECT_EQ(dc.GetFont().strFace, "MS Sans Serif");
        p.CreateFont("Times New Roman", 20); // replaces its own font, remembers Arial still
        EXPECT_EQ(p.Measure("abcd"), (CRect{0, 0, 40, 20}));
        p.Cell({10, 10, 110, 50}, "abcd", RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));
        p.Cell({0, 0, 5, 5}, std::nullopt, RGB(4, 4, 4), RGB(5, 5, 5), 0);
    }
    EXPECT_EQ(dc.GetFont().strFace, "Arial");
    auto fills = dc.OpsOf(EOp::Fill);
    auto frames = dc.OpsOf(EOp::Frame);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(fills[0].cr, RGB(1, 1, 1));
    EXPECT_EQ(frames[0].cr, RGB(2, 2, 2));
    auto texts = dc.OpsOf(EOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pt, (CPoint{10 + (100 - 40) / 2, 10 + (40 - 20) / 2}));
    EXPECT_EQ(texts[0].cr, RGB(3, 3, 3));
    EXPECT_EQ(texts[0].eBkMode, EBkMode::Transparent);
}

TEST(Dib, EightBitPictureWithColourTable) {
    for (bool bTopDown : {false, true}) {
        CDib dib;
        ASSERT_TRUE(dib.AttachMemory(MakeDib8(3, 2, bTopDown)));
        EXPECT_EQ(dib.Width(), 3);
        EXPECT_EQ(dib.Height(), 2);
        EXPECT_EQ(dib.ColorTableEntries(), 2);
        EXPECT_EQ(dib.ImageSize(), 8u); // rows padded to 32 bits
        EXPECT_EQ(dib.Pixels(), (std::vector<uint32_t>{0xFF0000, 0x0000FF, 0xFF0000, 0x0000FF,
                                                       0xFF0000, 0x0000FF}));
        CRecordingDC dc;
        dib.Draw(dc, {0, 0, 30, 20});
        auto img = dc.OpsOf(EOp::Image);
        ASSERT_EQ(img.size(), 1u);
        EXPECT_EQ(img[0].szImage, (CSize{3, 2}));
        EXPECT_EQ(img[0].rc, (CRect{0, 0, 30, 20}));
    }
}

TEST(Dib, RefusesWrongHeadersAndShortMemory) {
    CScriptedUI ui;
    CDib dib;
    auto bytes = MakeDib8(4, 4);
    bytes[0] = 12; // an old core header
    EXPECT_FALSE(dib.AttachMemory(bytes, &ui));
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"AttachMemory error"}));
    EXPECT_TRUE(dib.IsEmpty());

    // Every truncation of a good picture is refused or read within bounds.
    bytes = MakeDib8(4, 4);
    for (size_t n = 0; n < bytes.size(); ++n) {
        CDib d;
        EXPECT_FALSE(d.AttachMemory(std::span<const uint8_t>(bytes.data(), n))) << n;
    }
    EXPECT_TRUE(dib.AttachMemory(bytes));
    // The colour table derives from the depth when the header leaves it at 0.
    Put32(bytes, 32, 0);
    bytes.insert(bytes.begin() + 48, 254 * 4, 0);
    EXPECT_TRUE(dib.AttachMemory(bytes));
    EXPECT_EQ(dib.ColorTableEntries(), 256);
}
