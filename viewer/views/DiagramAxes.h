#pragma once

#include "DiagramSettings.h"
#include "DrawContext.h"

#include <string>
#include <vector>

// The horizontal grid lines of a pressure axis: the step and the value of the first line.
struct CGridSteps {
    double dStep = 0;
    double dOffset = 0; // first line at pMin + offset
    // Values of the lines, pMin + i * step + offset while below pMax.
    std::vector<double> Values(double dMin, double dMax) const;
    // Step and offset for the bounds; a step of 0 when the range is empty.
    static CGridSteps For(double dMin, double dMax);
};

// Parameters of one view's pressure axis.
struct CPressureAxisStyle {
    const char* pszFace = "MS Sans Serif";
    int nScreenHeight = 10;
    int nPrintDivisor = 50;   // printing font height: (bottom - top) / divisor ...
    int nPrintHeight = 0;     // ... or this fixed height when not 0
    bool bLabelRight = false; // label column: left, or right minus the label width
    bool bFuelLabels = false; // "%5d" of ten times the value instead of "%5.0f"
    const char* pszFormat = "%5.0f";
    double dLogK = 0; // logarithmic scale with this K when not 0
};

// Draws the dotted pressure grid with its labels into rc (device units).
void DrawPressureAxis(CDrawContext& dc, const CRect& rc, double dMin, double dMax,
                      const CPressureAxisStyle& style, const CDiagramSettings& settings);

// The crank-angle marks: the step for a range and the first mark.
struct CAngleMarks {
    int nStep = 0;
    double dOffset = 0; // first mark at a0 + offset
    static CAngleMarks For(int a0, int a1);
    static std::string Label(double dValue);
};

// Draws the angle axis (TDC line, ticks every step and their labels) into rc.
void DrawAngleAxis(CDrawContext& dc, const CRect& rc, int a0, int a1, const CFontSpec& font,
                   const CDiagramSettings& settings);

// Positions on the axes are rounded by adding one half and truncating, also below zero.
inline int RoundAddHalf(double d) {
    return int(d + 0.5);
}
// Where the first mark of an axis starting at a0 lies after a0: the fraction of a step that
// a0 is past a multiple of it, with the sign of a0.
double FirstMarkOffset(double a0, double dStep);

// One mark of a horizontal axis: its device x and its label.
struct CAxisTick {
    int x = 0;
    std::string strLabel;
    friend bool operator==(const CAxisTick&, const CAxisTick&) = default;
};
// The marks of the P-V and light-spring axes: a solid tick from the bottom edge up by
// nLength, and the first four characters of the label centred under it on paper or above
// the edge on screen, where they fit between the left and right edges.
void DrawAxisTicks(CDrawContext& dc, const CRect& rc, const std::vector<CAxisTick>& ticks,
                   int nLength, const CFontSpec& font, const CDiagramSettings& settings);
