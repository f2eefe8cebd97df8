// The shared file rules: bounded reads that read once, and writes that honour write
// protection and symbolic links.
#include "AtomicFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string Get(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<unreadable>");
}

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

mode_t Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

} // namespace

TEST(ReadFileBytes, TakesAtMostTheBoundAndSaysWhy) {
    CTempDir dir;
    Put(dir.File("ten"), "0123456789");
    struct Case {
        std::string path;
        size_t nMax;
        EFileError eError;
    };
    const Case cases[] = {
        {dir.File("ten"), 10, EFileError::kNone},
        {dir.File("ten"), 9, EFileError::kTooLarge},
        {dir.File("missing"), 10, EFileError::kMissing},
        {dir.Path(), 10, EFileError::kNotRegular},
        {"/dev/zero", 1 << 20, EFileError::kNotRegular}, // endless: refused, never read
        {"/dev/null", 10, EFileError::kNotRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " max " + std::to_string(c.nMax));
        EFileError e = EFileError::kIo;
        auto bytes = ReadFileBytes(c.path, c.nMax, &e);
        EXPECT_EQ(e, c.eError);
        EXPECT_EQ(bytes.has_value(), c.eError == EFileError::kNone);
    }
    EXPECT_EQ(FileErrorText(EFileError::kTooLarge, 304), "is larger than 304 bytes");
    EXPECT_EQ(FileErrorText(EFileError::kNotRegular), "is not a regular file");
}

// A pipe gives its bytes once; a longer stream than the bound is cut off and refused.
TEST(ReadFileBytes, PipesAreReadOnceAndBounded) {
    CTempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer of the longer stream finds the reader gone: an error, not the end of the test.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    for (size_t nWrite : {size_t(5000), size_t(300000)}) {
        SCOPED_TRACE(nWrite);
        std::thread writer([&] {
            int fd = ::open(fifo.c_str(), O_WRONLY);
            const std::string chunk(1000, 'x');
            for (size_t n = 0; n < nWrite && fd >= 0; n += chunk.size())
                if (::write(fd, chunk.data(), chunk.size()) < 0)
                    break; // the reader stopped early
            ::close(fd);
        });
        EFileError e = EFileError::kNone;
        auto bytes = ReadFileBytes(fifo, 100000, &e);
        writer.join();
        if (nWrite <= 100000) {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(bytes->size(), nWrite);
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(e, EFileError::kTooLarge);
        }
    }
    std::signal(SIGPIPE, oldHandler);
}

TEST(WriteFileAtomically, WriteProtectedFilesStayAsTheyAre) {
    // The mode bits count, not the caller's rights: root is refused too.
    CTempDir dir;
    const std::string path = dir.File("ro.vav");
    Put(path, "old");
    ::chmod(path.c_str(), 0444);
    EFileError e = EFileError::kNone;
    EXPECT_FALSE(WriteFileAtomically(path, Bytes("new"), &e));
    EXPECT_EQ(e, EFileError::kWriteProtected);
    EXPECT_EQ(Get(path), "old");
    EXPECT_EQ(Mode(path) & 07777, mode_t(0444));

    // A writable file keeps its mode; a new one gets the usual mode.
    Put(dir.File("rw"), "old");
    ::chmod(dir.File("rw").c_str(), 0640);
    EXPECT_TRUE(WriteFileAtomically(dir.File("rw"), Bytes("new")));
    EXPECT_EQ(Get(dir.File("rw")), "new");
    EXPECT_EQ(Mode(dir.File("rw")) & 07777, mode_t(0640));
}

TEST(WriteFileAtomically, SymbolicLinksAreWrittenThroughToTheirTarget) {
    CTempDir dir;
    ::mkdir(dir.File("real").c_str(), 0700);
    Put(dir.File("real/data.vav"), "old");
    // link2 -> link1 -> real/data.vav, relative and absolute links mixed.
    ASSERT_EQ(::symlink("real/data.vav", dir.File("link1").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("link1").c_str(), dir.File("link2").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(dir.File("link2"), Bytes("new")));
    EXPECT_TRUE(S_ISLNK(Mode(dir.File("link1"))));
    EXPECT_TRUE(S_ISLNK(Mode(dir.File("link2"))));
    EXPECT_EQ(Get(dir.File("real/data.vav")), "new");

    // A dangling link creates its target; a link to a protected file is refused.
    ASSERT_EQ(::symlink("real/new.vav", dir.File("dangling").c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(dir.File("dangling"), Bytes("made")));
    EXPECT_EQ(Get(dir.File("real/new.vav")), "made");
    ::chmod(dir.File("real/data.vav").c_str(), 0444);
    EFileError e = EFileError::kNone;
    EXPECT_FALSE(WriteFileAtomically(dir.File("link2"), Bytes("again"), &e));
    EXPECT_EQ(e, EFileError::kWriteProtected);
    EXPECT_EQ(Get(dir.File("real/data.vav")), "new");

    // A loop of links names no file.
    ASSERT_EQ(::symlink("loopb", dir.File("loopa").c_str()), 0);
    ASSERT_EQ(::symlink("loopa", dir.File("loopb").c_str()), 0);
    EXPECT_FALSE(WriteFileAtomically(dir.File("loopa"), Bytes("x")));
    EXPECT_TRUE(S_ISLNK(Mode(dir.File("loopa"))));
}

TEST(WriteFileAtomically, OnlyRegularFilesAreReplaced) {
    CTempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ::mkdir(dir.File("folder").c_str(), 0700);
    for (const std::string& path : {dir.File("fifo"), dir.File("folder")}) {
        EFileError e = EFileError::kNone;
        EXPECT_FALSE(WriteFileAtomically(path, Bytes("x"), &e)) << path;
        EXPECT_EQ(e, EFileError::kNotRegular) << path;
    }
    EXPECT_TRUE(S_ISFIFO(Mode(dir.File("fifo"))));
    // No temporary file was left behind.
    int nEntries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++nEntries;
    EXPECT_EQ(nEntries, 2);
}
