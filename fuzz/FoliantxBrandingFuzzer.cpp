// foliantx branding files of any bytes. With the first byte's top bit set the rest is taken as
// a deciphered record, so the fuzzer gets past the cipher and the checksum: it must encode to
// a file that decodes to the same record, and its texts come out as valid UTF-8.
#include "Branding.h"

#include "Utf8Check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    std::vector<uint8_t> record;
    uint8_t nVersion = 0;
    if (data[0] & 0x80) {
        const uint8_t nWanted = data[0] & 0x07;
        bytes.resize(CBranding::kRecordSize, 0);
        const auto file = CBranding::EncodeFile(bytes, nWanted);
        if (!CBranding::DecodeFile(file, record, nVersion) || record != bytes ||
            nVersion != nWanted)
            __builtin_trap();
    } else if (!CBranding::DecodeFile(bytes, record, nVersion)) {
        return 0;
    }
    CBranding branding;
    branding.ApplyRecord(record);
    for (const std::string* p : {&branding.ProductName(), &branding.SuffixA(), &branding.SuffixB()})
        if (!IsUtf8(*p))
            __builtin_trap();
    return 0;
}
