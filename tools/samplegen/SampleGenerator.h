#pragma once

// Synthetic but physically plausible measurements: for demos, for the committed sample files
// and for tests of every subsystem that needs traces with known features.
//
// The cylinder pressure follows a single-zone model over one working cycle: the cylinder sits
// at scavenge pressure while the ports (valves) are open, is compressed polytropically from
// their closing (slider-crank volume from bore, stroke and rod length), burns its charge with
// a Wiebe law from the start of combustion, expands polytropically and blows down to scavenge
// pressure when the exhaust opens. The fuel-injection pressure rises with the pump, dips when
// the nozzle opens, climbs to its peak, holds and falls back at the end of injection.
//
// Everything is deterministic: the same seed gives the same samples and the same file bytes.

#include "Cylinder.h"

#include <cstdint>
#include <vector>

class CVavDoc;

// The working cycle of one cylinder. Angles are in degrees from the firing TDC, pressures in
// bar (absolute, the same reference as the trace), lengths in mm.
struct CCycleConditions {
    int nStrokes = 2;
    double dBore = 500;
    double dStroke = 2000;
    double dRodLength = 2400;

    double dScavPressure = 3.0;        // while ports or valves are open
    double dCompressionPressure = 120; // at TDC without combustion (sets the compression ratio)
    double dMaxPressure = 150;         // peak with combustion (sets the heat released)
    double dTargetPind = 0;            // when > 0: the mean indicated pressure, bar; it sets the
                                       // combustion duration (dCombustionDuration is ignored)
    bool bMotored = false;             // no combustion: the peak is the compression pressure
    double dCompressionStart = -110;   // exhaust valve (2-stroke) or inlet valve (4-stroke) closes
    double dExhaustOpen = 110;         // exhaust opens: blow-down to scavenge pressure
    double dBlowDownWidth = 12;        // degrees over which the blow-down decays
    double dCombustionStart = -2.0;    // start of heat release
    double dCombustionDuration = 48;   // Wiebe duration (99.9 % burnt)
    double dWiebeShape = 1.0;          // Wiebe form factor m
    double dPolyCompression = 1.36;    // polytropic exponent before combustion
    double dPolyExpansion = 1.31;      // and after it
    double dNoise = 0.04;              // standard deviation of the sensor noise, bar

    bool bFuel = true;               // generate a fuel-injection trace
    double dPumpRise = -7.0;         // begin of the pump pressure rise
    double dNozzleOpening = -4.0;    // needle lifts
    double dInjectionDuration = 18;  // from nozzle opening to the start of the closing flank
    double dResidualPressure = 12;   // fuel line pressure between injections, bar
    double dOpeningPressure = 320;   // nozzle opening pressure, bar
    double dInjectionPressure = 850; // peak injection pressure, bar

    // Rotates both traces: every feature appears this many samples later (negative: earlier),
    // as if the TDC mark of the instrument were off by that much.
    int nTdcOffset = 0;
};

// What a measurement of one cylinder would carry besides its traces, estimated from the
// generated trace in the same units as the stored fields of CCylinder.
struct CCycleFigures {
    float fPind = 0; // bar
    int nPign = 0, nAign = 0;
    int nPcmp = 0;
    int nPmax = 0, nAmax = 0;
    int nPexp = 0;
    int nPpmp = 0, nApmp = 0;
    int nPopn = 0, nAopn = 0;
    int nRpmp = 0;
    int nPinj = 0, nAinj = 0;
    int nLinj = 0;
};

// Options of a whole generated measurement.
struct CEngineOptions {
    uint64_t nSeed = 1;
    int nCylinders = 6; // 1...20; a V engine needs an even count
    int nStrokes = 2;   // 2 (low-speed crosshead engine) or 4 (medium-speed trunk engine)
    bool bVEngine = false;
    bool bFuel = true;
};

class CSampleGenerator {
public:
    // Conditions typical of a large low-speed 2-stroke engine or a medium-speed 4-stroke one.
    static CCycleConditions TypicalCycle(int nStrokes);

    // Cylinder volume at a crank angle as a fraction of the swept volume (0 at TDC for a zero
    // clearance volume; the clearance is added by the caller).
    static double PistonTravel(double dAngleDeg, const CCycleConditions& cond);

    // Noise-free pressure in bar at each of the 3601 sample indices (before any TDC offset).
    static std::vector<double> PressureCurve(const CCycleConditions& cond);
    // Noise-free fuel pressure in bar at each sample index (before any TDC offset).
    static std::vector<double> FuelCurve(const CCycleConditions& cond);

    // Fills one cylinder: traces (0.1 bar and bar samples, noise from nNoiseSeed, rotated by
    // the TDC offset), presence flags, the engine speed dRpm (rpm), the stored parameters
    // estimated from the traces and P(i) from them. Returns the figures it stored; the other
    // record fields are left alone.
    static CCycleFigures GenerateCylinder(CCylinder& cyl, const CCycleConditions& cond,
                                          uint64_t nNoiseSeed, double dRpm);

    // Mean indicated pressure (bar) of a stored pressure trace with the given geometry,
    // integrated over the cycle with the trapezoidal rule.
    static double IndicatedPressure(const CCylinder& cyl, const CCycleConditions& cond);
    // The same for a curve in bar at the 3601 sample indices.
    static double IndicatedPressure(const std::vector<double>& p, const CCycleConditions& cond);

    // Replaces the document's contents with a complete plausible measurement. Throws
    // std::invalid_argument for options outside the ranges above.
    static void GenerateDocument(CVavDoc& doc, const CEngineOptions& opts);
};
