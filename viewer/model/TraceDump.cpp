/*
 * Renders the pressure samples of every cylinder that has records as tab-separated text, and hands
 * that text to the atomic file writer.
 */
#include "TraceDump.h"

#include "AtomicFile.h"
#include "VavDoc.h"

#include <algorithm>
#include <cstdio>

std::string TraceDumpText(const CVavDoc& doc) {
    const int n = doc.CylindersWithRecords();
    std::string out;
    // Each field takes six characters, or seven with a minus sign: five digits or a signed number,
    // then a tab.
    out.reserve(size_t(CCylinder::kSamples) * size_t(n + 1) * 7);
    char buf[16];
    for (int i = 0; i < CCylinder::kSamples; ++i) {
        std::snprintf(buf, sizeof buf, "%05d\t", i);
        out += buf;
        for (int c = 0; c < n; ++c) {
            std::snprintf(buf, sizeof buf, "%05d\t",
                          int(int16_t(doc.GetCylinder(c)->GetPressure(i))));
            out += buf;
        }
        out += '\n';
    }
    return out;
}

bool WriteTraceDump(const CVavDoc& doc, const std::string& strPath) {
    const std::string text = TraceDumpText(doc);
    return WriteFileAtomically(
        strPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
