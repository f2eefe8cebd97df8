/*
 * Draws one cylinder's report sheet: a text list of its values at the top and, below it, a framed
 * diagram of pressure over crank angle (bPA) or over volume. The document's ranges set both axes.
 * Traces run through CSegments, which breaks the polyline wherever a sample falls outside the
 * pressure range. When the document has a reference record for the cylinder, its curves are drawn
 * dashed over the cylinder's solid ones and its values appear in brackets.
 */
#include "ReportDiagram.h"

#include "CompressionLine.h"
#include "ReportGeometry.h"
#include "ReportSetup.h"
#include "TextFormat.h"
#include "VavDoc.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kAxisGrey = RGB(0xC0, 0xC0, 0xC0);

// Rounds toward zero; callers add 0.5 first to round non-negative pixel offsets.
int Trunc(double v) {
    return int(std::trunc(v));
}

// The polyline of consecutive used points; an unused point ends the segment.
class CSegments {
public:
    explicit CSegments(CDrawContext& dc) : m_dc(dc) {}
    // The first point after construction or a Break only moves the pen, so a gap in the data
    // leaves a gap in the line.
    void Add(int x, int y) {
        if (m_bOpen)
            m_dc.LineTo(x, y);
        else
            m_dc.MoveTo(x, y);
        m_bOpen = true;
    }
    void Break() { m_bOpen = false; }

private:
    CDrawContext& m_dc;
    bool m_bOpen = false;
};

} // namespace

// DrawCylinderList writes entries 1 to 16, in this order, as its row labels.
const std::array<const char*, 18> CReportDiagram::kLabels = {
    "Select", "n [rpm]", "p(ind)", "P(i) [kW]", "p(ign)", "a(ign)", "p(cmp)", "p(max)", "a(max)",
    "p(exp)", "a(pmp)",  "p(opn)", "a(opn)",    "r(pmp)", "p(inj)", "a(inj)", "l(inj)", "deg"};

// szZeros is a text extent; its width insets the diagram from the left and its height sets the
// space above it.
CReportDiagram::CReportDiagram(const CVavDoc& doc, bool bMarine, int nFontHeight, CSize szZeros)
    : m_doc(doc), m_bMarine(bMarine), m_nFontHeight(nFontHeight), m_szZeros(szZeros) {}

const CCylinder* CReportDiagram::RefCylinder(int nCylinder) const {
    // Returns null when the document has no reference or the index is outside the reference
    // records.
    if (!m_doc.m_bReference || nCylinder < 0 || nCylinder >= m_doc.RefCylinderRecords())
        return nullptr;
    return m_doc.GetRefCylinder(nCylinder);
}

void CReportDiagram::SelectCurvePen(CDrawContext& dc, const CCylinder& cyl, bool bReference) const {
    const COLORREF cr = dc.CurveColor(cyl.m_crColor);
    // Reference curves are dashed and 1 wide, and measured curves solid and 3 wide; both use the
    // cylinder's colour mapped through CurveColor.
    dc.SetPen(bReference ? CPenSpec{EPenStyle::Dash, 1, cr} : CPenSpec{EPenStyle::Solid, 3, cr});
}

void CReportDiagram::DrawReportDiagram(CDrawContext& dc, const CRect& rc, bool bPA,
                                       int nCylinder) const {
    // An index outside the report's cylinders draws nothing.
    if (nCylinder < 0 || nCylinder >= ReportCylinders(m_doc))
        return;
    const CCylinder& cyl = *m_doc.GetCylinder(nCylinder);
    DrawCylinderList(dc, rc, cyl, nCylinder);
    // The diagram starts three text heights plus 10 below the top, leaving room for the heading
    // lines of the list.
    const CRect rcDiagram{rc.left + m_szZeros.cx, rc.top + 3 * m_szZeros.cy + 10, rc.right,
                          rc.bottom};
    dc.FrameRect(rcDiagram, kBlack);
    DrawDiagram(dc, rcDiagram, bPA, nCylinder, m_nFontHeight);
}

