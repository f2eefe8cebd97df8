// The instrument and engine library commands as the viewer's menu runs them, against the
// simulator, with a scripted user and list dialogs.
#include "DeviceCommands.h"
#include "AtomicFile.h"
#include "DSDataMngr.h"
#include "EngineCommands.h"
#include "EngineLibrary.h"
#include "SimProcess.h"
#include "TempDir.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Starts the simulator with the given arguments and attaches to it only when it reports a path.
// Tests that need the instrument assert that Path() is not empty.
std::unique_ptr<CSimProcess> StartSim(std::vector<std::string> args) {
    auto sim = std::make_unique<CSimProcess>(args);
    if (!sim->Path().empty())
        sim->Attach();
    return sim;
}

// Names of the files in the folder, sorted so listings can be compared regardless of directory
// order.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Counts occurrences of what in s. The search resumes one character after each hit, so overlapping
// hits count too.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
        ++n;
    return n;
}

// A file dialog answer, accepted with the given path, for m_fileAnswers.
CFileDialogResult Accept(const std::string& path) {
    CFileDialogResult r;
    r.bAccepted = true;
    r.strPath = path;
    return r;
}

// Each test gets a fresh temporary directory, a host rooted there, and a data manager whose debug
// output accumulates in m_trace.
class DeviceCommandsTest : public ::testing::Test {
protected:
    CTempDir m_dir;
    CTestHost m_host{m_dir.Path()};
    CDSDataMngr m_mngr;
    std::string m_trace;

    void SetUp() override {
        m_mngr.SetDebugSink([this](std::string_view s) { m_trace += s; });
    }
};

} // namespace

// Sets VELOX_QS_DEVICES with overwrite, which lasts for the rest of the process. The read must
// then fail with the connection-failed text as its only message, and no document or record list is
// created.
TEST_F(DeviceCommandsTest, NoInstrumentMeansTheWarningAndNothingElse) {
    ::setenv("VELOX_QS_DEVICES", "", 1);
    CDeviceCommands cmds(m_mngr, m_host);
    EXPECT_FALSE(cmds.OnReadActiveRecord());
    EXPECT_EQ(m_host.m_ui.Texts(), std::vector<std::string>{CDSDataMngr::ConnectionFailedText()});
    EXPECT_TRUE(m_host.m_docs.empty());
    EXPECT_TRUE(m_host.m_recordLists.empty());
}

TEST_F(DeviceCommandsTest, DeviceInfoAndReadingRecords) {
    // Five synthetic records on a four-cylinder engine, with record 3 the active one.
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "4", "--active", "3"});
    ASSERT_FALSE(sim->Path().empty());
    CDeviceCommands cmds(m_mngr, m_host);

    ASSERT_TRUE(cmds.OnReadDeviceInfo());
    ASSERT_EQ(m_host.m_deviceData.size(), 5u);
    EXPECT_EQ(m_host.m_deviceData[3], "Running Hours    : 1234");
    EXPECT_EQ(m_host.m_deviceData[4], "Connected to Virtual Port: Velox QS (simulated)");

    ASSERT_TRUE(cmds.OnReadActiveRecord());
    ASSERT_EQ(m_host.m_docs.size(), 1u);
    CVavDoc& active = *m_host.m_docs.back();
    EXPECT_EQ(m_host.m_docTitles.back(), "'Velox QS' Record");
    EXPECT_EQ(active.m_nCylinders, 4);
    // A record read from the instrument opens as a new, unsaved and modified document whose data
    // folder lies below the host's directory.
    EXPECT_TRUE(active.IsModified());
    EXPECT_TRUE(active.GetPathName().empty());
    EXPECT_EQ(active.m_strDataFolder, m_dir.Path() + "/MS Simulator");
    EXPECT_EQ(active.m_aUserVarName[0], "_____");

    // Consumed one per OnReadRecord call: slot 3, then the empty slot 17, then nullopt as Cancel.
    m_host.m_recordChoices = {3, 17, std::nullopt};
    ASSERT_TRUE(cmds.OnReadRecord());
    EXPECT_EQ(m_host.m_recordTitles[0], "'Velox QS' Records");
    const auto& rows = m_host.m_recordLists[0];
    // The list has a row for each of 60 slots, five of them present; row 16 is slot 17, shown as
    // NA.
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const CListRow& r) { return r.bPresent; }),
              5);
    EXPECT_EQ(rows[16].cols[0], "17");
    EXPECT_EQ(rows[16].cols[1], "NA");
    ASSERT_EQ(m_host.m_docs.size(), 2u);
    EXPECT_EQ(m_host.m_docs.back()->m_tMeasured, active.m_tMeasured) << "slot 3 is the active one";
    EXPECT_FALSE(cmds.OnReadRecord()) << "an empty slot shows nothing";
    EXPECT_FALSE(cmds.OnReadRecord()) << "Cancel";
    EXPECT_EQ(m_host.m_docs.size(), 2u);
    EXPECT_TRUE(m_host.m_ui.m_messages.empty());
}

