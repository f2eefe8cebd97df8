/*
 * Turns an input path into a document and writes documents back. Bytes come from a file or from
 * standard input under a size cap. The version is taken from the magic bytes, and the parsed
 * document gets its cylinder colors, scale, data folder and path before it is returned. Every
 * failure becomes a CVavtoolError with a one-line reason.
 */
#include "VavtoolCommon.h"

#include "AtomicFile.h"
#include "VavtoolError.h"

std::vector<uint8_t> ReadInputFile(const std::string& strPath, size_t nMaxBytes) {
    if (strPath == "-") {
        std::vector<uint8_t> data;
        char buf[65536];
        size_t k;
        // Reading stops only once data exceeds nMaxBytes, so an input exactly at the cap is
        // accepted, while a larger one reads at most one buffer past the cap before the size check
        // rejects it.
        while (data.size() <= nMaxBytes && (k = std::fread(buf, 1, sizeof buf, stdin)) > 0)
            data.insert(data.end(), buf, buf + k);
        if (std::ferror(stdin))
            throw CVavtoolError("cannot read standard input");
        if (data.size() > nMaxBytes)
            throw CVavtoolError("cannot read standard input: it " +
                                FileErrorText(EFileError::kTooLarge, nMaxBytes));
        return data;
    }
    EFileError eError = EFileError::kNone;
    auto bytes = ReadFileBytes(strPath, nMaxBytes, &eError);
    if (!bytes)
        throw CVavtoolError("cannot read " + strPath + ": it " + FileErrorText(eError, nMaxBytes));
    return std::move(*bytes);
}

std::unique_ptr<CVavDoc> LoadDocument(const std::string& strPath, int* pVersion) {
    return DocumentFromBytes(ReadInputFile(strPath, CVavDoc::kMaxFileBytes), strPath, pVersion);
}

std::unique_ptr<CVavDoc> DocumentFromBytes(std::span<const uint8_t> bytes,
                                           const std::string& strPath, int* pVersion) {
    int version = CVavDoc::VersionFromMagic(bytes);
    if (version == VAV_VERSION_UNKNOWN)
        throw CVavtoolError(strPath + ": not a measurement file (wrong or old data format)");
    auto doc = std::make_unique<CVavDoc>();
    // A ReadVav failure after the magic has matched is reported as too many cylinders.
    if (!doc->ReadVav(bytes, version))
        throw CVavtoolError(strPath + ": more than 20 cylinders");
    if (pVersion)
        *pVersion = version;
    doc->ApplyCylinderColors();
    doc->ResetScale();
    doc->m_strDataFolder = FolderOfPath(strPath);
    doc->SetPathName(strPath);
    return doc;
}

void SaveDocument(CVavDoc& doc, const std::string& strPath) {
    if (!doc.WriteVav(strPath))
        throw CVavtoolError("cannot write " + CVavDoc::WithVavExtension(strPath));
}
