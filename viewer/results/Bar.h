#pragma once

#include "DeviationLimits.h"
#include "DrawContext.h"

#include <array>
#include <cstdint>
#include <string>

// One bar plot: a parameter of every cylinder as a vertical bar, optionally beside a second bar
// for the reference measurement, under a heading with the parameter's title and unit. It draws
// into any rectangle of any device context (a floating window's client area, a rectangle of a
// printed page). A user fills the fields, optionally converts to percent and fixes the scale,
// then calls Draw.
class CBar {
public:
    static constexpr int kMaxCount = 20;
    static constexpr int kMaxSeries = 2;
    static constexpr size_t kMaxValueFormat = 11;

    CBar();

    // Heading and plot into m_rcArea. 0 when it drew the "no data" text or the heading did not
    // fit; otherwise 1 (also when only the heading could be drawn).
    bool Draw(CDrawContext& dc, bool bAutoScale);
    // m_fMin, m_fMax and m_nDivisions from the values with whole-step limits and one step of
    // margin on each side; false (nothing changed) when all values are equal.
    bool ComputeScale();
    // Keeps preset limits and repairs a division count that does not give whole steps.
    bool CheckDivisions();
    // Both series in place to percent deviation from their own mean of the non-zero values.
    // False (nothing converted) when the measurement has no non-zero value or they sum to 0.
    bool MakeRelative();
    // m_fValue[c][s] when the indexes are in range and the value is finite, otherwise 0.
    float GetValue(int c, int s) const;

    // Text of the "%+" value format built from the axis ends and a decimal count (the bar
    // labels use it with a blank instead of the plus sign).
    std::string SignedFormat(int nDecimals) const;
    // Decimals of the values on the bars and of the axis labels for the current axis.
    int ValueDecimals() const;
    int AxisDecimals() const;

    COLORREF m_crBackground = 0xC1C0C0;
    COLORREF m_crGrid = 0;
    std::array<COLORREF, kMaxSeries> m_crBar{0x8080FF, 0x80FF80};
    float m_fMax = 0;
    float m_fMin = 0;
    uint32_t m_nDivisions = 0;
    std::string m_szValueFormat = "%6.1f ";
    int m_nSeries = 2;
    int m_nCount = kMaxCount;
    float m_fValue[kMaxCount][kMaxSeries] = {};
    std::string m_strTitle = "Bar Plot";
    std::string m_strUnit = "[]";
    std::array<std::string, kMaxCount> m_strLabel;
    bool m_bBankLabels = false;
    CRect m_rcArea;
    bool m_bHasData = true;
    bool m_bShowLimits = false;
    int m_nLimitEntry = 0;
    // The deviation limits table and class colours the zones are drawn from.
    CDeviationLimits m_Limits;

private:
    void DrawPlot(CDrawContext& dc, int nHeadingHeight);
    void DrawValueAxis(CDrawContext& dc, const CRect& rcPlot);
    void DrawLimitZones(CDrawContext& dc, const CRect& rcPlot);
    void DrawBars(CDrawContext& dc, const CRect& rcPlot);
    int Count() const;
    void MakeLabels();
};

// The bar plot's colour ramp: one row at a time from colour a at the top towards colour b.
void FillGradient(CDrawContext& dc, const CRect& rc, COLORREF crTop, COLORREF crBottom);

// Frame colour of a bar: each channel 48 darker, a channel of 48 or less becomes 0.
COLORREF DarkerColor(COLORREF cr);