void CReportDiagram::DrawDiagram(CDrawContext& dc, const CRect& rcDiagram, bool bPA, int nCylinder,
                                 int nFontHeight) const {
    const CCylinder& cyl = *m_doc.GetCylinder(nCylinder);
    // Axes come first so the curves are drawn over the grid lines, and the reference over the
    // measured curve.
    DrawReportAxes(dc, rcDiagram, bPA, nFontHeight);
    const CCylinder* pRef = RefCylinder(nCylinder);
    if (bPA) {
        DrawReportPressure(dc, rcDiagram, cyl, true, true, false);
        if (pRef)
            DrawReportPressure(dc, rcDiagram, *pRef, true, true, true);
    } else {
        DrawReportVolume(dc, rcDiagram, cyl, false);
        if (pRef)
            DrawReportVolume(dc, rcDiagram, *pRef, true);
    }
}

void CReportDiagram::DrawCylinderList(CDrawContext& dc, const CRect& rc, const CCylinder& cyl,
                                      int nCylinder) const {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    dc.SetTextColor(kBlack);
    if (dc.IsPrinting())
        dc.SetBkColor(kWhite);
    const std::string strSizing = SizingText(m_doc.m_strEngineType, cyl.m_tCylMeasured);
    // The starting font is 1/25 of the height on a printer and height 12 on screen; the font must
    // fit the sizing text into half the width, and if none fits the list is not drawn.
    const int nStart = dc.IsPrinting() ? (B - T) / 25 : 12;
    if (FitFont(dc, ReportFont(nStart),
                [&] { return TextWidth(dc, strSizing) <= int(0.5 * (R - L)); }) == 0)
        return;
    const bool bRef = m_doc.m_bReference != 0;
    // wl is the width of a value column of 24 characters with a reference or 17 without; the ship
    // and sizing lines are centred on (wl + width) / 2 from L.
    const int wl = TextWidth(dc, std::string(bRef ? 24 : 17, '0'));

    const std::string strShip = (m_bMarine ? "Ship Name:" : "Plant Name:") + m_doc.m_strShipName;
    const CSize szShip = dc.GetTextExtent(strShip);
    dc.TextOut(L + (wl + (R - L) - szShip.cx) / 2, T + szShip.cy + 8, strShip);
    const CSize szSizing = dc.GetTextExtent(strSizing);
    dc.TextOut(L + (wl + (R - L) - szSizing.cx) / 2, T + 2 * szSizing.cy + 8, strSizing);

    const int n = ReportCylinders(m_doc);
    std::string strCyl = bRef ? "Cylinder (Ref) No. " : "Cylinder No. ";
    if (m_doc.m_bVEngine && n / 2 > 0)
        strCyl += StrPrintf("%c%d", char('A' + nCylinder / (n / 2)), nCylinder % (n / 2) + 1);
    else
        strCyl += std::to_string(nCylinder + 1);
    // The cylinder line is one text height plus 8 below the top, on the ship-name line but at the
    // left edge.
    const int yCyl = T + szSizing.cy + 8;
    dc.TextOut(L, yCyl, strCyl);

    // Labels, with the group headings before labels 1, 4 and 10.
    const int r = int((B - T) * 0.04878048780487805);
    int y = yCyl;
    for (int i = 0; i <= 16; ++i) {
        const char* pszHeading = i == 0    ? "Main parameters"
                                 : i == 4  ? "Comb. parameters"
                                 : i == 10 ? "Inj. parameters"
                                           : nullptr;
        if (pszHeading) {
            y += r;
            dc.TextOut(L, y, pszHeading);
        }
        if (i >= 1) {
            y += r;
            dc.TextOut(L, y, kLabels[size_t(i)]);
        }
    }

    // Values in the cylinder's colour, with the reference's in brackets.
    struct CValue {
        // Rows match the label layout: labels 1–3 sit on rows 2–4, labels 4–9 on rows 6–11 and
        // labels 10–16 on rows 13–19, with the headings on rows 1, 5 and 12.
        int nRow; // counted from the cylinder label in steps of r
        std::function<double(const CCylinder&)> value;
        bool bWhole; // "%6.0f"
    };
    const CValue values[] = {
        {2, [](const CCylinder& c) { return c.m_nRpm * 0.1; }, false},
        {3, [](const CCylinder& c) { return double(c.m_fPind); }, false},
        {4, [](const CCylinder& c) { return double(c.m_fPi); }, false},
        {6, [](const CCylinder& c) { return c.m_nPign * 0.1; }, false},
        {7, [](const CCylinder& c) { return c.m_nAign * 0.1; }, false},
        {8, [](const CCylinder& c) { return c.m_nPcmp * 0.1; }, false},
        {9, [](const CCylinder& c) { return c.m_nPmax * 0.1; }, false},
        {10, [](const CCylinder& c) { return c.m_nAmax * 0.1; }, false},
        {11, [](const CCylinder& c) { return c.m_nPexp * 0.1; }, false},
        {13, [](const CCylinder& c) { return c.m_nApmp * 0.1; }, false},
        {14, [](const CCylinder& c) { return double(c.m_nPopn); }, true},
        {15, [](const CCylinder& c) { return c.m_nAopn * 0.1; }, false},
        {16, [](const CCylinder& c) { return double(c.m_nRpmp); }, false},
        {17, [](const CCylinder& c) { return double(c.m_nPinj); }, true},
        {18, [](const CCylinder& c) { return c.m_nAinj * 0.1; }, false},
        {19, [](const CCylinder& c) { return c.m_nLinj * 0.1; }, false},
    };
    // Values start 5 units right of the width of the widest label text.
    const int xValue = L + TextWidth(dc, "dp[bar/deg]") + 5;
    dc.SetTextColor(dc.CurveColor(cyl.m_crColor));
    const CCylinder* pRef = RefCylinder(nCylinder);
    for (const CValue& v : values) {
        // "= %6.1f (%6.1f)" is exactly 17 characters; the substr cuts any number wider than its
        // field back to the same width, as the 8-character cut does without a reference.
        const std::string s =
            pRef ? StrPrintf(v.bWhole ? "= %6.0f (%6.0f)" : "= %6.1f (%6.1f)", v.value(cyl),
                             v.value(*pRef))
                       .substr(0, 17)
                 : StrPrintf(v.bWhole ? "= %6.0f" : "= %6.1f", v.value(cyl)).substr(0, 8);
        dc.TextOut(xValue, yCyl + v.nRow * r, s);
    }
    dc.SetTextColor(kBlack);
}

