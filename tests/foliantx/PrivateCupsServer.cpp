/*
 * Runs a private cupsd for tests and sets up cups-pdf queues on it. Start() checks for root and
 * the CUPS programs, clears cups-pdf configurations left by test processes that have died, and
 * builds a temporary server root with its own configuration files and a program folder. It points
 * libcups at that root through the environment, forks cupsd in the foreground, then polls its Unix
 * socket until the socket accepts connections. Stop() ends the child, and the destructor also
 * deletes the cups-pdf files that AddPdfQueue wrote and the temporary folder. Fail() records a
 * reason and stops the server, so a failing Start() leaves no child behind.
 */
#include "PrivateCupsServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Fixed system locations: the daemon that is executed, the backend that is linked into the private
// program folder, and the folder holding the per-queue cups-pdf files.
const char* kCupsd = "/usr/sbin/cupsd";
const char* kPdfBackend = "/usr/lib/cups/backend/cups-pdf";
const char* kPdfConfigDir = "/etc/cups";
// Queues are named "ftxtest<pid>_<name>": unique among test processes running side by side,
// and recognisable when a killed test left its cups-pdf configuration behind.
const char* kQueuePrefix = "ftxtest";

// Removes the cups-pdf configurations of test processes that no longer run.
void RemoveStaleConfigs() {
    // Errors go into ec, so a missing or unreadable folder yields no entries instead of an
    // exception.
    std::error_code ec;
    const std::string strStart = std::string("cups-pdf-") + kQueuePrefix;
    for (const auto& entry : std::filesystem::directory_iterator(kPdfConfigDir, ec)) {
        const std::string strName = entry.path().filename().string();
        // rfind at position 0 is a prefix test, so only names starting with cups-pdf-ftxtest are
        // looked at.
        if (strName.rfind(strStart, 0) != 0)
            continue;
        // atol reads the digits after the prefix and stops at the underscore, so
        // cups-pdf-ftxtest4242_pdf.conf gives 4242; a name without digits gives 0, which the next
        // check skips.
        const pid_t pid = pid_t(std::atol(strName.c_str() + strStart.size()));
        // Signal 0 only probes. Only ESRCH (no such process) counts as dead, so a file whose
        // process still exists or cannot be probed is kept.
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), ec);
    }
}

// Reports whether something accepts connections on the Unix socket at strSocket; Start() polls
// this to learn when cupsd is ready. The path is cut to fit sun_path, and the last byte stays zero
// from the value-initialised struct.
bool CanConnect(const std::string& strSocket) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, strSocket.c_str(), sizeof addr.sun_path - 1);
    const bool bOk = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // The socket is only a probe and is closed whether or not connect succeeded.
    close(fd);
    return bOk;
}

} // namespace

// Stop() runs first, so cupsd no longer uses the folder when it is removed.
CPrivateCupsServer::~CPrivateCupsServer() {
    Stop();
    std::error_code ec;
    // Removal errors land in ec, so a file that is already gone does not throw from the
    // destructor.
    for (const std::string& strConfig : m_pdfConfigs)
        std::filesystem::remove(strConfig, ec);
    // The folder name stays empty when Start() failed before mkdtemp, and then there is nothing to
    // remove.
    if (!m_strDir.empty()) {
        std::filesystem::remove_all(m_strDir, ec);
    }
}

// Returning false lets Start() write return Fail(...) in one step; Why() then gives the reason.
bool CPrivateCupsServer::Fail(const std::string& strWhy) {
    m_strWhy = strWhy;
    Stop();
    return false;
}

