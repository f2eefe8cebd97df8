#include "VavtoolCommon.h"

#include "AtomicFile.h"
#include "VavtoolError.h"

std::unique_ptr<CVavDoc> LoadDocument(const std::string& strPath) {
    auto bytes = ReadFileBytes(strPath);
    if (!bytes)
        throw CVavtoolError("cannot read " + strPath);
    int version = CVavDoc::VersionFromMagic(*bytes);
    if (version == VAV_VERSION_UNKNOWN)
        throw CVavtoolError(strPath + ": not a measurement file (wrong or old data format)");
    auto doc = std::make_unique<CVavDoc>();
    if (!doc->ReadVav(*bytes, version))
        throw CVavtoolError(strPath + ": more than 20 cylinders");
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
