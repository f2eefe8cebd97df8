/*
 * Draws the light-spring diagram, a pressure-against-angle view of the low-pressure part of the
 * cycle, either in a window or on a printed page, through CDrawContext. The constructor copies the
 * pressure bounds out of the document and takes the shown angle range, which RangeOf supplies for
 * each engine type. DrawScreen and DrawPrintedPage first lay down the background or frame, then
 * the axes, then the port marks, then the curves. Axes and marks work in device pixels of the
 * diagram rectangle. Curves are plotted in logical units under a mapping scope.
 */
#include "LightSpringDiagram.h"

#include "DiagramTraces.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The bounds are copied, so a diagram keeps the scale it was built with even if the document
// changes afterwards.
CLSScale CLSScale::Of(const CVavDoc& doc) {
    return {doc.m_nLsMaxPressure, doc.m_nLsMinPressure};
}

void CLSScale::StoreTo(CVavDoc& doc) const {
    doc.m_nLsMaxPressure = pMax;
    doc.m_nLsMinPressure = pMin;
}

namespace {

// Shares of the rectangle's height above the air-intake and exhaust marks.
constexpr double kIntakeTop = 0.18181818181818182; // 2/11
constexpr double kExhaustTop = 0.2222222222222222; // 2/9

} // namespace

CLightSpringDiagram::CLightSpringDiagram(const CVavDoc& doc, const CDiagramSettings& settings,
                                         int nAs, int nAe)
    : m_doc(doc), m_settings(settings), m_scale(CLSScale::Of(doc)), m_nAs(nAs), m_nAe(nAe) {}

void CLightSpringDiagram::RangeOf(int nStrokes, int& nAs, int& nAe) {
    // Only a stroke count of exactly 4 gets the 540-degree range; any other count gets the
    // two-stroke range.
    if (nStrokes == 4) {
        nAs = -90;
        nAe = 450;
    } else {
        nAs = -100;
        nAe = 100;
    }
}

int CLightSpringDiagram::SampleIndexAt(int x, int nStrokes) {
    // Adding 1800 puts axis value 0 (BDC) at index 0, and % 3600 wraps the trace. Example,
    // two-stroke: v = 100 gives x = 2800 and index 4600 % 3600 = 1000. Example, four-stroke, which
    // has one sample per two logical units: v = -90 gives x = 900 and index 2700 / 2 = 1350.
    return nStrokes == 4 ? ((x + 1800) / 2) % 3600 : (x + 1800) % 3600;
}

std::string CLightSpringDiagram::AngleLabel(double v) {
    if (v == 0 || v == 360)
        return " BDC";
    if (v == 180)
        return " TDC";
    // The angle from the TDC nearest on the axis.
    const double a = v < 0 ? v + 180 : v > 360 ? v - 540 : v - 180;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+4.0f", a);
    return buf;
}

CRect CLightSpringDiagram::ScreenRect(const CRect& rcClient) {
    CRect rc = rcClient;
    rc.bottom -= 4;
    return rc;
}

int CLightSpringDiagram::Strokes() const {
    return DiagramStrokes(m_doc);
}

bool CLightSpringDiagram::ReferenceShown() const {
    return ::ReferenceShown(m_doc, m_settings);
}

CLogicalMapping CLightSpringDiagram::Mapping(const CRect& rc) const {
    // For -100...100 degrees and 0...20 bar, the logical box starts at (800, 0) and is 2000 wide
    // and 200 high.
    return CLogicalMapping::Map({10 * m_nAs + 1800, 0},
                                {10 * (m_nAe - m_nAs), 10 * (m_scale.pMax - m_scale.pMin)}, rc);
}

std::vector<CAxisTick> CLightSpringDiagram::AngleTicks(const CRect& rc) const {
    std::vector<CAxisTick> ticks;
    const int range = m_nAe - m_nAs;
    // An empty or reversed range gives no ticks, which also keeps the later division by range from
    // dividing by zero.
    if (range <= 0)
        return ticks;
    // The step widens with the range. For example, 540 degrees (four-stroke) gives 45, 200
    // (two-stroke) gives 10 and 60 gives 5.
    const int step = range > 200 ? 45 : range > 90 ? 10 : range > 45 ? 5 : range > 20 ? 2 : 1;
    const double offset = FirstMarkOffset(m_nAs, step);
    for (int i = 0; m_nAs + i * step + offset < m_nAe; ++i) {
        const double t = i * step;
        ticks.push_back({rc.left + RoundAddHalf((t + offset) / range * (rc.right - rc.left)),
                         AngleLabel(m_nAs + t + offset)});
    }
    return ticks;
}

