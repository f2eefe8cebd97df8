/*
 * Draws one bar chart of up to kMaxCount cylinders in up to kMaxSeries series onto a CDrawContext.
 * Draw paints the background and heading, then takes a scale either from ComputeScale or from the
 * preset axis through CheckDivisions. After that, DrawPlot places the cylinder labels,
 * DrawValueAxis draws the grid, axis labels and optional limit zones, and DrawBars fills the bars
 * and prints their values. MakeRelative turns values into percent deviations from their series
 * mean before drawing. NaN or infinite values read as 0 through GetValue. The scale, value format
 * and, on monochrome contexts, the bar colours are left in members.
 */
#include "Bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// More grid lines than this cannot be told apart on any page; a preset axis asking for more
// gets its frame only.
constexpr uint32_t kMaxDrawnDivisions = 1000;

// The integer part toward zero, kept inside the int range for absurd inputs.
int Trunc(double x) {
    // The clamp keeps the double inside int range before conversion, since converting an
    // out-of-range double to int is undefined. For example, 3.7 gives 3 and -3.7 gives -3.
    if (std::isnan(x))
        return 0;
    return int(std::clamp(std::trunc(x), -2.0e9, 2.0e9));
}

// Adds 0.5 and truncates toward zero: 2.5 gives 3 and 2.4 gives 2, while -1.2 gives Trunc(-0.7),
// which is 0.
int Rnd(double x) {
    return Trunc(x + 0.5);
}

CFontSpec Verdana(int nHeight) {
    return {"Verdana", nHeight, 0, false};
}

// strFormat is a printf pattern for one double. Output longer than 95 characters is cut by
// snprintf.
std::string Format(const std::string& strFormat, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, strFormat.c_str(), v);
    return buf;
}

// Counts integer digits: 123 gives log10(123.5)+1 ≈ 3.09, so 3; 0 gives log10(0.5)+1 ≈ 0.7, so 0.
int DigitsOf(float v) {
    return Trunc(std::log10(std::fabs(double(v)) + 0.5) + 1.0);
}

constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

CBar::CBar() {
    for (int i = 0; i < kMaxCount; ++i)
        m_strLabel[size_t(i)] = std::to_string(i + 1);
}

int CBar::Count() const {
    return std::clamp(m_nCount, 0, kMaxCount);
}

// Out-of-range indices read as 0, so callers can loop without their own bounds checks.
float CBar::GetValue(int c, int s) const {
    if (c < 0 || c >= kMaxCount || s < 0 || s >= kMaxSeries)
        return 0;
    const float v = m_fValue[c][s];
    return std::isfinite(v) ? v : 0.0f;
}

// Example: values 3 to 47 give a range of 44, e 1 and step 10. Then q 4.4 halves the step to 5, lo
// is (Trunc(0.1)-1)*5 = -5, hi is (Trunc(9.9)+1)*5 = 50, and there are 11 divisions. Returns false
// without touching the axis when every value is equal.
bool CBar::ComputeScale() {
    const int n = Count();
    const int nSeries = std::clamp(m_nSeries, 1, kMaxSeries);
    // Starting from GetValue(0, 0) means that zero cylinders give min == max, and so false.
    float fMin = GetValue(0, 0), fMax = fMin;
    for (int s = 0; s < nSeries; ++s)
        for (int c = 0; c < n; ++c) {
            fMin = std::min(fMin, GetValue(c, s));
            fMax = std::max(fMax, GetValue(c, s));
        }
    if (fMax == fMin)
        return false;
    const double range = double(fMax) - double(fMin);
    int e = Trunc(std::log10(std::fabs(range)));
    // Trunc rounds a negative log toward zero, and the decrement turns it into the floor. For
    // example, a range of 0.05 gives -1.3, then -1, then e -2 and step 0.01; q 5 then halves it to
    // 0.005.
    if (e < 0)
        e -= 1;
    double step = std::pow(10.0, e);
    const double q = range / step;
    if (q > 5)
        ;
    else if (q > 2)
        step *= 0.5;
    else if (q > 1)
        step *= 0.2;
    else
        step *= 0.1;
    // One whole step of margin beyond the values on each side.
    const double lo = double(Trunc(fMin / step - 0.5) - 1) * step;
    const double hi = double(Trunc(fMax / step + 0.5) + 1) * step;
    m_fMin = float(lo);
    m_fMax = float(hi);
    m_nDivisions = uint32_t(std::max(0, Rnd((hi - lo) / step)));
    return true;
}

