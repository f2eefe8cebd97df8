/*
 * Drives the document's file lifecycle against a test environment in a temporary start directory:
 * new, open, proposed names, Save, Save As, close and save for mail. The environment records
 * messages, dialog requests and events, and it answers from queues the test fills beforehand. Each
 * case queues answers, calls one CVavDoc entry point, then checks messages, files on disk, path,
 * data folder, recent list and modified flag. Most tests switch the user-data prompt off so that
 * saves show no extra dialogs.
 */
#include "AtomicFile.h"
#include "ModelTestEnv.h"
#include "TempDir.h"
#include "UserVariables.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Shown after a failed write and after a failed or cancelled Save As; compared verbatim.
const char* const kWriteFailed = "File could not be Saved.\nCheck disk space or write protection!";
const char* const kSaveAsFailed = "Warning: File save-as failed. Wrong Filename !\n";

// The third field is bNoComm, which makes SaveAs return SAVE_NO_COMMUNICATION whether or not the
// path was accepted.
CFileDialogResult Accept(const std::string& path, bool bNoComm = false) {
    return {true, path, bNoComm, false};
}

CFileDialogResult Cancel(bool bNoComm = false) {
    return {false, "", bNoComm, false};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Sorted so the listing compares with a fixed vector whatever the directory order.
std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A document named like the example of the automatic file name.
void FillExample(CVavDoc& doc) {
    doc.OnNewDocument();
    doc.m_strShipName = "MS Alpha/B";
    doc.m_strEngineType = "6S50MC";
    doc.m_strEngineId = "ME";
    doc.m_tMeasured = kMarch5th2011;
    doc.GetCylinder(0)->m_bHasPressure = 1;
    doc.GetCylinder(0)->SetPressure(100, 1234);
    // Modified, so close and save treat the document as unsaved.
    doc.SetModifiedFlag();
}

// Keeps writes above a size from succeeding while alive: the way to make a save fail for root,
// whom permissions do not stop.
class CFileSizeLimit {
public:
    // SIGXFSZ is ignored first because exceeding RLIMIT_FSIZE otherwise kills the process;
    // ignored, the write just fails and the code sees an ordinary write error. Only the soft limit
    // changes.
    explicit CFileSizeLimit(rlim_t nBytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = nBytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The destructor restores both the limit and the handler, so the limit lasts exactly as long
    // as the scope that holds the object.
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// Without set1.udv in the start directory, the names and labels are placeholders. Once EncodeUdv
// has written the file, a new document takes names and labels from it and resets the values to 0.
// The measurement time is now, and the document starts unmodified.
TEST(Lifecycle, NewDocumentTakesNamesFromSet1UdvInTheStartDirectory) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    {
        CVavDoc doc(&env);
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.m_strShipName, "ms Noname");
        EXPECT_EQ(doc.m_nCylinders, 8);
        EXPECT_EQ(doc.CylinderRecords(), 8);
        EXPECT_EQ(doc.GetCylinder(7)->m_crColor, env.CylinderColor(7));
        EXPECT_EQ(doc.m_aUserVarName[0], "_____");
        EXPECT_EQ(doc.m_aUserVarLabel[2], "_____");
        EXPECT_FALSE(doc.IsModified());
        EXPECT_NEAR(double(doc.m_tMeasured), double(std::time(nullptr)), 5.0);
    }
    CUserVarNames names;
    for (int k = 0; k < 30; ++k)
        names.m_astrName[size_t(k)] = "Name" + std::to_string(k);
    names.m_astrLabel = {"Left", "Middle", "Right"};
    WriteBytes(dir.File("set1.udv"), EncodeUdv(names));
    CVavDoc doc(&env);
    doc.m_aUserVarValue[3] = 7.0f;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_aUserVarName[29], "Name29");
    EXPECT_EQ(doc.m_aUserVarLabel[1], "Middle");
    EXPECT_EQ(doc.m_aUserVarValue[3], 0.0f);
}

