/*
 * Carries out the engine commands, moving engine data between documents, engine library files and
 * the instrument's engine slots. The file commands ask for a path through AskLibraryFile and read
 * the whole file. They check its magic through EngineLibrary and let the host's ChooseEngine pick
 * a record by number. Reading goes through ReadLibraryRecordInto, saving through
 * EngineLibrary::Append and removing through EngineLibrary::Remove. The instrument commands first
 * need EnsureConnected and list the slots with ListEngines. They then read a slot with
 * ReadEngineInto and write one with WriteEngineFrom, which fills the full record image before it
 * cuts the engine payload from it.
 */
#include "EngineCommands.h"

#include "AtomicFile.h"
#include "DSDataMngr.h"
#include "DeviceHost.h"
#include "DeviceLists.h"
#include "DocEnvironment.h"
#include "EngineLibrary.h"
#include "RecordImage.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <ctime>

namespace {
const char* const kWrongFormat = "Wrong Engine Library File Format !";
const char* const kCannotSave = "Engine could not be Saved.\nCheck disk space or write protection!";

// Seconds from std::time narrowed to 32 bits, the width of the library's time field that
// BuildRecord takes.
uint32_t Now() {
    return uint32_t(std::time(nullptr));
}
} // namespace

std::string CEngineCommands::AskLibraryFile(bool bSave, const std::string& strDefault,
                                            const std::string& strTitle, bool bMustExist) {
    CFileDialogRequest req;
    req.bSave = bSave;
    req.bMustExist = bMustExist;
    req.strTitle = strTitle;
    req.strFilter = kLibraryFilter;
    req.strDefaultExt = "lib";
    req.strInitialPath = strDefault;
    CFileDialogResult res = m_host.UI().FileDialog(req);
    // The dialog opens with a blank name; accepting it unchanged means no file was chosen (the
    // dialog may hand it back with its folder in front).
    const std::string name = res.strPath.substr(res.strPath.find_last_of('/') + 1);
    // For a path of "/data/ " the name after the last slash is " ", which has no non-blank
    // character, so the choice counts as cancelled. A path with no slash gives npos + 1 = 0, and
    // the whole path is tested.
    if (!res.bAccepted || name.find_first_not_of(' ') == std::string::npos)
        return {};
    return res.strPath;
}

void CEngineCommands::OnNewEngine() {
    auto doc = std::make_unique<CVavDoc>(&m_host.DocEnvironment());
    doc->OnNewDocument();
    // The document is shown before the sheet opens, so it stays open when the sheet is cancelled;
    // only an accepted sheet marks it modified.
    CVavDoc& shown = m_host.ShowDocument(std::move(doc), {});
    if (m_host.EditEngineParameters(shown))
        shown.SetModifiedFlag();
}

bool CEngineCommands::ReadLibraryRecordInto(CVavDoc& doc, const std::string& strPath, int k) {
    auto file = ReadFileBytes(strPath, EngineLibrary::kMaxFileBytes);
    // A file that cannot be read fails without a message; only a wrong magic is reported.
    if (!file)
        return false;
    if (!EngineLibrary::HasMagic(*file)) {
        m_host.UI().MessageBox(kWrongFormat, MbButtons::Ok, MbIcon::Warning);
        return false;
    }
    // RecordAt gives an empty span for k = 0 or k past the record count, so a number beyond the
    // file fails here before doc is touched.
    auto record = EngineLibrary::RecordAt(*file, size_t(k));
    if (record.empty())
        return false;
    // The document is reset only once a record has been found, so a failed read leaves it as it
    // was.
    doc.OnNewDocument();
    EngineLibrary::ReadRecord(doc, record);
    // The measurement time becomes now; the record's own time field has already gone to the
    // TDC-modified time inside ReadRecord.
    doc.m_tMeasured = Now();
    doc.ResetScale();
    doc.m_strDataFolder = FolderOfPath(strPath);
    return true;
}

