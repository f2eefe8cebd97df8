/*
 * Tests folders and files through stat, lstat and access, creates missing folders along a
 * '/'-separated path one prefix at a time, and splits the file name off a path.
 */
#include "FolderUtil.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool IsDirectory(const std::string& s) {
    struct stat st {};
    return !s.empty() && ::stat(s.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

bool IsUsableFolder(const std::string& strFolder) {
    return IsDirectory(strFolder) && ::access(strFolder.c_str(), X_OK) == 0;
}

bool IsAccessibleFolder(const std::string& strFolder) {
    return IsDirectory(strFolder) && ::access(strFolder.c_str(), R_OK | W_OK | X_OK) == 0;
}

// lstat does not follow symbolic links, so a link whose target is gone still counts as existing.
bool FileExists(const std::string& strPath) {
    struct stat st {};
    return !strPath.empty() && ::lstat(strPath.c_str(), &st) == 0;
}

// For "a/b/c.txt" the loop tries "a" and then "a/b"; text after the last '/' is never created.
bool CreateFoldersAlong(const std::string& strPath) {
    bool ok = true;
    // Position 0 is the root of an absolute name; it always exists.
    for (size_t pos = strPath.find('/', 1); pos != std::string::npos;
         pos = strPath.find('/', pos + 1)) {
        std::string folder = strPath.substr(0, pos);
        // A doubled separator gives a prefix ending in '/', which is skipped.
        if (folder.empty() || folder.back() == '/' || IsDirectory(folder))
            continue;
        // A folder that appears between the test and mkdir is not a failure; any other failure is
        // remembered, but the loop still tries the deeper folders.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            ok = false;
    }
    return ok;
}

std::string FileNameOfPath(const std::string& strPath) {
    size_t pos = strPath.find_last_of('/');
    return pos == std::string::npos ? strPath : strPath.substr(pos + 1);
}
