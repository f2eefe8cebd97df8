/*
 * Computes grid and mark spacing for the diagram axes and draws them through a CDrawContext.
 * CGridSteps::For and CAngleMarks::For pick a step, and the offset of the first line, from the
 * value range. The Draw functions then step i up from 0 while the next value stays below the upper
 * bound. Each step draws a line or tick and places a label clipped to the rectangle. On paper,
 * labels get a white background; on screen, they use the grid colour over the diagram background.
 */
#include "DiagramAxes.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Format(const char* pszFormat, double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pszFormat, d);
    return buf;
}

} // namespace

CGridSteps CGridSteps::For(double dMin, double dMax) {
    CGridSteps g;
    double range = dMax - dMin;
    if (!(range > 0))
        return g;
    // The step starts as the power of ten not above the range and is then refined: For(0, 250)
    // gives 100 and q = 2.5, so the step becomes 50.
    double step = std::pow(10.0, std::trunc(std::log10(range)));
    double q = range / step;
    if (q <= 5)
        step *= (q <= 2) ? 0.2 : 0.5;
    g.dStep = step;
    // When dMin sits on a multiple, the offset is a whole step: For(0, 250) gives 50, so lines
    // fall at 50, 100, 150 and 200. A dMin of 30 gives 20, so the first line is at 50.
    g.dOffset = (1 - (dMin / step - std::trunc(dMin / step))) * step;
    return g;
}

std::vector<double> CGridSteps::Values(double dMin, double dMax) const {
    std::vector<double> out;
    if (!(dStep > 0))
        return out;
    for (int i = 0; dMin + i * dStep + dOffset < dMax; ++i)
        out.push_back(dMin + i * dStep + dOffset);
    return out;
}

void DrawPressureAxis(CDrawContext& dc, const CRect& rc, double dMin, double dMax,
                      const CPressureAxisStyle& style, const CDiagramSettings& settings) {
    double range = dMax - dMin;
    if (!(range > 0))
        return;
    CGridSteps g = CGridSteps::For(dMin, dMax);
    bool bLog = style.dLogK != 0;
    // On the log scale K cancels out, so a line sits at ln(10 v) / ln(10 dMax) of the height.
    double scale = bLog ? std::log(10 * dMax) * style.dLogK : range;
    if (bLog && !(scale > 0))
        return;
    bool bPrinting = dc.IsPrinting();
    int nHeight = style.nScreenHeight;
    if (bPrinting)
        nHeight = style.nPrintHeight ? style.nPrintHeight : rc.Height() / style.nPrintDivisor;
    dc.SetFont({style.pszFace, nHeight, 0, false});
    dc.SetPen({EPenStyle::Dot, 1, settings.crGrid});
    int h = rc.bottom - rc.top;
    for (int i = 0; dMin + i * g.dStep + g.dOffset < dMax; ++i) {
        dc.SetBkColor(settings.crBackground);
        double t = i * g.dStep;
        double v = dMin + t + g.dOffset;
        int y;
        if (bLog) {
            // The line sits where the curves put the pressure its label shows.
            if (!(v > 0))
                continue;
            y = rc.bottom - RoundAddHalf(std::log(10 * v) * style.dLogK / scale * h);
        } else {
            // t + offset equals v − dMin, so the line sits at (v − dMin) / range of the height.
            y = rc.bottom - RoundAddHalf((t + g.dOffset) / scale * h);
        }
        dc.MoveTo(rc.left, y);
        dc.LineTo(rc.right, y);
        std::string label;
        if (style.bFuelLabels) {
            // Fuel traces are plotted on the cylinder-pressure scale; labels read in bar.
            char buf[32];
            // For example, v = 12.3 becomes "  123".
            std::snprintf(buf, sizeof buf, "%5d", int(v * 10));
            label = buf;
        } else {
            label = Format(style.pszFormat, v);
        }
        label = label.substr(0, 5);
        CSize ext = dc.GetTextExtent(label);
        if (bPrinting) {
            dc.SetBkColor(RGB(255, 255, 255));
        } else {
            dc.SetTextColor(settings.crGrid);
            dc.SetBkColor(settings.crBackground);
        }
        int ty = y - ext.cy;
        int x = style.bLabelRight ? rc.right - ext.cx : rc.left;
        // The label sits above its line; a label whose top would reach device y 0 is skipped.
        if (0 < ty && ty < rc.bottom)
            dc.TextOut(x, ty, label);
    }
}

