// Feeds arbitrary bytes to the report pages file reader, then lets the setup dialog's rules
// walk the pages it read and draws the report pages they describe for a small engine on the
// recording device context. Whatever a file holds (page counts beyond 25, chart numbers out
// of the list, cylinders the engine does not have) must neither crash nor read out of bounds;
// and a setup read must write back to the same bytes.
#include "RecordingDC.h"
#include "ReportPageModel.h"
#include "ReportRenderer.h"
#include "ReportSetup.h"
#include "SyntheticEngine.h"
#include "VavDoc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    int nPages = 0;
    CReportSetup pages;
    DecodeRpg(bytes, nPages, pages);
    if (size >= kRpgFileSize) {
        const std::vector<uint8_t> again = EncodeRpg(nPages, pages);
        if (std::memcmp(again.data() + kRpgMagicSize, data + kRpgMagicSize,
                        kRpgFileSize - kRpgMagicSize) != 0)
            __builtin_trap(); // reading and writing disagree about a byte
    }

    // The dialog's rules over the pages read, for an engine of 1..20 cylinders.
    const int nCylinders = 1 + (size > 0 ? data[0] % 20 : 0);
    CReportPageModel model;
    model.Init(pages, nPages, nCylinders, size > 1 && (data[1] & 1));
    for (int i = 0; i < 30; ++i) {
        model.OnNextPage(nullptr);
        model.StorePage();
    }
    model.OnLastPage(nullptr);
    model.OnPreviousPage(nullptr);

    // The configured pages drawn for a 2-cylinder engine: a page records cylinder indexes up
    // to 255 and chart numbers of any signed byte.
    static CVavDoc* pDoc = [] {
        auto* p = new CVavDoc;
        FillSyntheticEngine(*p, 2, 2, true);
        // Narrow scales keep the curves short, so the fuzzer spends its time on the setup.
        p->m_nPaInitialAngle = -12;
        p->m_nPaFinalAngle = 22;
        p->m_nPvInitialVolume = 2;
        p->m_nPvFinalVolume = 9;
        return p;
    }();
    pDoc->m_ReportSetup = pages;
    pDoc->m_nReportOptions = int8_t(nPages);
    const CReportRenderer report(*pDoc, CReportSettings(), 0);
    const int nPage = 3 + (size > 2 ? data[2] % kPageRecords : 0);
    // The smallest page whose page font still fits at height 8 on the recording context.
    CRecordingDC dc(true);
    report.PrintPage(dc, nPage, {0, 0, 600, 400});
    if (dc.OpsOf(CRecordingDC::EOp::Image).empty())
        __builtin_trap(); // the page is big enough for its fonts: it has its footer and logo
    return 0;
}
