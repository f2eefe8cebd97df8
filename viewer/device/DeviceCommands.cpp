/*
 * Runs the instrument-menu commands on top of CDSDataMngr and CDeviceHost. Each command first
 * calls EnsureConnected and stops when no instrument answers. The manager's single record image
 * carries data between the device and a document. ReadRecordInto fills it from the instrument and
 * decodes it with LoadRecordImage. UploadTo fills it from a document with StoreRecordImage and
 * sends it. Documents read here are either handed to the host with ShowDocument or, when
 * replicating, saved straight into a folder.
 */
#include "DeviceCommands.h"

#include "DSDataMngr.h"
#include "DeviceHost.h"
#include "DeviceLists.h"
#include "DocEnvironment.h"
#include "RecordImage.h"
#include "UserInterface.h"
#include "VavDoc.h"

const char* CDeviceCommands::ReplicateFailedText() {
    return "'Velox QS' connection failed.\nPlease make sure:\n\t\t\t\t- Connection cable "
           "connected to USB port.\n\t\t\t\t- Both connectors are firmly plugged.\n\t\t\t\t- "
           "'Velox QS' is switched on.\n\t\t\t\t- 'Velox QS' is in 'Connect to PC' mode.";
}

bool CDeviceCommands::OnReadDeviceInfo() {
    // The busy animation covers only the connection search; EnsureConnected itself reports a
    // failure to the user.
    m_host.ShowBusy(true);
    bool bOk = m_mngr.EnsureConnected(&m_host.UI());
    m_host.ShowBusy(false);
    if (!bOk)
        return false;
    m_host.ShowDeviceData(
        DeviceLists::DeviceDataLines(m_mngr.DeviceData(), m_mngr.Port().m_strName));
    return true;
}

int CDeviceCommands::ReadRecordInto(CVavDoc& doc, int n) {
    // The document is reset before the request, so after any failure it is left as an empty new
    // document.
    doc.OnNewDocument();
    m_host.ShowBusy(true);
    int nRead = m_mngr.ReadRecord(n);
    m_host.ShowBusy(false);
    if (nRead < 0)
        return -1;
    if (nRead == 0)
        return 0;
    // The image was cleared before the request: whatever the answer did not carry reads as 0.
    if (!LoadRecordImage(doc, m_mngr.RecordImage()))
        return 0;
    doc.ResetScale();
    doc.SetModifiedFlag();
    // The data folder is the start directory plus the ship name that the loaded record supplied.
    doc.m_strDataFolder = doc.Env().StartDirectory() + "/" + doc.m_strShipName;
    return 1;
}

bool CDeviceCommands::OnReadActiveRecord() {
    if (!m_mngr.EnsureConnected(&m_host.UI()))
        return false;
    auto doc = std::make_unique<CVavDoc>(&m_host.DocEnvironment());
    if (ReadRecordInto(*doc, 0) != 1)
        return false;
    m_host.ShowDocument(std::move(doc), kRecordTitle);
    return true;
}

bool CDeviceCommands::OnReadRecord() {
    if (!m_mngr.EnsureConnected(&m_host.UI()))
        return false;
    std::vector<uint8_t> list;
    int rc = m_mngr.ListRecords(list);
    // If the list request failed, every row shows as empty. The returned slot is row index + 1,
    // which is passed directly as the record number.
    auto slot = m_host.ChooseRecord("'Velox QS' Records", DeviceLists::RecordRows(list, rc == 0));
    if (!slot)
        return false;
    auto doc = std::make_unique<CVavDoc>(&m_host.DocEnvironment());
    if (ReadRecordInto(*doc, *slot) != 1)
        return false;
    m_host.ShowDocument(std::move(doc), kRecordTitle);
    return true;
}

int CDeviceCommands::OnReplicateRecords() {
    CUserInterface& ui = m_host.UI();
    if (!m_mngr.EnsureConnected(&ui))
        return 0;
    CDocEnvironment& env = m_host.DocEnvironment();
    auto folder = ui.ChooseFolder("Select Directory", env.StartDirectory());
    if (!folder)
        return 0;
    std::string strFolder = *folder;
    // The chooser hands back the folder with its closing separator.
    if (!strFolder.empty() && (strFolder.back() == '/' || strFolder.back() == '\\'))
        strFolder.pop_back();
    int nWritten = 0;
    // Slots 1 to kRecordSlots are read in turn. Progress shows n - 1 finished before each slot,
    // and a false return from Progress stops the loop. A protocol failure stops it with the
    // warning, while a slot with no usable record is skipped.
    for (int n = 1; n <= DeviceLists::kRecordSlots; ++n) {
        if (!ui.Progress("Replicate", n - 1, DeviceLists::kRecordSlots))
            break;
        m_mngr.TraceText("\nReplicate");
        auto doc = std::make_unique<CVavDoc>(&env);
        int r = ReadRecordInto(*doc, n);
        if (r < 0) {
            ui.MessageBox(ReplicateFailedText(), MbButtons::Ok, MbIcon::Warning);
            break;
        }
        if (r == 0)
            continue;
        doc->m_strDataFolder = strFolder;
        // No questions per file; the user's own choice comes back afterwards.
        const bool bPrompt = env.PromptUserData();
        env.SetPromptUserData(false);
        int code = doc->SaveToDataFolder();
        env.SetPromptUserData(bPrompt);
        if (code == CVavDoc::SAVE_OK)
            ++nWritten;
        // Saving stops on this code; other codes that are not SAVE_OK are not counted, and the
        // loop moves on.
        if (code == CVavDoc::SAVE_NO_COMMUNICATION)
            break;
    }
    return nWritten;
}

int CDeviceCommands::UploadTo(CVavDoc& doc, int k) {
    // StoreRecordImage returning 0 means nothing is sent and the instrument is never contacted.
    size_t nBytes = StoreRecordImage(doc, m_mngr.RecordImage());
    if (nBytes == 0)
        return -1;
    m_host.ShowBusy(true);
    int rc = m_mngr.WriteRecord(k, nBytes);
    m_host.ShowBusy(false);
    return rc;
}

bool CDeviceCommands::OnUploadRecord(CVavDoc& doc) {
    if (!m_mngr.EnsureConnected(&m_host.UI()))
        return false;
    std::vector<uint8_t> list;
    int rc = m_mngr.ListRecords(list);
    auto slot = m_host.ChooseRecord("Upload Record to DS", DeviceLists::RecordRows(list, rc == 0));
    if (!slot)
        return false;
    // Success requires a zero result, so both -1 and packet-layer codes count as failure.
    return UploadTo(doc, *slot) == 0;
}
