// User variable name files of any bytes: the names read must write a file that reads back to
// the same names.
#include "UserVariables.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CUserVarNames names;
    DecodeUdv(std::span<const uint8_t>(data, size), names);
    const auto file = EncodeUdv(names);
    if (file.size() != kUdvFileSize)
        __builtin_trap();
    CUserVarNames back;
    DecodeUdv(file, back);
    if (back.m_astrName != names.m_astrName || back.m_astrLabel != names.m_astrLabel)
        __builtin_trap();
    return 0;
}
