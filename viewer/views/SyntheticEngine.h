#pragma once

class CVavDoc;

// Fills a document with a plausible engine: cylinder-pressure traces with compression and
// combustion, optional fuel-injection traces, and the stored parameters that match them.
// Used for benchmarks, screenshots and tests, where no instrument is at hand.
void FillSyntheticEngine(CVavDoc& doc, int nCylinders, int nStrokes, bool bFuel);
