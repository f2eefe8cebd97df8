/*
 * Draws the pressure-volume diagram by pairing each crank sample's swept-volume fraction, from rod
 * length and stroke, with that sample's pressure under a linear or doubly logarithmic mapping. The
 * scale is copied from the document at construction, so later document changes need a new
 * CPVDiagram. DrawScreen fills the background, then draws the axes and the curves of the current
 * mode. DrawPrintedPage draws the linear form under a page header and beside the parameter table.
 */
#include "PVDiagram.h"

#include "DiagramTraces.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CPVScale CPVScale::Of(const CVavDoc& doc) {
    return {doc.m_nPvMaxPressure, doc.m_nPvMinPressure, doc.m_nPvInitialVolume,
            doc.m_nPvFinalVolume};
}

void CPVScale::StoreTo(CVavDoc& doc) const {
    doc.m_nPvMaxPressure = pMax;
    doc.m_nPvMinPressure = pMin;
    doc.m_nPvInitialVolume = nVs;
    doc.m_nPvFinalVolume = nVe;
}

namespace {

// The full-range picture puts 0 % at this fraction of the width in the logarithmic diagram.
const double kLogLeftShare = std::log(8.0) / std::log(108.0);

} // namespace

// Only references are kept, so the document and settings must outlive the diagram.
CPVDiagram::CPVDiagram(const CVavDoc& doc, const CDiagramSettings& settings)
    : m_doc(doc), m_settings(settings), m_scale(CPVScale::Of(doc)) {}

bool CPVDiagram::ReferenceShown() const {
    return ::ReferenceShown(m_doc, m_settings);
}

// Slider-crank geometry with a crank radius of half the stroke, with TDC at sample 3600 /
// nStrokes. With nStrokes 2, sample 1800 gives theta 0 and fraction 0, and sample 0 gives theta
// near -pi and fraction near 1.
std::optional<double> CPVDiagram::VolumeFraction(int i, int nStrokes, int nRodLength, int nStroke) {
    if (nRodLength == 0 || nStroke == 0)
        return std::nullopt;
    const int t = i - 3600 / nStrokes;
    const double theta = t / (3600 / (nStrokes * kPi));
    const int half = nStroke / 2; // integer division, as the instrument computes it
    const double root =
        double(nRodLength) * nRodLength - double(half) * half * std::sin(theta) * std::sin(theta);
    if (!(root >= 0))
        return std::nullopt;
    const double d = std::sqrt(root);
    return (nRodLength - d) / nStroke + (1 - std::cos(theta)) / 2;
}

int CPVDiagram::LinearX(double u) {
    return int(std::trunc(u * 100000));
}

int CPVDiagram::LogX(double u) {
    // The +8 keeps 0 % finite: u 0 gives 2079 and u 1 gives 4682.
    return int(std::trunc(std::log(100 * u + 8) * kLogK));
}

int CPVDiagram::LogY(int nPMax, int s) {
    // Samples that read negative lie with zero below the bottom edge.
    const double v = std::max(s, 0) + 0.001;
    // Logical y is 0 where s equals 10 * pMax and grows as the pressure falls; the 0.001 keeps a
    // zero sample finite.
    return int(std::trunc((std::log(10.0 * nPMax) - std::log(v)) * kLogK));
}

// Logical x is the percent times 1000 as LinearX gives it. y runs over 10 * (pMax - pMin) tenths
// from 0 at the top, matching hi - s in DrawCurves.
CLogicalMapping CPVDiagram::LinearMapping(const CRect& rc) const {
    return CLogicalMapping::Map(
        {1000 * m_scale.nVs, 0},
        {1000 * (m_scale.nVe - m_scale.nVs), 10 * (m_scale.pMax - m_scale.pMin)}, rc);
}

