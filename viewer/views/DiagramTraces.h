#pragma once

#include "DiagramSettings.h"
#include "VavDoc.h"

#include <algorithm>

// What every diagram reads from a measurement, read the same way by each.

// Samples are compared as signed 16-bit numbers.
inline int PressureSample(const CCylinder& c, int i) {
    return int16_t(c.GetPressure(i));
}
inline int FuelSample(const CCylinder& c, int i) {
    return int16_t(c.GetFuel(i));
}

// The cylinders that can be drawn: counted by the header and present as records.
inline int DrawableCylinders(const CVavDoc& doc) {
    return doc.CylindersWithRecords();
}

// Anything but a four-stroke engine is drawn with the two-stroke layout, so a damaged header
// cannot divide by zero.
inline int DiagramStrokes(const CVavDoc& doc) {
    return doc.m_nStrokes == 4 ? 4 : 2;
}

// A reference counts only when the document has one and the user chose to use it.
inline bool ReferenceShown(const CVavDoc& doc, const CDiagramSettings& settings) {
    return doc.m_bReference && settings.bUseReference;
}
