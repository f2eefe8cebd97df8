#pragma once

#include "DeviationLimits.h"

#include <array>

class CSettings;

// The settings the report reads while drawing, taken from the viewer's settings in memory.
struct CReportSettings {
    static constexpr int kBarplots = 25;

    // Those of an empty settings file.
    CReportSettings();
    explicit CReportSettings(const CSettings& settings);

    bool bMarine = true;       // "Preferences"/"Installation": "Ship Name" or "Plant Name"
    bool bOnScreenRep = false; // "Preferences"/"On Screen Rep"
    CDeviationLimits limits;   // the "Deviation" table and class colours
    std::array<COLORREF, kBarplots> aBarColor{};    // "Barplot Color"
    std::array<COLORREF, kBarplots> aRefBarColor{}; // "Ref Barplot Color"
};