TEST_F(DeviceCommandsTest, ReplicateWritesFiveFilesThenTriesTheRestQuietly) {
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "2"});
    fs::create_directory(m_dir.File("out"));
    m_host.m_ui.m_folderAnswers = {m_dir.File("out") + "/"};
    m_host.SetPromptUserData(false);
    CDeviceCommands cmds(m_mngr, m_host);
    // All 60 slots are tried, as the 60 Replicate lines in the trace show, but only the five
    // present records become files, and no message is shown.
    EXPECT_EQ(cmds.OnReplicateRecords(), 5);
    EXPECT_EQ(FilesIn(m_dir.File("out")).size(), 5u);
    EXPECT_TRUE(m_host.m_ui.m_messages.empty());
    EXPECT_EQ(Count(m_trace, "\nReplicate"), 60u);
    EXPECT_FALSE(m_host.PromptUserData()) << "the user's choice comes back";
    EXPECT_TRUE(m_host.m_docs.empty());
}

TEST_F(DeviceCommandsTest, ReplicateStopsWhenCommunicationIsDisabled) {
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "2"});
    // A folder that is not there sends the save to its dialog, where the user ticks the box.
    m_host.m_ui.m_folderAnswers = {m_dir.File("missing") + "/"};
    // The queued No declines creating the missing folder, which leads to the file dialog answered
    // below.
    m_host.m_ui.m_answers = {MbResult::No}; // do not create the folder
    CFileDialogResult stop;
    stop.bAccepted = true;
    // Accepted with communication disabled: replicating stops after the first attempt, with no
    // file written and no failure message.
    stop.bDisableCommunication = true;
    m_host.m_ui.m_fileAnswers = {stop};
    CDeviceCommands cmds(m_mngr, m_host);
    EXPECT_EQ(cmds.OnReplicateRecords(), 0);
    EXPECT_EQ(m_host.m_ui.m_fileRequests.size(), 1u);
    EXPECT_EQ(Count(m_trace, "\nReplicate"), 1u);
    for (const auto& t : m_host.m_ui.Texts())
        EXPECT_EQ(t.find("failed"), std::string::npos) << t;
}

TEST_F(DeviceCommandsTest, ReplicateStopsWithTheSecondWordingOnATransferFailure) {
    // A data CRC fault on the MR transfer after two good ones: two files are written, then a
    // single warning ends the run.
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "2", "--fault", "data-crc",
                         "--fault-on", "MR", "--fault-skip", "2"});
    fs::create_directory(m_dir.File("out"));
    // The folder is given here without the trailing slash used in the other replicate tests.
    m_host.m_ui.m_folderAnswers = {m_dir.File("out")};
    CDeviceCommands cmds(m_mngr, m_host);
    EXPECT_EQ(cmds.OnReplicateRecords(), 2);
    EXPECT_EQ(FilesIn(m_dir.File("out")).size(), 2u);
    ASSERT_EQ(m_host.m_ui.m_messages.size(), 1u);
    EXPECT_EQ(m_host.m_ui.m_messages[0].strText, CDeviceCommands::ReplicateFailedText());
    EXPECT_EQ(m_host.m_ui.m_messages[0].icon, MbIcon::Warning);
}

