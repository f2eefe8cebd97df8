/*
 * Plain RC4. The constructor turns the key into a 256-byte permutation. Apply then draws one
 * keystream byte per data byte and XORs it in, keeping i, j and the permutation between calls, so
 * data split over several calls comes out as in one call.
 */
#include "Rc4.h"

#include <utility>

CRc4::CRc4(const std::uint8_t* pKey, std::size_t nKeyLen) {
    for (std::size_t i = 0; i < 256; ++i)
        m_aState[i] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + m_aState[i] + pKey[i % nKeyLen]);
        std::swap(m_aState[i], m_aState[j]);
    }
}

void CRc4::Apply(std::uint8_t* pData, std::size_t nLen) {
    for (std::size_t k = 0; k < nLen; ++k) {
        m_nI = static_cast<std::uint8_t>(m_nI + 1);
        m_nJ = static_cast<std::uint8_t>(m_nJ + m_aState[m_nI]);
        std::swap(m_aState[m_nI], m_aState[m_nJ]);
        pData[k] ^= m_aState[static_cast<std::uint8_t>(m_aState[m_nI] + m_aState[m_nJ])];
    }
}