int CLightSpringDiagram::XOfValue(const CRect& rc, double v) const {
    // As maps to rc.left and Ae to rc.right. Both callers return early when Ae <= As, since the
    // division needs a nonzero range.
    return rc.left + RoundAddHalf((v - m_nAs) / (m_nAe - m_nAs) * (rc.right - rc.left));
}

CPortMarks CLightSpringDiagram::AirIntakeMarks(const CRect& rc) const {
    CPortMarks m;
    if (m_nAe <= m_nAs)
        return m;
    m.y0 = rc.top + int(std::trunc(rc.Height() * kIntakeTop));
    const bool b4 = Strokes() == 4;
    const int open = m_doc.m_nAirIntakeStart, close = m_doc.m_nAirIntakeEnd;
    // Document angles are in tenths of a degree. An opening is drawn only when it lies strictly
    // between a lower bound (10 As for four-stroke, 10 As + 1800 for two-stroke) and 3600, and it
    // is then shifted by 180 degrees onto the axis. Two-stroke example: with As = -100, an opening
    // of 2000 passes 800 < 2000 < 3600 and lands at axis value 20.
    if (b4 ? (10 * m_nAs < open && open < 3600) : (10 * m_nAs + 1800 < open && open < 3600)) {
        m.bOpening = true;
        m.xOpening = XOfValue(rc, open / 10.0 + (b4 ? 180 : -180));
    }
    // A closing must be at least -1799 and below a limit set by Ae, and it moves by +540 or +180
    // degrees. Two-stroke example: with Ae = 100 it needs close < -800, and close = -1000 lands at
    // 80.
    if (close >= -1799 && (b4 ? close < 10 * m_nAe - 900 : close < 10 * m_nAe - 1800)) {
        m.bClosing = true;
        m.xClosing = XOfValue(rc, close / 10.0 + (b4 ? 540 : 180));
    }
    // A mark that is not drawn keeps x = 0, so the label depends on both stored x values.
    m.bLabel = m.xClosing < rc.right && m.xOpening > rc.left;
    return m;
}

CPortMarks CLightSpringDiagram::ExhaustMarks(const CRect& rc) const {
    CPortMarks m;
    if (m_nAe <= m_nAs)
        return m;
    m.y0 = rc.top + int(std::trunc(rc.Height() * kExhaustTop));
    const int open = m_doc.m_nExhaustStart, close = m_doc.m_nExhaustEnd;
    if (10 * m_nAs + 1800 < open && open < 3600) {
        m.bOpening = true;
        m.xOpening = XOfValue(rc, open / 10.0 - 180);
    }
    // Unlike the intake, the exhaust opening uses one bound and a -180 shift for both engine
    // types. Only the lower cut of the closing differs: four-stroke skips a closing at or below 0,
    // two-stroke one below -1799.
    const bool bSkip = Strokes() == 4 ? close <= 0 : close < -1799;
    if (!bSkip && close < 10 * m_nAe - 1800) {
        m.bClosing = true;
        m.xClosing = XOfValue(rc, close / 10.0 + 180);
    }
    m.bLabel = m.xClosing < rc.right && m.xOpening > rc.left;
    return m;
}

void CLightSpringDiagram::DrawAxes(CDrawContext& dc, const CRect& rc) const {
    CPressureAxisStyle style;
    style.pszFace = "MS Serif";
    style.nScreenHeight = 10;
    style.nPrintHeight = 32;
    style.bLabelRight = true;
    style.pszFormat = "%5.1f";
    DrawPressureAxis(dc, rc, m_scale.pMin, m_scale.pMax, style, m_settings);
    const CFontSpec font{style.pszFace, dc.IsPrinting() ? style.nPrintHeight : style.nScreenHeight,
                         0, false};
    DrawAxisTicks(dc, rc, AngleTicks(rc), 6, font, m_settings);
}

