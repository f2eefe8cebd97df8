/*
 * Thin document commands over cylinder records. Each looks the record up through the document and
 * runs the cylinder's own smoothing, spike removal or full computation. Smoothing and despiking
 * mark the document modified only when the record changed; the compute commands mark it every
 * time. Messages go through the document environment's user interface and are skipped when none is
 * attached.
 */
#include "DiagramCommands.h"

#include "DocEnvironment.h"
#include "UserInterface.h"
#include "VavDoc.h"

namespace {

// Shows an information box with a single OK button; without a user interface the text is dropped.
void Tell(CVavDoc& doc, const char* pszText) {
    if (CUserInterface* pUI = doc.Env().UI())
        pUI->MessageBox(pszText, MbButtons::Ok, MbIcon::Information);
}

} // namespace

CCylinder::ESmoothResult SmoothDiagram(CVavDoc& doc, int nCylinder, int nFilterType,
                                       const CCylinder::CFilterSettings& settings) {
    using R = CCylinder::ESmoothResult;
    CCylinder* pCyl = doc.GetCylinder(nCylinder);
    if (!pCyl)
        return R::kNothing;
    // Modification is judged by whether the pass counter moved, not by the result code, so the
    // flag follows what Smooth actually did to the record.
    const uint8_t nBefore = pCyl->m_nSmoothCount;
    const R result = pCyl->Smooth(nFilterType, settings);
    if (pCyl->m_nSmoothCount != nBefore)
        doc.SetModifiedFlag();
    if (result == R::kInvalidParameters)
        Tell(doc, kInvalidFilterParameters);
    else if (result == R::kLimitReached)
        Tell(doc, kDiagramSmoothed);
    return result;
}

int DespikeDiagram(CVavDoc& doc, int nCylinder) {
    CCylinder* pCyl = doc.GetCylinder(nCylinder);
    if (!pCyl)
        return 0;
    // A count of zero leaves the document unmodified.
    const int n = pCyl->RemoveSpikes();
    if (n > 0)
        doc.SetModifiedFlag();
    return n;
}

void ComputeCylinder(CVavDoc& doc, int nCylinder) {
    CCylinder* pCyl = doc.GetCylinder(nCylinder);
    if (!pCyl)
        return;
    pCyl->ComputeAll(doc.m_nStrokes, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore,
                     doc.m_nIgnitionR2);
    doc.SetModifiedFlag();
}

void ComputeAllCylinders(CVavDoc& doc) {
    // Bounded both by the engine's cylinder count and by the records present, so missing records
    // are skipped; the document is marked modified even when no record was computed.
    for (int i = 0; i < doc.m_nCylinders && i < doc.CylinderRecords(); ++i)
        doc.GetCylinder(i)->ComputeAll(doc.m_nStrokes, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore,
                                       doc.m_nIgnitionR2);
    doc.SetModifiedFlag();
}