void CReportDiagram::DrawReportAxes(CDrawContext& dc, const CRect& rc, bool bPA,
                                    int nFontHeight) const {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    dc.SetFont({"MS Serif", nFontHeight, 0, false});
    if (dc.IsPrinting())
        dc.SetBkColor(kWhite);

    // Pressure lines with their labels at the right edge.
    const double pMax = bPA ? m_doc.m_nPaMaxPressure : m_doc.m_nPvMaxPressure;
    const double pMin = bPA ? m_doc.m_nPaMinPressure : m_doc.m_nPvMinPressure;
    const double pRange = pMax - pMin;
    if (pRange > 0) {
        // The step is the power of ten at or below the range, shrunk for short ranges: 150 gives
        // 100, then 20 (ratio 1.5); 300 gives 50 (ratio 3); 800 stays 100.
        double step = std::pow(10.0, Trunc(std::log10(pRange)));
        if (pRange / step <= 5)
            step *= pRange / step > 2 ? 0.5 : 0.2;
        // Distance from pMin up to the next line: with pMin 10 and step 20, the first line is at
        // 20. When pMin is itself a multiple, the first line is one step above it.
        const double offset = step * (1 - (pMin / step - std::trunc(pMin / step)));
        dc.SetPen({EPenStyle::Dot, 1, kAxisGrey});
        const int nLabelX = R - TextWidth(dc, "00000") - 2;
        for (int i = 0; pMin + offset + i * step < pMax; ++i) {
            // The line's height above the bottom, in proportion to pRange and rounded.
            const int y = B - Trunc((offset + i * step) / pRange * (B - T) + 0.5);
            dc.MoveTo(L, y);
            dc.LineTo(R, y);
            const std::string s = StrPrintf("%3.0f", pMin + offset + i * step).substr(0, 3);
            const int yText = y - TextHeight(dc, s);
            // A label is written only if its top is inside the diagram's height.
            if (0 < yText && yText < B)
                dc.TextOut(nLabelX, yText, s);
        }
    }

    // Angle (or volume) ticks along the bottom, a full line at TDC.
    const int a0 = bPA ? m_doc.m_nPaInitialAngle : m_doc.m_nPvInitialVolume;
    const int a1 = bPA ? m_doc.m_nPaFinalAngle : m_doc.m_nPvFinalVolume;
    const int aRange = a1 - a0;
    if (aRange <= 0)
        return;
    // Tick spacing in axis units: more than 180 gives 20, more than 90 gives 10, and so on down to
    // 1 for a range of 20 or less.
    const int step = aRange > 180 ? 20 : aRange > 90 ? 10 : aRange > 45 ? 5 : aRange > 20 ? 2 : 1;
    const double q = double(a0) / step;
    // With a0 = −33 and step 5, q = −6.6 and offset = 3, so ticks fall on −30, −25 and so on.
    const double offset = std::fabs((q - std::trunc(q)) * step);
    dc.SetPen({EPenStyle::Solid, 1, kAxisGrey});
    for (int i = 0; a0 + offset + i * step < a1; ++i) {
        const double v = a0 + offset + i * step;
        const int x = L + Trunc((offset + i * step) / aRange * (R - L) + 0.5);
        dc.MoveTo(x, B);
        dc.LineTo(x, B - 4);
        std::string s;
        // The zero tick becomes a full-height line labelled TDC.
        if (v == 0) {
            dc.MoveTo(x, B);
            dc.LineTo(x, T);
            s = " TDC";
        } else {
            s = StrPrintf("%+4.0f", v).substr(0, 4);
        }
        const int w = TextWidth(dc, s);
        // Labels that would reach past either side of the diagram are left out, but their ticks
        // remain.
        if (x - w / 2 >= L && x - w / 2 + w <= R)
            dc.TextOut(x - w / 2, B + 2, s);
    }
}

