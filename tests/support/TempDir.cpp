/*
 * Creates a uniquely named folder under the system temporary folder on construction, and deletes
 * it with all its contents on destruction. Before deleting, it gives the owner full permissions on
 * the folder and everything below it, so that folders a test made read-only do not stop the
 * removal.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

CTempDir::CTempDir() {
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // copy; the final name is then read back from buf.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vq-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = buf.data();
}

CTempDir::~CTempDir() {
    std::error_code ec;
    // Tests may have made folders read-only; give permissions back before removing.
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Any error in ec ends the walk without reporting it, so the destructor never throws.
    for (auto it = std::filesystem::recursive_directory_iterator(m_strPath, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(m_strPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // If removal fails, the folder is left behind rather than an exception being raised.
    std::filesystem::remove_all(m_strPath, ec);
}
