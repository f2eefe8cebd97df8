#pragma once

#include "VavDoc.h"

// Round trips of documents with more than nMaxCylinders cylinders go without traces: the trace
// code is the same for every cylinder, and 40 traces coded again and again would slow a target
// to a few hundred runs a second. True when the document keeps its traces.
inline bool DropTracesAbove(CVavDoc& doc, int nMaxCylinders) {
    if (doc.m_nCylinders <= nMaxCylinders)
        return true;
    for (int i = 0; i < doc.CylinderRecords(); ++i) {
        doc.GetCylinder(i)->m_bHasPressure = 0;
        doc.GetCylinder(i)->m_bHasFuel = 0;
    }
    return false;
}