void CReportDiagram::DrawReportPressure(CDrawContext& dc, const CRect& rc, const CCylinder& cyl,
                                        bool bPressure, bool bFuel, bool bReference) const {
    const int a0 = m_doc.m_nPaInitialAngle, a1 = m_doc.m_nPaFinalAngle;
    const int pMin = m_doc.m_nPaMinPressure, pMax = m_doc.m_nPaMaxPressure;
    if (a1 == a0 || pMax == pMin)
        return;
    // Scales are in pixels per tenth of a degree and per tenth of a bar, the units the samples
    // use.
    const double sx = double(rc.right - rc.left) / (10.0 * (a1 - a0));
    const double sy = double(rc.bottom - rc.top) / (10.0 * (pMax - pMin));
    const int nBottom = rc.bottom - 1;
    const bool bFour = m_doc.m_nStrokes == 4;
    // Two-stroke samples run 0–3600 with index 10·angle + 1800. Four-stroke samples advance half
    // as fast, so the index is 5·angle + 900 and x is doubled: a0 = −30, a1 = 30 reads samples 750
    // to 1049.
    const int nStart = bFour ? 5 * a0 + 900 : 10 * a0 + 1800;
    const int nEnd = bFour ? 5 * a1 + 900 : 10 * a1 + 1800;
    // Samples exactly at lo or hi count as out of range and break the curve.
    const int lo = 10 * pMin, hi = 10 * pMax;

    auto trace = [&](auto sample) {
        SelectCurvePen(dc, cyl, bReference);
        CSegments seg(dc);
        for (int i = nStart; i < nEnd; ++i) {
            const int s = sample(i);
            if (!(lo < s && s < hi)) {
                seg.Break();
                continue;
            }
            const int dx = Trunc((i - nStart) * sx + 0.5);
            seg.Add(rc.left + (bFour ? 2 * dx : dx), nBottom - Trunc((s - lo) * sy + 0.5));
        }
    };
    if (bPressure) {
        trace([&](int i) { return int(cyl.GetPressure(i)); });
        // The compression line is drawn one unit higher, matching the nBottom = bottom − 1
        // baseline used by the trace.
        DrawReportCompression(dc, {rc.left, rc.top - 1, rc.right, rc.bottom - 1}, cyl);
    }
    // Fuel pressures (bar) go onto the same scale as the cylinder pressure.
    if (bFuel)
        trace([&](int i) { return int(cyl.GetFuel(i)); });
}