TEST(Lifecycle, OpenRejectsWhatItCannotRead) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    CVavDoc good(&env);
    good.OnNewDocument();
    // A valid file from a fresh document is the base, and each bad file changes one thing in a
    // copy.
    std::vector<uint8_t> v3 = good.EncodeVav();

    std::vector<uint8_t> magic4 = v3;
    std::memcpy(magic4.data(), "DAZEV#40", 8);
    std::vector<uint8_t> tooMany = v3;
    tooMany[80] = 21;
    WriteBytes(dir.File("v4.vav"), magic4);
    WriteBytes(dir.File("short.vav"), {'D', 'A', 'Z'});
    WriteBytes(dir.File("many.vav"), tooMany);
    std::vector<uint8_t> tooLong = v3;
    tooLong.resize(CVavDoc::kMaxFileBytes + 1);
    WriteBytes(dir.File("long.vav"), tooLong);

    struct {
        std::string path;
        std::vector<std::string> messages;
    } cases[] = {
        {dir.File("missing.vav"), {"Could not open the file!"}},
        {dir.Path(), {"Could not open the file!"}},
        {dir.File("v4.vav"), {"Incompatible file.\n Wrong or old data format."}},
        {dir.File("short.vav"), {"Incompatible file.\n Wrong or old data format."}},
        {dir.File("many.vav"), {}},
        {"/dev/zero", {"Could not open the file!"}}, // endless: never read
        {dir.File("long.vav"),
         {"Could not open the file!\nIt is larger than a measurement file can be."}},
    };
    // Each failure returns false with exactly the listed messages; the "many" case fails with
    // none, and the device case must be refused by size rather than read.
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.path);
        env.m_ui.m_messages.clear();
        CVavDoc doc(&env);
        EXPECT_FALSE(doc.OnOpenDocument(tc.path));
        EXPECT_EQ(env.m_ui.Texts(), tc.messages);
    }
    // No failed open may touch the recent-file list.
    EXPECT_TRUE(env.m_recent.empty());
}

// A good open sets the path, the title, the file's folder as data folder and the unmodified state.
// It reports the cylinder count to the UI and adds the path to the recent list. The reference is
// loaded only when the setting is on and a path is stored. A failed load turns off both
// m_bReference and the setting.
TEST(Lifecycle, OpenReadsTheFileAndLoadsTheReferenceWhenInUse) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    CVavDoc src(&env);
    FillExample(src);
    src.SetCylinderCount(6);
    const std::string path = dir.File("m.vav");
    ASSERT_TRUE(src.WriteVav(path));

    {
        CVavDoc doc(&env);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.m_strShipName, "MS Alpha/B");
        EXPECT_EQ(doc.GetPathName(), path);
        EXPECT_EQ(doc.GetTitle(), "m.vav");
        EXPECT_EQ(doc.m_strDataFolder, dir.Path());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(env.m_ui.m_cylinderCounts.back(), 6);
        EXPECT_EQ(env.m_recent, std::vector<std::string>{path});
        EXPECT_TRUE(env.m_referenceLoads.empty()); // flag off
    }

    // Flag on but no stored reference path: nothing to load.
    env.SetUseReference(true);
    {
        CVavDoc doc(&env);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_TRUE(env.m_referenceLoads.empty());
    }

    struct {
        bool bLoads;
    } cases[] = {{true}, {false}};
    for (auto& tc : cases) {
        env.SetUseReference(true);
        env.m_strReference = dir.File("ref.vav");
        env.m_bReferenceLoads = tc.bLoads;
        env.m_referenceLoads.clear();
        CVavDoc doc(&env);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(env.m_referenceLoads, std::vector<std::string>{dir.File("ref.vav")});
        EXPECT_EQ(bool(doc.m_bReference), tc.bLoads);
        EXPECT_EQ(env.UseReference(), tc.bLoads);
    }
}