TEST_F(DeviceCommandsTest, UploadReadsBack) {
    auto sim = StartSim({"--synthetic", "3", "--cylinders", "5"});
    CDeviceCommands cmds(m_mngr, m_host);
    // Slot 2 is read, and 12 is the target chosen in the upload list.
    m_host.m_recordChoices = {2, 12};
    ASSERT_TRUE(cmds.OnReadRecord());
    CVavDoc& doc = *m_host.m_docs.back();
    doc.m_strShipName = "MS Uploaded";
    doc.GetCylinder(4)->SetPressure(1000, 4321);
    doc.GetCylinder(4)->m_nPmax = 999;
    ASSERT_TRUE(cmds.OnUploadRecord(doc));
    EXPECT_EQ(m_host.m_recordTitles.back(), "Upload Record to DS");

    CVavDoc back(&m_host);
    // Reading slot 12 back must give the changed header, cylinder and pressure values, and an
    // encoding of the same size.
    ASSERT_EQ(cmds.ReadRecordInto(back, 12), 1);
    EXPECT_EQ(back.m_strShipName, "MS Uploaded");
    EXPECT_EQ(back.m_nCylinders, 5);
    EXPECT_EQ(back.GetCylinder(4)->GetPressure(1000), 4321);
    EXPECT_EQ(back.GetCylinder(4)->m_nPmax, 999);
    EXPECT_EQ(back.EncodeVav().size(), doc.EncodeVav().size());
    // Every pressure sample of all five cylinders, indices 0 to 3600, must match.
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 3601; ++i)
            ASSERT_EQ(back.GetCylinder(c)->GetPressure(i), doc.GetCylinder(c)->GetPressure(i));
}

TEST_F(DeviceCommandsTest, EditAndSaveEnginesOnTheInstrument) {
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "6"});
    CEngineCommands cmds(m_mngr, m_host);

    // Cancel in the sheet leaves the document open.
    m_host.m_engineChoices = {2, 2};
    // Uses the first slot 2; the list holds 30 engines and the edit opens in mode 1.
    ASSERT_FALSE(cmds.OnEditEngineDevice());
    ASSERT_EQ(m_host.m_docs.size(), 1u);
    EXPECT_EQ(m_host.m_docTitles.back(), "'Velox QS' Engine");
    EXPECT_EQ(m_host.m_engineModes.back(), 1);
    EXPECT_EQ(m_host.m_engineLists.back().size(), 30u);
    EXPECT_EQ(m_host.m_docs.back()->m_nCylinders, 6);

    // An edit that changes bore and TDC correction and accepts. The second slot 2 is used, the
    // engine is written back and the document closed.
    m_host.m_fnEdit = [](CVavDoc& doc) {
        doc.m_nBore = 777;
        doc.GetCylinder(0)->m_nTdcCorrection = 3555;
        return true;
    };
    ASSERT_TRUE(cmds.OnEditEngineDevice());
    EXPECT_EQ(m_host.m_nClosed, 1);
    EXPECT_TRUE(m_host.m_ui.m_messages.empty());
    CVavDoc back(&m_host);
    ASSERT_TRUE(cmds.ReadEngineInto(back, 2));
    EXPECT_EQ(back.m_nBore, 777);
    EXPECT_EQ(back.GetCylinder(0)->m_nTdcCorrection, 3555);

    // Saving into slot 9 uses list mode 0, and the saved bore reads back from there.
    m_host.m_engineChoices = {9};
    ASSERT_TRUE(cmds.OnSaveEngineDevice(back));
    EXPECT_EQ(m_host.m_engineModes.back(), 0);
    ASSERT_TRUE(cmds.ReadEngineInto(back, 9));
    EXPECT_EQ(back.m_nBore, 777);

    // A slot the instrument refuses.
    m_host.m_engineChoices = {31};
    m_host.m_fnEdit = nullptr;
    EXPECT_FALSE(cmds.OnEditEngineDevice());
}