// A preset axis keeps m_nDivisions when the span divided by it is whole within 0.0001. Otherwise
// it gets one division per whole unit of span. For example, 0 to 100 in 8 parts (12.5 each)
// becomes 100 divisions, and 0 to 0.5 truncates to 0 and so falls to 5. Returns false only when
// that recount meets max below min.
bool CBar::CheckDivisions() {
    bool bWhole = false;
    if (m_nDivisions != 0) {
        const double d = (double(m_fMax) - double(m_fMin)) / double(m_nDivisions);
        bWhole = std::fabs(Rnd(d) - d) <= 0.0001;
    }
    if (!bWhole) {
        if (m_fMax < m_fMin)
            return false;
        m_nDivisions = uint32_t(std::max(0, Trunc(double(m_fMax) - double(m_fMin))));
    }
    if (m_nDivisions == 0)
        m_nDivisions = 5;
    return true;
}

// Each nonzero value becomes its percent deviation from the mean of the nonzero values in its
// series. Zeros stay 0 and are left out of the mean. For example, 90, 110 and 0 give -10, +10 and
// 0. A series of only zeros, or one that sums to zero, is left untouched.
bool CBar::MakeRelative() {
    const int n = Count();
    auto convert = [&](int s) {
        double sum = 0;
        int nNonZero = 0;
        for (int c = 0; c < n; ++c)
            if (const float v = GetValue(c, s); v != 0) {
                sum += v;
                ++nNonZero;
            }
        if (nNonZero == 0 || sum == 0)
            return false;
        const double mean = sum / nNonZero;
        for (int c = 0; c < n; ++c) {
            const float v = GetValue(c, s);
            const float r = v == 0 ? 0.0f : float((v / mean - 1.0) * 100.0);
            m_fValue[c][s] = std::isfinite(r) ? r : 0.0f;
        }
        return true;
    };
    // The reference is converted only when the measurement could be.
    if (!convert(0))
        return false;
    // Only a count of exactly 2 converts the second series, and a failure there does not change
    // the result.
    if (m_nSeries == 2)
        convert(1);
    return true;
}

// Chooses decimals by the log of the axis span: 50 (l 1.7) gives 0, 15 (e 1) gives 1, 5 gives 1,
// 0.5 (l -0.3) gives 2, and 0.05 (e -1) gives 3. A span of 0 counts as l 0 and gives 1.
int CBar::ValueDecimals() const {
    const double range = std::fabs(double(m_fMax) - double(m_fMin));
    const double l = range > 0 ? std::log10(range) : 0.0;
    const int e = Trunc(l);
    if (l > 1.3)
        return 0;
    if (e == 1)
        return 1;
    if (e == 0)
        return l < 0 ? 2 : 1;
    return std::abs(e - 2);
}

int CBar::AxisDecimals() const {
    const double range = std::fabs(double(m_fMax) - double(m_fMin));
    const int e = range > 0 ? Trunc(std::log10(range)) : 0;
    if (e > 1)
        return 0;
    if (e == 0)
        return 1;
    return std::abs(e - 2);
}

// Builds "%+W.Df". For example, max 47, min -5 and 1 decimal give 2 digits, plus the point, plus
// 1, so "%+4.1f". A width outside 0..9 falls back to 6, and a decimal count outside that range
// falls back to 0.
std::string CBar::SignedFormat(int nDecimals) const {
    int w = std::max(DigitsOf(m_fMax), DigitsOf(m_fMin));
    if (nDecimals != 0)
        ++w; // the decimal point
    const int nWidth = w + nDecimals;
    std::string s = "%+";
    s += (nWidth >= 0 && nWidth <= 9) ? char('0' + nWidth) : '6';
    s += '.';
    s += (nDecimals >= 0 && nDecimals <= 9) ? char('0' + nDecimals) : '0';
    s += 'f';
    return s;
}

// With bank labels, 8 cylinders split into halves of 4, so i 5 becomes 'A'+1 and 5%4+1, giving
// "B2".
void CBar::MakeLabels() {
    const int n = Count();
    const int nHalf = n / 2;
    for (int i = 0; i < n; ++i) {
        // A V engine names its cylinders by bank; one cylinder has no second bank to name.
        if (m_bBankLabels && nHalf > 0)
            m_strLabel[size_t(i)] =
                std::string(1, char('A' + i / nHalf)) + std::to_string(i % nHalf + 1);
        else
            m_strLabel[size_t(i)] = std::to_string(i + 1);
    }
}