CLogicalMapping CPVDiagram::LogMapping(const CRect& rc) const {
    // Scales from the dialog never reach below 0 %; a hand-made one cannot be mapped.
    if (m_scale.nVs < 0 || m_scale.nVe <= m_scale.nVs)
        return CLogicalMapping::Map({0, 0}, {0, 0}, rc);
    // l0 solves (ln(Vs + 8) - l0) / (l1 - l0) = kLogLeftShare, placing Vs at that share of the
    // width; for 0...100 % it gives 0.
    const double l1 = std::log(m_scale.nVe + 8.0);
    const double l0 = (std::log(m_scale.nVs + 8.0) - kLogLeftShare * l1) / (1 - kLogLeftShare);
    const int x0 = int(std::trunc(l0 * kLogK));
    // With LogY the bottom edge is a sample of 1, a tenth of a bar; a pMax of 0 or less gives no
    // height.
    const int ey = m_scale.pMax > 0 ? int(std::trunc(std::log(10.0 * m_scale.pMax) * kLogK)) : 0;
    return CLogicalMapping::Map({x0, 0}, {int(std::trunc(l1 * kLogK)) - x0, ey}, rc);
}

std::vector<CAxisTick> CPVDiagram::VolumeTicks(const CRect& rc, bool bLog) const {
    std::vector<CAxisTick> ticks;
    const int range = m_scale.nVe - m_scale.nVs;
    if (range <= 0)
        return ticks;
    // Mark spacing follows the range: 100 % gives steps of 10, 20 % steps of 2, 8 % steps of 1.
    const int step = range > 50 ? 10 : range > 25 ? 5 : range > 10 ? 2 : 1;
    const double offset = FirstMarkOffset(m_scale.nVs, step);
    const CLogicalMapping log = LogMapping(rc);
    if (bLog && !log.IsValid())
        return ticks;
    // Marks stop before Ve, so Ve itself carries none.
    for (int i = 0; m_scale.nVs + i * step + offset < m_scale.nVe; ++i) {
        const double t = i * step;
        const double v = m_scale.nVs + t + offset;
        CAxisTick tick;
        // Log marks pass through LogMapping like the curves, so they line up with them; linear
        // marks are placed in device units directly.
        tick.x = bLog ? log.XToDevice(int(std::trunc(std::log(v + 8) * kLogK)))
                      : rc.left + RoundAddHalf((t + offset) / range * (rc.right - rc.left));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%+4.0f", v);
        tick.strLabel = buf;
        ticks.push_back(tick);
    }
    return ticks;
}

void CPVDiagram::DrawAxes(CDrawContext& dc, const CRect& rc, bool bLog) const {
    CPressureAxisStyle style;
    style.pszFace = "MS Serif";
    style.nScreenHeight = 10;
    style.nPrintHeight = 32;
    style.bLabelRight = true;
    style.pszFormat = "%5.1f";
    style.dLogK = bLog ? kLogK : 0;
    DrawPressureAxis(dc, rc, m_scale.pMin, m_scale.pMax, style, m_settings);
    const CFontSpec font{style.pszFace, dc.IsPrinting() ? style.nPrintHeight : style.nScreenHeight,
                         0, false};
    DrawAxisTicks(dc, rc, VolumeTicks(rc, bLog), 4, font, m_settings);
}

std::vector<std::optional<double>> CPVDiagram::Volumes() const {
    std::vector<std::optional<double>> v;
    // Without a rod length there are no volumes and no curves are drawn.
    if (m_doc.m_nRodLength == 0)
        return v;
    v.reserve(3600);
    for (int i = 0; i < 3600; ++i)
        v.push_back(VolumeFraction(i, DiagramStrokes(m_doc), m_doc.m_nRodLength, m_doc.m_nStroke));
    return v;
}

bool CPVDiagram::InWindow(double u, int s) const {
    // The whole percent, truncated: u 0.12345 gives 12; Vs is inside, Ve outside, and both
    // pressure limits are inside.
    const int pct = LinearX(u) / 1000;
    return m_scale.nVs <= pct && pct < m_scale.nVe && 10 * m_scale.pMin <= s &&
           s <= 10 * m_scale.pMax;
}