TEST_F(DeviceCommandsTest, ReplicateEnginesIntoALibrary) {
    auto sim = StartSim({"--synthetic", "5", "--cylinders", "3"});
    // Five engines go into a new library. Its size, 4 + 5 × 150 bytes, fits five 150-byte records
    // after 4 bytes, and the first row's second column is MS Simulator.
    const std::string lib = m_dir.File("QS_Engine.lib");
    m_host.m_ui.m_fileAnswers = {Accept(lib)};
    CEngineCommands cmds(m_mngr, m_host);
    EXPECT_EQ(cmds.OnReplicateEngines(), 5);
    EXPECT_EQ(m_host.m_ui.m_fileRequests[0].strInitialPath, "QS_Engine.lib");
    EXPECT_EQ(m_host.m_ui.m_fileRequests[0].strTitle, "Save Engine Library.");
    EXPECT_EQ(m_host.m_ui.Texts(), std::vector<std::string>{"Engine Library saved!"});
    auto file = ReadFileBytes(lib);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 4u + 5 * 150u);
    EXPECT_EQ(EngineLibrary::ListRows(*file)[0].cols[1], "MS Simulator");
}

TEST_F(DeviceCommandsTest, LibraryFileCommands) {
    CEngineCommands cmds(m_mngr, m_host);
    const std::string lib = m_dir.File("e.lib");
    CVavDoc doc(&m_host);
    doc.OnNewDocument();
    doc.m_strShipName = "MS First";
    m_host.m_ui.m_fileAnswers = {Accept(lib)};
    // Two saves to the same library add two records, as the size checked after the removals shows.
    ASSERT_TRUE(cmds.OnSaveEngineFile(doc));
    doc.m_strShipName = "MS Second";
    doc.SetCylinderCount(12);
    m_host.m_ui.m_fileAnswers = {Accept(lib)};
    ASSERT_TRUE(cmds.OnSaveEngineFile(doc));
    EXPECT_EQ(m_host.m_ui.Texts(),
              (std::vector<std::string>{"Engine Data saved!", "Engine Data saved!"}));

    m_host.m_ui.m_fileAnswers = {Accept(lib)};
    m_host.m_engineChoices = {2};
    // Choice 2 picks the second saved engine, with its 12 cylinders; the document's data folder is
    // the library's folder.
    ASSERT_TRUE(cmds.OnReadEngineFile());
    CVavDoc& read = *m_host.m_docs.back();
    EXPECT_EQ(read.m_strShipName, "MS Second");
    EXPECT_EQ(read.CylinderRecords(), 12);
    EXPECT_EQ(read.m_strDataFolder, m_dir.Path());
    EXPECT_EQ(m_host.m_engineLists.back().size(), 2u);

    // No keeps the record, Yes removes it.
    m_host.m_ui.m_fileAnswers = {Accept(lib), Accept(lib)};
    m_host.m_engineChoices = {1, 1};
    m_host.m_ui.m_answers = {MbResult::No, MbResult::Yes};
    EXPECT_FALSE(cmds.OnRemoveEngineFile());
    // 304 bytes is 4 + 2 × 150: both records are still present after No.
    EXPECT_EQ(ReadFileBytes(lib)->size(), 304u);
    EXPECT_TRUE(cmds.OnRemoveEngineFile());
    auto file = ReadFileBytes(lib);
    // One 150-byte record is left after Yes, and the remaining first row is the second engine.
    EXPECT_EQ(file->size(), 154u);
    EXPECT_EQ(EngineLibrary::ListRows(*file)[0].cols[1], "MS Second");

    // A file that is no library: the read command says so, the save command ends quietly.
    const std::string other = m_dir.File("other.lib");
    ASSERT_TRUE(WriteFileAtomically(other, std::vector<uint8_t>{'x', 'y', 'z', 'w', '1'}));
    m_host.m_ui.m_messages.clear();
    m_host.m_ui.m_fileAnswers = {Accept(other), Accept(other)};
    m_host.m_engineChoices = {std::nullopt};
    EXPECT_FALSE(cmds.OnReadEngineFile());
    EXPECT_EQ(m_host.m_ui.Texts(), std::vector<std::string>{"Wrong Engine Library File Format !"});
    // The list dialog still opens, with no rows, and nullopt answers it as Cancel.
    EXPECT_TRUE(m_host.m_engineLists.back().empty());
    EXPECT_FALSE(cmds.OnSaveEngineFile(doc));
    // Still only the one message from the read: the save refuses without adding a message and
    // leaves the five bytes as they were.
    EXPECT_EQ(m_host.m_ui.m_messages.size(), 1u);
    EXPECT_EQ(ReadFileBytes(other)->size(), 5u);

    // The blank default name counts as no choice, with or without its folder.
    for (const std::string& blank : {std::string(" "), m_dir.File(" ")}) {
        m_host.m_ui.m_fileAnswers = {Accept(blank)};
        EXPECT_FALSE(cmds.OnReadEngineFile());
        m_host.m_ui.m_fileAnswers = {Accept(blank)};
        EXPECT_FALSE(cmds.OnSaveEngineFile(doc));
        // Neither command creates a file named by the blank.
        EXPECT_FALSE(fs::exists(m_dir.File(" ")));
    }
}

