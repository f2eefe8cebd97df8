/*
 * Fits the line by least squares over the angles x0 − n … x0 − 1, then shifts it so it meets the
 * stored ignition pressure.
 */
#include "CompressionLine.h"

#include "Cylinder.h"
#include "DiagramTraces.h"

#include <cmath>

std::optional<CCompressionLine> FitCompressionLine(const CCylinder& cyl, int nStrokes) {
    const int strokes = nStrokes == 4 ? 4 : 2;
    CCompressionLine line;
    line.x0 = cyl.m_nAign + 1800;
    const int n = 200 / strokes;
    double su = 0, sp = 0, suu = 0, sup = 0;
    for (int x = line.x0 - n; x < line.x0; ++x) {
        // A four-stroke engine reads index x/2 over n = 50 angles; a two-stroke engine reads index
        // x over n = 100.
        const double p = PressureSample(cyl, 2 * x / strokes);
        const double u = x - double(x) * x / 3600;
        su += u;
        sp += p;
        suu += u * u;
        sup += u * p;
    }
    const double den = su * su - n * suu;
    if (den == 0)
        return std::nullopt;
    line.m = (su * sp - n * sup) / den;
    line.c0 = (sp - su * line.m) / n;
    const int i = line.x0;
    // At(x0) then equals m_nPign plus the fraction that trunc drops from the fitted value.
    line.r = line.c0 + (cyl.m_nPign - std::trunc(line.c0 + line.m * (i - double(i) * i / 3600)));
    return line;
}