// Ship, engine type and engine id are each cut at the first character not allowed in a file name,
// and the id also to two characters. Then come the day, month and year and a counter. The counter
// takes the first of 0 to 9 whose file does not exist, and L once all ten exist.
TEST(Lifecycle, ProposedNameCutsDatesAndCountsUpToL) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    CVavDoc doc(&env);
    FillExample(doc);
    doc.m_strDataFolder = dir.Path();
    const std::string stem = dir.File("MS Alpha_6S50MC_ME_05_03_2011_");
    EXPECT_EQ(doc.ProposeFileName(), stem + "0.vav");

    // Any existing file counts as taken; one byte is enough.
    WriteBytes(stem + "0.vav", {1});
    WriteBytes(stem + "1.vav", {1});
    EXPECT_EQ(doc.ProposeFileName(), stem + "2.vav");
    for (char c = '2'; c <= '9'; ++c)
        WriteBytes(stem + c + ".vav", {1});
    EXPECT_EQ(doc.ProposeFileName(), stem + "L.vav");

    struct {
        const char* ship;
        const char* type;
        const char* id;
        const char* name;
    } cases[] = {
        {":Colon", "6S50MC", "ME", "_6S50MC_ME_05_03_2011_0.vav"},
        {"A*b", "T?x", "A12", "A_T_A1_05_03_2011_0.vav"},
        {"Ship\\x", "<T>", "E", "Ship__E_05_03_2011_0.vav"},
    };
    for (auto& tc : cases) {
        doc.m_strShipName = tc.ship;
        doc.m_strEngineType = tc.type;
        doc.m_strEngineId = tc.id;
        EXPECT_EQ(doc.ProposeFileName(), dir.Path() + "/" + tc.name) << tc.ship;
    }
}

// The save dialog disables communication and starts at the proposed name in the data folder, and
// the chosen name gets .vav appended. After the write the document takes that path, the chosen
// folder becomes the data folder, the path enters the recent list and the modified flag clears.
TEST(Lifecycle, SaveAsWritesTheChosenFileAndTheDocumentTakesIt) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc doc(&env);
    FillExample(doc);
    std::filesystem::create_directory(dir.File("other"));
    env.m_ui.m_fileAnswers.push_back(Accept(dir.File("other/chosen")));

    EXPECT_EQ(doc.SaveAs(), CVavDoc::SAVE_OK);
    ASSERT_EQ(env.m_ui.m_fileRequests.size(), 1u);
    const CFileDialogRequest& req = env.m_ui.m_fileRequests[0];
    EXPECT_TRUE(req.bSave);
    EXPECT_TRUE(req.bDisableCommunication);
    EXPECT_EQ(req.strInitialPath, dir.File("MS Alpha_6S50MC_ME_05_03_2011_0.vav"));
    EXPECT_EQ(req.strFilter, "Velox Files (*.vav)|*.vav|All Files (*.*)|*.*||");
    EXPECT_TRUE(env.m_ui.m_messages.empty());

    const std::string written = dir.File("other/chosen.vav");
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(doc.GetPathName(), written);
    EXPECT_EQ(doc.m_strDataFolder, dir.File("other"));
    EXPECT_EQ(env.m_recent, std::vector<std::string>{written});
    EXPECT_FALSE(doc.IsModified());

    // The next Save goes to the same file without asking.
    doc.m_strOperator = "second";
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
    EXPECT_EQ(env.m_ui.m_fileRequests.size(), 1u);
    CVavDoc back(&env);
    ASSERT_TRUE(back.OnOpenDocument(written));
    EXPECT_EQ(back.m_strOperator, "second");
}

// Cancel fails with the Save As warning. A bNoComm answer gives SAVE_NO_COMMUNICATION silently,
// even with an accepted path. In every case nothing is written, and path, data folder and modified
// flag stay as they were.
TEST(Lifecycle, SaveAsCancelledOrWithCommunicationDisabledWritesNothing) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    struct {
        const char* name;
        CFileDialogResult answer;
        int code;
        std::vector<std::string> messages;
    } cases[] = {
        {"cancel", Cancel(), CVavDoc::SAVE_FAILED, {kSaveAsFailed}},
        {"no communication, OK",
         Accept(dir.File("x.vav"), true),
         CVavDoc::SAVE_NO_COMMUNICATION,
         {}},
        {"no communication, cancel", Cancel(true), CVavDoc::SAVE_NO_COMMUNICATION, {}},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        env.m_ui.m_messages.clear();
        CVavDoc doc(&env);
        FillExample(doc);
        doc.m_strDataFolder = "/nonexistent-folder-of-the-document";
        env.m_ui.m_fileAnswers.push_back(tc.answer);
        EXPECT_EQ(doc.SaveAs(), tc.code);
        EXPECT_EQ(env.m_ui.Texts(), tc.messages);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.GetPathName().empty());
        EXPECT_EQ(doc.m_strDataFolder, "/nonexistent-folder-of-the-document");
        EXPECT_TRUE(FolderListing(dir.Path()).empty());
    }
}

