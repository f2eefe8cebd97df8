// Feeds arbitrary bytes to the measurement file reader. The magic picks the version; input
// without a known magic is read as the version its first byte names, so every reading path
// gets exercised. Whatever was read must write back to a file that reads back to the same
// header and cylinder records.
#include "DocTraces.h"
#include "VavDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

// Header and cylinder records of a version-3 file; the trace bytes after them are left out
// because re-coding a trace that crosses the signed 16-bit boundary may legitimately differ.
size_t RecordBytes(const std::vector<uint8_t>& file, int nCylinders) {
    return std::min(file.size(), size_t(1953 + 234 * nCylinders));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    int version = CVavDoc::VersionFromMagic(bytes);
    if (version == VAV_VERSION_UNKNOWN)
        version = size > 0 ? 1 + data[0] % 3 : VAV_VERSION_3;

    CVavDoc doc;
    if (!doc.ReadVav(bytes, version))
        return 0;
    DropTracesAbove(doc, 4);

    const std::vector<uint8_t> first = doc.EncodeVav();
    CVavDoc again;
    if (!again.ReadVav(first, VAV_VERSION_3))
        __builtin_trap(); // a file we wrote must read
    const std::vector<uint8_t> second = again.EncodeVav();
    const size_t n = RecordBytes(first, doc.m_nCylinders);
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), n) != 0)
        __builtin_trap(); // reading and writing disagree about a field
    return 0;
}