void CReportDiagram::DrawReportCompression(CDrawContext& dc, const CRect& rc,
                                           const CCylinder& cyl) const {
    const int a0 = m_doc.m_nPaInitialAngle, a1 = m_doc.m_nPaFinalAngle;
    const int pMin = m_doc.m_nPaMinPressure, pMax = m_doc.m_nPaMaxPressure;
    if (a1 == a0 || pMax == pMin)
        return;
    const std::optional<CCompressionLine> line = FitCompressionLine(cyl, m_doc.m_nStrokes);
    // The fitted line is drawn only when the angle range reaches past 20 after and −10 before TDC.
    if (!line || !(a1 > 20 && a0 < -10))
        return;
    const double sx = double(rc.right - rc.left) / (10.0 * (a1 - a0));
    const double sy = double(rc.bottom - rc.top) / (10.0 * (pMax - pMin));
    const COLORREF cr = dc.CurveColor(cyl.m_crColor);
    // x is a two-stroke sample index; subtracting 10·(a0 + 180) lines it up with the trace's
    // nStart. Every second index is plotted as a single pixel, and only while inside the pressure
    // range.
    for (int x = line->x0; x < 1900; x += 2) {
        const double t = line->At(x);
        if (10 * pMin < t && t < 10 * pMax)
            dc.SetPixel(rc.left + Trunc((x - 10 * (a0 + 180)) * sx + 0.5),
                        rc.bottom - Trunc((t - 10 * pMin) * sy + 0.5), cr);
    }
}

int CReportDiagram::ReportVolume(int t, int k) {
    // At t = 1800, s = 0 and c = 1, so the volume is 0. The sign c switches the root's sign
    // outside 900–2700.
    const double phi = (t - 1800) * 0.0017453294444444442;
    const double s = std::sin(phi);
    const double c = (900 <= t && t <= 2700) ? 1.0 : -1.0;
    return Trunc((k * s * s + 1 - c * std::sqrt(1 - s * s)) * 5000 + 0.5);
}

void CReportDiagram::DrawReportVolume(CDrawContext& dc, const CRect& rc, const CCylinder& cyl,
                                      bool bReference) const {
    const int vi = m_doc.m_nPvInitialVolume, vf = m_doc.m_nPvFinalVolume;
    const int pMin = m_doc.m_nPvMinPressure, pMax = m_doc.m_nPvMaxPressure;
    // A zero rod length would divide by zero in k, so nothing is drawn.
    if (vf == vi || pMax == pMin || m_doc.m_nRodLength == 0)
        return;
    // V is in hundredths of the volume unit, hence the factor 100 here and the 0.01 in the range
    // test.
    const double sx = double(rc.right - rc.left) / (100.0 * (vf - vi));
    const double sy = double(rc.bottom - rc.top) / (10.0 * (pMax - pMin));
    // Integer division, so k is whole: a stroke of 3000 and a rod of 500 give 3000 / 2000 = 1.
    const int k = m_doc.m_nStroke / (4 * m_doc.m_nRodLength);
    const bool bFour = m_doc.m_nStrokes == 4;
    SelectCurvePen(dc, cyl, bReference);
    CSegments seg(dc);
    for (int t = 0; t < 3600; ++t) {
        const int V = ReportVolume(t, k);
        // For four strokes, two crank positions share one pressure sample.
        const int s = cyl.GetPressure(bFour ? t / 2 : t);
        // The volume must lie strictly inside the range; pressures equal to either limit still
        // count.
        if (!(vi < V * 0.01 && V * 0.01 < vf && 10 * pMin <= s && s <= 10 * pMax)) {
            seg.Break();
            continue;
        }
        seg.Add(rc.left + Trunc((V - 100 * vi) * sx + 0.5),
                Trunc((rc.bottom - 1) - (s - 10 * pMin) * sy + 0.5));
    }
}
