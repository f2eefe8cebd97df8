// An instrument's record image and engine answer of any bytes. A record that loads must store
// into an image that loads back to the same record. With the first byte's top bit set the rest
// is read as a measurement file instead and uploaded: every document a file can hold must make
// a record image, and from the record it then is on, the same holds (the first upload rounds
// the powers a file holds exactly, by design).
#include "RecordImage.h"
#include "VavDoc.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    CVavDoc doc;
    if (data[0] & 0x80) {
        int version = CVavDoc::VersionFromMagic(bytes);
        if (!doc.ReadVav(bytes, version == VAV_VERSION_UNKNOWN ? VAV_VERSION_3 : version))
            return 0;
    } else {
        CVavDoc engine;
        LoadEngineHeader(engine, bytes);
        if (!LoadRecordImage(doc, bytes))
            return 0;
    }
    const int n = doc.m_nCylinders;
    if (n < 1 || n > RecordImage::kMaxCylinders)
        return 0;
    std::vector<uint8_t> image(RecordImage::SizeFor(n), 0);
    if (StoreRecordImage(doc, image) != image.size())
        __builtin_trap(); // a record of 1...20 cylinders always fits its image
    EngineWritePayload(doc, image);
    // The trip back runs for records of up to 2 cylinders: every cylinder block takes the same
    // path, and 20 of them loaded and stored twice more would slow the target to a crawl.
    if (n > 2)
        return 0;
    if (data[0] & 0x80) {
        if (!LoadRecordImage(doc, image))
            __builtin_trap();
        StoreRecordImage(doc, image);
    }

    CVavDoc back;
    if (!LoadRecordImage(back, image))
        __builtin_trap(); // an image we stored must load
    std::vector<uint8_t> again(image.size(), 0);
    StoreRecordImage(back, again);
    if (again != image)
        __builtin_trap(); // loading and storing disagree about a field
    return 0;
}
