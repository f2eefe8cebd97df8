/*
 * Builds the report settings either from the settings keys' defaults or from the viewer's loaded
 * settings.
 */
#include "ReportSettings.h"

#include "Settings.h"

CReportSettings::CReportSettings()
    : bMarine(SettingsKeys::kInstallation.nDefault != 0),
      bOnScreenRep(SettingsKeys::kOnScreenRep.nDefault != 0) {}

CReportSettings::CReportSettings(const CSettings& settings)
    : bMarine(settings.MarineInstallation()), bOnScreenRep(settings.m_nOnScreenRep != 0),
      results(ResultsSettingsOf(settings)) {}
