/*
 * Checks the user variable names file and the dialog code around it. EncodeUdv lays the names and
 * labels into fixed 16-byte fields after a 20-byte mark, and WriteUdvFile and ReadUdvFile move
 * those bytes to and from disk. SaveUserVarNames and ReadUserVarNames drive the same files through
 * the scripted UI's queued answers and record their messages and file requests. FillUserVarData
 * and ApplyUserVarData carry names, labels, values, note and operator between a document and the
 * dialog's data, cutting text that is too long.
 */
#include "UserVariables.h"
#include "AtomicFile.h"
#include "ModelTestEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace {

// Thirty numbered names and three labels. Entries 4 and 5 sit on either side of the 15-character
// limit of a 16-byte field that keeps its terminating zero.
CUserVarNames SampleNames() {
    CUserVarNames names;
    for (int k = 0; k < 30; ++k)
        names.m_astrName[size_t(k)] = "Name " + std::to_string(k);
    names.m_astrName[4] = "Exactly15chars!";
    names.m_astrName[5] = "Sixteen chars 16"; // one too many: cut to 15
    names.m_astrLabel = {"Left", "Middle", "Right"};
    return names;
}

// Returns only the permission bits. A failed stat leaves the zeroed struct, so a missing file
// reads as mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(UserVarFile, LayoutIs548BytesOfMarkNamesAndLabels) {
    std::vector<uint8_t> bytes = EncodeUdv(SampleNames());
    // 548 bytes is the 20-byte mark plus 33 fields of 16: 30 names and 3 labels. Label 2 starts at
    // 20 + 480 + 32 = 532.
    ASSERT_EQ(bytes.size(), 548u);
    EXPECT_EQ(std::memcmp(bytes.data(), "DAZEV#10User var...\0", 20), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])), "Name 0");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20 + 4 * 16])), "Exactly15chars!");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20 + 5 * 16])), "Sixteen chars 1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20 + 30 * 16 + 2 * 16])), "Right");
    // Every field keeps its terminating zero.
    for (size_t off = 20; off < 548; off += 16)
        EXPECT_EQ(bytes[off + 15], 0) << off;
}

