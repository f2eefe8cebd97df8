/*
 * Computes the P-A view's readout, tooltip, cursor and zoom from the document without a window.
 * UpdateReadout picks the current cylinder and sets m_bMultiCursor. BuildTip then reads that flag
 * to choose between one value and a max/min pair, and PlaceTip sets that tip beside m_nCursorX.
 * BeginDrag records the start point that DragRect and EndDrag use, and EndDrag turns the dragged
 * rectangle into a new scale written to the document.
 */
#include "PAViewCore.h"

#include "DiagramTraces.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double d) {
    return int(std::floor(d + 0.5));
}

} // namespace

// The current cylinder is the last selected one by index, or 0 when none is selected; it is reset
// first so an earlier index never survives the call.
std::string CPAViewCore::UpdateReadout(const CVavDoc& doc) {
    int nCount = 0;
    m_nCurrentCylinder = 0;
    for (int i = 0; i < DrawableCylinders(doc); ++i) {
        if (doc.m_arrCylinders[i]->m_bSelected) {
            ++nCount;
            m_nCurrentCylinder = unsigned(i);
        }
    }
    m_bMultiCursor = nCount >= 2;
    double dRpm = 0, dKw = 0;
    if (int(m_nCurrentCylinder) < doc.CylinderRecords()) {
        const CCylinder& c = *doc.m_arrCylinders[m_nCurrentCylinder];
        dRpm = c.m_nRpm * 0.1;
        dKw = c.m_fPi;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "Cyl:%u  RPM:%6.1f  KW:%6.1f   Angle:%+5.1f",
                  m_nCurrentCylinder + 1, dRpm, dKw, m_dCursorAngle);
    return buf;
}

CPAViewCore::CTipContent CPAViewCore::BuildTip(const CVavDoc& doc, bool bFromKeys) const {
    CTipContent tip;
    int strokes = DiagramStrokes(doc);
    bool bFuel = m_nCurveMode == 1 && !bFromKeys;
    // The cursor angle in tenths of a degree, e.g. 12.34 gives 123; fuel is read at q + 1800, so
    // -180 degrees is sample 0.
    int q = int(std::lround(10 * m_dCursorAngle));
    // The extremes start from the first selected cylinder: a fixed start value would show
    // the scale's top as "min:" whenever every value lies above it (always so for fuel).
    int nMax = 0, nMin = 0;
    bool bFirst = true;
    COLORREF crMax = 0, crMin = 0;
    for (int i = 0; i < DrawableCylinders(doc); ++i) {
        const CCylinder& c = *doc.m_arrCylinders[i];
        if (!c.m_bSelected)
            continue;
        // int16_t reads the stored samples as signed. Fuel is scaled by 10 so the text's 0.1
        // factor shows it in its own units; pressure with 4 strokes and q = 100 is sample (200 +
        // 3600) / 4 = 950.
        int v = bFuel ? int16_t(c.GetFuel(q + 1800)) * 10
                      : int16_t(c.GetPressure((2 * q + 3600) / strokes));
        if (bFirst || v > nMax) {
            nMax = v;
            crMax = c.m_crColor;
        }
        if (bFirst || v < nMin) {
            nMin = v;
            crMin = c.m_crColor;
        }
        bFirst = false;
        char buf[96];
        // The text is rebuilt for each selected cylinder, so after the loop it holds the extremes
        // over all of them, or, with one cursor, the last selected cylinder's value.
        if (m_bMultiCursor) {
            std::snprintf(buf, sizeof buf, "max: %2.1f\r\nmin: %2.1f", nMax * 0.1, nMin * 0.1);
            tip.bTwoLines = true;
        } else {
            std::snprintf(buf, sizeof buf, " [%+.1f]  [% .1f] ", m_dCursorAngle, v * 0.1);
            tip.bTwoLines = false;
            tip.crSingle = c.m_crColor;
        }
        tip.strText = buf;
        tip.crFirst = crMax;
        tip.crSecond = crMin;
        tip.bRightSide = q > (bFuel ? c.m_nAinj : c.m_nAmax);
        tip.dValue = bFuel ? v * 0.1 : v;
        tip.bAny = true;
    }
    return tip;
}

CPoint CPAViewCore::PlaceTip(const CVavDoc& doc, const CTipContent& tip, const CRect& rc,
                             CSize szTip) const {
    CPAScale sc = CPAScale::Of(doc);
    int H = rc.Height();
    int x = tip.bRightSide ? m_nCursorX + 10 : m_nCursorX - szTip.cx - 10;
    int y = H;
    // The tip's bottom sits at the value's height: pMin 0, pMax 200, dValue 1000 and H 400 give
    // 400 - 1000 / 200 * 0.1 * 400 = 200; a flat scale puts it at the bottom.
    if (sc.pMax != sc.pMin)
        y = H - int(std::trunc((tip.dValue - 10.0 * sc.pMin) / (sc.pMax - sc.pMin) * 0.1 * H));
    x = std::max(std::min(x, rc.right - szTip.cx), rc.left);
    y = std::max(std::min(y, rc.bottom), rc.top + szTip.cy);
    return {x + 3, y - szTip.cy};
}

