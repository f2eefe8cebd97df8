#pragma once

// Small synthetic cylinder-pressure and fuel traces for the analysis tests: a polytropic
// compression and expansion over the slider-crank volume, with combustion as a Wiebe-shaped
// rise of the pressure ratio. Independent of the analysis code it checks.

#include "Cylinder.h"

#include <cmath>
#include <vector>

struct CTraceSpec {
    int nStrokes = 2;
    double dStroke = 2000, dRod = 2400; // mm
    double dScav = 3.0;                 // bar while the ports are open
    double dEps = 16;                   // compression ratio
    double dKappa = 1.35;
    double dClose = -110, dOpen = 110; // degrees from TDC
    double dCombStart = 2.0;           // degrees; no combustion when dRatio is 0
    double dCombDuration = 45;
    double dRatio = 0.6; // extra pressure ratio once all is burnt
    int nOffset = 0;     // samples: every feature appears this much later
};

inline double TestPi() {
    return std::acos(-1.0);
}

// Angle in degrees of a sample index.
inline double SampleAngle(int i, int nStrokes) {
    return (i * nStrokes / 2.0 - 1800.0) / 10.0;
}

// Piston travel from TDC (mm) at a crank angle in degrees.
inline double Travel(double dDeg, const CTraceSpec& s) {
    const double r = s.dStroke / 2, l = s.dRod, th = dDeg * TestPi() / 180;
    return r * (1 - std::cos(th)) + l - std::sqrt(l * l - r * r * std::sin(th) * std::sin(th));
}

// Cylinder volume per piston area (mm): clearance plus travel.
inline double Volume(double dDeg, const CTraceSpec& s) {
    return s.dStroke / (s.dEps - 1) + Travel(dDeg, s);
}

// Pressure in bar at a crank angle (degrees, folded into -180..540).
inline double PressureAt(double dDeg, const CTraceSpec& s) {
    if (dDeg < s.dClose || dDeg > s.dOpen)
        return s.dScav;
    double p = s.dScav * std::pow(Volume(s.dClose, s) / Volume(dDeg, s), s.dKappa);
    if (s.dRatio > 0 && dDeg > s.dCombStart) {
        const double x = (dDeg - s.dCombStart) / s.dCombDuration;
        p *= 1 + s.dRatio * (1 - std::exp(-6.9 * x * x));
    }
    return p;
}

// Fills the pressure trace (0.1 bar) of a cylinder and sets its presence flag.
inline void BuildPressure(CCylinder& c, const CTraceSpec& s) {
    for (int i = 0; i < CCylinder::kSamples; ++i) {
        int j = (i - s.nOffset) % 3600;
        if (j < 0)
            j += 3600;
        if (i == 3600 && s.nOffset == 0)
            j = 3600;
        c.SetPressure(i, int(std::lround(PressureAt(SampleAngle(j, s.nStrokes), s) * 10)));
    }
    c.m_bHasPressure = 1;
}

// Mean indicated pressure (bar) of a stored trace by the trapezoid rule over the volume.
inline double TrapezoidPmi(const CCylinder& c, const CTraceSpec& s) {
    double w = 0;
    for (int k = 0; k < 3600; ++k) {
        const double v0 = Travel(SampleAngle(k, s.nStrokes), s);
        const double v1 = Travel(SampleAngle(k + 1, s.nStrokes), s);
        w += 0.5 * (c.GetPressure(k) + c.GetPressure(k + 1)) * 0.1 * (v1 - v0);
    }
    return w / s.dStroke;
}
