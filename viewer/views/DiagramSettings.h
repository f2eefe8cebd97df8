#pragma once

#include "Cylinder.h" // COLORREF, RGB

// The process-wide settings the diagrams read while drawing. The views fill it from the
// settings held in memory (and "Filter"/"DF", "Mean" from the store before every draw).
struct CDiagramSettings {
    COLORREF crBackground = RGB(255, 255, 255); // "PA-Background"
    COLORREF crGrid = RGB(0, 0, 0);             // "PA-Grid"
    int nDrawDpDf = 0;                          // 0 plain, 1 difference curves, 2 logarithmic
    bool bCompressCurve = true;                 // "Compress. Curve"
    bool bMaxPressCurve = false;                // "MaxPress. Curve"
    bool bMarine = true;                        // "Installation"
    bool bUseReference = false;                 // the use-reference flag
    int nDF = 10;                               // "Filter"/"DF"
    int nMean = 7;                              // "Filter"/"Mean"
};
