/*
 * Reads a list of measurement files and hands each file's rows, or the reason it was skipped, to a
 * sink in list order. CBatchJob::Process reads one file into a reused buffer and document, then
 * appends its rows. Deliver passes one slot's result to the sink and counts it. RunBatch either
 * runs every file on the calling thread, or starts workers that claim file indices under a mutex
 * and fill a ring of slots while the calling thread delivers each slot in turn.
 */
#include "BatchRunner.h"

#include "AtomicFile.h"
#include "DiagramCommands.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

bool CBatchJob::Process(const std::string& strPath, const CBatchOptions& opts, std::string& out,
                        std::string& strReason) {
    size_t nBytes = 0;
    switch (ReadFileInto(strPath, m_buffer, CVavDoc::kMaxFileBytes, nBytes)) {
    case EReadFile::kOk:
        break;
    case EReadFile::kFolder:
        strReason = "is a folder";
        return false;
    case EReadFile::kTooLarge:
        strReason = "larger than a measurement file can be (" +
                    std::to_string(CVavDoc::kMaxFileBytes) + " bytes)";
        return false;
    default:
        // The message comes from whatever errno ReadFileInto left behind for any result other than
        // the three named ones.
        strReason = std::error_code(errno, std::generic_category()).message();
        return false;
    }
    const std::span<const uint8_t> bytes(m_buffer.data(), nBytes);
    const int nVersion = CVavDoc::VersionFromMagic(bytes);
    if (nVersion == VAV_VERSION_UNKNOWN) {
        strReason = "not a measurement file (wrong or old data format)";
        return false;
    }
    // The job reuses one document for every file, so the previous file's contents are cleared
    // before the next is read into it.
    m_doc.DeleteContents();
    if (!m_doc.ReadVav(bytes, nVersion)) {
        strReason = "more than 20 cylinders";
        return false;
    }
    if (opts.bRecompute)
        ComputeAllCylinders(m_doc);
    AppendBatchRows(out, m_doc, strPath, opts.eFormat);
    return true;
}

namespace {

// What one file gave, waiting for its turn in the output.
struct CSlot {
    std::string strRows;
    std::string strReason;
    bool bRead = false;
    bool bDone = false;
};

void Deliver(const std::string& strPath, CSlot& slot, CBatchSink& sink, CBatchCounts& counts) {
    if (slot.bRead) {
        ++counts.nRead;
        if (!slot.strRows.empty() && !sink.Rows(slot.strRows))
            counts.bStopped = true;
    } else {
        ++counts.nSkipped;
        sink.Skipped(strPath, slot.strReason);
    }
    slot.strRows.clear(); // keeps its storage for the file that takes the slot next
    slot.strReason.clear();
    // Resetting bDone keeps the file that reuses this slot, nSlots later, from being taken as
    // already finished.
    slot.bDone = false;
}

} // namespace

CBatchCounts RunBatch(const std::vector<std::string>& files, const CBatchOptions& opts,
                      CBatchSink& sink) {
    CBatchCounts counts;
    const size_t nFiles = files.size();
    // The job count is kept between 1 and the file count. For example, asking for 8 jobs with 3
    // files gives 3 threads, and 0 files gives the sequential path, which returns zero counts.
    const size_t nJobs =
        std::clamp<size_t>(size_t(std::max(opts.nJobs, 1)), 1, std::max<size_t>(nFiles, 1));

    if (nJobs == 1) {
        CBatchJob job;
        CSlot slot;
        for (size_t i = 0; i < nFiles && !counts.bStopped; ++i) {
            slot.bRead = job.Process(files[i], opts, slot.strRows, slot.strReason);
            Deliver(files[i], slot, sink, counts);
            sink.Progress(i + 1, nFiles);
        }
        return counts;
    }

    // A ring of slots: file i fills slot i mod size, and may start only when the output has
    // taken file i − size, so the rows waiting for their turn stay bounded.
    const size_t nSlots = 4 * nJobs;
    std::vector<CSlot> slots(nSlots);
    std::mutex mutex;
    std::condition_variable cvDone, cvFree;
    size_t nNext = 0, nDelivered = 0;
    bool bStop = false;

    auto worker = [&] {
        CBatchJob job;
        std::unique_lock lock(mutex);
        for (;;) {
            // With 2 jobs there are 8 slots, so file 8 may start only once nDelivered reaches 1.
            // Stop and end of list also wake the thread so that it can return.
            cvFree.wait(lock,
                        [&] { return bStop || nNext >= nFiles || nNext < nDelivered + nSlots; });
            if (bStop || nNext >= nFiles)
                return;
            const size_t i = nNext++;
            CSlot& slot = slots[i % nSlots];
            lock.unlock();
            slot.bRead = job.Process(files[i], opts, slot.strRows, slot.strReason);
            lock.lock();
            slot.bDone = true;
            // Only the file the output is waiting for needs to wake it; later finished files are
            // found done when the loop reaches them.
            if (i == nDelivered)
                cvDone.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nJobs);
    for (size_t k = 0; k < nJobs; ++k)
        threads.emplace_back(worker);

    for (size_t i = 0; i < nFiles && !counts.bStopped; ++i) {
        CSlot& slot = slots[i % nSlots];
        {
            std::unique_lock lock(mutex);
            cvDone.wait(lock, [&] { return slot.bDone; });
        }
        // The workers leave a finished slot alone until nDelivered passes it.
        Deliver(files[i], slot, sink, counts);
        sink.Progress(i + 1, nFiles);
        {
            std::lock_guard lock(mutex);
            nDelivered = i + 1;
        }
        // Several workers may be blocked on a full ring, so all are woken.
        cvFree.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        // This also ends the workers early when the sink stopped the run; files they already
        // claimed still finish before the join returns.
        bStop = true;
    }
    cvFree.notify_all();
    for (std::thread& t : threads)
        t.join();
    return counts;
}
