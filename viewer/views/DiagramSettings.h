#pragma once

#include "Cylinder.h" // COLORREF
#include "SettingsKeys.h"

class CSettings;

// The process-wide settings the diagrams read while drawing. Default-constructed it holds the
// values of an empty settings file.
struct CDiagramSettings {
    COLORREF crBackground = COLORREF(SettingsKeys::kPaBackground.nDefault);
    COLORREF crGrid = COLORREF(SettingsKeys::kPaGrid.nDefault);
    int nDrawDpDf = SettingsKeys::kDrawDpDf.nDefault; // 0 plain, 1 difference curves, 2 log
    bool bCompressCurve = SettingsKeys::kCompressCurve.nDefault != 0;
    bool bMaxPressCurve = SettingsKeys::kMaxPressCurve.nDefault != 0;
    bool bMarine = SettingsKeys::kInstallation.nDefault != 0;
    bool bUseReference = false; // the use-reference flag, off at every start
    int nDF = SettingsKeys::kFilterDF.nDefault;
    int nMean = SettingsKeys::kFilterMean.nDefault;
};

// The diagram settings from the settings held in memory. "Filter"/"DF" and "Mean" are read from
// the store when the difference curves are drawn, so edits to the file apply at the next draw.
// The viewer's windows and vavtool both draw through this.
CDiagramSettings MakeDiagramSettings(const CSettings& settings);
