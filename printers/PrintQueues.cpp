/*
 * Lists the print server's queues through libcups and maps a printer name to its queue with
 * ResolvePrinter. Each lookup fetches the list from the server again.
 */
#include "PrintQueues.h"

#include <cups/cups.h>

std::vector<CQueueInfo> ListPrintQueues() {
    cups_dest_t* pDests = nullptr;
    const int nCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &pDests);
    std::vector<CQueueInfo> queues;
    for (int i = 0; i < nCount; ++i) {
        // Instances of a destination are skipped, so each queue appears once.
        if (pDests[i].instance)
            continue;
        const char* pszInfo =
            cupsGetOption("printer-info", pDests[i].num_options, pDests[i].options);
        queues.push_back({pDests[i].name, pszInfo ? pszInfo : ""});
    }
    // The array from cupsGetDests2 is freed only after its names have been copied into
    // std::string.
    cupsFreeDests(nCount, pDests);
    return queues;
}

std::string FindPrinterQueue(const std::string& strName) {
    const std::vector<CQueueInfo> queues = ListPrintQueues();
    const int nIndex = ResolvePrinter(queues, strName);
    return nIndex < 0 ? std::string() : queues[static_cast<std::size_t>(nIndex)].m_strQueue;
}