TEST(UserVarFile, WrittenFileReadsBackAndAShortOneChangesOnlyWhatItHolds) {
    CTempDir dir;
    const std::string path = dir.File("names.udv");
    ASSERT_EQ(WriteUdvFile(path, SampleNames(), false), EUdvWrite::Written);
    auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 548u);

    CUserVarNames back;
    ASSERT_TRUE(ReadUdvFile(path, back));
    EXPECT_EQ(back.m_astrName[29], "Name 29");
    EXPECT_EQ(back.m_astrName[5], "Sixteen chars 1");
    EXPECT_EQ(back.m_astrLabel[1], "Middle");

    // Cut after 2.5 names: the first two are taken, the rest stays.
    bytes->resize(20 + 16 * 2 + 8);
    // The cut file is 60 bytes: the mark, names 0 and 1 whole, and 8 bytes of name 2. Name 2 is
    // not taken, so it and every label keep "old".
    std::ofstream(dir.File("short.udv"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    CUserVarNames partial;
    partial.m_astrName.fill("old");
    partial.m_astrLabel.fill("old");
    ASSERT_TRUE(ReadUdvFile(dir.File("short.udv"), partial));
    EXPECT_EQ(partial.m_astrName[1], "Name 1");
    EXPECT_EQ(partial.m_astrName[2], "old");
    EXPECT_EQ(partial.m_astrLabel[0], "old");

    // A file that cannot be opened makes the read return false.
    EXPECT_FALSE(ReadUdvFile(dir.File("missing.udv"), partial));
}

TEST(UserVarFile, ReadOnlyFilesAreLeftAloneAndTheOptionMakesOne) {
    CTempDir dir;
    CModelTestEnv env;
    CScriptedUI& ui = env.m_ui;
    CUserVarData data;
    data.m_astrName = SampleNames().m_astrName;
    data.m_astrLabel = SampleNames().m_astrLabel;

    // Ticking the dialog's read-only option gives the new file the attribute.
    ui.m_fileAnswers.push_back({true, dir.File("ro.udv"), false, true});
    ASSERT_TRUE(SaveUserVarNames(data, ui));
    EXPECT_EQ(ui.m_fileRequests.back().strTitle, "Save User Variable Names");
    EXPECT_EQ(ui.m_fileRequests.back().strFilter,
              "Variable names (*.udv)|*.udv|All Files (*.*)|*.*||");
    // 0222 masks every write bit, so the check passes only when owner, group and others all lost
    // write permission.
    EXPECT_EQ(ModeOf(dir.File("ro.udv")) & 0222, 0u);
    auto before = ReadFileBytes(dir.File("ro.udv"));

    // Saving over it is refused, whoever runs the program.
    data.m_astrName[0] = "changed";
    ui.m_fileAnswers.push_back({true, dir.File("ro.udv"), false, false});
    EXPECT_FALSE(SaveUserVarNames(data, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Inaccessible read only file !"});
    // The bytes read before the refused save still match afterwards, so the refusal comes before
    // any write.
    EXPECT_EQ(ReadFileBytes(dir.File("ro.udv")), before);

    // A file that cannot be written is reported, not passed over.
    ui.m_messages.clear();
    // A path below the regular file ro.udv cannot be created, so the write itself fails.
    ui.m_fileAnswers.push_back({true, dir.File("ro.udv/x.udv"), false, false});
    EXPECT_FALSE(SaveUserVarNames(data, ui));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                              "File could not be Saved.\nCheck disk space or write protection!"});
}

TEST(UserVarFile, ReadButtonConfirmsThenLoadsNamesAndClearsValues) {
    CTempDir dir;
    CModelTestEnv env;
    CScriptedUI& ui = env.m_ui;
    ASSERT_EQ(WriteUdvFile(dir.File("n.udv"), SampleNames(), false), EUdvWrite::Written);
    CUserVarData data;
    data.m_astrName.fill("keep");
    data.m_afValue.fill(3.5f);

    // Cancelling the warning returns false before any file dialog opens and leaves the values
    // untouched.
    ui.m_answers.push_back(MbResult::Cancel);
    EXPECT_FALSE(ReadUserVarNames(data, ui));
    EXPECT_TRUE(ui.m_fileRequests.empty());
    EXPECT_EQ(data.m_afValue[0], 3.5f);

    ui.m_answers.push_back(MbResult::Ok);
    ui.m_fileAnswers.push_back({true, dir.File("n.udv"), false, false});
    EXPECT_TRUE(ReadUserVarNames(data, ui));
    // Two messages: the warning cancelled by the first call and this call's warning, which asks
    // with OK and Cancel.
    ASSERT_EQ(ui.m_messages.size(), 2u);
    EXPECT_EQ(ui.m_messages[1].strText, "All values will be cleared !");
    EXPECT_EQ(ui.m_messages[1].buttons, MbButtons::OkCancel);
    EXPECT_EQ(ui.m_fileRequests.back().strTitle, "Read User Variable Names");
    EXPECT_EQ(data.m_astrName[7], "Name 7");
    EXPECT_EQ(data.m_astrLabel[2], "Right");
    for (float v : data.m_afValue)
        EXPECT_EQ(v, 0.0f);
}

TEST(UserVarDialog, FillAndApplyCarryEverythingAndMarkModified) {
    CModelTestEnv env;
    CVavDoc doc(&env);
    doc.OnNewDocument();
    doc.m_strNote = "note";
    doc.m_aUserVarValue[24] = 1234.0f;
    CUserVarData data = FillUserVarData(doc);
    EXPECT_EQ(data.m_strNote, "note");
    EXPECT_EQ(data.m_afValue[24], 1234.0f);
    EXPECT_EQ(data.m_astrName[0], "_____");

    data.m_strOperator = std::string(50, 'o');
    data.m_astrName[3] = "A name longer than fifteen";
    data.m_astrLabel[0] = "Col";
    data.m_afValue[2] = -1.5f;
    ApplyUserVarData(doc, data);
    EXPECT_TRUE(doc.IsModified());
    // Apply cuts the 50-character operator to 40 characters and name 3 to its first 15.
    EXPECT_EQ(doc.m_strOperator, std::string(40, 'o'));
    EXPECT_EQ(doc.m_aUserVarName[3], "A name longer t");
    EXPECT_EQ(doc.m_aUserVarLabel[0], "Col");
    EXPECT_EQ(doc.m_aUserVarValue[2], -1.5f);
}
