// Engine library files of any bytes: the list rows, and every record read into a document. A
// record built from that document must read back into the same record.
#include "EngineLibrary.h"
#include "VavDoc.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    if (!EngineLibrary::HasMagic(file))
        return 0;
    const size_t count = EngineLibrary::RecordCount(file);
    if (EngineLibrary::ListRows(file).size() != count)
        __builtin_trap();
    for (size_t k = 1; k <= count; ++k) {
        CVavDoc doc;
        doc.FillNewDefaults();
        EngineLibrary::ReadRecord(doc, EngineLibrary::RecordAt(file, k));
        const EngineLibrary::CRecord built = EngineLibrary::BuildRecord(doc, doc.m_tMeasured);
        CVavDoc back;
        back.FillNewDefaults();
        EngineLibrary::ReadRecord(back, built);
        if (EngineLibrary::BuildRecord(back, doc.m_tMeasured) != built)
            __builtin_trap(); // reading and building disagree about a field
    }
    return 0;
}
