/*
 * Draws the P-A diagram: pressure or fuel samples of the selected cylinders against crank angle,
 * with optional logarithmic, difference, compression-line and peak-parabola curves. It can draw in
 * a window or on a printed page. The constructor copies the angle and pressure scale from the
 * document. Each curve routine then opens its own mapping scope and plots in logical units.
 * DrawCurves chooses which routines run from the curve mode and the settings' difference mode.
 * DrawScreen and DrawPrintedPage draw the background or header, the axes and the table first, and
 * the curves last.
 */
#include "PADiagram.h"

#include "CompressionLine.h"

#include "DiagramAxes.h"
#include "DiagramTraces.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

CPAScale CPAScale::Of(const CVavDoc& doc) {
    return {doc.m_nPaInitialAngle, doc.m_nPaFinalAngle, doc.m_nPaMinPressure, doc.m_nPaMaxPressure};
}

void CPAScale::StoreTo(CVavDoc& doc) const {
    doc.m_nPaInitialAngle = a0;
    doc.m_nPaFinalAngle = a1;
    doc.m_nPaMinPressure = pMin;
    doc.m_nPaMaxPressure = pMax;
}

CPADiagram::CPADiagram(const CVavDoc& doc, const CDiagramSettings& settings)
    : m_doc(doc), m_settings(settings), m_scale(CPAScale::Of(doc)) {}

bool CPADiagram::ReferenceShown() const {
    return ::ReferenceShown(m_doc, m_settings);
}

int CPADiagram::Strokes() const {
    return DiagramStrokes(m_doc);
}

CLogicalMapping CPADiagram::LinearMapping(const CRect& rc) const {
    return CLogicalMapping::Map(
        {10 * m_scale.a0 + 1800, 0},
        {10 * (m_scale.a1 - m_scale.a0), 10 * (m_scale.pMax - m_scale.pMin)}, rc);
}

CLogicalMapping CPADiagram::LogMapping(const CRect& rc) const {
    // The logical height is ln(10 pMax) * kLogK. For pMax = 170 that is ln 1700 * 10000 = 74383. A
    // zero or negative pMax gets no height.
    int ext = m_scale.pMax > 0 ? int(std::log(10.0 * m_scale.pMax) * kLogK) : 0;
    return CLogicalMapping::Map({10 * m_scale.a0 + 1800, 0}, {10 * (m_scale.a1 - m_scale.a0), ext},
                                rc);
}

int CPADiagram::LogY(int nPMax, int s) {
    // Values that read negative as 16-bit numbers lie at the bottom, where zero does.
    double v = std::max(s, 0) + 0.001;
    // pMax sits at y = 0, and each factor of e below it adds kLogK. With pMax = 170, a sample of
    // 170 (17 bar) gives ln 10 * 10000 = 23025, about a third of the way down. The 0.001 keeps a
    // zero sample out of log(0).
    return int((std::log(10.0 * nPMax) - std::log(v)) * kLogK);
}

void CPADiagram::DrawAxes(CDrawContext& dc, const CRect& rc, bool bFuelLabels, bool bLog) const {
    CPressureAxisStyle style;
    style.pszFace = "MS Sans Serif";
    style.nScreenHeight = 10;
    style.nPrintDivisor = 50;
    style.bFuelLabels = bFuelLabels;
    style.dLogK = bLog ? kLogK : 0;
    DrawPressureAxis(dc, rc, m_scale.pMin, m_scale.pMax, style, m_settings);
    // Printed labels scale to one fiftieth of the diagram height; on screen they are 10 high.
    int nHeight = dc.IsPrinting() ? rc.Height() / 50 : 10;
    DrawAngleAxis(dc, rc, m_scale.a0, m_scale.a1, {style.pszFace, nHeight, 0, false}, m_settings);
}

