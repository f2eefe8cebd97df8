#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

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
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The folder of a path with its trailing separator ("/" for a file in the root), or empty.
std::string FolderWithSlash(const std::string& strPath) {
    size_t slash = strPath.find_last_of('/');
    return slash == std::string::npos ? std::string() : strPath.substr(0, slash + 1);
}

} // namespace

std::string WriteTargetOf(const std::string& strPath) {
    std::string path = strPath;
    // The kernel's own bound on link chains; a loop ends here and the write then fails.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return path;
        std::string target(buf.data(), size_t(n));
        if (target[0] == '/') {
            path = std::move(target);
        } else {
            path = FolderWithSlash(path);
            path += target;
        }
    }
    return path;
}

bool IsWriteProtected(const std::string& strPath) {
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 ||
           ::faccessat(AT_FDCWD, strPath.c_str(), W_OK, AT_EACCESS) != 0;
}

bool IsMissingFile(const std::string& strPath) {
    struct stat st {};
    return ::stat(strPath.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

EReadFile ReadFileInto(const std::string& strPath, std::vector<uint8_t>& buffer, size_t nMaxBytes,
                       size_t& nBytes) {
    nBytes = 0;
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return EReadFile::kCannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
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
    // One byte more than allowed shows a file that grew past the limit, or an endless one.
    if (buffer.size() < nMaxBytes + 1)
        buffer.resize(nMaxBytes + 1);
    size_t nGot = 0;
    EReadFile result = EReadFile::kOk;
    while (nGot <= nMaxBytes) {
        const ssize_t k = ::read(fd, buffer.data() + nGot, nMaxBytes + 1 - nGot);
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
    if (result == EReadFile::kOk)
        nBytes = nGot;
    return result;
}

std::string FolderOfPath(const std::string& strPath) {
    size_t pos = strPath.find_last_of('/');
    return pos == std::string::npos ? std::string() : strPath.substr(0, pos);
}

CAtomicFileWriter::CAtomicFileWriter(std::string strPath) : m_strPath(std::move(strPath)) {}

CAtomicFileWriter::~CAtomicFileWriter() {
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
    Discard();
    m_bFailed = false;
    // Renaming over a link would replace the link; the new contents belong to its target.
    m_strTarget = WriteTargetOf(m_strPath);
    if (IsWriteProtected(m_strTarget)) {
        errno = EACCES;
        return false;
    }
    std::string tmpl = FolderWithSlash(m_strTarget) + ".vq-save-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        return false;
    m_strTemp = name.data();
    // Keep the old file's permissions, or those an ordinary new file would get.
    struct stat st {};
    mode_t mode =
        (::stat(m_strTarget.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (::fchmod(m_fd, mode) != 0) {
        Discard();
        return false;
    }
    return true;
}

bool CAtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (m_fd < 0 || m_bFailed)
        return false;
    if (!WriteAll(m_fd, bytes.data(), bytes.size()))
        m_bFailed = true;
    return !m_bFailed;
}

bool CAtomicFileWriter::Commit() {
    if (m_fd < 0)
        return false;
    bool ok = !m_bFailed && ::fsync(m_fd) == 0;
    if (::close(m_fd) != 0)
        ok = false;
    m_fd = -1;
    if (ok && ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        ok = false;
    if (ok)
        m_strTemp.clear();
    Discard();
    return ok;
}

bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes) {
    CAtomicFileWriter w(strPath);
    return w.Open() && w.Write(bytes) && w.Commit();
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& strPath) {
    FILE* f = std::fopen(strPath.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + k);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad)
        return std::nullopt;
    return data;
}
