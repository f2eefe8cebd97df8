#pragma once

#include <optional>

class CCylinder;

// The extrapolated compression curve of a cylinder: a least-squares line p = m·u + c0 in
// u = x − x²/3600 over the 200 / strokes samples before the ignition angle x0 (tenths of a
// degree from 1800), moved so that it passes through the stored ignition pressure. The P-A
// window and the report draw it from x0 onwards, each with its own conditions.
struct CCompressionLine {
    int x0 = 0; // m_nAign + 1800
    double m = 0;
    double c0 = 0;
    double r = 0; // offset through the ignition point

    double At(int x) const { return m * (x - double(x) * x / 3600) + r; }
};

// nullopt when the fit has no solution (a zero denominator). Samples are read as the P-A
// window reads them (signed 16-bit); strokes other than 4 count as 2.
std::optional<CCompressionLine> FitCompressionLine(const CCylinder& cyl, int nStrokes);
