#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Plain RC4 stream cipher; the branding file enciphers its pieces with it.
class CRc4 {
public:
    CRc4(const std::uint8_t* pKey, std::size_t nKeyLen);

    // Enciphering and deciphering are the same operation.
    void Apply(std::uint8_t* pData, std::size_t nLen);

private:
    std::array<std::uint8_t, 256> m_aState{};
    std::uint8_t m_nI = 0;
    std::uint8_t m_nJ = 0;
};
