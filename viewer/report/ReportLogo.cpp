#include "ReportLogo.h"

#include <cstddef>
#include <cstdint>

// The bytes of resources/logo.bmp, generated at configure time.
extern const uint8_t kReportLogoBmp[];
extern const size_t kReportLogoBmpSize;

const CDib& ReportLogo() {
    static const CDib logo = [] {
        // A .bmp file is its 14-byte file header followed by the packed bitmap.
        constexpr size_t kFileHeader = 14;
        CDib dib;
        if (kReportLogoBmpSize > kFileHeader)
            dib.AttachMemory({kReportLogoBmp + kFileHeader, kReportLogoBmpSize - kFileHeader});
        return dib;
    }();
    return logo;
}
