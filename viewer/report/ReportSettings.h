#pragma once

#include "DeviationLimits.h"
#include "Settings.h"

#include <array>

// The settings the report reads while drawing.
struct CReportSettings {
    static constexpr int kBarplots = CSettings::kBarplots;

    bool bMarine = true;       // "Preferences"/"Installation": "Ship Name" or "Plant Name"
    bool bOnScreenRep = false; // "Preferences"/"On Screen Rep"
    CDeviationLimits limits;   // the "Deviation" table and class colours
    std::array<COLORREF, kBarplots> aBarColor = Filled(CSettings::kDefaultBarplotColor);
    std::array<COLORREF, kBarplots> aRefBarColor = Filled(CSettings::kDefaultRefBarplotColor);

private:
    static std::array<COLORREF, kBarplots> Filled(COLORREF cr) {
        std::array<COLORREF, kBarplots> a;
        a.fill(cr);
        return a;
    }
};

// What the viewer's settings in memory give the report.
CReportSettings ReportSettingsFrom(const CSettings& settings);