// Returns false after drawing the no-data text, or when the heading cannot fit. Otherwise returns
// true, even when no scale came out and only the heading was drawn.
bool CBar::Draw(CDrawContext& dc, bool bAutoScale) {
    dc.FillRect(m_rcArea, m_crBackground);
    // On a monochrome printer the bars are light and mid grey from now on.
    if (dc.BitsPerPixel() <= 2 && dc.NumColors() <= 2)
        m_crBar = {0xE0E0E0, 0xC0C0C0};
    dc.SetBkColor(m_crBackground);
    dc.SetBkMode(EBkMode::Transparent);

    const CFontSpec oldFont = dc.GetFont();
    const int nWidth = m_rcArea.Width();
    // The heading starts at one sixteenth of the area's height.
    int h = m_rcArea.Height() / 16;
    dc.SetFont(Verdana(h));

    if (!m_bHasData) {
        const std::string strText = "There is no data available for ";
        const CSize ext = dc.GetTextExtent(strText);
        int x = m_rcArea.left + (nWidth - ext.cx) / 2;
        if (x < 0)
            x = 10;
        dc.TextOut(x, m_rcArea.top, strText);
        dc.TextOut(x, m_rcArea.top + ext.cy, m_strTitle);
        dc.SetFont(oldFont);
        return false;
    }

    const std::string strHeading = m_strTitle + m_strUnit;
    MakeLabels();
    // The first retry repeats the starting height. A height that reaches 0 ends the loop so a
    // degenerate rectangle cannot spin it.
    CSize ext = dc.GetTextExtent(strHeading);
    // Shrinks the heading font until its width is under two thirds of the area's width.
    while (ext.cx >= 2 * nWidth / 3 && h > 0) {
        dc.SetFont(Verdana(h));
        h -= 2;
        ext = dc.GetTextExtent(strHeading);
    }
    const int x = m_rcArea.left + (nWidth - ext.cx) / 2;
    // A heading still wider than the area ends the draw with no plot.
    if (x < 0) {
        dc.SetFont(oldFont);
        return false;
    }
    dc.TextOut(x, m_rcArea.top, strHeading);

    // Plot text uses two thirds of the final heading height.
    dc.SetFont(Verdana(2 * h / 3));
    bool bScaled = false;
    // A preset axis is used only when its ends differ; equal ends leave the chart with its heading
    // only.
    if (bAutoScale)
        bScaled = ComputeScale();
    else if (m_fMin != m_fMax)
        bScaled = CheckDivisions();
    if (bScaled)
        DrawPlot(dc, ext.cy);
    dc.SetFont(oldFont);
    return true;
}

void CBar::DrawPlot(CDrawContext& dc, int nHeadingHeight) {
    // Bar values use the signed format with '+' replaced by a space, so positive values get a
    // leading blank where the sign would stand, and negatives keep their minus. The result is cut
    // to kMaxValueFormat characters.
    const std::string strSigned = SignedFormat(ValueDecimals());
    m_szValueFormat = strSigned;
    std::replace(m_szValueFormat.begin(), m_szValueFormat.end(), '+', ' ');
    m_szValueFormat.resize(std::min(m_szValueFormat.size(), kMaxValueFormat));

    // The left margin fits the wider formatted axis end, plus 8 px.
    const int nMargin = std::max(dc.GetTextExtent(Format(strSigned, m_fMax)).cx,
                                 dc.GetTextExtent(Format(strSigned, m_fMin)).cx) +
                        8;
    const int n = Count();
    // Label height is measured on the first label, or on "1" when there are no cylinders.
    const int nLabelHeight = dc.GetTextExtent(n > 0 ? m_strLabel[0] : std::string("1")).cy;
    const CRect rcPlot{m_rcArea.left + nMargin, m_rcArea.top + nHeadingHeight + 2,
                       m_rcArea.right - 5, m_rcArea.bottom - nLabelHeight - 1};
    if (n > 0) {
        const float cw = float(rcPlot.Width()) / float(n);
        for (int i = 0; i < n; ++i) {
            const std::string& strLabel = m_strLabel[size_t(i)];
            const int nLabelWidth = dc.GetTextExtent(strLabel).cx;
            // Each label is centred under its column. Labels that would start left of x 0 are
            // skipped.
            const int x = Trunc((i + 0.5) * cw + rcPlot.left - nLabelWidth / 2);
            if (x < 0)
                continue;
            dc.TextOut(x, m_rcArea.bottom - nLabelHeight - 1, strLabel);
        }
    }
    DrawValueAxis(dc, rcPlot);
    DrawBars(dc, rcPlot);
}

