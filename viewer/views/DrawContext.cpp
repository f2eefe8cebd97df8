/*
 * Geometry helpers for the drawing abstraction: rectangle normalisation and the window-to-viewport
 * mapping, applied per axis.
 */
#include "DrawContext.h"

#include <algorithm>
#include <cmath>

CRect CRect::Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

CLogicalMapping CLogicalMapping::Map(CPoint org, CSize ext, const CRect& rc) {
    CLogicalMapping m;
    m.ptWindowOrg = org;
    m.szWindowExt = ext;
    m.ptViewportOrg = {rc.left, rc.top};
    m.szViewportExt = {rc.Width(), rc.Height()};
    return m;
}

bool CLogicalMapping::IsIdentity() const {
    // Identity needs equal extents with both origins at 0, not merely extents of 1.
    return ptWindowOrg == CPoint{} && ptViewportOrg == CPoint{} && szWindowExt == szViewportExt;
}

namespace {
// Rounded to the nearest device unit, as the platform's mapping does.
int MapAxis(int v, int org, int ext, int vorg, int vext) {
    // A zero window extent collapses the axis onto the viewport origin instead of dividing by
    // zero.
    if (ext == 0)
        return vorg;
    double d = double(v - org) * double(vext) / double(ext);
    // Mapping window 0…1000 onto viewport 10…510: x = 3 gives 1.5, which rounds up to 2, so the
    // result is 12.
    return vorg + int(std::floor(d + 0.5));
}
} // namespace

int CLogicalMapping::XToDevice(int x) const {
    return MapAxis(x, ptWindowOrg.x, szWindowExt.cx, ptViewportOrg.x, szViewportExt.cx);
}

int CLogicalMapping::YToDevice(int y) const {
    return MapAxis(y, ptWindowOrg.y, szWindowExt.cy, ptViewportOrg.y, szViewportExt.cy);
}

CPoint CLogicalMapping::ToDevice(CPoint pt) const {
    return {XToDevice(pt.x), YToDevice(pt.y)};
}
