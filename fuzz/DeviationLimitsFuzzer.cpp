// Deviation limits files of any bytes, and the classing of values against them: a table that
// was read writes the bytes it read.
#include "DeviationLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDeviationLimits limits;
    limits.Decode(data, size);
    const auto image = limits.Encode();
    const size_t n = std::min(size, CDeviationLimits::kFileSize) / 4 * 4;
    if (std::memcmp(image.data(), data, n) != 0)
        __builtin_trap(); // a float read is a float written, bit for bit
    CDeviationLimits back;
    back.Decode(image.data(), image.size());
    if (back.Encode() != image)
        __builtin_trap();
    // Every row classes the values the file bytes make, NaN and infinities included.
    for (int e = 0; e < CDeviationLimits::kEntries; ++e) {
        float v = 0, m = 0;
        if (size >= 8) {
            std::memcpy(&v, data + (size_t(e) * 4) % (size - 7), 4);
            std::memcpy(&m, data + (size_t(e) * 4 + 4) % (size - 7), 4);
        }
        limits.ClassColor(limits.Classify(e, double(v), double(m)), 0);
    }
    return 0;
}
