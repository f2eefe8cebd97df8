#include "ReportSettings.h"

#include "Settings.h"

#include <string>

CReportSettings::CReportSettings() : CReportSettings(CSettings(std::string())) {}

CReportSettings::CReportSettings(const CSettings& settings)
    : bMarine(settings.MarineInstallation()), bOnScreenRep(settings.m_nOnScreenRep != 0),
      limits(settings.m_DeviationLimits), aBarColor(settings.m_aBarplotColor),
      aRefBarColor(settings.m_aRefBarplotColor) {
    static_assert(std::tuple_size_v<decltype(settings.m_aBarplotColor)> == kBarplots);
}
