/*
 * Reads and writes the fixed-size user-variable names file, and moves the note, the operator,
 * names, labels and values between a document and the dialog data. EncodeUdv and DecodeUdv share
 * one layout: the mark, then 30 names, then 3 labels, each in a 16-byte field. The Edit, Read and
 * Save commands go through CUserInterface, and each step depends on the answer it returns.
 */
#include "UserVariables.h"

#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "UserInterface.h"
#include "VavDoc.h"

namespace {

constexpr size_t kMarkSize = 20;
constexpr size_t kFieldSize = 16;

// Strings no longer than n pass through unchanged.
std::string Cut(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(0, n) : s;
}

} // namespace

std::vector<uint8_t> EncodeUdv(const CUserVarNames& names) {
    // The buffer starts zeroed, so unused bytes stay 0; 20 + 33 × 16 = 548 bytes, the file size.
    std::vector<uint8_t> bytes(kUdvFileSize, 0);
    // Subtracting 1 drops the terminator, so the 20th byte of the mark stays 0 from the fill.
    write_text(bytes.data(), kMarkSize, std::string_view(kUdvMark, sizeof kUdvMark - 1));
    size_t off = kMarkSize;
    for (const auto& s : names.m_astrName) {
        write_text(&bytes[off], kFieldSize, Cut(s, kUserVarNameLength));
        off += kFieldSize;
    }
    for (const auto& s : names.m_astrLabel) {
        write_text(&bytes[off], kFieldSize, Cut(s, kUserVarNameLength));
        off += kFieldSize;
    }
    return bytes;
}

void DecodeUdv(std::span<const uint8_t> bytes, CUserVarNames& names) {
    // The mark is skipped and never checked.
    size_t off = kMarkSize;
    auto take = [&](std::string& out) {
        // Each field is read only when it lies wholly inside the data, yet off still advances, so
        // fields keep their places. For example, 100 bytes fill names 0 to 4 and leave everything
        // else as it was.
        if (off + kFieldSize <= bytes.size())
            out = read_text(&bytes[off], kUserVarNameLength);
        off += kFieldSize;
    };
    for (auto& s : names.m_astrName)
        take(s);
    for (auto& s : names.m_astrLabel)
        take(s);
}

bool ReadUdvFile(const std::string& strPath, CUserVarNames& names) {
    auto bytes = ReadFileBytes(strPath, kUdvFileSize);
    if (!bytes)
        return false;
    DecodeUdv(*bytes, names);
    return true;
}

EUdvWrite WriteUdvFile(const std::string& strPath, const CUserVarNames& names, bool bMakeReadOnly) {
    return WriteUserFile(strPath, EncodeUdv(names), bMakeReadOnly);
}

void LoadDefaultUserVarNames(CVavDoc& doc) {
    CUserVarNames names;
    // Defaults are set before the read, so a missing or short file leaves "_____" wherever it
    // holds nothing; a failed read is not reported.
    names.m_astrName.fill(kUdvDefaultName);
    names.m_astrLabel.fill(kUdvDefaultName);
    ReadUdvFile(doc.Env().StartDirectory() + "/set1.udv", names);
    doc.m_aUserVarName = names.m_astrName;
    doc.m_aUserVarLabel = names.m_astrLabel;
    // Values are always reset, because the file holds none.
    doc.m_aUserVarValue.fill(0.0f);
}

CUserVarData FillUserVarData(const CVavDoc& doc) {
    CUserVarData d;
    d.m_strNote = doc.m_strNote;
    d.m_strOperator = doc.m_strOperator;
    d.m_astrLabel = doc.m_aUserVarLabel;
    d.m_astrName = doc.m_aUserVarName;
    d.m_afValue = doc.m_aUserVarValue;
    return d;
}

void ApplyUserVarData(CVavDoc& doc, const CUserVarData& data) {
    // The document is marked modified even when nothing was changed.
    doc.SetModifiedFlag();
    doc.m_strNote = Cut(data.m_strNote, 999);
    doc.m_strOperator = Cut(data.m_strOperator, 40);
    for (size_t k = 0; k < data.m_astrLabel.size(); ++k)
        doc.m_aUserVarLabel[k] = Cut(data.m_astrLabel[k], kUserVarNameLength);
    for (size_t k = 0; k < data.m_astrName.size(); ++k)
        doc.m_aUserVarName[k] = Cut(data.m_astrName[k], kUserVarNameLength);
    // Values are copied without a range check.
    doc.m_aUserVarValue = data.m_afValue;
}

bool EditUserVariables(CVavDoc& doc, CUserInterface& ui) {
    CUserVarData data = FillUserVarData(doc);
    if (!ui.UserVariablesDialog(data))
        return false;
    ApplyUserVarData(doc, data);
    return true;
}

bool ReadUserVarNames(CUserVarData& data, CUserInterface& ui) {
    // Any answer but OK stops before the file dialog opens.
    if (ui.MessageBox("All values will be cleared !", MbButtons::OkCancel, MbIcon::Warning) !=
        MbResult::Ok)
        return false;
    CFileDialogRequest req;
    req.strTitle = "Read User Variable Names";
    req.strFilter = kUdvFilter;
    req.strDefaultExt = "udv";
    CFileDialogResult res = ui.FileDialog(req);
    if (!res.bAccepted)
        return false;
    // The read starts from the current names, so fields a short file lacks keep their current
    // text.
    CUserVarNames names{data.m_astrName, data.m_astrLabel};
    if (!ReadUdvFile(res.strPath, names))
        return false;
    data.m_astrName = names.m_astrName;
    data.m_astrLabel = names.m_astrLabel;
    // Values are cleared only after a successful read; on failure, data is left untouched.
    data.m_afValue.fill(0.0f);
    return true;
}

bool SaveUserVarNames(const CUserVarData& data, CUserInterface& ui) {
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save User Variable Names";
    req.strFilter = kUdvFilter;
    req.strDefaultExt = "udv";
    req.bReadOnlyOption = true;
    CFileDialogResult res = ui.FileDialog(req);
    if (!res.bAccepted)
        return false;
    // The read-only check box as the dialog closed decides whether the new file is made read-only.
    switch (WriteUdvFile(res.strPath, {data.m_astrName, data.m_astrLabel}, res.bReadOnly)) {
    case EUdvWrite::Written:
        return true;
    case EUdvWrite::ReadOnly:
        ui.MessageBox("Inaccessible read only file !", MbButtons::Ok, MbIcon::Warning);
        return false;
    case EUdvWrite::Failed:
        ui.MessageBox("File could not be Saved.\nCheck disk space or write protection!",
                      MbButtons::Ok, MbIcon::Error);
        return false;
    }
    // Reached only by a value outside the three named results.
    return false;
}