void CLightSpringDiagram::DrawMarks(CDrawContext& dc, const CPortMarks& m, const CRect& rc,
                                    const char* pszLabel) const {
    // Each mark is a one-pixel column inverted from y0 down to the bottom, so it stands out
    // against any background colour.
    if (m.bOpening)
        dc.InvertRect({m.xOpening, m.y0, m.xOpening + 1, rc.bottom});
    if (m.bClosing)
        dc.InvertRect({m.xClosing, m.y0, m.xClosing + 1, rc.bottom});
    if (!m.bLabel)
        return;
    const CSize ext = dc.GetTextExtent(pszLabel);
    // The label is centred between the two marks and ends just above y0. The row under it is
    // normalised, so a closing left of its opening still gives a positive width.
    dc.TextOut((m.xOpening + m.xClosing - ext.cx + 1) / 2, m.y0 - 1 - ext.cy, pszLabel);
    dc.InvertRect(CRect{m.xOpening, m.y0, m.xClosing, m.y0 + 1}.Normalized());
}

void CLightSpringDiagram::DrawPortMarks(CDrawContext& dc, const CRect& rc) const {
    const bool bPrinting = dc.IsPrinting();
    dc.SetFont({"MS Serif", bPrinting ? 32 : 14, 0, false});
    if (bPrinting) {
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkColor(RGB(255, 255, 255));
    } else {
        dc.SetTextColor(m_settings.crGrid);
        dc.SetBkColor(m_settings.crBackground);
    }
    DrawMarks(dc, AirIntakeMarks(rc), rc, "Air Intake");
    DrawMarks(dc, ExhaustMarks(rc), rc, "Exhaust");
}

void CLightSpringDiagram::DrawCurves(CDrawContext& dc, const CRect& rc) const {
    // An empty angle range or pressure span would give the mapping a zero or negative extent, so
    // nothing is drawn.
    if (m_nAe <= m_nAs || m_scale.pMax <= m_scale.pMin)
        return;
    CMappingScope scope(dc, Mapping(rc));
    const int strokes = Strokes();
    const int x0 = 10 * m_nAs + 1800, x1 = 10 * m_nAe + 1800;
    const int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    const bool bRef = ReferenceShown();
    for (int c = 0; c < DrawableCylinders(m_doc); ++c) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[c];
        if (!cyl.m_bSelected)
            continue;
        const COLORREF cr = dc.CurveColor(cyl.m_crColor);
        dc.SetPen({EPenStyle::Solid, 1, cr});
        bool bOpen = false;
        // Every logical x reads a sample. A sample outside the open interval (lo, hi) ends the
        // polyline, and the next in-bounds sample restarts it with MoveTo, so gaps are never
        // bridged.
        for (int x = x0; x < x1; ++x) {
            const int s = PressureSample(cyl, SampleIndexAt(x, strokes));
            if (lo < s && s < hi) {
                if (bOpen)
                    dc.LineTo(x, hi - s);
                else
                    dc.MoveTo(x, hi - s);
                bOpen = true;
            } else {
                bOpen = false;
            }
        }
        // A reference is drawn only when it is shown and the document holds a reference record at
        // this cylinder index.
        if (!bRef || c >= m_doc.RefCylinderRecords())
            continue;
        const CCylinder& ref = *m_doc.m_arrRefCylinders[c];
        // The reference appears as single pixels at every second x, in its cylinder's colour.
        for (int x = x0; x < x1; x += 2) {
            const int s = PressureSample(ref, SampleIndexAt(x, strokes));
            if (lo < s && s < hi)
                dc.SetPixel(x, hi - s, cr);
        }
    }
}

void CLightSpringDiagram::DrawScreen(CDrawContext& dc, const CRect& rcClient) const {
    const CRect rc = ScreenRect(rcClient);
    dc.FillRect(rc, m_settings.crBackground);
    DrawAxes(dc, rc);
    // The marks invert whatever lies under them, so they come after the fill and axes but before
    // the curves, which then keep their own colours.
    DrawPortMarks(dc, rc);
    DrawCurves(dc, rc);
}

void CLightSpringDiagram::DrawPrintedPage(CDrawContext& dc, const CRect& rcPage,
                                          const CPageReference& ref) const {
    CPageReference shown = ref;
    // ReferenceShown narrows the page's flag, so the header never announces a reference that the
    // curves leave out.
    shown.bShown = ref.bShown && ReferenceShown();
    const CRect rc =
        DrawPageHeader(dc, rcPage, m_doc, EDiagramKind::LightSpring, m_settings.bMarine, shown);
    DrawDiagramFrame(dc, rc);
    DrawAxes(dc, rc);
    DrawPortMarks(dc, rc);
    DrawCurves(dc, rc);
}
