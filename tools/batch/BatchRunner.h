#pragma once

#include "BatchRows.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VavDoc.h"

struct CBatchOptions {
    bool bRecompute = false; // ComputeAll on every cylinder first, as "vavtool compute" does
    int nJobs = 1;           // files read and analysed at the same time, at least 1
    EBatchFormat eFormat = EBatchFormat::Csv;
};

// Where a run's results go. Called from the thread that runs the batch, one file after the
// other in the order of the list, whatever the number of jobs.
class CBatchSink {
public:
    virtual ~CBatchSink() = default;
    // The rows of the next file read. False stops the run (the output cannot be written).
    virtual bool Rows(std::string_view strRows) = 0;
    // The next file could not be read.
    virtual void Skipped(const std::string& strPath, const std::string& strReason) = 0;
    // nDone of nTotal files are through.
    virtual void Progress(size_t nDone, size_t nTotal) {
        (void)nDone;
        (void)nTotal;
    }
};

struct CBatchCounts {
    size_t nRead = 0;
    size_t nSkipped = 0;
    bool bStopped = false; // the sink refused rows
};

// One job's tools: a document, read file after file, and the buffer the files are read
// into. Once they have grown to the largest file, reading and analysing allocate nothing.
class CBatchJob {
public:
    // Reads the file and appends its rows to out; false with the reason when it could not.
    bool Process(const std::string& strPath, const CBatchOptions& opts, std::string& out,
                 std::string& strReason);

private:
    CVavDoc m_doc;
    std::vector<uint8_t> m_buffer;
};

// Reads every file and hands the rows to the sink in the order of the list. With several
// jobs each has its own thread and its own CBatchJob; files are shared out one at a time and
// their rows wait until every file before them is through.
CBatchCounts RunBatch(const std::vector<std::string>& files, const CBatchOptions& opts,
                      CBatchSink& sink);
