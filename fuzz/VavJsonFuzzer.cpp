// Reads arbitrary bytes as a measurement file (as the reader fuzzer does), turns the document
// into JSON text and back, and requires the rebuilt document to write the very same file.
#include "DocJson.h"
#include "DocTraces.h"
#include "VavDoc.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    int version = CVavDoc::VersionFromMagic(bytes);
    if (version == VAV_VERSION_UNKNOWN)
        version = size > 0 ? 1 + data[0] % 3 : VAV_VERSION_3;
    CVavDoc doc;
    if (!doc.ReadVav(bytes, version))
        return 0;

    // Every cylinder takes the same path through the JSON: records of up to 2 cylinders keep
    // the target fast, and so does leaving out the traces (3601 numbers each; the dump and
    // write test carries the samples' traces through JSON).
    if (doc.m_nCylinders > 2)
        return 0;
    const bool bTraces = DropTracesAbove(doc, 0);
    const std::string text = DocToJson(doc, bTraces).dump();
    CVavDoc back;
    JsonToDoc(nlohmann::ordered_json::parse(text), back); // throws (and so fails) on a mismatch
    if (back.EncodeVav() != doc.EncodeVav())
        __builtin_trap();
    return 0;
}