// The chosen folder is a plain file, so both warnings appear in this order and nothing besides
// that file is left behind.
TEST(Lifecycle, SaveAsWriteFailureWarnsAndLeavesNoFile) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc doc(&env);
    FillExample(doc);
    // A path whose folder is a regular file cannot be written by anyone.
    WriteBytes(dir.File("plain"), {1});
    env.m_ui.m_fileAnswers.push_back(Accept(dir.File("plain/doc.vav")));
    EXPECT_EQ(doc.SaveAs(), CVavDoc::SAVE_FAILED);
    EXPECT_EQ(env.m_ui.Texts(), (std::vector<std::string>{kWriteFailed, kSaveAsFailed}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"plain"});
}

// The limit lies 1000 bytes above the old file, so the larger new file fails partway. The old file
// must keep its exact bytes and no temporary file may remain beside it.
TEST(Lifecycle, FailedSaveKeepsTheOldFileWhole) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc doc(&env);
    FillExample(doc);
    env.m_ui.m_fileAnswers.push_back(Accept(dir.File("keep.vav")));
    ASSERT_EQ(doc.SaveAs(), CVavDoc::SAVE_OK);
    auto before = ReadFileBytes(dir.File("keep.vav"));
    ASSERT_TRUE(before);

    // With fuel traces as well the file outgrows the limit halfway through.
    doc.GetCylinder(0)->m_bHasFuel = 1;
    doc.SetModifiedFlag();
    // The limit is scoped to the save alone, so the reads and listing afterwards run without it.
    int code;
    {
        CFileSizeLimit limit(before->size() + 1000);
        code = doc.SaveToDataFolder();
    }
    EXPECT_EQ(code, CVavDoc::SAVE_FAILED);
    EXPECT_EQ(env.m_ui.Texts(), std::vector<std::string>{kWriteFailed});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFileBytes(dir.File("keep.vav")), before);
    EXPECT_EQ(FolderListing(dir.Path()), std::vector<std::string>{"keep.vav"});
}

// Write protection holds for everyone (root too): the file stays, the document stays modified.
TEST(Lifecycle, SaveHonoursWriteProtection) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc doc(&env);
    FillExample(doc);
    env.m_ui.m_fileAnswers.push_back(Accept(dir.File("ro.vav")));
    ASSERT_EQ(doc.SaveAs(), CVavDoc::SAVE_OK);
    ::chmod(dir.File("ro.vav").c_str(), 0444);
    const auto before = ReadFileBytes(dir.File("ro.vav"));
    env.m_ui.m_messages.clear();

    doc.m_strOperator = "changed";
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_FAILED);
    EXPECT_EQ(env.m_ui.Texts(), std::vector<std::string>{kWriteFailed});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ReadFileBytes(dir.File("ro.vav")), before);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("ro.vav").c_str(), &st), 0);
    // Masking with 07777 compares permission bits only, so the save must not have changed the
    // mode.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
}

// When the start directory is missing, SaveAs first asks Yes/No to create it. Yes creates every
// missing level and No leaves it absent, and the file dialog opens either way.
TEST(Lifecycle, MissingDataFolderIsCreatedOnYes) {
    for (bool bYes : {true, false}) {
        SCOPED_TRACE(bYes ? "Yes" : "No");
        CTempDir dir;
        const std::string start = dir.File("a/b/c");
        CModelTestEnv env(start);
        env.SetPromptUserData(false);
        CVavDoc doc(&env);
        FillExample(doc);
        env.m_ui.m_answers.push_back(bYes ? MbResult::Yes : MbResult::No);
        env.m_ui.m_fileAnswers.push_back(Cancel());
        doc.SaveAs();
        ASSERT_FALSE(env.m_ui.m_messages.empty());
        EXPECT_EQ(env.m_ui.m_messages[0].strText,
                  "'" + start + " ' data folder do not exist. Create folder ?");
        EXPECT_EQ(env.m_ui.m_messages[0].buttons, MbButtons::YesNo);
        // The dialog follows either way.
        EXPECT_EQ(env.m_ui.m_fileRequests.size(), 1u);
        EXPECT_EQ(std::filesystem::is_directory(start), bYes);
    }
}