void CPADiagram::DrawTrace(CDrawContext& dc, const CCylinder& cyl, ETrace e, COLORREF cr,
                           EPenStyle style, int nWidth, int nStep) const {
    dc.SetPen({style, nWidth, cr});
    int strokes = Strokes();
    int xMul = strokes == 4 ? 2 : 1;
    // Four-stroke traces hold 5 samples per degree and two-stroke traces 10, and xMul turns a
    // four-stroke index back into logical x. For a0 = -180 both types start at index 0, and
    // four-stroke index 1800 lands at x = 3600, which is 180 degrees.
    int iFirst = strokes == 4 ? 5 * m_scale.a0 + 900 : 10 * m_scale.a0 + 1800;
    int iEnd = strokes == 4 ? 5 * m_scale.a1 + 900 : 10 * m_scale.a1 + 1800;
    int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    bool bOpen = false;
    // nStep = 2 thins the reference traces. A sample outside the open interval (lo, hi) ends the
    // segment, and the next in-bounds sample starts a new one.
    for (int i = iFirst; i < iEnd; i += nStep) {
        int s = e == ETrace::Pressure ? PressureSample(cyl, i) : FuelSample(cyl, i);
        if (lo < s && s < hi) {
            if (bOpen)
                dc.LineTo(i * xMul, hi - s);
            else
                dc.MoveTo(i * xMul, hi - s);
            bOpen = true;
        } else {
            bOpen = false;
        }
    }
}

void CPADiagram::DrawPressureCurves(CDrawContext& dc, const CRect& rc) const {
    if (!LinearScaleValid())
        return;
    CMappingScope scope(dc, LinearMapping(rc));
    bool bRef = ReferenceShown();
    for (int i = 0; i < DrawableCylinders(m_doc); ++i) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[i];
        if (!cyl.m_bSelected)
            continue;
        COLORREF cr = dc.CurveColor(cyl.m_crColor);
        DrawTrace(dc, cyl, ETrace::Pressure, cr, EPenStyle::Solid, 1, 1);
        if (bRef && i < m_doc.RefCylinderRecords())
            DrawTrace(dc, *m_doc.m_arrRefCylinders[i], ETrace::Pressure, cr, EPenStyle::Dot, 0, 2);
    }
}

void CPADiagram::DrawLogTrace(CDrawContext& dc, const CCylinder& cyl, COLORREF cr, EPenStyle style,
                              int nWidth, int nStep) const {
    dc.SetPen({style, nWidth, cr});
    int strokes = Strokes();
    int xMul = strokes == 4 ? 2 : 1;
    int iFirst = strokes == 4 ? 5 * m_scale.a0 + 900 : 10 * m_scale.a0 + 1800;
    int iEnd = strokes == 4 ? 5 * m_scale.a1 + 900 : 10 * m_scale.a1 + 1800;
    bool bFirst = true;
    // The log trace is never clipped or broken: every sample in the angle range is joined to the
    // next, whatever its value.
    for (int i = iFirst; i < iEnd; i += nStep) {
        int y = LogY(m_scale.pMax, PressureSample(cyl, i));
        if (bFirst)
            dc.MoveTo(i * xMul, y);
        else
            dc.LineTo(i * xMul, y);
        bFirst = false;
    }
}

void CPADiagram::DrawLogPressureCurves(CDrawContext& dc, const CRect& rc) const {
    // The log needs pMax > 0; pMin plays no part in the log scale.
    if (m_scale.a1 <= m_scale.a0 || m_scale.pMax <= 0)
        return;
    CMappingScope scope(dc, LogMapping(rc));
    bool bRef = ReferenceShown();
    for (int i = 0; i < DrawableCylinders(m_doc); ++i) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[i];
        if (!cyl.m_bSelected)
            continue;
        COLORREF cr = dc.CurveColor(cyl.m_crColor);
        DrawLogTrace(dc, cyl, cr, EPenStyle::Solid, 1, 1);
        if (bRef && i < m_doc.RefCylinderRecords())
            DrawLogTrace(dc, *m_doc.m_arrRefCylinders[i], cr, EPenStyle::Dot, 0, 2);
    }
}

