/*
 * Builds and caches the mean indicated pressure weight tables. Compute fills one table for a
 * geometry. For looks the geometry up in a per-thread array of kKept entries. On a miss it
 * recomputes into the slot filled longest ago, reusing that slot's allocation. Threads therefore
 * never share or lock a table.
 */
#include "IndicatedWeights.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kRadPerTenth = 0.0017453294444444442; // 3.141593 / 1800

struct CEntry {
    int nRodLength = -1, nStroke = -1, nStrokes = -1;
    std::unique_ptr<CIndicatedWeights> pTable;
};

struct CThreadCache {
    CEntry entries[CIndicatedWeights::kKept];
    int nNext = 0; // the entry replaced next: the one filled longest ago
};

} // namespace

void CIndicatedWeights::Compute(int nRodLength, int nStroke, int nStrokes) {
    // Rod length over crank radius; example: rod 2000 and stroke 1000 give 4.
    const double lambda = nRodLength / (nStroke * 0.5);
    const double g = lambda * lambda;
    for (int k = 0; k < kCount; ++k) {
        // Four-stroke tables step two tenths per sample, so 3600 samples span 720 degrees (k =
        // 3599 gives 539.8 degrees); two-stroke steps one tenth (k = 3599 gives 179.9). Either way
        // k = 0 is -180 degrees.
        const int nTenths = nStrokes == 4 ? 2 * k - 1800 : k - 1800;
        const double theta = nTenths * kRadPerTenth;
        const double s = std::sin(theta);
        m_w[size_t(k)] = s + std::sin(2.0 * theta) / (2.0 * std::sqrt(g - s * s));
    }
}

const CIndicatedWeights& CIndicatedWeights::For(int nRodLength, int nStroke, int nStrokes) {
    thread_local CThreadCache cache;
    for (CEntry& e : cache.entries)
        if (e.pTable && e.nRodLength == nRodLength && e.nStroke == nStroke &&
            e.nStrokes == nStrokes)
            return *e.pTable;
    // Round-robin replacement: a miss overwrites this slot, so references earlier handed out for
    // its old geometry now see the new table.
    CEntry& e = cache.entries[cache.nNext];
    cache.nNext = (cache.nNext + 1) % kKept;
    if (!e.pTable)
        e.pTable = std::make_unique<CIndicatedWeights>();
    e.pTable->Compute(nRodLength, nStroke, nStrokes);
    e.nRodLength = nRodLength;
    e.nStroke = nStroke;
    e.nStrokes = nStrokes;
    return *e.pTable;
}