bool CPrivateCupsServer::Start() {
    if (geteuid() != 0)
        return Fail("needs root: cupsd and its cups-pdf backend run as root (CI runs this as "
                    "root; run scripts/test.sh as root)");
    // cupsd needs execute permission because it is exec'd, while the backend only has to exist
    // because it is only symlinked.
    if (access(kCupsd, X_OK) != 0 || access(kPdfBackend, F_OK) != 0)
        return Fail("needs the packages cups and printer-driver-cups-pdf "
                    "(scripts/install-deps.sh installs them)");

    // This runs before this process adds its own configuration files.
    RemoveStaleConfigs();
    // mkdtemp replaces the six X characters in place with a unique suffix, so aTemplate then holds
    // the path of the created folder.
    char aTemplate[] = "/tmp/foliantx-cups-XXXXXX";
    if (!mkdtemp(aTemplate))
        return Fail("cannot make a temporary folder");
    m_strDir = aTemplate;
    // cupsd's child processes run as lp and must reach the spool below this folder.
    chmod(m_strDir.c_str(), 0755);
    for (const char* pszSub :
         {"ppd", "cache", "spool", "spool/tmp", "log", "state", "ssl", "home", "pdf"})
        std::filesystem::create_directories(m_strDir + "/" + pszSub);
    // 01777 makes spool/tmp writable by everyone with the sticky bit set, so cupsd's child
    // processes running as lp can create files there.
    chmod((m_strDir + "/spool/tmp").c_str(), 01777);
    chmod((m_strDir + "/home").c_str(), 0700);

    // The socket is the only Listen line in cupsd.conf, so the server has no network listener.
    const std::string strSocket = m_strDir + "/cups.sock";
    {
        // Both streams close at the end of this block, which flushes the files before the forked
        // cupsd reads them.
        std::ofstream files(m_strDir + "/cups-files.conf");
        files << "ServerRoot " << m_strDir << "\nCacheDir " << m_strDir << "/cache\nStateDir "
              << m_strDir << "/state\nRequestRoot " << m_strDir << "/spool\nTempDir " << m_strDir
              << "/spool/tmp\nErrorLog " << m_strDir << "/log/error_log\nAccessLog " << m_strDir
              << "/log/access_log\nPageLog " << m_strDir << "/log/page_log\n"
              << "ServerBin " << m_strDir
              << "/bin\nDataDir /usr/share/cups\nSystemGroup root\n"
                 "FileDevice No\n";
        std::ofstream conf(m_strDir + "/cupsd.conf");
        conf << "Listen " << strSocket << "\n"
             << "Browsing Off\nBrowseLocalProtocols none\nDefaultShared No\nWebInterface No\n"
                "LogLevel info\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    }
    // A program folder of our own whose only backend is cups-pdf: nothing here can discover
    // printers on the network (no snmp, dnssd or other network backends).
    std::error_code ec;
    std::filesystem::create_directories(m_strDir + "/bin/backend");
    // The other program folders link to the system ones. ec absorbs failures such as a link that
    // already exists.
    for (const char* pszSub : {"filter", "daemon", "cgi-bin", "notifier", "driver", "monitor"})
        std::filesystem::create_symlink(std::string("/usr/lib/cups/") + pszSub,
                                        m_strDir + "/bin/" + pszSub, ec);
    std::filesystem::create_symlink(kPdfBackend, m_strDir + "/bin/backend/cups-pdf", ec);

    // Before libcups caches anything: the server, its configuration and our own HOME.
    setenv("CUPS_SERVER", strSocket.c_str(), 1);
    setenv("CUPS_SERVERROOT", m_strDir.c_str(), 1);
    setenv("HOME", (m_strDir + "/home").c_str(), 1);

    // These strings are built before fork, so the child only reads their c_str() between fork and
    // exec.
    const std::string strConf = m_strDir + "/cupsd.conf";
    const std::string strFiles = m_strDir + "/cups-files.conf";
    const std::string strOut = m_strDir + "/log/cupsd.out";
    // The parent's pid is taken before fork, so the child can tell whether its parent died before
    // PR_SET_PDEATHSIG took effect.
    const pid_t pidParent = getpid();
    m_pid = fork();
    if (m_pid < 0)
        return Fail(std::string("fork failed: ") + std::strerror(errno));
    if (m_pid == 0) {
        // Never outlive the test, even when it crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended between fork and prctl, the death signal would never arrive; the
        // child has then been reparented and quits.
        if (getppid() != pidParent)
            _exit(1);
        // cupsd's stdout and stderr go to log/cupsd.out, which Log() includes. If open fails, the
        // test's own streams are kept.
        const int fd = open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // -f keeps cupsd in the foreground, so m_pid is the daemon itself and kill and waitpid in
        // Stop() reach it.
        execl(kCupsd, "cupsd", "-f", "-c", strConf.c_str(), "-s", strFiles.c_str(), nullptr);
        // This is reached only when execl fails. _exit skips the atexit handlers and stdio buffers
        // copied from the test process.
        _exit(127);
    }

    // The server gets 10 s in total, checked every 20 ms.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!CanConnect(strSocket)) {
        int nStatus = 0;
        // With WNOHANG, waitpid returns m_pid only once cupsd has exited. The child is reaped here
        // and m_pid cleared, so Fail()'s Stop() sends no signal to a pid that is gone.
        if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
            m_pid = -1;
            return Fail("cupsd ended at start-up:\n" + Log());
        }
        if (std::chrono::steady_clock::now() > tEnd)
            return Fail("cupsd did not open its socket within 10 s:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Does nothing when the server was never started or is already stopped, so Fail() and the
// destructor can both call it.
void CPrivateCupsServer::Stop() {
    if (m_pid <= 0)
        return;
    // Sends SIGTERM and polls for up to 5 s every 10 ms. A child still running after that gets
    // SIGKILL and a blocking waitpid, so it is reaped either way.
    kill(m_pid, SIGTERM);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int nStatus = 0;
    // waitpid returns 0 while the child runs. It returns the pid once the child has ended, or -1
    // on error, and either ends the loop.
    while (waitpid(m_pid, &nStatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > tEnd) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &nStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

bool CPrivateCupsServer::Admin(const std::string& strArgs) {
    // Runs lpadmin through the shell and appends its output to log/lpadmin.out for Log(). lpadmin
    // reaches the private server through CUPS_SERVER set in Start(). Any nonzero status from
    // system counts as failure.
    const std::string strCmd = "lpadmin " + strArgs + " >>'" + m_strDir + "/log/lpadmin.out' 2>&1";
    return std::system(strCmd.c_str()) == 0;
}

std::string CPrivateCupsServer::QueueName(const std::string& strName) {
    // For process 4242 and name pdf this gives ftxtest4242_pdf, the form RemoveStaleConfigs parses
    // back.
    return kQueuePrefix + std::to_string(getpid()) + "_" + strName;
}

bool CPrivateCupsServer::AddPdfQueue(const std::string& strQueue, const std::string& strArgs) {
    const std::string strConfig = std::string(kPdfConfigDir) + "/cups-pdf-" + strQueue + ".conf";
    // An existing file makes the call return false without touching it or recording it for
    // deletion.
    if (std::filesystem::exists(strConfig))
        return false; // someone else's queue of that name
    // The path is recorded before writing, so the destructor removes the file even when writing or
    // lpadmin fails.
    m_pdfConfigs.push_back(strConfig);
    std::ofstream conf(strConfig);
    conf << "Out " << PdfFolder() << "\nSpool " << m_strDir << "/pdf-spool\nLog " << m_strDir
         << "/log\nGrp lp\n";
    // Closing first flushes the stream, so good() below also covers a failed flush.
    conf.close();
    // The backend picks the configuration by the device URI's path.
    return conf.good() && Admin("-p " + strQueue + " -v cups-pdf:/" + strQueue + " " + strArgs);
}

// Missing files are skipped, so a server that failed early reports only the logs that exist.
std::string CPrivateCupsServer::Log() const {
    std::ostringstream out;
    for (const char* pszFile : {"/log/cupsd.out", "/log/error_log", "/log/lpadmin.out"}) {
        std::ifstream in(m_strDir + pszFile);
        if (in)
            out << "--- " << pszFile << "\n" << in.rdbuf() << "\n";
    }
    return out.str();
}

// A missing or unreadable folder gives an empty set, because ec takes the error.
std::set<std::filesystem::path> CPrivateCupsServer::FilesIn(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        files.insert(entry.path());
    return files;
}