void CPADiagram::DrawFuelCurves(CDrawContext& dc, const CRect& rc) const {
    if (!LinearScaleValid())
        return;
    CMappingScope scope(dc, LinearMapping(rc));
    bool bRef = ReferenceShown();
    int strokes = Strokes();
    int xMul = strokes == 4 ? 2 : 1;
    int iFirst = strokes == 4 ? 5 * m_scale.a0 + 900 : 10 * m_scale.a0 + 1800;
    int iEnd = strokes == 4 ? 5 * m_scale.a1 + 900 : 10 * m_scale.a1 + 1800;
    int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    for (int i = 0; i < DrawableCylinders(m_doc); ++i) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[i];
        if (!cyl.m_bSelected)
            continue;
        DrawTrace(dc, cyl, ETrace::Fuel, dc.CurveColor(cyl.m_crColor), EPenStyle::Solid, 1, 1);
        if (!bRef || i >= m_doc.RefCylinderRecords())
            continue;
        const CCylinder& ref = *m_doc.m_arrRefCylinders[i];
        // On four-stroke engines the reference fuel dots take the reference's own colour;
        // otherwise they take the cylinder's colour.
        COLORREF cr = dc.CurveColor(strokes == 4 ? ref.m_crColor : cyl.m_crColor);
        for (int k = iFirst; k < iEnd; k += 2) {
            int s = FuelSample(ref, k);
            if (lo < s && s < hi)
                dc.SetPixel(k * xMul, hi - s, cr);
        }
    }
}

void CPADiagram::DrawDerivativeCurves(CDrawContext& dc, const CRect& rc,
                                      const CCylinder& cyl) const {
    if (!LinearScaleValid())
        return;
    // Negative or huge filter settings from a hand-edited store would read outside the
    // series or take forever; nothing useful lies beyond a whole trace.
    const int DF = std::clamp(m_settings.nDF, 0, 3600);
    const int M = std::clamp(m_settings.nMean, 0, 3600);
    const int N = 3600;
    // Running sums of a series whose reads beyond its end follow the trace's access rule.
    auto diff = [&](auto value) {
        // The 64-bit prefix sums turn each M-sample window sum into one subtraction. d[k] is 4
        // times the mean of the M samples starting DF later minus the mean of the M samples
        // starting at k. For example, DF = 10 and M = 20 compares samples 10...29 against samples
        // 0...19.
        std::vector<int64_t> prefix(N + DF + M + 1, 0);
        for (int i = 0; i < N + DF + M; ++i)
            prefix[i + 1] = prefix[i] + value(i);
        std::vector<int> d(N, 0);
        // With M = 0 there is no window to average, so the series stays all zero and nothing
        // divides by M.
        if (M == 0)
            return d;
        for (int k = 0; k < N; ++k) {
            int64_t later = prefix[k + DF + M] - prefix[k + DF];
            int64_t now = prefix[k + M] - prefix[k];
            d[k] = int(4 * (later - now) / M);
        }
        return d;
    };
    std::vector<int> d1 = diff([&](int i) { return PressureSample(cyl, i); });
    // The second difference applies the same windows to the first difference, reading zero past
    // its end.
    std::vector<int> d2 = diff([&](int i) { return i < N ? d1[i] : 0; });

    CMappingScope scope(dc, LinearMapping(rc));
    int strokes = Strokes();
    int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    auto plot = [&](const std::vector<int>& d, int e0, int nOffset, COLORREF cr) {
        for (int k = 0; k < N; ++k) {
            int e = e0 + k;
            // x = e * strokes / 2 gives the same logical x that DrawTrace uses, doubled on
            // four-stroke engines. A dot is kept only when it lies strictly inside both the angle
            // bounds and the pressure bounds.
            int x = e * strokes / 2;
            int q = x - 1800;
            int v = d[k] + nOffset;
            if (10 * m_scale.a0 < q && q < 10 * m_scale.a1 && lo < v && v < hi)
                dc.SetPixel(x, hi - v, cr);
        }
    };
    // Each series is shifted to the middle of the samples it spans: (DF + M) / 2 once, and DF + M
    // for the second difference. The offsets 800 and 600 lift the series to 80 and 60 bar.
    plot(d1, (DF + M) / 2, 800, m_settings.crGrid);
    plot(d2, DF + M, 600, RGB(128, 128, 255));
}