void CBar::DrawValueAxis(CDrawContext& dc, const CRect& rcPlot) {
    dc.SetPen({EPenStyle::Dot, 1, m_crGrid});
    const int n = Count();
    // The frame is always drawn. The grid and axis labels appear only for 1 to kMaxDrawnDivisions
    // divisions.
    if (m_nDivisions != 0 && m_nDivisions <= kMaxDrawnDivisions) {
        const float p = float(rcPlot.Height()) / float(m_nDivisions);
        const double u = (double(m_fMax) - double(m_fMin)) / double(m_nDivisions);
        const std::string strFormat = SignedFormat(AxisDecimals());
        // The top end of the axis is not labelled.
        for (uint32_t i = 0; i < m_nDivisions; ++i) {
            const std::string s = Format(strFormat, m_fMin + double(i) * u);
            const CSize ext = dc.GetTextExtent(s);
            // The label is right-aligned 2 px left of the plot, with its bottom on the division's
            // line.
            dc.TextOut(rcPlot.left - ext.cx - 2, rcPlot.bottom - Rnd(double(i) * p) - ext.cy, s);
        }
        // The zone or background fill comes after the labels and before the grid lines, so the
        // lines stay on top.
        if (m_bShowLimits && m_nLimitEntry >= 0 && m_nLimitEntry < CDeviationLimits::kEntries)
            DrawLimitZones(dc, rcPlot);
        else
            dc.FillRect(rcPlot, m_crBackground);
        for (uint32_t i = 1; i < m_nDivisions; ++i) {
            const int y = rcPlot.bottom - Rnd(double(i) * p);
            dc.MoveTo(rcPlot.left, y);
            dc.LineTo(rcPlot.right, y);
        }
        // Ticks between columns reach 2 px above and below the bottom edge.
        if (n > 0) {
            const float cw = float(rcPlot.Width()) / float(n);
            for (int i = 1; i < n; ++i) {
                const int x = rcPlot.left + Rnd(double(i) * cw);
                dc.MoveTo(x, rcPlot.bottom + 2);
                dc.LineTo(x, rcPlot.bottom - 2);
            }
        }
    }
    dc.FrameRect(rcPlot, kBlack);
    dc.SetPen({});
}

// y0 is the pixel of value 0, and a value v lands at y0 - s*v, clamped to the plot. For example, a
// plot 200 px high from -10 to 10 gives s 10 and y0 = bottom - 100, so a limit of 5 sits at bottom
// - 150. Solid zones lie beyond the outer limits, background between the inner ones, and gradients
// between each inner and outer limit.
void CBar::DrawLimitZones(CDrawContext& dc, const CRect& rcPlot) {
    const double s = double(rcPlot.Height()) / (double(m_fMax) - double(m_fMin));
    const int y0 = rcPlot.bottom + Trunc(s * m_fMin - 0.5);
    auto line = [&](float fLimit) {
        return std::clamp(y0 - Trunc(s * fLimit), rcPlot.top, rcPlot.bottom);
    };
    const SDeviationLimit& l = m_Limits[m_nLimitEntry];
    const int yLowest = line(l.fLowest), yLow = line(l.fLow);
    const int yHigh = line(l.fHigh), yHighest = line(l.fHighest);
    auto fill = [&](int top, int bottom, COLORREF cr) {
        const CRect rc{rcPlot.left, top, rcPlot.right, bottom};
        if (!rc.IsEmpty())
            dc.FillRect(rc, cr);
    };
    fill(yHigh, yLow, m_crBackground);
    fill(rcPlot.top, yHighest, m_Limits.m_crHighest);
    fill(yLowest, rcPlot.bottom, m_Limits.m_crLowest);
    // yLowest + 1 makes the gradient include the lowest limit's own row.
    FillGradient(dc, {rcPlot.left, yLow, rcPlot.right, yLowest + 1}, m_crBackground,
                 m_Limits.m_crLowest);
    FillGradient(dc, {rcPlot.left, yHighest, rcPlot.right, yHigh}, m_Limits.m_crHighest,
                 m_crBackground);
}

