/*
 * Loads another measurement as the document's reference. The header is read by running the
 * document's own reader into a scratch document. LoadReference checks the version mark and the
 * cylinder count, reads the whole file into a second scratch document, and copies its records into
 * the reference records, each keeping its own display colour. ApplyReferenceChoice sets the
 * use-reference flag from that result and warns on failure.
 */
#include "Reference.h"

#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "UserInterface.h"
#include "VavDoc.h"

namespace {

// Returns the current value when the image is too short for the field, the fall-back when the
// stored value lies outside 3..29, else the stored value. Example: 40 stored at offset 66 gives
// 25; 12 gives 12.
int16_t ReferenceLimited(const uint8_t* pData, size_t nSize, size_t nOffset, int16_t nFallback,
                         int16_t nCurrent) {
    if (nOffset + 2 > nSize)
        return nCurrent;
    const int16_t v = int16_t(read_u16le(pData + nOffset));
    return (v < 3 || v > 29) ? nFallback : v;
}

} // namespace

bool ReadReferenceHeader(const uint8_t* pData, size_t nSize, CReferenceHeader& header) {
    const int nVersion = CVavDoc::VersionFromMagic({pData, nSize});
    if (nVersion == VAV_VERSION_UNKNOWN)
        return false;
    // The header layout is the document's; read it through the same reader.
    CVavDoc tmp;
    // The reader's own result is not checked here; only the version mark decides the return value.
    tmp.ReadVav({pData, nSize}, nVersion);
    header.m_strShipName = tmp.m_strShipName;
    header.m_strEngineType = tmp.m_strEngineType;
    header.m_strEngineId = tmp.m_strEngineId;
    header.m_tMeasured = tmp.m_tMeasured;
    // The count is taken straight from bytes 80..81 of the image, and is 0 when the image is
    // shorter than 82 bytes.
    header.m_nCylinders = nSize >= 82 ? read_u16le(pData + 80) : 0;
    header.m_nStrokes = tmp.m_nStrokes;
    header.m_nRodLength = tmp.m_nRodLength;
    header.m_nStroke = tmp.m_nStroke;
    header.m_nBore = tmp.m_nBore;
    header.m_nScavPressure = tmp.m_nScavPressure;
    header.m_nTeeth = tmp.m_nTeeth;
    header.m_nVAngle = tmp.m_nVAngle;
    header.m_nIgnitionR2 = tmp.m_nIgnitionR2;
    // The reference keeps its own fall-backs for the two device values.
    header.m_nDeviceParamA = ReferenceLimited(pData, nSize, 66, 25, header.m_nDeviceParamA);
    header.m_nDeviceParamB = ReferenceLimited(pData, nSize, 68, 18, header.m_nDeviceParamB);
    header.m_fMcrPower = tmp.m_fMcrPower;
    header.m_fMcrRpm = tmp.m_fMcrRpm;
    header.m_bVEngine = tmp.m_bVEngine;
    header.m_byFiringOrder = tmp.m_byFiringOrder;
    return true;
}

bool LoadReference(CVavDoc& doc, const std::string& strPath, CReferenceHeader* pHeader) {
    auto bytes = ReadFileBytes(strPath, CVavDoc::kMaxFileBytes);
    if (!bytes)
        return false;
    const int nVersion = CVavDoc::VersionFromMagic(*bytes);
    if (nVersion == VAV_VERSION_UNKNOWN)
        return false;
    CReferenceHeader header;
    // The version was already checked above, so the result is not needed here.
    ReadReferenceHeader(bytes->data(), bytes->size(), header);
    // Checked before the full read, so a file with another count never touches the document.
    if (header.m_nCylinders > CVavDoc::kMaxCylinders || header.m_nCylinders != doc.m_nCylinders)
        return false;

    CVavDoc tmp(&doc.Env());
    if (!tmp.ReadVav(*bytes, nVersion))
        return false;
    // A file cut inside its header has no records to compare with the document's cylinders.
    if (tmp.CylinderRecords() != doc.m_nCylinders)
        return false;

    // The old reference records are dropped only after every check passed. If AddRefCylinder
    // returns null, the copy stops at that record.
    doc.RemoveAllRefCylinders();
    for (int i = 0; i < tmp.CylinderRecords(); ++i) {
        CCylinder* pRef = doc.AddRefCylinder();
        if (!pRef)
            break;
        // The slot's own colour survives the whole-record assignment.
        const COLORREF crColor = pRef->m_crColor;
        *pRef = *tmp.GetCylinder(i);
        pRef->m_crColor = crColor;
    }
    // Only bit 0 of byte 147 is read, and it can set m_bFlag0 but never clear it.
    if (bytes->size() > 147 && ((*bytes)[147] & 1))
        doc.m_bFlag0 = 1;
    doc.m_RefHeader = header;
    if (pHeader)
        *pHeader = header;
    return true;
}

bool ApplyReferenceChoice(CVavDoc& doc, const std::string& strPath, bool bUse,
                          CReferenceHeader* pHeader) {
    if (!bUse) {
        doc.m_bReference = 0;
        return false;
    }
    // Any load failure clears the flag as well as showing the warning.
    doc.m_bReference = LoadReference(doc, strPath, pHeader) ? 1 : 0;
    if (!doc.m_bReference) {
        if (CUserInterface* pUI = doc.Env().UI())
            pUI->MessageBox(kReferenceNotLoaded, MbButtons::Ok, MbIcon::Warning);
    }
    return doc.m_bReference != 0;
}
