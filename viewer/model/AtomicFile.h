#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Why a file could not be read or written.
enum class EFileError {
    kNone,
    kMissing,        // no such file
    kCannotOpen,     // the system refuses to open it
    kNotRegular,     // a folder, a device or a socket
    kTooLarge,       // more bytes than its format can hold
    kWriteProtected, // the file may not be replaced (IsWriteProtected)
    kIo,             // reading or writing failed part way
};

// The reason as the end of a sentence that starts with the file name: "is not a regular file",
// "is larger than 304 bytes"; nMaxBytes is the reader's bound.
std::string FileErrorText(EFileError eError, size_t nMaxBytes = 0);

// Replaces (or creates) a file only once its new contents are completely on disk: the bytes go
// to a temporary file in the target's folder, which is flushed and renamed over the target. The
// rule of CheckWriteTarget applies first. On any failure the old file is untouched and no
// temporary file is left behind; the reason goes to *pError.
bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes,
                         EFileError* pError = nullptr);

// The same for a file written piece by piece: Open makes the temporary file, Write appends,
// Commit puts the file in place (Open applies the rule of CheckWriteTarget). Until Commit
// succeeds the old file is untouched; a writer destroyed without it removes its temporary file.
class CAtomicFileWriter {
public:
    explicit CAtomicFileWriter(std::string strPath);
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool Open();
    bool Write(std::span<const uint8_t> bytes);
    bool Commit();
    // Why Open, Write or Commit failed.
    EFileError Error() const { return m_eError; }

private:
    void Discard();

    std::string m_strPath;
    std::string m_strTarget; // where the file lands: the path, or the end of its links
    std::string m_strTemp;
    int m_fd = -1;
    bool m_bFailed = false;
    EFileError m_eError = EFileError::kNone;
};

// The file a write to strPath lands in: strPath itself, or the end of the chain of symbolic
// links it starts (whether or not that end exists yet).
std::string WriteTargetOf(const std::string& strPath);

// The file exists and may not be replaced: nobody has write permission on it (the user marked
// it read-only; this holds for root too, who could write anything), or this process may not
// write it. Symbolic links are followed.
bool IsWriteProtected(const std::string& strPath);

// Nothing is at the path, as opposed to a file that exists but cannot be read.
bool IsMissingFile(const std::string& strPath);

// The rule every writer of the programs follows before it replaces a file:
// - a symbolic link is written through to its final target (WriteTargetOf), so the link itself
//   stays; a loop of links names no file;
// - a write-protected target (IsWriteProtected) is refused;
// - an existing target that is not a regular file (a folder, a device, a pipe) is never replaced.
// Returns the path to replace, or nullopt with the reason in *pError.
std::optional<std::string> CheckWriteTarget(const std::string& strPath,
                                            EFileError* pError = nullptr);

// Generous bound for readers whose format has no fixed size of its own.
inline constexpr size_t kDefaultMaxFileBytes = size_t(64) << 20;

// The whole file, at most nMaxBytes of it, or nullopt (with the reason in *pError). A regular
// file or a pipe is read once, front to back, so `<(cat file)` works; folders and devices are
// refused without being opened, a longer file is refused without reading more than it may hold.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& strPath,
                                                  size_t nMaxBytes = kDefaultMaxFileBytes,
                                                  EFileError* pError = nullptr);

// Whether a regular file of at most nMaxBytes is there to be read, without opening it: for
// files read more than once, which a pipe could not serve.
EFileError CheckRegularFile(const std::string& strPath, size_t nMaxBytes);

// Files users name in dialogs (names, page setups): a write-protected target is refused, the
// new contents replace the file atomically, and with bMakeReadOnly the new file gets the
// read-only attribute.
enum class EFileWrite { Written, ReadOnly, Failed };
EFileWrite WriteUserFile(const std::string& strPath, std::span<const uint8_t> bytes,
                         bool bMakeReadOnly);

// At most the first nMax bytes of a regular file or a pipe (a longer file is not refused), or
// nullopt when it cannot be read; folders and devices are refused without being opened.
std::optional<std::vector<uint8_t>> ReadFileHead(const std::string& strPath, size_t nMax);

// Why ReadFileInto could not give a file's bytes.
enum class EReadFile { kOk, kCannotOpen, kFolder, kTooLarge, kReadError };

// Reads a whole file of at most nMaxBytes into buffer's storage and sets nBytes to its size.
// The buffer grows to what the file needs (at most nMaxBytes + 1) and is never shrunk, so
// reading file after file into it soon allocates nothing; a regular file takes one read call. Other
// files (a pipe, a device) are read until they end or pass the limit. errno tells the system's
// reason for kCannotOpen and kReadError.
EReadFile ReadFileInto(const std::string& strPath, std::vector<uint8_t>& buffer, size_t nMaxBytes,
                       size_t& nBytes);

// At most the first nMax bytes of a file (fewer when it is shorter), or nullopt when it cannot
// be opened or read. Safe on endless inputs such as devices and pipes.
std::optional<std::vector<uint8_t>> ReadFileHead(const std::string& strPath, size_t nMax);

// Folder part of a path (up to, not including, the last separator); empty when there is none.
std::string FolderOfPath(const std::string& strPath);