bool CEngineCommands::OnReadEngineFile() {
    // The blank default name means that accepting the dialog unchanged is treated as no choice.
    std::string path = AskLibraryFile(false, " ", {});
    if (path.empty())
        return false;
    std::vector<CListRow> rows;
    auto file = ReadFileBytes(path, EngineLibrary::kMaxFileBytes);
    // When the file cannot be read or has no magic, the chooser still opens with no rows, and
    // ReadLibraryRecordInto checks the file again for whatever number comes back.
    if (file) {
        if (EngineLibrary::HasMagic(*file))
            rows = EngineLibrary::ListRows(*file);
        else
            m_host.UI().MessageBox(kWrongFormat, MbButtons::Ok, MbIcon::Warning);
    }
    auto k = m_host.ChooseEngine(1, rows);
    if (!k)
        return false;
    // The document is only made once a number has been chosen, and it is dropped when the record
    // cannot be read.
    auto doc = std::make_unique<CVavDoc>(&m_host.DocEnvironment());
    if (!ReadLibraryRecordInto(*doc, path, *k))
        return false;
    m_host.ShowDocument(std::move(doc), {});
    return true;
}

bool CEngineCommands::OnSaveEngineFile(CVavDoc& doc) {
    // An open dialog that also takes a new name: a library that does not exist is created.
    std::string path = AskLibraryFile(false, " ", {}, false);
    if (path.empty())
        return false;
    // The speed is checked before the file is touched. For 3300 rpm the field would be 33000,
    // which is above 32767, so nothing is written rather than a clamped speed.
    if (!EngineLibrary::McrRpmFits(doc.m_fMcrRpm)) {
        m_host.UI().MessageBox(EngineLibrary::kMcrRpmTooLarge, MbButtons::Ok, MbIcon::Warning);
        return false;
    }
    // The time field takes the document's TDC-modified time, so saving keeps that time, while
    // replicating stamps the current time.
    auto result = EngineLibrary::Append(
        path, EngineLibrary::BuildRecord(doc, doc.m_DeviceInfo.GetTdcModified()));
    switch (result) {
    case EngineLibrary::EResult::Ok:
        m_host.UI().MessageBox("Engine Data saved!", MbButtons::Ok, MbIcon::Information);
        return true;
    case EngineLibrary::EResult::CannotOpen:
    case EngineLibrary::EResult::CannotWrite:
        // A library that exists but cannot be read is left alone, as a protected one is.
        m_host.UI().MessageBox(kCannotSave, MbButtons::Ok, MbIcon::Warning);
        return false;
    default:
        // A file that is no library ends the command quietly.
        return false;
    }
}

bool CEngineCommands::OnRemoveEngineFile() {
    std::string path = AskLibraryFile(false, " ", {});
    if (path.empty())
        return false;
    auto file = ReadFileBytes(path, EngineLibrary::kMaxFileBytes);
    std::vector<CListRow> rows;
    if (file) {
        if (EngineLibrary::HasMagic(*file))
            rows = EngineLibrary::ListRows(*file);
        else
            m_host.UI().MessageBox(kWrongFormat, MbButtons::Ok, MbIcon::Warning);
    }
    auto k = m_host.ChooseEngine(2, rows);
    // Unlike reading, the chosen number is checked against the listed rows. An empty list
    // (unreadable or foreign file) has size 0, so every k ends here.
    if (!k || *k < 1 || size_t(*k) > rows.size())
        return false;
    if (m_host.UI().MessageBox("Do you really want to delete it ?", MbButtons::YesNo,
                               MbIcon::Question) != MbResult::Yes)
        return false;
    // Remove reads the file again and checks k against the record count it finds then.
    return EngineLibrary::Remove(path, size_t(*k)) == EngineLibrary::EResult::Ok;
}

bool CEngineCommands::ReadEngineInto(CVavDoc& doc, int k) {
    // The reset comes first, so even a failed read leaves doc as a new document.
    doc.OnNewDocument();
    std::vector<uint8_t> answer;
    m_host.ShowBusy(true);
    int rc = m_mngr.ReadEngine(k, answer);
    m_host.ShowBusy(false);
    // A nonzero rc and an answer that LoadEngineHeader refuses (too short, or a cylinder count
    // outside 1..kMaxCylinders) both mean no engine.
    if (rc != 0 || !LoadEngineHeader(doc, answer))
        return false;
    doc.ResetScale();
    return true;
}

