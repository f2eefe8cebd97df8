// The document's life: new, open, save, save as, the close question and the save before mailing.
#include "AtomicFile.h"
#include "CylinderSheet.h"
#include "DocEnvironment.h"
#include "FolderUtil.h"
#include "TextFormat.h"
#include "UserInterface.h"
#include "UserVariables.h"
#include "VavDoc.h"

#include <ctime>

namespace {

// Filter for the save dialog: pairs of a description and a pattern, separated by '|'.
constexpr const char* kVavFilter = "Velox Files (*.vav)|*.vav|All Files (*.*)|*.*||";
constexpr const char* kSaveAsFailed = "Warning: File save-as failed. Wrong Filename !\n";

// The part of a name before the first character that cannot stand in a file name.
std::string FileNamePart(const std::string& s) {
    // With none of those characters, find_first_of gives npos and the whole name is kept; "ms A/B"
    // gives "ms A".
    return s.substr(0, s.find_first_of("\\/:*?\"><"));
}

// Name with the character before the extension replaced.
std::string WithSuffixChar(const std::string& strName, size_t nExt, char ch) {
    std::string s = strName;
    // Needs a name longer than nExt. With nExt 4 this is the character just before ".vav", the '0'
    // that ends the proposed name.
    s[s.size() - nExt - 1] = ch;
    return s;
}

MbResult Ask(CUserInterface* ui, const std::string& text, MbButtons buttons, MbIcon icon,
             MbResult noAnswer) {
    // Without a UI no box is shown, and the caller's fallback answer is returned as if the user
    // had chosen it.
    return ui ? ui->MessageBox(text, buttons, icon) : noAnswer;
}

void Tell(CUserInterface* ui, const std::string& text, MbIcon icon) {
    if (ui)
        ui->MessageBox(text, MbButtons::Ok, icon);
}

} // namespace

// Every field goes back to its in-class initial value. User variable names are emptied here, while
// FillNewDefaults fills them with "_____".
void CVavDoc::DeleteContents() {
    m_strShipName = "ms Noname";
    m_strEngineType = "Noname";
    m_strEngineId = "ME";
    m_strDataFolder.clear();
    m_nCylinders = 8;
    m_nStrokes = 2;
    m_nRodLength = 50;
    m_nStroke = 100;
    m_nBore = 100;
    m_nScavPressure = 1;
    m_nTeeth = 8;
    m_nAirIntakeStart = m_nAirIntakeEnd = m_nExhaustStart = m_nExhaustEnd = 0;
    m_fMcrPower = 0;
    m_fMcrRpm = 0;
    m_bVEngine = 0;
    m_bOnePickup = 0;
    m_bLinkedCorrection = 0;
    m_nVAngle = 0;
    m_nIgnitionR2 = 98;
    m_nDeviceParamA = 40;
    m_nDeviceParamB = 16;
    m_nHeaderWord = 0;
    m_byFiringOrder.fill(0);
    m_nRefIndex = 0;
    m_nReportOptions = 0;
    m_nOptionC = 0;
    m_bFlag0 = 1;
    m_tMeasured = 0;
    m_aUserVarValue.fill(0.0f);
    for (auto& s : m_aUserVarName)
        s.clear();
    for (auto& s : m_aUserVarLabel)
        s.clear();
    m_strNote.clear();
    m_strOperator.clear();
    m_ReportSetup = CReportSetup{};
    m_DeviceInfo = CDeviceInfo{};
    m_fCylCoeff = 0;
    m_fFuelCoeff = 0;
    m_bTdcShifted = 0;
    m_bReference = 0;
    // Live records go to the spare list for reuse; reference records are freed. Both are cleared,
    // and m_bReference is 0, before ResetScale runs, so the scales come out at the 170 default.
    RemoveAllCylinders();
    m_arrRefCylinders.clear();
    m_RefHeader = CReferenceHeader{};
    ResetScale();
    m_strPathName.clear();
    m_strTitle.clear();
    m_bModified = false;
}

bool CVavDoc::OnNewDocument() {
    // DeleteContents first clears the path, the title and the modified flag; the default names
    // then replace the "_____" placeholders.
    DeleteContents();
    FillNewDefaults();
    LoadDefaultUserVarNames(*this);
    return true;
}

