// The JSON reader of vavtool write, fed any text. Whatever it accepts is a document that
// dumps to JSON reading back to the very same file; whatever it refuses, it refuses with
// CVavtoolError naming the field (any other exception is a finding).
#include "DocJson.h"
#include "DocTraces.h"
#include "VavDoc.h"
#include "VavtoolError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    CVavDoc doc;
    try {
        JsonToDoc(json, doc);
    } catch (const CVavtoolError&) {
        return 0;
    }
    const bool bTraces = DropTracesAbove(doc, 2);
    const std::vector<uint8_t> file = doc.EncodeVav();
    CVavDoc back;
    JsonToDoc(nlohmann::ordered_json::parse(DocToJson(doc, bTraces).dump()), back);
    if (back.EncodeVav() != file)
        __builtin_trap();
    CVavDoc reread;
    if (!reread.ReadVav(file, VAV_VERSION_3))
        __builtin_trap(); // a file we wrote must read
    return 0;
}