// Save of an opened document writes to its own path with no dialog and no recent-list change. With
// the data folder gone, it becomes Save As from the proposed name in the start directory, and
// cancelling gives the Save As warning.
TEST(Lifecycle, SaveWritesIntoTheDataFolderOrFallsBackToSaveAs) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc src(&env);
    FillExample(src);
    std::filesystem::create_directory(dir.File("data"));
    const std::string path = dir.File("data/m.vav");
    ASSERT_TRUE(src.WriteVav(path));

    CVavDoc doc(&env);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    env.m_recent.clear();
    doc.m_strNote = "edited";
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
    EXPECT_TRUE(env.m_ui.m_fileRequests.empty());
    EXPECT_TRUE(env.m_recent.empty());
    EXPECT_EQ(doc.GetPathName(), path);
    CVavDoc back(&env);
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.m_strNote, "edited");

    // The folder went away: Save turns into Save As in the start directory.
    doc.m_strDataFolder = dir.File("gone");
    env.m_ui.m_fileAnswers.push_back(Cancel());
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_FAILED);
    ASSERT_EQ(env.m_ui.m_fileRequests.size(), 1u);
    EXPECT_EQ(env.m_ui.m_fileRequests[0].strInitialPath,
              dir.File("MS Alpha_6S50MC_ME_05_03_2011_0.vav"));
    EXPECT_EQ(env.m_ui.Texts(), std::vector<std::string>{kSaveAsFailed});
}

// Each save takes the next free proposed name without a dialog: the first gets 0, the eleventh L,
// and all 13 land in distinct files that read back with their own operator.
TEST(Lifecycle, SavesOfDocumentsWithoutAFileNeverOverwriteEachOther) {
    // Documents read from the instrument have a title but no file; saving a series of them
    // into one folder must keep every one.
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    std::vector<std::string> written;
    for (int k = 0; k < 13; ++k) {
        CVavDoc doc(&env);
        FillExample(doc);
        doc.SetTitle("'Velox QS' Record");
        doc.m_strDataFolder = dir.Path();
        doc.m_strOperator = "record " + std::to_string(k);
        ASSERT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
        written.push_back(doc.GetPathName());
    }
    EXPECT_TRUE(env.m_ui.m_fileRequests.empty());
    EXPECT_EQ(written[0], dir.File("MS Alpha_6S50MC_ME_05_03_2011_0.vav"));
    EXPECT_EQ(written[10], dir.File("MS Alpha_6S50MC_ME_05_03_2011_L.vav"));
    EXPECT_EQ(FolderListing(dir.Path()).size(), 13u);
    for (int k = 0; k < 13; ++k) {
        CVavDoc back(&env);
        ASSERT_TRUE(back.OnOpenDocument(written[size_t(k)]));
        EXPECT_EQ(back.m_strOperator, "record " + std::to_string(k));
    }
}

// With the prompt on, Save shows the user-variable dialog and then the cylinder sheet before
// writing. Values set in them reach the file, so 12.35 on the pump index page is stored as 124.
TEST(Lifecycle, PromptUserDataShowsBothDialogsBeforeTheWrite) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    CVavDoc doc(&env);
    FillExample(doc);
    doc.m_strDataFolder = dir.Path();
    doc.SetPathName(dir.File("p.vav"));

    env.m_ui.m_userVarAnswers.push_back([](CUserVarData& d) {
        d.m_strOperator = "From dialog";
        d.m_afValue[24] = 1500.0f;
        return true;
    });
    env.m_ui.m_sheetAnswers.push_back([](CCylinderSheetData& d) {
        d.m_aPage[PAGE_PUMP_INDEX].m_aValue[0] = 12.35;
        return true;
    });
    ASSERT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
    EXPECT_EQ(env.m_ui.m_events, (std::vector<std::string>{"uservars", "sheet"}));
    CVavDoc back(&env);
    ASSERT_TRUE(back.OnOpenDocument(dir.File("p.vav")));
    EXPECT_EQ(back.m_strOperator, "From dialog");
    EXPECT_EQ(back.m_aUserVarValue[24], 1500.0f);
    EXPECT_EQ(back.GetCylinder(0)->m_nPumpIndex, 124);

    // Cancelled dialogs change nothing, yet the save goes on.
    env.m_ui.m_events.clear();
    doc.m_strNote = "still saved";
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
    EXPECT_EQ(env.m_ui.m_events, (std::vector<std::string>{"uservars", "sheet"}));
    ASSERT_TRUE(back.OnOpenDocument(dir.File("p.vav")));
    EXPECT_EQ(back.m_strNote, "still saved");
    EXPECT_EQ(back.m_strOperator, "From dialog");

    // Switched off (as the replicate command does): no dialogs.
    env.m_ui.m_events.clear();
    env.SetPromptUserData(false);
    EXPECT_EQ(doc.SaveToDataFolder(), CVavDoc::SAVE_OK);
    EXPECT_TRUE(env.m_ui.m_events.empty());
}