bool CVavDoc::OnOpenDocument(const std::string& strPath) {
    CUserInterface* ui = Env().UI();
    // Read once: a pipe gives its bytes only once, and the file may change between openings.
    EFileError eError = EFileError::kNone;
    const auto bytes = ReadFileBytes(strPath, kMaxFileBytes, &eError);
    // A failed read, or a file larger than kMaxFileBytes, is reported before anything in the
    // document changes.
    if (!bytes) {
        Tell(ui,
             eError == EFileError::kTooLarge
                 ? "Could not open the file!\nIt is larger than a measurement file can be."
                 : "Could not open the file!",
             MbIcon::Error);
        return false;
    }
    const int version = VersionFromMagic(*bytes);
    // The version is checked before DeleteContents, so an incompatible file leaves the open
    // document as it was.
    if (version == VAV_VERSION_UNKNOWN) {
        Tell(ui, "Incompatible file.\n Wrong or old data format.", MbIcon::Error);
        return false;
    }

    DeleteContents();
    if (!LoadVavFile(*bytes, version, strPath)) {
        // More than 20 cylinders: not opened, and nothing half-read stays behind.
        DeleteContents();
        return false;
    }
    SetPathName(strPath);
    SetModifiedFlag(false);

    CDocEnvironment& env = Env();
    if (env.UseReference() && !env.ReferencePath().empty()) {
        // A reference that fails to load turns off both the document's flag and the environment's
        // setting, so later opens do not try it while the setting stays off.
        bool bLoaded = env.LoadReference(*this, env.ReferencePath());
        m_bReference = bLoaded ? 1 : 0;
        env.SetUseReference(bLoaded);
    }
    env.AddRecentFile(strPath);
    return true;
}

std::string CVavDoc::ProposeFileName() const {
    // For example, ship "ms X", type "T" and id "MEX" give folder/ms
    // X_T_ME_<day_month_year>_0.vav; only the first two characters of the id are used.
    std::string name = m_strDataFolder + "/" + FileNamePart(m_strShipName) + "_" +
                       FileNamePart(m_strEngineType) + "_" + m_strEngineId.substr(0, 2) + "_" +
                       FormatLocalTime("%d_%m_%Y_0", m_tMeasured) + ".vav";
    const size_t nExt = 4;
    // Tries the suffixes 0 to 9 before the extension and takes the first name with no file. When
    // all ten exist, the _L name is returned whether or not that file exists.
    for (int c = 0; c < 10; ++c) {
        std::string candidate = WithSuffixChar(name, nExt, char('0' + c));
        if (!FileExists(candidate))
            return candidate;
    }
    return WithSuffixChar(name, nExt, 'L');
}

void CVavDoc::PromptUserDataDialogs() {
    CUserInterface* ui = Env().UI();
    // Without a UI neither dialog runs, and the document keeps its values.
    if (!ui)
        return;
    EditUserVariables(*this, *ui);
    EditCylinderData(*this, *ui);
}

bool CVavDoc::WriteDocument(const std::string& strPath, std::string* pWritten) {
    // The dialogs run before the write, so whatever the user confirms is in the file.
    if (Env().PromptUserData())
        PromptUserDataDialogs();
    // WriteVav replaces the target only once the new file is complete, so a failed write
    // leaves neither a partial file nor a damaged old one.
    if (!WriteVav(strPath))
        return false;
    // The name reported is the one WriteVav writes, with ".vav" added when it was missing.
    if (pWritten)
        *pWritten = WithVavExtension(strPath);
    return true;
}

int CVavDoc::SaveInDataFolder(std::string* pWritten) {
    if (!m_strPathName.empty())
        return WriteDocument(m_strDataFolder + "/" + GetTitle(), pWritten) ? SAVE_OK : SAVE_FAILED;
    // No file yet (a new document or one read from the instrument): a fixed title would make
    // every such save land on the same file, so take the automatic name; past "_L" count on.
    const std::string proposed = ProposeFileName();
    std::string path = proposed;
    // Counts from 2 by replacing the ".vav" ending: "..._L.vav" becomes "..._L2.vav", then
    // "..._L3.vav". A proposal with no file behind it is taken as it is.
    for (int k = 2; FileExists(path); ++k)
        path = proposed.substr(0, proposed.size() - 4) + std::to_string(k) + ".vav";
    std::string written;
    if (!WriteDocument(path, &written))
        return SAVE_FAILED;
    // Records the new path, so the next save takes the first branch and writes the same file
    // again.
    SetPathName(written);
    if (pWritten)
        *pWritten = written;
    return SAVE_OK;
}

