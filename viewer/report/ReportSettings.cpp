#include "ReportSettings.h"

#include "Settings.h"

CReportSettings ReportSettingsFrom(const CSettings& settings) {
    CReportSettings s;
    s.bMarine = settings.MarineInstallation();
    s.bOnScreenRep = settings.m_nOnScreenRep != 0;
    s.limits = settings.m_DeviationLimits;
    s.aBarColor = settings.m_aBarplotColor;
    s.aRefBarColor = settings.m_aRefBarplotColor;
    return s;
}