int CEngineCommands::WriteEngineFrom(CVavDoc& doc, int k) {
    // The manager's record image buffer is filled from doc. A 0 from StoreRecordImage (count out
    // of range or buffer too small) becomes -1 without any transfer.
    auto image = m_mngr.RecordImage();
    if (StoreRecordImage(doc, image) == 0)
        return -1;
    m_host.ShowBusy(true);
    // Only the header and one TDC word per cylinder are cut from the image and sent.
    int rc = m_mngr.WriteEngine(k, EngineWritePayload(doc, image));
    m_host.ShowBusy(false);
    return rc;
}

bool CEngineCommands::OnEditEngineDevice() {
    if (!m_mngr.EnsureConnected(&m_host.UI()))
        return false;
    std::vector<uint8_t> list;
    int rc = m_mngr.ListEngines(list);
    // A failed listing still opens the chooser, with no rows.
    auto k = m_host.ChooseEngine(1, rc == 0 ? DeviceLists::EngineRowsFromDevice(list)
                                            : std::vector<CListRow>{});
    if (!k)
        return false;
    auto doc = std::make_unique<CVavDoc>(&m_host.DocEnvironment());
    if (!ReadEngineInto(*doc, *k))
        return false;
    // The document is shown only after a successful read; after a failed read it is dropped.
    CVavDoc& shown = m_host.ShowDocument(std::move(doc), kEngineTitle);
    if (!m_host.EditEngineParameters(shown))
        return false; // Cancel leaves the document open
    bool bOk = WriteEngineFrom(shown, *k) == 0;
    if (!bOk)
        m_host.UI().MessageBox("Can not save Engine Data!", MbButtons::Ok, MbIcon::Warning);
    // The document is closed after the write whether it succeeded or not.
    m_host.CloseDocument(shown);
    return bOk;
}

bool CEngineCommands::OnSaveEngineDevice(CVavDoc& doc) {
    if (!m_mngr.EnsureConnected(&m_host.UI()))
        return false;
    std::vector<uint8_t> list;
    int rc = m_mngr.ListEngines(list);
    auto k = m_host.ChooseEngine(0, rc == 0 ? DeviceLists::EngineRowsFromDevice(list)
                                            : std::vector<CListRow>{});
    if (!k)
        return false;
    // Unlike the edit command, a failed write gives no message; the caller only gets false.
    return WriteEngineFrom(doc, *k) == 0;
}

int CEngineCommands::OnReplicateEngines() {
    CUserInterface& ui = m_host.UI();
    if (!m_mngr.EnsureConnected(&ui))
        return 0;
    std::string path = AskLibraryFile(true, "QS_Engine.lib", "Save Engine Library.");
    if (path.empty())
        return 0;
    // The library is built in memory and replaces the file in one step, so an interrupted
    // transfer leaves the user's old file as it was.
    std::vector<uint8_t> file = {'#', 'E', 'L', '1'};
    // Counts only the slots that were read, which is the return value.
    int nEngines = 0;
    // Slots 0 to 39 are asked. When Progress returns false the loop stops, but what was gathered
    // so far is still written.
    for (int k = 0; k < kReplicateSlots; ++k) {
        if (!ui.Progress("Replicate", k, kReplicateSlots))
            break;
        CVavDoc doc(&m_host.DocEnvironment());
        // An empty or unreadable slot is skipped, so the records in the file are numbered without
        // gaps and need not match the slot numbers.
        if (!ReadEngineInto(doc, k))
            continue;
        // Each record is stamped with the current time, not the slot's TDC time.
        auto rec = EngineLibrary::BuildRecord(doc, Now());
        file.insert(file.end(), rec.begin(), rec.end());
        ++nEngines;
    }
    // The file is written even when no slot was read, leaving only the magic. Cancelling and
    // writing an empty library both return 0.
    if (!WriteFileAtomically(path, file)) {
        ui.MessageBox(kCannotSave, MbButtons::Ok, MbIcon::Warning);
        return 0;
    }
    ui.MessageBox("Engine Library saved!", MbButtons::Ok, MbIcon::Information);
    return nEngines;
}