void CPVDiagram::DrawCurves(CDrawContext& dc, const std::vector<std::optional<double>>& vol,
                            bool bLog) const {
    const int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    auto point = [&](double u, int s) {
        return bLog ? CPoint{LogX(u), LogY(m_scale.pMax, s)} : CPoint{LinearX(u), hi - s};
    };
    // The logarithmic curves keep every volume; only the pressure window applies to them.
    auto drawn = [&](double u, int s) { return bLog ? lo <= s && s <= hi : InWindow(u, s); };
    const bool bRef = ReferenceShown();
    for (int c = 0; c < DrawableCylinders(m_doc); ++c) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[c];
        if (!cyl.m_bSelected)
            continue;
        const COLORREF cr = dc.CurveColor(cyl.m_crColor);
        dc.SetPen({EPenStyle::Solid, 1, cr});
        // A sample without volume or outside the window breaks the line, so the next drawn one
        // starts with MoveTo instead of joining across the gap.
        bool bOpen = false;
        for (int i = 0; i < 3600; ++i) {
            const int s = PressureSample(cyl, i);
            if (vol[size_t(i)] && drawn(*vol[size_t(i)], s)) {
                const CPoint pt = point(*vol[size_t(i)], s);
                if (bOpen)
                    dc.LineTo(pt.x, pt.y);
                else
                    dc.MoveTo(pt.x, pt.y);
                bOpen = true;
            } else {
                bOpen = false;
            }
        }
        if (!bRef || c >= m_doc.RefCylinderRecords())
            continue;
        // The reference as pixels every second sample, inside both windows in either mapping.
        const CCylinder& ref = *m_doc.m_arrRefCylinders[c];
        for (int i = 0; i < 3600; i += 2) {
            const int s = PressureSample(ref, i);
            if (vol[size_t(i)] && InWindow(*vol[size_t(i)], s)) {
                const CPoint pt = point(*vol[size_t(i)], s);
                dc.SetPixel(pt.x, pt.y, cr);
            }
        }
    }
}

void CPVDiagram::DrawLinearCurves(CDrawContext& dc, const CRect& rc) const {
    if (m_scale.nVe <= m_scale.nVs || m_scale.pMax <= m_scale.pMin || m_doc.m_nStroke == 0)
        return;
    const std::vector<std::optional<double>> vol = Volumes();
    if (vol.empty())
        return;
    CMappingScope scope(dc, LinearMapping(rc));
    DrawCurves(dc, vol, false);
}

void CPVDiagram::DrawLogCurves(CDrawContext& dc, const CRect& rc) const {
    // The log form needs only a positive top pressure, since pMin does not enter LogMapping.
    if (m_scale.nVe <= m_scale.nVs || m_scale.pMax <= 0 || m_doc.m_nStroke == 0)
        return;
    const std::vector<std::optional<double>> vol = Volumes();
    const CLogicalMapping map = LogMapping(rc);
    if (vol.empty() || !map.IsValid())
        return;
    CMappingScope scope(dc, map);
    DrawCurves(dc, vol, true);
}

void CPVDiagram::DrawScreen(CDrawContext& dc, const CRect& rcClient) const {
    dc.FillRect(rcClient, m_settings.crBackground);
    DrawAxes(dc, rcClient, Logarithmic());
    if (Logarithmic())
        DrawLogCurves(dc, rcClient);
    else
        DrawLinearCurves(dc, rcClient);
}

void CPVDiagram::DrawPrintedPage(CDrawContext& dc, const CRect& rcPage,
                                 const CPageReference& ref) const {
    CPageReference shown = ref;
    // The page shows the reference only when the caller asks and the settings allow it.
    shown.bShown = ref.bShown && ReferenceShown();
    const CRect rc = DrawPageHeader(dc, rcPage, m_doc, EDiagramKind::PV, m_settings.bMarine, shown);
    DrawDiagramFrame(dc, rc);
    DrawAxes(dc, rc, false);
    DrawParameterTable(dc, rcPage, rc, m_doc, EDiagramKind::PV, ReferenceShown());
    // The printed diagram is always linear, whatever the screen mode.
    DrawLinearCurves(dc, rc);
}
