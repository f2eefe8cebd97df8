#pragma once

#include "Cylinder.h"

class CVavDoc;

inline constexpr const char* kInvalidFilterParameters = "Invalid Filter Parameters";
inline constexpr const char* kDiagramSmoothed = "Diagram has been smoothed.";

// Smooths one cylinder's pressure trace with the given filter type and settings. The outcome's
// message ("Invalid Filter Parameters", "Diagram has been smoothed.") goes to the document's
// user interface; the document is marked modified when a pass ran.
CCylinder::ESmoothResult SmoothDiagram(CVavDoc& doc, int nCylinder, int nFilterType,
                                       const CCylinder::CFilterSettings& settings);
// Removes one-sample spikes from one cylinder's pressure trace; returns how many samples were
// replaced (the document is marked modified when any was).
int DespikeDiagram(CVavDoc& doc, int nCylinder);

// ComputeAll on one cylinder, or on every cylinder, with the document's geometry and
// m_nIgnitionR2; marks the document modified.
void ComputeCylinder(CVavDoc& doc, int nCylinder);
void ComputeAllCylinders(CVavDoc& doc);
