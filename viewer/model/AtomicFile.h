#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Replaces (or creates) a file only once its new contents are completely on disk: the bytes go
// to a temporary file in the same folder, which is flushed and renamed over the target. On any
// failure the old file is untouched and no temporary file is left behind. A symbolic link is
// written through: its target gets the new contents (atomically, in the target's folder) and
// the link stays. A write-protected target is refused (see IsWriteProtected).
bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes);

// The same for a file written piece by piece: Open makes the temporary file, Write appends,
// Commit puts the file in place (Open refuses a write-protected target). Until Commit succeeds
// the old file is untouched; a writer destroyed without it removes its temporary file.
class CAtomicFileWriter {
public:
    explicit CAtomicFileWriter(std::string strPath);
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool Open();
    bool Write(std::span<const uint8_t> bytes);
    bool Commit();

private:
    void Discard();

    std::string m_strPath;
    std::string m_strTarget; // where the file lands: the path, or the end of its links
    std::string m_strTemp;
    int m_fd = -1;
    bool m_bFailed = false;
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

// The whole file, or nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& strPath);

// Why ReadFileInto could not give a file's bytes.
enum class EReadFile { kOk, kCannotOpen, kFolder, kTooLarge, kReadError };

// Reads a whole file of at most nMaxBytes into buffer's storage and sets nBytes to its size.
// The buffer grows once to nMaxBytes + 1 and is never shrunk, so reading file after file into
// it allocates nothing; a regular file takes one read call. Other files (a pipe, a device) are
// read until they end or pass the limit. errno tells the system's reason for kCannotOpen and
// kReadError.
EReadFile ReadFileInto(const std::string& strPath, std::vector<uint8_t>& buffer, size_t nMaxBytes,
                       size_t& nBytes);

// Folder part of a path (up to, not including, the last separator); empty when there is none.
std::string FolderOfPath(const std::string& strPath);