void CPADiagram::DrawCompressionCurve(CDrawContext& dc, const CRect& rc,
                                      const CCylinder& cyl) const {
    if (!LinearScaleValid())
        return;
    const std::optional<CCompressionLine> line = FitCompressionLine(cyl, Strokes());
    // The line is drawn only if its slope is positive, the scale reaches beyond 20 degrees after
    // and 10 degrees before TDC, and it starts left of x = 1900 (10 degrees after TDC). The
    // negated comparisons also return on a NaN slope.
    if (!line || !(line->m > 0) || !(m_scale.a1 > 20) || !(m_scale.a0 < -10) || !(line->x0 < 1900))
        return;
    CMappingScope scope(dc, LinearMapping(rc));
    COLORREF cr = dc.CurveColor(cyl.m_crColor);
    int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    // Dots are placed every 0.2 degree up to x = 1900, with values truncated to whole tenths of a
    // bar.
    for (int x = line->x0; x < 1900; x += 2) {
        double t = line->At(x);
        if (lo < t && t < hi)
            dc.SetPixel(x, hi - int(std::trunc(t)), cr);
    }
}

void CPADiagram::DrawMaxPressureCurve(CDrawContext& dc, const CRect& rc,
                                      const CCylinder& cyl) const {
    if (!LinearScaleValid())
        return;
    int strokes = Strokes();
    int half = strokes / 2;
    // half is the logical x per sample (1 for two-stroke, 2 for four-stroke). h is the fit's
    // half-width in samples (50 or 25), which is 5 degrees either side in both cases.
    int h = 100 / strokes;
    int best = 0, d = 1800;
    // Scans samples from 50 up to 3550 (two-stroke) or 1775 (four-stroke) and keeps the first
    // highest value. If no sample is above 0, d stays at 1800.
    for (int k = 50; k < 7100 / strokes; ++k) {
        if (PressureSample(cyl, k) > best) {
            best = PressureSample(cyl, k);
            d = k;
        }
    }
    // A peak within 2 degrees of TDC (fewer than 20 logical units away) is refined. Positions j
    // and 3600 / half - j are compared, and the j with the largest positive difference sets a new
    // X measured from the far end.
    if (std::abs(d * half - 1800) < 20) {
        int bestDiff = 0, jBest = -1;
        for (int j = 0; j < 1800 / half; ++j) {
            int diff = PressureSample(cyl, 3600 / half - j) - PressureSample(cyl, j);
            if (diff > bestDiff) {
                bestDiff = diff;
                jBest = j;
            }
        }
        // Without a rising difference the maximum found above stays where it is.
        int X = jBest >= 0 ? 3600 - jBest * half : d * half;
        d = X / half;
        // From there, d walks back toward 1800 / half as long as each sample is at least the one
        // 10 samples later, and it stops where the trace still rises.
        while (d > 1800 / half) {
            if (PressureSample(cyl, d) < PressureSample(cyl, d + 10))
                break;
            --d;
        }
    }
    const CCylinder::CParabola p = cyl.FitParabola(d - h, d + h);
    // Drawing needs r2 of at least 0.3 (NaN fails) and the whole window strictly inside the angle
    // scale in whole degrees. Two-stroke example: d = 1850 spans 0...10 degrees, so it needs a0 <
    // 0 and a1 > 10.
    if (!(p.r2 >= 0.3) || !(((d + h) * half - 1800) / 10 < m_scale.a1) ||
        !(m_scale.a0 < ((d - h) * half - 1800) / 10))
        return;
    CMappingScope scope(dc, LinearMapping(rc));
    int lo = 10 * m_scale.pMin, hi = 10 * m_scale.pMax;
    // The parabola is evaluated at sample index k and plotted at k * half for every second sample,
    // in the grid colour.
    for (int k = d - h; k < d + h; k += 2) {
        double g = p.c2 * k * k + p.c1 * k + p.c0;
        if (lo < g && g < hi)
            dc.SetPixel(k * half, hi - int(std::trunc(g)), m_settings.crGrid);
    }
}

