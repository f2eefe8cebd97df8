#pragma once

#include "DeviationLimits.h"
#include "Settings.h"

#include <array>

// What the bar plots and tables of results read from the settings held in memory.
struct CResultsSettings {
    static constexpr int kBarplots = CSettings::kBarplots;

    CResultsSettings() {
        aBarColor.fill(SettingsKeys::kBarplotColorDefault);
        aRefBarColor.fill(SettingsKeys::kRefBarplotColorDefault);
    }

    CDeviationLimits limits;                        // table and class colours
    std::array<COLORREF, kBarplots> aBarColor{};    // "Barplot Color"/k
    std::array<COLORREF, kBarplots> aRefBarColor{}; // "Ref Barplot Color"/k
    bool bUseReference = false;                     // the use-reference flag
};

CResultsSettings ResultsSettingsOf(const CSettings& settings);
