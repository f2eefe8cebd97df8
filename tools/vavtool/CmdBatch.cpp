// vavtool batch: one table of every cylinder's parameters over whole archives of measurements.
#include "AtomicFile.h"
#include "BatchFiles.h"
#include "BatchRunner.h"
#include "Commands.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// nJobs 0 means one job per core, and the format defaults to csv.
struct CBatchArgs {
    std::vector<std::string> paths;
    bool bRecursive = false;
    bool bRecompute = false;
    int nJobs = 0;
    std::string strFormat = "csv";
    std::string strOut;
};

// Rows to standard output or, with -o, to a file that replaces the old one only when the
// whole run is written. Bad files and the progress line go to standard error.
class CToolSink : public CBatchSink {
public:
    // With no file the rows go to standard output; progress is drawn only when bProgress is set.
    CToolSink(CAtomicFileWriter* pFile, bool bProgress) : m_pFile(pFile), m_bProgress(bProgress) {}

    // Returns whether every byte was written, so a short write can be seen by the caller.
    bool Rows(std::string_view s) override {
        if (m_pFile)
            return m_pFile->Write({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
        return std::fwrite(s.data(), 1, s.size(), stdout) == s.size();
    }
    void Skipped(const std::string& strPath, const std::string& strReason) override {
        // The progress line is erased first so the message starts on a clean line.
        ClearProgress();
        std::fprintf(stderr, "vavtool: %s: %s\n", strPath.c_str(), strReason.c_str());
    }
    void Progress(size_t nDone, size_t nTotal) override {
        if (!m_bProgress)
            return;
        const auto now = std::chrono::steady_clock::now();
        // Redraws at most every 200 ms, except that the final call with nDone equal to nTotal
        // always draws; e.g. 5/100 at 120 ms after the last draw is skipped.
        if (nDone < nTotal && now - m_lastShown < std::chrono::milliseconds(200))
            return;
        m_lastShown = now;
        // The rate counts from the sink's construction; before any time has passed it shows 0.
        const double s = std::chrono::duration<double>(now - m_start).count();
        std::fprintf(stderr, "\r%zu/%zu files, %.0f files/s", nDone, nTotal,
                     s > 0 ? double(nDone) / s : 0.0);
        m_bShown = true;
        // After the last file the line is ended and marked as not shown, so a later message does
        // not erase it.
        if (nDone == nTotal) {
            std::fputc('\n', stderr);
            m_bShown = false;
        }
        std::fflush(stderr);
    }

private:
    void ClearProgress() {
        // Carriage return and the ANSI erase-to-end-of-line sequence clear a drawn progress line.
        if (m_bShown)
            std::fputs("\r\x1b[K", stderr);
        m_bShown = false;
    }

    CAtomicFileWriter* m_pFile;
    bool m_bProgress;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    // Starts at the clock's epoch so the first progress call always draws.
    std::chrono::steady_clock::time_point m_lastShown{};
};

int Cores() {
    // hardware_concurrency may return 0 when unknown; then one job is used.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

void RunBatchCommand(const CBatchArgs& a) {
    CBatchOptions opts;
    opts.bRecompute = a.bRecompute;
    opts.nJobs = a.nJobs > 0 ? a.nJobs : Cores();
    opts.eFormat = a.strFormat == "jsonl" ? EBatchFormat::JsonLines : EBatchFormat::Csv;

    std::unique_ptr<CAtomicFileWriter> file;
    // The output is opened before any search, so an unwritable target ends with status 2 before
    // any file is read.
    if (!a.strOut.empty()) {
        file = std::make_unique<CAtomicFileWriter>(a.strOut);
        if (!file->Open()) {
            std::fprintf(stderr, "vavtool: cannot write %s: %s\n", a.strOut.c_str(),
                         std::strerror(errno));
            throw CLI::RuntimeError(2);
        }
    }
    // Search problems are printed but the run goes on; they make the status 1 at the end.
    const CBatchFileList list = FindMeasurementFiles(a.paths, a.bRecursive);
    for (const std::string& p : list.problems)
        std::fprintf(stderr, "vavtool: %s\n", p.c_str());

    // Progress is shown only when standard error is a terminal.
    CToolSink sink(file.get(), ::isatty(STDERR_FILENO) == 1);
    std::string header;
    AppendBatchHeader(header, opts.eFormat);
    // The header goes out first; an empty header counts as written.
    bool bWritten = header.empty() || sink.Rows(header);
    CBatchCounts counts;
    if (bWritten) {
        counts = RunBatch(list.files, opts, sink);
        // A stopped run counts as not written, so the file is not committed.
        bWritten = !counts.bStopped;
    }
    if (bWritten)
        bWritten = file ? file->Commit() : std::fflush(stdout) == 0;
    if (!bWritten) {
        std::fprintf(stderr, "vavtool: cannot write %s\n",
                     a.strOut.empty() ? "to standard output" : a.strOut.c_str());
        throw CLI::RuntimeError(1);
    }
    // Even after a complete write, any skipped file or search problem makes the status 1.
    if (counts.nSkipped > 0 || !list.problems.empty())
        throw CLI::RuntimeError(1);
}

CCommandRegistrar reg("batch", [](CLI::App& app, CVavtoolOptions&) {
    auto args = std::make_shared<CBatchArgs>();
    CLI::App* cmd = app.add_subcommand(
        "batch", "one row per cylinder of every measurement file found, as CSV or JSON lines");
    cmd->add_option("PATH", args->paths, "measurement files, or folders to search for *.vav")
        ->required();
    cmd->add_flag("--recursive", args->bRecursive, "search the subfolders too");
    cmd->add_flag("--recompute", args->bRecompute,
                  "recompute every cylinder's parameters first, as compute does");
    cmd->add_option("--jobs", args->nJobs, "files analysed at once; 0: one per core")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    cmd->add_option("--format", args->strFormat, "csv or jsonl")
        ->check(CLI::IsMember({"csv", "jsonl"}))
        ->capture_default_str();
    cmd->add_option("-o,--output", args->strOut, "file to write (default: standard output)");
    cmd->callback([args] { RunBatchCommand(*args); });
});

} // namespace
