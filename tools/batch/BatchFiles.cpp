/*
 * Collects the measurement files a batch run reads from a list of paths: files are kept as given,
 * folders are searched for ".vav" files, and with recursion their subfolders too. Every filesystem
 * call uses the error_code overloads, so failures become "PATH: reason" problems and the search
 * goes on. Subfolders are listed first and searched after their parent's listing ends, and the
 * final list is sorted with repeated paths removed.
 */
#include "BatchFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HasVavExtension(const fs::path& p) {
    const std::string ext = p.extension().string();
    // Only four-character extensions match; OR-ing 0x20 lowers ASCII capitals, so ".VAV" and
    // ".Vav" count too.
    return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'v' && (ext[2] | 0x20) == 'a' &&
           (ext[3] | 0x20) == 'v';
}

std::string Problem(const std::string& strPath, const std::error_code& ec) {
    return strPath + ": " + ec.message();
}

void SearchFolder(const fs::path& folder, bool bRecursive, CBatchFileList& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        out.problems.push_back(Problem(folder.string(), ec));
        return;
    }
    std::vector<fs::path> subfolders;
    // increment(ec) ends the loop on the first error, which is then reported once below.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const fs::directory_entry& e = *it;
        std::error_code ecType;
        // A symbolic link is never descended, even when it points to a folder.
        if (bRecursive && !e.is_symlink(ecType) && e.is_directory(ecType))
            subfolders.push_back(e.path());
        else if (HasVavExtension(e.path()) && e.is_regular_file(ecType))
            out.files.push_back(e.path().string());
    }
    if (ec)
        out.problems.push_back(Problem(folder.string(), ec));
    for (const fs::path& sub : subfolders)
        SearchFolder(sub, bRecursive, out);
}

} // namespace

CBatchFileList FindMeasurementFiles(const std::vector<std::string>& paths, bool bRecursive) {
    CBatchFileList out;
    for (const std::string& strPath : paths) {
        std::error_code ec;
        const fs::file_status st = fs::status(strPath, ec);
        // A path that does not exist gives no error code, so the "no such file" error is filled in
        // for its message.
        if (ec || !fs::exists(st)) {
            out.problems.push_back(Problem(
                strPath, ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)));
        } else if (fs::is_directory(st)) {
            SearchFolder(strPath, bRecursive, out);
        } else {
            out.files.push_back(strPath);
        }
    }
    std::sort(out.files.begin(), out.files.end());
    // Sorting first lets unique drop a file named both directly and through its folder, as long as
    // both spellings of the path are the same.
    out.files.erase(std::unique(out.files.begin(), out.files.end()), out.files.end());
    return out;
}
