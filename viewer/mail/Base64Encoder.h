#pragma once

#include <cstddef>
#include <string>

// Base64 for mail attachments: standard alphabet with "=" padding, CR LF after every 76
// characters and after the last group.
class CBase64Encoder {
public:
    static std::string Encode(const unsigned char* pData, std::size_t nSize);
    static std::string Encode(const std::string& strData) {
        return Encode(reinterpret_cast<const unsigned char*>(strData.data()), strData.size());
    }
    // Encodes the whole file; empty when the file cannot be read, is empty or is longer than
    // nMaxBytes.
    static std::string EncodeFile(const std::string& strPath, std::size_t nMaxBytes);
};