void CPAViewCore::BeginDrag(const CVavDoc& doc, CPoint pt, const CRect& rc) {
    CPAScale sc = CPAScale::Of(doc);
    m_ptDragStart = pt;
    m_rcDrag = {};
    m_bDragging = true;
    int W = rc.Width();
    // Linear in x: with a0 -180, a1 180 and W 720, x 360 gives 0 degrees; a zero-wide client gives
    // 0.
    m_dCursorAngle = W ? double(sc.a1 - sc.a0) * pt.x / W + sc.a0 : 0;
}

bool CPAViewCore::EndDrag(CVavDoc& doc, CPoint pt, const CRect& rc) {
    m_bDragging = false;
    m_rcDrag = {};
    int W = rc.Width(), H = rc.Height();
    int y = std::min(pt.y, H);
    int x = std::clamp(pt.x, rc.left, std::max(rc.left, rc.right));
    // Only a drag that starts at or right of the left edge and moves more than 20 pixels across
    // zooms; otherwise the stored scale is left alone.
    if (!(m_ptDragStart.x >= rc.left && std::abs(x - m_ptDragStart.x) > 20) || W <= 0 || H <= 0)
        return false;
    CPAScale sc = CPAScale::Of(doc);
    CPAScale z = sc;
    double da = sc.a1 - sc.a0, dp = sc.pMax - sc.pMin;
    // With a0 -180, a1 180 and W 720, a start 180 pixels right of the left edge gives -180 + 90 =
    // -90.
    z.a0 = sc.a0 + RoundHalfUp(double(m_ptDragStart.x - rc.left) / W * da);
    z.a1 = sc.a0 + RoundHalfUp(double(x - rc.left) / W * da);
    if (z.a1 < z.a0)
        std::swap(z.a0, z.a1);
    z.a1 = std::min(z.a1, 180);
    z.a0 = std::clamp(z.a0, -180, 170);
    // The window stays inside -180...180 and at least 10 degrees wide; a0 at most 170 keeps a0 +
    // 10 in range.
    z.a1 = std::max(z.a1, z.a0 + 10);
    z.pMin = sc.pMax - RoundHalfUp(double(m_ptDragStart.y) / H * dp);
    z.pMax = sc.pMax - RoundHalfUp(double(std::max(0, y)) / H * dp);
    if (z.pMax < z.pMin)
        std::swap(z.pMin, z.pMax);
    z.pMax = std::max(z.pMax, z.pMin + 10);
    // A span pushed past 300 becomes the top 10 bar, e.g. 295...305 becomes 290...300.
    if (z.pMax > 300) {
        z.pMin = 290;
        z.pMax = 300;
    }
    z.StoreTo(doc);
    return true;
}

int CPAViewCore::CursorXOf(const CPAScale& sc, double dAngle, int nWidth) {
    if (sc.a1 == sc.a0)
        return 0;
    // Inverse of BeginDrag's mapping: a0 -180, a1 180, width 720 and 45 degrees give 225 * 720 /
    // 360 = 450.
    return RoundHalfUp((dAngle - sc.a0) * nWidth / (sc.a1 - sc.a0));
}

int CPAViewCore::MoveCursorBy(const CVavDoc& doc, double dDelta, const CRect& rc) {
    CPAScale sc = CPAScale::Of(doc);
    m_dCursorAngle = std::clamp(m_dCursorAngle + dDelta, double(std::min(sc.a0, sc.a1)),
                                double(std::max(sc.a0, sc.a1)));
    return CursorXOf(sc, m_dCursorAngle, rc.Width());
}

CPAScale CPAViewCore::StoredZoom(int a0, int a1, int pMax, int pMin) {
    CPAScale z;
    z.a0 = std::clamp(a0, -180, 150);
    z.a1 = std::min(a1, 180);
    // a0 at most 150 keeps a0 + 30 within 180: a0 100 with a1 50 gives a1 130.
    if (z.a0 >= z.a1)
        z.a1 = z.a0 + 30;
    z.pMax = std::min(pMax, 300);
    z.pMin = std::clamp(pMin, 0, 170);
    if (z.pMin >= z.pMax)
        z.pMax = z.pMin + 30;
    return z;
}

CPAScale CPAViewCore::DialogZoom(int a0, int a1, int pMax, int pMin) {
    CPAScale z;
    z.pMin = std::clamp(pMin, 0, 290);
    z.pMax = std::max(std::clamp(pMax, 10, 300), z.pMin + 10);
    z.a0 = std::clamp(a0, -180, 170);
    z.a1 = std::max(std::clamp(a1, -170, 180), z.a0 + 10);
    return z;
}
