// Files per second of a batch run over an archive of 200 generated 20-cylinder measurements
// (2 strokes, both traces, each engine its own geometry as in a fleet), read from the page
// cache. Each iteration is a whole run; items are files. The rows go to a sink that only
// counts them.
#include "BatchFiles.h"
#include "BatchRunner.h"
#include "SampleGenerator.h"
#include "VavDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kFiles = 200;

struct CArchive {
    std::string strDir;
    std::vector<std::string> files;

    CArchive() {
        std::string templ = (std::filesystem::temp_directory_path() / "vq_batch_XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        strDir = templ;
        for (int k = 0; k < kFiles; ++k) {
            CEngineOptions o;
            o.nSeed = uint64_t(k + 1);
            o.nCylinders = 20;
            CVavDoc doc;
            CSampleGenerator::GenerateDocument(doc, o);
            // Ten engines of a fleet, each measured twenty times.
            doc.m_nRodLength = uint16_t(doc.m_nRodLength + 10 * (k % 10));
            if (!doc.WriteVav(strDir + "/m" + std::to_string(1000 + k) + ".vav"))
                std::abort();
        }
        files = FindMeasurementFiles({strDir}, false).files;
        if (files.size() != size_t(kFiles))
            std::abort();
    }
    ~CArchive() {
        std::error_code ec;
        std::filesystem::remove_all(strDir, ec);
    }
};

const CArchive& Archive() {
    static CArchive archive;
    return archive;
}

class CCountingSink : public CBatchSink {
public:
    bool Rows(std::string_view s) override {
        m_nBytes += s.size();
        return true;
    }
    void Skipped(const std::string&, const std::string&) override { std::abort(); }
    size_t m_nBytes = 0;
};

void Run(benchmark::State& state, bool bRecompute, EBatchFormat eFormat) {
    const CArchive& a = Archive();
    CBatchOptions opts;
    opts.bRecompute = bRecompute;
    opts.nJobs = int(state.range(0));
    opts.eFormat = eFormat;
    for (auto _ : state) {
        CCountingSink sink;
        const CBatchCounts c = RunBatch(a.files, opts, sink);
        benchmark::DoNotOptimize(sink.m_nBytes);
        if (c.nRead != a.files.size())
            std::abort();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
    // Seconds per file (shown with its SI prefix, "m" for milliseconds).
    state.counters["per_file"] = benchmark::Counter(
        kFiles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Jobs(benchmark::internal::Benchmark* b) {
    b->Arg(1);
    const int n = int(std::thread::hardware_concurrency());
    if (n > 1)
        b->Arg(n);
    b->ArgName("jobs")->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

void BM_BatchRecomputeCsv(benchmark::State& state) {
    Run(state, true, EBatchFormat::Csv);
}
BENCHMARK(BM_BatchRecomputeCsv)->Apply(Jobs);

void BM_BatchRecomputeJsonLines(benchmark::State& state) {
    Run(state, true, EBatchFormat::JsonLines);
}
BENCHMARK(BM_BatchRecomputeJsonLines)->Apply(Jobs);

void BM_BatchStoredCsv(benchmark::State& state) {
    Run(state, false, EBatchFormat::Csv);
}
BENCHMARK(BM_BatchStoredCsv)->Apply(Jobs);

} // namespace
