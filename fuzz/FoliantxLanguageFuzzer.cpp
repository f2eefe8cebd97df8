// foliantx language catalogues and language files of any bytes: the catalogue's entries, and
// every text looked up in a language file in a code page the table knows (the input picks
// which), comes out as valid UTF-8 of at most the longest text.
#include "LanguageTable.h"
#include "Languages.h"
#include "TextCodec.h"
#include "Utf8Check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

size_t Characters(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    size_t nLanguages = 0;
    const CLanguageInfo* pTable = LanguageTable(nLanguages);
    const unsigned nCodePage =
        pTable[fdp.ConsumeIntegralInRange<size_t>(0, nLanguages - 1)].nCodePage;
    const std::string strCatalogue = fdp.ConsumeRandomLengthString(512);
    const std::string strKey = fdp.ConsumeRandomLengthString(8);
    const std::string strFile = fdp.ConsumeRemainingBytesAsString();

    std::string strFirstLine;
    for (const CLanguages::CEntry& entry : CLanguages::ParseCatalogue(strCatalogue, strFirstLine))
        if (!FindLanguageByCode(entry.m_strCode))
            __builtin_trap();

    const auto text = CLanguages::LookupKey(strFile, strKey, nCodePage);
    if (text && (!IsUtf8(*text) || Characters(*text) > CLanguages::kMaxText))
        __builtin_trap();
    if (!IsUtf8(CodePageToUtf8(strFile, nCodePage)))
        __builtin_trap();
    return 0;
}
