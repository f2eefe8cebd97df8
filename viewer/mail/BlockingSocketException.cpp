/*
 * Builds the exception text from the operation and error code once, at construction, and keeps
 * both parts for callers that branch on them.
 */
#include "BlockingSocketException.h"

#include <cstdio>

namespace {
std::string FormatMessage(const std::string& strOperation, int nError) {
    // Longer texts are cut to fit 159 characters.
    char szText[160];
    if (nError != 0)
        std::snprintf(szText, sizeof szText, "%s error #%d", strOperation.c_str(), nError);
    else
        std::snprintf(szText, sizeof szText, "%s error", strOperation.c_str());
    return szText;
}
} // namespace

CBlockingSocketException::CBlockingSocketException(const std::string& strOperation, int nError)
    : std::runtime_error(FormatMessage(strOperation, nError)), m_strOperation(strOperation),
      m_nError(nError) {}