// An unmodified document closes without a question. Otherwise the question names the path with
// Yes/No/Cancel: Cancel keeps the document open, No closes unwritten, and Yes writes before
// closing.
TEST(Lifecycle, CloseQuestionOnlyForModifiedDocuments) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    const std::string path = dir.File("c.vav");
    struct {
        const char* name;
        bool bModified;
        std::optional<MbResult> answer;
        bool bCloses;
        bool bWritten;
    } cases[] = {
        {"unmodified", false, std::nullopt, true, false},
        {"cancel", true, MbResult::Cancel, false, false},
        {"no", true, MbResult::No, true, false},
        {"yes", true, MbResult::Yes, true, true},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        env.m_ui.m_messages.clear();
        // Removed per case, so the final check shows whether this case wrote the file.
        std::filesystem::remove(path);
        CVavDoc doc(&env);
        FillExample(doc);
        doc.m_strDataFolder = dir.Path();
        doc.SetPathName(path);
        doc.SetModifiedFlag(tc.bModified);
        if (tc.answer)
            env.m_ui.m_answers.push_back(*tc.answer);
        EXPECT_EQ(doc.SaveModified(), tc.bCloses);
        if (tc.answer) {
            ASSERT_EQ(env.m_ui.m_messages.size(), 1u);
            EXPECT_EQ(env.m_ui.m_messages[0].strText, "Save changes to " + path + "?");
            EXPECT_EQ(env.m_ui.m_messages[0].buttons, MbButtons::YesNoCancel);
        } else {
            EXPECT_TRUE(env.m_ui.m_messages.empty());
        }
        EXPECT_EQ(std::filesystem::exists(path), tc.bWritten);
    }
}

// Without a path the question says Untitled; Yes leads to Save As, and when that is cancelled the
// document stays open and modified.
TEST(Lifecycle, CloseOfANewDocumentAsksForUntitledAndStaysOpenWhenSaveAsFails) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    CVavDoc doc(&env);
    FillExample(doc);
    env.m_ui.m_answers.push_back(MbResult::Yes);
    env.m_ui.m_fileAnswers.push_back(Cancel());
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(env.m_ui.Texts(),
              (std::vector<std::string>{"Save changes to Untitled?", kSaveAsFailed}));
    EXPECT_TRUE(doc.IsModified());
}

// Without a file, SaveForMail first says the data must be saved, then runs Save As and returns the
// written path. With a path and a usable data folder it saves silently and returns the same path.
// A cancelled Save As returns an empty string after both messages.
TEST(Lifecycle, SaveForMailSavesFirstAndGivesTheAttachment) {
    CTempDir dir;
    CModelTestEnv env(dir.Path());
    env.SetPromptUserData(false);
    {
        CVavDoc doc(&env);
        FillExample(doc);
        env.m_ui.m_fileAnswers.push_back(Accept(dir.File("mail.vav")));
        EXPECT_EQ(doc.SaveForMail(), dir.File("mail.vav"));
        EXPECT_EQ(env.m_ui.Texts(),
                  std::vector<std::string>{"Data must be saved to file before sending."});
        EXPECT_TRUE(std::filesystem::exists(dir.File("mail.vav")));

        // Now it has a usable folder: saved there without questions.
        env.m_ui.m_messages.clear();
        doc.SetModifiedFlag();
        EXPECT_EQ(doc.SaveForMail(), dir.File("mail.vav"));
        EXPECT_TRUE(env.m_ui.m_messages.empty());
        EXPECT_FALSE(doc.IsModified());
    }
    {
        env.m_ui.m_messages.clear();
        CVavDoc doc(&env);
        FillExample(doc);
        env.m_ui.m_fileAnswers.push_back(Cancel());
        EXPECT_EQ(doc.SaveForMail(), "");
        EXPECT_EQ(env.m_ui.Texts(),
                  (std::vector<std::string>{"Data must be saved to file before sending.",
                                            kSaveAsFailed}));
    }
}
