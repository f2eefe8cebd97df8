/*
 * Gives the viewer checked file access on POSIX: reads are bounded by a byte limit and refuse
 * folders and devices, and writes replace a file only through a temporary sibling that is flushed
 * and renamed over it. FinalTarget resolves symbolic links so writes land in the link's target,
 * CheckWriteTarget applies the write rule, and CAtomicFileWriter must be driven as Open, Write,
 * Commit; WriteFileAtomically and WriteUserFile wrap that sequence. ReadFileInto does the bounded
 * read that ReadFileBytes builds on.
 */
#include "AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// write may store fewer bytes than asked; the loop resumes after the stored part and retries a
// call an interrupt cut short.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += k;
        n -= size_t(k);
    }
    return true;
}

mode_t CurrentUmask() {
    // The mask cannot be read without setting it, so it is set to 0 and put straight back; with
    // 022 set, 022 is returned and restored.
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The folder of a path with its trailing separator ("/" for a file in the root), or empty.
std::string FolderWithSlash(const std::string& strPath) {
    size_t slash = strPath.find_last_of('/');
    // "/data/run.vq" gives "/data/", "/run.vq" gives "/", and "run.vq" gives empty, so a name
    // built on it lands in the current folder.
    return slash == std::string::npos ? std::string() : strPath.substr(0, slash + 1);
}

// The end of a chain of symbolic links; nullopt for a loop (the kernel's own bound on chains).
std::optional<std::string> FinalTarget(const std::string& strPath) {
    std::string path = strPath;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A path lstat cannot see, such as a target not yet created, ends the chain and is
        // returned as the destination.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buf(PATH_MAX + 1);
        // One byte is held back so a PATH_MAX-long target still fits; readlink adds no NUL, so n
        // is the length.
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return std::nullopt;
        std::string target(buf.data(), size_t(n));
        if (target[0] == '/') {
            path = std::move(target);
        } else {
            // A relative target is resolved against the link's folder: a link "/data/a" pointing
            // to "b" continues as "/data/b".
            path = FolderWithSlash(path);
            path += target;
        }
    }
    return std::nullopt;
}

} // namespace

std::string WriteTargetOf(const std::string& strPath) {
    return FinalTarget(strPath).value_or(strPath);
}

bool IsWriteProtected(const std::string& strPath) {
    struct stat st {};
    // A file that cannot be stat'ed counts as unprotected, so a missing target may still be
    // created.
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    // No write bit for anyone blocks even root; otherwise AT_EACCESS checks against the effective
    // user and group.
    return (st.st_mode & 0222) == 0 ||
           ::faccessat(AT_FDCWD, strPath.c_str(), W_OK, AT_EACCESS) != 0;
}

