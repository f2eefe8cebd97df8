/*
 * Copies the diagram-related values out of CSettings, turning the integer flags into booleans.
 */
#include "DiagramSettings.h"

#include "Settings.h"

CDiagramSettings MakeDiagramSettings(const CSettings& settings) {
    CDiagramSettings s;
    s.crBackground = settings.m_crPaBackground;
    s.crGrid = settings.m_crPaGrid;
    s.nDrawDpDf = settings.m_nDrawDpDf;
    s.bCompressCurve = settings.m_nCompressCurve != 0;
    s.bMaxPressCurve = settings.m_nMaxPressCurve != 0;
    s.bMarine = settings.MarineInstallation();
    s.bUseReference = settings.UseReference();
    // Other modes keep the default filter values, so the store is not read for them.
    if (s.nDrawDpDf == 1) {
        s.nDF = settings.ReadFilterDF();
        s.nMean = settings.ReadFilterMean();
    }
    return s;
}
