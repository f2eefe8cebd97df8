/*
 * Copies the limits, bar colours and reference flag the results need from CSettings.
 */
#include "ResultsSettings.h"

CResultsSettings ResultsSettingsOf(const CSettings& settings) {
    CResultsSettings s;
    s.limits = settings.m_DeviationLimits;
    s.aBarColor = settings.m_aBarplotColor;
    s.aRefBarColor = settings.m_aRefBarplotColor;
    s.bUseReference = settings.UseReference();
    return s;
}