bool IsMissingFile(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string FileErrorText(EFileError eError, size_t nMaxBytes) {
    switch (eError) {
    case EFileError::kNone:
        return "is fine";
    case EFileError::kMissing:
        return "does not exist";
    case EFileError::kCannotOpen:
        return "cannot be opened";
    case EFileError::kNotRegular:
        return "is not a regular file";
    case EFileError::kTooLarge:
        return "is larger than " + std::to_string(nMaxBytes) + " bytes";
    case EFileError::kWriteProtected:
        return "is write-protected";
    case EFileError::kIo:
        break;
    }
    return "cannot be read or written completely";
}

std::optional<std::string> CheckWriteTarget(const std::string& strPath, EFileError* pError) {
    auto fail = [pError](EFileError e) {
        if (pError)
            *pError = e;
        return std::nullopt;
    };
    if (strPath.empty())
        return fail(EFileError::kCannotOpen);
    std::optional<std::string> target = FinalTarget(strPath);
    if (!target)
        return fail(EFileError::kCannotOpen);
    struct stat st {};
    // A target that does not exist yet passes and will be created; an existing one must be a
    // regular, writable file.
    if (::stat(target->c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(EFileError::kNotRegular);
        if (IsWriteProtected(*target))
            return fail(EFileError::kWriteProtected);
    }
    return target;
}

EFileError CheckRegularFile(const std::string& strPath, size_t nMaxBytes) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return IsMissingFile(strPath) ? EFileError::kMissing : EFileError::kCannotOpen;
    if (!S_ISREG(st.st_mode))
        return EFileError::kNotRegular;
    if (uint64_t(st.st_size) > nMaxBytes)
        return EFileError::kTooLarge;
    return ::access(strPath.c_str(), R_OK) == 0 ? EFileError::kNone : EFileError::kCannotOpen;
}

EReadFile ReadFileInto(const std::string& strPath, std::vector<uint8_t>& buffer, size_t nMaxBytes,
                       size_t& nBytes) {
    nBytes = 0;
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return EReadFile::kCannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the fstat reason is saved and restored for the caller.
        const int e = errno;
        ::close(fd);
        errno = e;
        return EReadFile::kReadError;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EReadFile::kFolder;
    }
    const bool bRegular = S_ISREG(st.st_mode);
    if (bRegular && uint64_t(st.st_size) > nMaxBytes) {
        ::close(fd);
        return EReadFile::kTooLarge;
    }
    // One byte more than allowed shows a file that grew past the limit, or an endless one. A
    // regular file needs room for its size and that byte; a stream gets room as it comes.
    const size_t nLimit = nMaxBytes + 1;
    // With nMaxBytes 304 a 100-byte file gets a 101-byte buffer, while a pipe starts at 305; any
    // later growth doubles the buffer but never past 305.
    const size_t nFirst = bRegular ? size_t(st.st_size) + 1 : std::min<size_t>(nLimit, 65536);
    if (buffer.size() < nFirst)
        buffer.resize(nFirst);
    size_t nGot = 0;
    EReadFile result = EReadFile::kOk;
    // Reading ends at end of input, on error, or when nGot reaches nMaxBytes + 1; that extra byte
    // proves the file too large.
    while (nGot <= nMaxBytes) {
        if (nGot == buffer.size())
            buffer.resize(std::min(nLimit, 2 * buffer.size()));
        const ssize_t k = ::read(fd, buffer.data() + nGot, buffer.size() - nGot);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            result = EReadFile::kReadError;
            break;
        }
        nGot += size_t(k);
        // A regular file has given what it holds once its size is in.
        if (k == 0 || (bRegular && nGot == uint64_t(st.st_size)))
            break;
    }
    if (result == EReadFile::kOk && nGot > nMaxBytes)
        result = EReadFile::kTooLarge;
    const int e = errno;
    ::close(fd);
    errno = e;
    // On failure nBytes stays 0, while the buffer may hold part of the data.
    if (result == EReadFile::kOk)
        nBytes = nGot;
    return result;
}

std::string FolderOfPath(const std::string& strPath) {
    size_t pos = strPath.find_last_of('/');
    // Unlike FolderWithSlash the separator is dropped: "/data/run.vq" gives "/data", and "/run.vq"
    // gives empty.
    return pos == std::string::npos ? std::string() : strPath.substr(0, pos);
}

CAtomicFileWriter::CAtomicFileWriter(std::string strPath) : m_strPath(std::move(strPath)) {}

CAtomicFileWriter::~CAtomicFileWriter() {
    // An uncommitted temporary file is removed; after a successful Commit its name is already
    // cleared, so nothing is unlinked.
    Discard();
}

void CAtomicFileWriter::Discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_strTemp.empty())
        ::unlink(m_strTemp.c_str());
    m_fd = -1;
    m_strTemp.clear();
}

bool CAtomicFileWriter::Open() {
    // Opening again first drops any earlier temporary file.
    Discard();
    m_bFailed = false;
    m_eError = EFileError::kNone;
    // Renaming over a link would replace the link; the new contents belong to its target.
    std::optional<std::string> target = CheckWriteTarget(m_strPath, &m_eError);
    if (!target) {
        // The check can fail without a failing system call, so errno is set by hand; the reason is
        // in m_eError.
        errno = EACCES;
        return false;
    }
    m_strTarget = *target;
    // The temporary file sits in the target's folder so rename stays within one file system, which
    // makes the replacement atomic.
    std::string tmpl = FolderWithSlash(m_strTarget) + ".vq-save-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkstemp rewrites the XXXXXX in place, hence the writable NUL-terminated copy.
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0) {
        m_eError = EFileError::kCannotOpen;
        return false;
    }
    m_strTemp = name.data();
    // Keep the old file's permissions, or those an ordinary new file would get.
    struct stat st {};
    const bool bExists = ::stat(m_strTarget.c_str(), &st) == 0;
    // 07777 also keeps setuid, setgid and sticky bits; a new file under umask 022 gets 0666 & ~022
    // = 0644.
    mode_t mode = bExists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(m_fd, mode) != 0) {
        m_eError = EFileError::kIo;
        Discard();
        return false;
    }
    // Root writing somebody's file keeps its owner; others keep their own.
    if (bExists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)::fchown(m_fd, st.st_uid, st.st_gid);
    return true;
}