double FirstMarkOffset(double a0, double dStep) {
    const double q = a0 / dStep;
    // For a0 = 35 with step 10 this gives 5, so the first mark is at 40.
    return (q - std::trunc(q)) * dStep;
}

CAngleMarks CAngleMarks::For(int a0, int a1) {
    CAngleMarks m;
    int range = a1 - a0;
    if (range <= 0)
        return m;
    // Ranges of 360, 100, 60, 30 and 15 give steps of 20, 10, 5, 2 and 1.
    m.nStep = range > 180 ? 20 : range > 90 ? 10 : range > 45 ? 5 : range > 20 ? 2 : 1;
    m.dOffset = FirstMarkOffset(a0, m.nStep);
    return m;
}

std::string CAngleMarks::Label(double dValue) {
    return dValue == 0 ? std::string(" TDC") : Format("%+4.0f", dValue);
}

void DrawAngleAxis(CDrawContext& dc, const CRect& rc, int a0, int a1, const CFontSpec& font,
                   const CDiagramSettings& settings) {
    CAngleMarks m = CAngleMarks::For(a0, a1);
    if (m.nStep == 0)
        return;
    double range = a1 - a0;
    bool bPrinting = dc.IsPrinting();
    dc.SetFont(font);
    dc.SetPen({EPenStyle::Dash, 1, settings.crGrid});
    if (a0 < 0 && 0 < a1) {
        // The TDC line: a0 = −90 and a1 = 270 put it a quarter of the width from the left.
        int x = rc.left + RoundAddHalf(std::abs(a0) / range * (rc.right - rc.left));
        dc.MoveTo(x, rc.bottom);
        dc.LineTo(x, rc.top);
    }
    for (int i = 0; a0 + i * m.nStep + m.dOffset < a1; ++i) {
        double d = i * m.nStep + m.dOffset;
        int x = rc.left + RoundAddHalf(d / range * (rc.right - rc.left - 1));
        dc.MoveTo(x - 1, rc.bottom - 1);
        dc.LineTo(x - 1, rc.bottom - 4);
        // Zero reads " TDC"; other values carry their sign, so −20 is " -20" and 100 is "+100".
        std::string label = CAngleMarks::Label(a0 + d).substr(0, 4);
        CSize ext = dc.GetTextExtent(label);
        if (bPrinting) {
            dc.SetBkColor(RGB(255, 255, 255));
        } else {
            dc.SetTextColor(settings.crGrid);
            dc.SetBkColor(settings.crBackground);
        }
        // Labels are centred on the tick, below the edge on paper and above it on screen. A label
        // that would cross either side is dropped.
        if (x - ext.cx / 2 > rc.left && x + ext.cx / 2 < rc.right)
            dc.TextOut(x - ext.cx / 2, bPrinting ? rc.bottom + 2 : rc.bottom - ext.cy - 3, label);
    }
}

void DrawAxisTicks(CDrawContext& dc, const CRect& rc, const std::vector<CAxisTick>& ticks,
                   int nLength, const CFontSpec& font, const CDiagramSettings& settings) {
    // Uses the same placement as the angle labels, but the ticks arrive with their device x
    // already computed.
    const bool bPrinting = dc.IsPrinting();
    dc.SetFont(font);
    dc.SetPen({EPenStyle::Solid, 1, settings.crGrid});
    for (const CAxisTick& t : ticks) {
        dc.MoveTo(t.x, rc.bottom);
        dc.LineTo(t.x, rc.bottom - nLength);
        const std::string label = t.strLabel.substr(0, 4);
        const CSize ext = dc.GetTextExtent(label);
        if (bPrinting) {
            dc.SetBkColor(RGB(255, 255, 255));
        } else {
            dc.SetTextColor(settings.crGrid);
            dc.SetBkColor(settings.crBackground);
        }
        if (t.x - ext.cx / 2 > rc.left && t.x + ext.cx / 2 < rc.right)
            dc.TextOut(t.x - ext.cx / 2, bPrinting ? rc.bottom + 2 : rc.bottom - ext.cy - 3, label);
    }
}
