#pragma once

#include "Cylinder.h" // COLORREF, RGB

#include <cstdint>
#include <string>
#include <string_view>

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// Right and bottom are exclusive, as in the platform's rectangles.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    CRect Normalized() const;
    friend bool operator==(const CRect&, const CRect&) = default;
};

enum class EPenStyle { Solid, Dot, Dash };

// Width 0 is a cosmetic pen: one device pixel whatever the mapping.
struct CPenSpec {
    EPenStyle eStyle = EPenStyle::Solid;
    int nWidth = 1;
    COLORREF crColor = 0;
    friend bool operator==(const CPenSpec&, const CPenSpec&) = default;
};

// Height is the character cell height in device units; weight 0 means the face's default.
struct CFontSpec {
    std::string strFace;
    int nHeight = 0;
    int nWeight = 0;
    bool bItalic = false;
    friend bool operator==(const CFontSpec&, const CFontSpec&) = default;
};

enum class EBkMode { Transparent, Opaque };
enum class ERop { CopyPen, NotDestination };

// Window origin and extent mapped onto viewport origin and extent (the anisotropic mode).
// The identity mapping has all extents 1 and origins 0.
struct CLogicalMapping {
    CPoint ptWindowOrg;
    CSize szWindowExt{1, 1};
    CPoint ptViewportOrg;
    CSize szViewportExt{1, 1};

    static CLogicalMapping Identity() { return {}; }
    // Maps the logical window (org, ext) onto the device rectangle rc.
    static CLogicalMapping Map(CPoint org, CSize ext, const CRect& rc);
    bool IsIdentity() const;
    // A zero window extent cannot be mapped; drawing routines skip such a mapping.
    bool IsValid() const { return szWindowExt.cx != 0 && szWindowExt.cy != 0; }
    CPoint ToDevice(CPoint pt) const;
    int XToDevice(int x) const;
    int YToDevice(int y) const;
    friend bool operator==(const CLogicalMapping&, const CLogicalMapping&) = default;
};

// The drawing operations the diagrams, reports and bar plots need, shaped after a classic
// device context so that the drawing rules read the same on screen, on paper and in tests.
// Coordinates go through the current mapping; text sizes are in device units.
class CDrawContext {
public:
    virtual ~CDrawContext() = default;

    virtual void FillRect(const CRect& rc, COLORREF cr) = 0;
    // A one-unit frame inside the rectangle, drawn with a brush of the colour.
    virtual void FrameRect(const CRect& rc, COLORREF cr) = 0;
    // Inverts every pixel of the rectangle (marks that must show on any background). Paper
    // cannot be inverted: a printer shows the rectangle black, as inverted white would be.
    virtual void InvertRect(const CRect& rc) = 0;

    virtual void SetPen(const CPenSpec& pen) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws from the current position to (x, y), excluding the end point, and moves there.
    virtual void LineTo(int x, int y) = 0;
    virtual void SetPixel(int x, int y, COLORREF cr) = 0;

    virtual void SetFont(const CFontSpec& font) = 0;
    virtual CFontSpec GetFont() const = 0;
    // The text's top-left corner at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual CSize GetTextExtent(std::string_view text) = 0;
    virtual void SetTextColor(COLORREF cr) = 0;
    virtual void SetBkColor(COLORREF cr) = 0;
    virtual void SetBkMode(EBkMode mode) = 0;
    virtual void SetRop(ERop rop) = 0;

    // Stretches a picture of nWidth x nHeight pixels (0x00RRGGBB, top row first) into rc.
    virtual void StretchPixels(const CRect& rc, int nWidth, int nHeight,
                               const uint32_t* pPixels) = 0;

    virtual void SetMapping(const CLogicalMapping& map) = 0;
    virtual CLogicalMapping GetMapping() const = 0;

    virtual bool IsPrinting() const = 0;
    virtual int BitsPerPixel() const = 0;
    virtual int NumColors() const = 0;

    // Pens and pixels take a colour only on a device that can show it; else black.
    COLORREF CurveColor(COLORREF cr) const {
        return (BitsPerPixel() > 2 || NumColors() > 2) ? cr : RGB(0, 0, 0);
    }
};

// Sets a mapping for one drawing routine and restores the caller's when it ends.
class CMappingScope {
public:
    CMappingScope(CDrawContext& dc, const CLogicalMapping& map) : m_dc(dc), m_old(dc.GetMapping()) {
        m_dc.SetMapping(map);
    }
    ~CMappingScope() { m_dc.SetMapping(m_old); }
    CMappingScope(const CMappingScope&) = delete;
    CMappingScope& operator=(const CMappingScope&) = delete;

private:
    CDrawContext& m_dc;
    CLogicalMapping m_old;
};
