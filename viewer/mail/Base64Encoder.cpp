/*
 * Turns bytes into Base64 text for mail. Encode walks the input three bytes at a time, and
 * EncodeFile reads a file within a size limit and passes its bytes to Encode.
 */
#include "Base64Encoder.h"

#include "AtomicFile.h"

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;
} // namespace

std::string CBase64Encoder::Encode(const unsigned char* pData, std::size_t nSize) {
    std::string strOut;
    strOut.reserve((nSize + 3) / 57 * 78 + 157);
    int nColumn = 0;
    for (std::size_t i = 0; i < nSize; i += 3) {
        const std::size_t nLeft = nSize - i;
        // Missing bytes of a short final group count as zero, so the single byte 0xFF gives the
        // group 0xFF0000, the values 63 and 48, then "==".
        const unsigned nGroup = (unsigned(pData[i]) << 16) |
                                (nLeft > 1 ? unsigned(pData[i + 1]) << 8 : 0u) |
                                (nLeft > 2 ? unsigned(pData[i + 2]) : 0u);
        strOut += kAlphabet[(nGroup >> 18) & 0x3F];
        strOut += kAlphabet[(nGroup >> 12) & 0x3F];
        strOut += nLeft > 1 ? kAlphabet[(nGroup >> 6) & 0x3F] : '=';
        strOut += nLeft > 2 ? kAlphabet[nGroup & 0x3F] : '=';
        nColumn += 4;
        // With four characters per group, 76 is reached after 19 groups, that is every 57 input
        // bytes.
        if (nColumn == kLineLength) {
            strOut += "\r\n";
            nColumn = 0;
        }
    }
    // Empty input gives an empty string, without a line end.
    if (nSize > 0)
        strOut += "\r\n";
    return strOut;
}

std::string CBase64Encoder::EncodeFile(const std::string& strPath, std::size_t nMaxBytes) {
    const auto bytes = ReadFileBytes(strPath, nMaxBytes);
    return bytes ? Encode(bytes->data(), bytes->size()) : std::string();
}