bool CAtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (m_fd < 0 || m_bFailed)
        return false;
    if (!WriteAll(m_fd, bytes.data(), bytes.size())) {
        m_bFailed = true;
        m_eError = EFileError::kIo;
    }
    return !m_bFailed;
}

bool CAtomicFileWriter::Commit() {
    if (m_fd < 0)
        return false;
    // fsync comes before rename so the target name never points at contents not yet on disk; the
    // descriptor is closed whatever the outcome.
    bool ok = !m_bFailed && ::fsync(m_fd) == 0;
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    if (ok && ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        ok = false;
    // Clearing the name stops Discard from unlinking the file now sitting at the target.
    if (ok)
        m_strTemp.clear();
    else
        m_eError = EFileError::kIo;
    Discard();
    return ok;
}

bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes,
                         EFileError* pError) {
    CAtomicFileWriter w(strPath);
    // Each step runs only when the one before succeeded; Error names the failed step's reason.
    const bool ok = w.Open() && w.Write(bytes) && w.Commit();
    if (pError)
        *pError = w.Error();
    return ok;
}

EFileWrite WriteUserFile(const std::string& strPath, std::span<const uint8_t> bytes,
                         bool bMakeReadOnly) {
    EFileError eError = EFileError::kNone;
    if (!WriteFileAtomically(strPath, bytes, &eError))
        return eError == EFileError::kWriteProtected ? EFileWrite::ReadOnly : EFileWrite::Failed;
    if (bMakeReadOnly) {
        struct stat st {};
        // stat and chmod follow links, so the target's mode changes; masking with 07555 clears
        // every write bit, turning 0644 into 0444.
        if (::stat(strPath.c_str(), &st) == 0)
            ::chmod(strPath.c_str(), st.st_mode & 07555);
    }
    return EFileWrite::Written;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& strPath, size_t nMaxBytes,
                                                  EFileError* pError) {
    auto fail = [pError](EFileError e) {
        if (pError)
            *pError = e;
        return std::nullopt;
    };
    // Devices are refused before opening: opening one can block or change its state.
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return fail(IsMissingFile(strPath) ? EFileError::kMissing : EFileError::kCannotOpen);
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
        return fail(EFileError::kNotRegular);
    std::vector<uint8_t> data;
    size_t nBytes = 0;
    switch (ReadFileInto(strPath, data, nMaxBytes, nBytes)) {
    case EReadFile::kOk:
        break;
    case EReadFile::kCannotOpen:
        return fail(EFileError::kCannotOpen);
    case EReadFile::kFolder:
        return fail(EFileError::kNotRegular);
    case EReadFile::kTooLarge:
        return fail(EFileError::kTooLarge);
    case EReadFile::kReadError:
        return fail(EFileError::kIo);
    }
    // Cuts the buffer back to the bytes actually read, dropping the spare room the reader kept.
    data.resize(nBytes);
    if (pError)
        *pError = EFileError::kNone;
    return data;
}

std::optional<std::vector<uint8_t>> ReadFileHead(const std::string& strPath, size_t nMax) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)))
        return std::nullopt;
    FILE* f = std::fopen(strPath.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::vector<uint8_t> data(nMax);
    size_t nRead = 0;
    while (nRead < nMax) {
        const size_t k = std::fread(data.data() + nRead, 1, nMax - nRead, f);
        if (k == 0)
            break;
        nRead += k;
    }
    // fread returning 0 means end of file or an error; ferror tells them apart, and only an error
    // gives nullopt.
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        return std::nullopt;
    data.resize(nRead);
    return data;
}