void CPADiagram::DrawExtraCurves(CDrawContext& dc, const CRect& rc) const {
    bool bCmp = m_settings.bCompressCurve, bMax = m_settings.bMaxPressCurve;
    if (!bCmp && !bMax)
        return;
    bool bRef = ReferenceShown();
    for (int i = 0; i < DrawableCylinders(m_doc); ++i) {
        const CCylinder& cyl = *m_doc.m_arrCylinders[i];
        if (!cyl.m_bSelected)
            continue;
        // A shown reference's extra curves are drawn before the cylinder's own. With compression
        // on, the ignition check's continue there also skips the cylinder's own curves.
        if (bRef && i < m_doc.RefCylinderRecords()) {
            const CCylinder& ref = *m_doc.m_arrRefCylinders[i];
            // An ignition before -10.0 degrees gives no usable compression line.
            if (bCmp && ref.m_nAign < -100)
                continue;
            if (bCmp)
                DrawCompressionCurve(dc, rc, ref);
            if (bMax)
                DrawMaxPressureCurve(dc, rc, ref);
        }
        // With compression on, an ignition earlier than -10 degrees skips both of this cylinder's
        // extra curves.
        if (bCmp && cyl.m_nAign < -100)
            continue;
        if (bCmp)
            DrawCompressionCurve(dc, rc, cyl);
        if (bMax)
            DrawMaxPressureCurve(dc, rc, cyl);
    }
}

void CPADiagram::DrawCurves(CDrawContext& dc, const CRect& rc, int nCurveMode) const {
    bool bPrinting = dc.IsPrinting();
    int nDp = bPrinting ? 0 : m_settings.nDrawDpDf;
    switch (nCurveMode) {
    // Difference mode 2 draws log curves and leaves out the extras, which plot against the linear
    // mapping. Difference mode 1 adds the difference curves for each selected cylinder.
    case 0:
        if (nDp == 2)
            DrawLogPressureCurves(dc, rc);
        else
            DrawPressureCurves(dc, rc);
        if (nDp == 1) {
            for (int i = 0; i < DrawableCylinders(m_doc); ++i)
                if (m_doc.m_arrCylinders[i]->m_bSelected)
                    DrawDerivativeCurves(dc, rc, *m_doc.m_arrCylinders[i]);
        }
        if (nDp != 2)
            DrawExtraCurves(dc, rc);
        break;
    case 1:
        DrawFuelCurves(dc, rc);
        break;
    case 2:
        DrawPressureCurves(dc, rc);
        DrawFuelCurves(dc, rc);
        DrawExtraCurves(dc, rc);
        break;
    // Unknown modes fall back to the pressure curves alone.
    default:
        DrawPressureCurves(dc, rc);
        break;
    }
}

void CPADiagram::DrawScreen(CDrawContext& dc, const CRect& rcClient, int nCurveMode) const {
    dc.FillRect(rcClient, m_settings.crBackground);
    // The grid follows the curves: logarithmic only where the pressure curves are.
    DrawAxes(dc, rcClient, nCurveMode == 1, nCurveMode == 0 && m_settings.nDrawDpDf == 2);
    DrawCurves(dc, rcClient, nCurveMode);
}

void CPADiagram::DrawPrintedPage(CDrawContext& dc, const CRect& rcPage, int nCurveMode,
                                 const CPageReference& ref) const {
    CPageReference shown = ref;
    shown.bShown = ref.bShown && ReferenceShown();
    CRect rc = DrawPageHeader(dc, rcPage, m_doc, EDiagramKind::PA, m_settings.bMarine, shown);
    DrawDiagramFrame(dc, rc);
    // Paper always uses the linear grid, matching DrawCurves when printing.
    DrawAxes(dc, rc, nCurveMode == 1, false);
    DrawParameterTable(dc, rcPage, rc, m_doc, EDiagramKind::PA, ReferenceShown());
    DrawCurves(dc, rc, nCurveMode);
}
