#pragma once

#include <stdexcept>
#include <string>

// Raised by the blocking sockets: the failing operation ("Connect", "Receive timeout", ...) and
// the system error code at the moment of failure (0 when there is none, e.g. a time-out).
class CBlockingSocketException : public std::runtime_error {
public:
    CBlockingSocketException(const std::string& strOperation, int nError);

    const std::string& GetOperation() const { return m_strOperation; }
    int GetErrorCode() const { return m_nError; }
    // "<operation> error #<code>", or "<operation> error" when the code is 0.
    std::string GetErrorMessage() const { return what(); }

private:
    std::string m_strOperation;
    int m_nError;
};
