#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// A cupsd of the test's own: its configuration, spool, state and socket in a temporary
// folder, no network listener, no browsing and no SNMP discovery. It runs in the foreground
// as a child of the test, dies with it, and is stopped by its process id.
// Start() points libcups of this process (and of the lpadmin it runs) at the server through
// CUPS_SERVER and CUPS_SERVERROOT, and HOME at a private folder so that the user's default
// printer ("~/.cups/lpoptions") is the test's own.
class CPrivateCupsServer {
public:
    CPrivateCupsServer() = default;
    ~CPrivateCupsServer();
    CPrivateCupsServer(const CPrivateCupsServer&) = delete;
    CPrivateCupsServer& operator=(const CPrivateCupsServer&) = delete;

    // False with a reason when the server cannot run here (not root, CUPS missing, ...).
    bool Start();
    void Stop();
    const std::string& Why() const { return m_strWhy; }
    bool Running() const { return m_pid > 0; }

    // lpadmin with these arguments against the private server; false on failure.
    bool Admin(const std::string& strArgs);
    // A cups-pdf queue (lpadmin -p QUEUE -v cups-pdf:/ and strArgs) whose PDF files land in
    // PdfFolder(). The backend reads its settings from /etc/cups whatever the server's root, so
    // the queue gets its own file there (cups-pdf-QUEUE.conf) naming folders below Folder();
    // the file goes with the server.
    bool AddPdfQueue(const std::string& strQueue, const std::string& strArgs);
    std::string PdfFolder() const { return m_strDir + "/pdf"; }
    // The name of this process's queue called strName.
    static std::string QueueName(const std::string& strName);
    const std::string& Folder() const { return m_strDir; }
    std::string Log() const;

    // The files in a folder now, to tell the new ones later.
    static std::set<std::filesystem::path> FilesIn(const std::filesystem::path& folder);

private:
    bool Fail(const std::string& strWhy);

    std::string m_strDir;
    std::string m_strWhy;
    pid_t m_pid = -1;
    std::vector<std::string> m_pdfConfigs;
};
