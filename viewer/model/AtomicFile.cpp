#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

std::string FolderOfPath(const std::string& strPath) {
    size_t pos = strPath.find_last_of('/');
    return pos == std::string::npos ? std::string() : strPath.substr(0, pos);
}

bool WriteFileAtomically(const std::string& strPath, std::span<const uint8_t> bytes) {
    size_t slash = strPath.find_last_of('/');
    std::string tmpl = (slash == std::string::npos ? std::string() : strPath.substr(0, slash + 1)) +
                       ".vq-save-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    // Keep the old file's permissions, or those an ordinary new file would get.
    struct stat st {};
    mode_t mode =
        (::stat(strPath.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(name.data(), strPath.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(name.data());
    return ok;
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
