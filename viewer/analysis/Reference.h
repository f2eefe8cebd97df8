#pragma once

#include "ReferenceHeader.h"

#include <string>

class CVavDoc;

inline constexpr const char* kReferenceNotLoaded =
    "Reference file not found\n or different number of cylinders!";

// Reads the measurement at strPath as the document's reference: its cylinders replace
// m_arrRefCylinders. Fails (false, reference records unchanged) when the file cannot be read,
// has no known version mark, or its cylinder count is above 20 or differs from the document's.
// Bit 0 of the reference's flags sets the document's m_bFlag0. The header goes to
// m_RefHeader (and to *pHeader when given). m_bReference is the caller's to set.
bool LoadReference(CVavDoc& doc, const std::string& strPath, CReferenceHeader* pHeader = nullptr);

// Header of a reference file image (the two device values fall back to 25 and 18 outside
// 3..29). False when the image carries no known version mark.
bool ReadReferenceHeader(const uint8_t* pData, size_t nSize, CReferenceHeader& header);

// The core of the reference command's OK: with bUse, loads the reference, sets m_bReference
// and on failure shows the "not found" message through the document's user interface. Without
// bUse, drops the reference in use. Returns m_bReference, which is the new state of the
// process-wide use-reference flag.
bool ApplyReferenceChoice(CVavDoc& doc, const std::string& strPath, bool bUse,
                          CReferenceHeader* pHeader = nullptr);