// Save Engine & TDC Data: a new library is created from a typed name; a protected or
// unreadable one, or an engine whose speed the record cannot hold, is refused with a message
// and nothing on disk changes.
TEST_F(DeviceCommandsTest, LibrarySaveCreatesOrRefuses) {
    CEngineCommands cmds(m_mngr, m_host);
    CVavDoc doc(&m_host);
    doc.OnNewDocument();
    const std::string fresh = m_dir.File("fresh.lib");
    m_host.m_ui.m_fileAnswers = {Accept(fresh)};
    ASSERT_TRUE(cmds.OnSaveEngineFile(doc));
    // A fresh library holds one 154-byte record, and the save request allowed a name that does not
    // exist yet.
    EXPECT_FALSE(m_host.m_ui.m_fileRequests.back().bMustExist) << "a new name can be typed";
    EXPECT_EQ(ReadFileBytes(fresh)->size(), 154u);

    const std::string ro = m_dir.File("ro.lib");
    // A copy of the fresh library, made read-only (mode 0444) just below, so saving into it must
    // fail.
    ASSERT_TRUE(WriteFileAtomically(ro, *ReadFileBytes(fresh)));
    ::chmod(ro.c_str(), 0444);
    const std::string dir = m_dir.File("folder.lib");
    // A directory with a library's name, which cannot be written as a file.
    fs::create_directory(dir);
    const char* const kCannotSave =
        "Engine could not be Saved.\nCheck disk space or write protection!";
    // Two paths that cannot be written, then the writable fresh library with a speed too large for
    // the record. Each must fail with its own message.
    struct CCase {
        std::string path;
        float fRpm;
        const char* pszMessage;
    } cases[] = {
        {ro, 100.0f, kCannotSave},
        {dir, 100.0f, kCannotSave},
        {fresh, 5000.0f, EngineLibrary::kMcrRpmTooLarge},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.fRpm));
        doc.m_fMcrRpm = c.fRpm;
        const auto before = ReadFileBytes(c.path);
        const auto names = FilesIn(m_dir.Path());
        m_host.m_ui.m_messages.clear();
        m_host.m_ui.m_fileAnswers = {Accept(c.path)};
        EXPECT_FALSE(cmds.OnSaveEngineFile(doc));
        EXPECT_EQ(m_host.m_ui.Texts(), std::vector<std::string>{c.pszMessage});
        // The file's bytes, or its absence, are unchanged, and the directory holds the same names
        // as before.
        EXPECT_EQ(ReadFileBytes(c.path), before);
        EXPECT_EQ(FilesIn(m_dir.Path()), names);
    }
}

// An engine the instrument does not take back after the edit: the message, and the document
// is closed all the same.
TEST_F(DeviceCommandsTest, EditedEngineTheInstrumentRefuses) {
    // A header CRC fault on the EW transfer makes writing the edited engine back fail.
    auto sim = StartSim(
        {"--synthetic", "3", "--cylinders", "4", "--fault", "header-crc", "--fault-on", "EW"});
    ASSERT_FALSE(sim->Path().empty());
    CEngineCommands cmds(m_mngr, m_host);
    m_host.m_engineChoices = {2};
    m_host.m_fnEdit = [](CVavDoc& doc) {
        doc.m_nTeeth = 61;
        return true;
    };
    EXPECT_FALSE(cmds.OnEditEngineDevice());
    EXPECT_EQ(m_host.m_ui.Texts(), std::vector<std::string>{"Can not save Engine Data!"});
    // The edited document is closed even though the write failed.
    EXPECT_EQ(m_host.m_nClosed, 1);
    EXPECT_TRUE(m_host.m_docs.empty());
}
