/*
 * Hands files to the default CUPS destination and reads or sets which queue is the default.
 * PrintFile checks the path, reads up to 4 KiB of the file's head to detect its type, and checks
 * that type against the destination's document-format list. It then submits the file with that
 * format named explicitly and the file's base name as the job title. Errno values and CUPS errors
 * are mapped onto EPrintStatus, and destination lists are released through CDestsDeleter.
 */
#include "CupsSpooler.h"

#include "DocumentType.h"

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// cupsFreeDests needs the entry count, so the deleter carries the count that was returned with the
// list.
struct CDestsDeleter {
    int m_nCount;
    void operator()(cups_dest_t* pDests) const { cupsFreeDests(m_nCount, pDests); }
};
using DestsPtr = std::unique_ptr<cups_dest_t, CDestsDeleter>;

DestsPtr GetDests(int& nCount) {
    cups_dest_t* pDests = nullptr;
    nCount = cupsGetDests2(CUPS_HTTP_DEFAULT, &pDests);
    return DestsPtr(pDests, CDestsDeleter{nCount});
}

CPrintResult Fail(EPrintStatus eStatus, std::string strDetail = {}) {
    CPrintResult result;
    result.m_eStatus = eStatus;
    result.m_strDetail = std::move(strDetail);
    return result;
}

CPrintResult FromErrno(int nErr) {
    switch (nErr) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return Fail(EPrintStatus::FileNotFound);
    case EACCES:
    case EPERM:
        return Fail(EPrintStatus::AccessDenied);
    case ENOMEM:
        return Fail(EPrintStatus::OutOfMemory);
    default:
        return Fail(EPrintStatus::Failed, std::strerror(nErr));
    }
}

bool FormatSupported(cups_dest_t* pDest, const std::string& strType) {
    cups_dinfo_t* pInfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, pDest);
    if (!pInfo)
        return true; // let the server decide
    ipp_attribute_t* pFormats =
        cupsFindDestSupported(CUPS_HTTP_DEFAULT, pDest, pInfo, "document-format");
    // Without a document-format attribute any type is accepted; otherwise the type has to equal
    // one listed entry exactly.
    bool bSupported = !pFormats;
    for (int i = 0; pFormats && i < ippGetCount(pFormats); ++i) {
        const char* pszFormat = ippGetString(pFormats, i, nullptr);
        if (pszFormat && strType == pszFormat)
            bSupported = true;
    }
    cupsFreeDestInfo(pInfo);
    return bSupported;
}

} // namespace

bool CCupsSpooler::GetDefaultPrinter(std::string& strName) {
    strName.clear();
    cups_dest_t* pDefault = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!pDefault)
        return false;
    // The name is copied before the destination is freed because pDefault->name points into that
    // destination.
    const std::string strQueue = pDefault->name;
    cupsFreeDests(1, pDefault);

    const auto queues = ListPrintQueues();
    strName = strQueue;
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i].m_strQueue == strQueue)
            strName = DisplayName(queues, static_cast<int>(i));
    if (strName.size() > 255)
        strName.resize(255);
    return true;
}

bool CCupsSpooler::SetDefaultPrinter(const std::string& strName) {
    const std::string strQueue = FindPrinterQueue(strName);
    if (strQueue.empty())
        return false;
    int nCount = 0;
    auto dests = GetDests(nCount);
    for (int i = 0; i < nCount; ++i)
        dests.get()[i].is_default = !dests.get()[i].instance && strQueue == dests.get()[i].name;
    return cupsSetDests2(CUPS_HTTP_DEFAULT, nCount, dests.get()) == 0;
}

CPrintResult CCupsSpooler::PrintFile(const std::string& strPath) {
    struct stat st {};
    if (strPath.empty())
        return Fail(EPrintStatus::FileNotFound);
    if (stat(strPath.c_str(), &st) != 0)
        return FromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return Fail(EPrintStatus::NoAssociation);
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno);
    char aHead[4096];
    const ssize_t nRead = read(fd, aHead, sizeof aHead);
    // Errno is saved before close, which could overwrite it.
    const int nReadErr = errno;
    close(fd);
    if (nRead < 0)
        return FromErrno(nReadErr);

    const std::string strType = DetectDocumentType(std::string_view(aHead, std::size_t(nRead)));
    if (strType.empty())
        return Fail(EPrintStatus::NoAssociation);

    cups_dest_t* pDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!pDest)
        return Fail(EPrintStatus::Failed, "there is no default printer");
    std::unique_ptr<cups_dest_t, CDestsDeleter> dest(pDest, CDestsDeleter{1});
    if (!FormatSupported(pDest, strType))
        return Fail(EPrintStatus::NoAssociation);

    const auto nSlash = strPath.find_last_of('/');
    // Example: "/tmp/out/a.pdf" gives the title "a.pdf", and a path without a slash is used whole.
    const std::string strTitle = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    cups_option_t* pOptions = nullptr;
    int nOptions = cupsAddOption("document-format", strType.c_str(), 0, &pOptions);
    const int nJob = cupsPrintFile2(CUPS_HTTP_DEFAULT, pDest->name, strPath.c_str(),
                                    strTitle.c_str(), nOptions, pOptions);
    cupsFreeOptions(nOptions, pOptions);
    // A positive job id means success; the result then carries only the id.
    if (nJob > 0) {
        CPrintResult result;
        result.m_nJobId = nJob;
        return result;
    }
    // The server can still reject the format after the pre-check, and it is reported the same way
    // as that check.
    if (cupsLastError() == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED)
        return Fail(EPrintStatus::NoAssociation);
    return Fail(EPrintStatus::Failed, cupsLastErrorString());
}
