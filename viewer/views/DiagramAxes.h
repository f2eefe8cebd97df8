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