int CVavDoc::SaveToDataFolder() {
    // A folder that cannot be reached sends the save through the dialog, with its failure warning.
    if (!IsAccessibleFolder(m_strDataFolder))
        return SaveAs();
    return SaveInDataFolder(nullptr);
}

int CVavDoc::SaveWithDialog(std::string* pWritten) {
    CUserInterface* ui = Env().UI();
    const std::string proposed = ProposeFileName();
    if (!IsUsableFolder(m_strDataFolder)) {
        std::string q = "'" + m_strDataFolder + " ' data folder do not exist. Create folder ?";
        // The folders are created along the proposed file's path. A No, or no UI, goes on to the
        // dialog without creating them.
        if (Ask(ui, q, MbButtons::YesNo, MbIcon::Question, MbResult::No) == MbResult::Yes)
            CreateFoldersAlong(proposed);
    }
    // Without a UI the folder question was already answered No, and no file dialog can be shown.
    if (!ui)
        return SAVE_FAILED;
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save As";
    req.strFilter = kVavFilter;
    req.strDefaultExt = "vav";
    req.strInitialPath = proposed;
    req.bDisableCommunication = true;
    CFileDialogResult res = ui->FileDialog(req);
    // The "Disable Communication" check wins over the dialog's own outcome, and nothing is
    // written.
    if (res.bDisableCommunication)
        return SAVE_NO_COMMUNICATION;
    if (!res.bAccepted || res.strPath.empty())
        return SAVE_FAILED;
    std::string written;
    if (!WriteDocument(res.strPath, &written))
        return SAVE_FAILED;
    SetPathName(written);
    if (pWritten)
        *pWritten = written;
    return SAVE_OK;
}

int CVavDoc::SaveAs() {
    const std::string oldFolder = m_strDataFolder;
    // The data folder points at the start directory only while the dialog runs, so the proposal is
    // made there; any result other than SAVE_OK puts the old folder back.
    m_strDataFolder = Env().StartDirectory();
    std::string written;
    int code = SaveWithDialog(&written);
    if (code == SAVE_OK) {
        // Later saves go where the user put the file, not back to the start directory.
        m_strDataFolder = FolderOfPath(written);
        Env().AddRecentFile(written);
        return code;
    }
    m_strDataFolder = oldFolder;
    // SAVE_NO_COMMUNICATION returns without the warning.
    if (code == SAVE_FAILED)
        Tell(Env().UI(), kSaveAsFailed, MbIcon::Warning);
    return code;
}

bool CVavDoc::SaveModified() {
    if (!IsModified())
        return true;
    const std::string title = GetTitle();
    // For example, title "a.vav" with folder "/d" asks about "/d/a.vav", and a document with no
    // title asks about "Untitled".
    std::string name = title.empty()             ? std::string("Untitled")
                       : m_strDataFolder.empty() ? title
                                                 : m_strDataFolder + "/" + title;
    switch (Ask(Env().UI(), "Save changes to " + name + "?", MbButtons::YesNoCancel,
                MbIcon::Warning, MbResult::Cancel)) {
    case MbResult::No:
        return true;
    case MbResult::Yes:
        // Only SAVE_OK lets the document close; a failed save or SAVE_NO_COMMUNICATION keeps it
        // open.
        return SaveToDataFolder() == SAVE_OK;
    default:
        return false;
    }
}

std::string CVavDoc::SaveForMail() {
    std::string written;
    int code;
    if (!IsAccessibleFolder(m_strDataFolder)) {
        Tell(Env().UI(), "Data must be saved to file before sending.", MbIcon::Information);
        code = SaveAs();
        // SaveAs returns no path, so the attachment path is read from the document, which
        // SaveWithDialog sets only on success.
        written = GetPathName();
    } else {
        code = SaveInDataFolder(&written);
    }
    // Any other code, SAVE_NO_COMMUNICATION included, gives an empty path.
    return code == SAVE_OK ? written : std::string();
}
