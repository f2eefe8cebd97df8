#pragma once

#include "ResultsSettings.h"

class CSettings;

// The settings the report reads while drawing, taken from the viewer's settings in memory.
struct CReportSettings {
    // Those of an empty settings file.
    CReportSettings();
    explicit CReportSettings(const CSettings& settings);

    bool bMarine;             // "Preferences"/"Installation": "Ship Name" or "Plant Name"
    bool bOnScreenRep;        // "Preferences"/"On Screen Rep"
    CResultsSettings results; // deviation limits and bar colours of the bar plots
};