void CBar::DrawBars(CDrawContext& dc, const CRect& rcPlot) {
    const int n = Count();
    const int nSeries = std::clamp(m_nSeries, 1, kMaxSeries);
    if (n == 0)
        return;
    // sy is pixels per unit. For example, 200 px over -10 to 10 gives 10, so z, the zero line,
    // sits at bottom - 100.
    const float sy = float(rcPlot.Height()) / (m_fMax - m_fMin);
    const float cw = float(rcPlot.Width()) / float(n);
    const float bw = cw / float(nSeries);
    const bool bZeroInside = m_fMin < 0 && 0 < m_fMax;
    const int z = rcPlot.bottom + Rnd(double(sy) * m_fMin);
    for (int s = 0; s < nSeries; ++s) {
        const COLORREF cr = m_crBar[size_t(s)];
        for (int c = 0; c < n; ++c) {
            const float v = GetValue(c, s);
            // Series s starts s bar-widths into the column, with 3 px extra for the first series.
            // Each bar is 4 px narrower than its share.
            const int x1 = Rnd(double(c) * cw + double(s) * bw + rcPlot.left + (s == 0 ? 3 : 0));
            const int x2 = Rnd(x1 + double(bw) - 4);
            const int yv = rcPlot.bottom - Rnd((double(v) - m_fMin) * sy);
            int top, bottom;
            // Bars grow from the zero line inside the axis, else from the end nearest to zero.
            if (v >= 0) {
                top = yv;
                // A positive value grows from the bottom when the axis starts at zero or above,
                // and from the top when the whole axis is at or below zero.
                bottom = m_fMin >= 0 ? rcPlot.bottom : (bZeroInside ? z : rcPlot.top);
            } else {
                top = bZeroInside ? z : rcPlot.top;
                bottom = yv;
            }
            // A value beyond a preset axis stops at the plot's edge.
            top = std::clamp(top, rcPlot.top, rcPlot.bottom);
            bottom = std::clamp(bottom, rcPlot.top, rcPlot.bottom);
            const CRect rcBar{x1, top, x2, bottom};
            // A value lying on its base gives an empty bar, which gets neither fill nor label.
            if (rcBar.IsEmpty())
                continue;
            dc.FillRect(rcBar, cr);
            dc.FrameRect(rcBar, DarkerColor(cr));
            const std::string s2 = Format(m_szValueFormat, v);
            const CSize ext = dc.GetTextExtent(s2);
            // The value is printed only when it fits the column's width and the bar's height.
            // Positive values sit at the bar's top, others at its bottom.
            if (ext.cx < Trunc(cw) - 1 && ext.cy < rcBar.Height()) {
                dc.SetBkColor(cr);
                dc.TextOut((x1 + x2 - ext.cx) / 2, v > 0 ? rcBar.top : rcBar.bottom - ext.cy, s2);
            }
        }
    }
}

// Steps each channel linearly from the top colour to the bottom colour, one row at a time. For
// example, 4 rows from 200 to 100 give 200, 175, 150 and 125. A falling channel is held at its end
// value so float drift cannot pass it.
void FillGradient(CDrawContext& dc, const CRect& rc, COLORREF crTop, COLORREF crBottom) {
    const int n = rc.Height();
    if (n <= 0)
        return;
    const float a[3] = {float(GetRValue(crTop)), float(GetGValue(crTop)), float(GetBValue(crTop))};
    const float b[3] = {float(GetRValue(crBottom)), float(GetGValue(crBottom)),
                        float(GetBValue(crBottom))};
    float ch[3], d[3];
    for (int k = 0; k < 3; ++k) {
        ch[k] = a[k];
        d[k] = (b[k] - a[k]) / float(n);
    }
    for (int y = rc.top; y < rc.bottom; ++y) {
        int v[3];
        for (int k = 0; k < 3; ++k) {
            if (b[k] < a[k] && ch[k] < b[k])
                ch[k] = b[k];
            v[k] = std::clamp(int(ch[k]), 0, 255);
        }
        dc.FillRect({rc.left, y, rc.right, y + 1}, RGB(v[0], v[1], v[2]));
        for (int k = 0; k < 3; ++k)
            ch[k] += d[k];
    }
}

// Takes 48 from each channel, stopping at 0: 0xE0 (224) becomes 176, and 30 becomes 0.
COLORREF DarkerColor(COLORREF cr) {
    auto darker = [](int c) { return c <= 48 ? 0 : c - 48; };
    return RGB(darker(GetRValue(cr)), darker(GetGValue(cr)), darker(GetBValue(cr)));
}
