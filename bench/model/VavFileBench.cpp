// Measurement file speed on the largest file the format allows: 20 cylinders with both traces.
#include "AtomicFile.h"
#include "SampleGenerator.h"
#include "VavDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A 20-cylinder 2-stroke measurement with pressure and fuel traces, saved once in a fresh
// temporary folder that is removed at exit.
struct CBenchFile {
    CVavDoc doc;
    std::vector<uint8_t> bytes;
    std::string strDir, strPath;

    CBenchFile() {
        CEngineOptions o;
        o.nSeed = 20;
        o.nCylinders = 20;
        CSampleGenerator::GenerateDocument(doc, o);
        bytes = doc.EncodeVav();
        std::string templ = (std::filesystem::temp_directory_path() / "vq_bench_XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        strDir = templ;
        strPath = strDir + "/bench.vav";
        if (!doc.WriteVav(strPath))
            std::abort();
    }
    ~CBenchFile() {
        std::error_code ec;
        std::filesystem::remove_all(strDir, ec);
    }
};

CBenchFile& File() {
    static CBenchFile file;
    return file;
}

void BM_ReadAndDecodeFile(benchmark::State& state) {
    CBenchFile& f = File();
    for (auto _ : state) {
        auto bytes = ReadFileBytes(f.strPath);
        CVavDoc doc;
        bool ok = bytes && doc.ReadVav(*bytes, CVavDoc::VersionFromMagic(*bytes));
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(doc.GetCylinder(19)->GetFuel(1800));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_ReadAndDecodeFile)->Unit(benchmark::kMicrosecond);

void BM_DecodeInMemory(benchmark::State& state) {
    CBenchFile& f = File();
    for (auto _ : state) {
        CVavDoc doc;
        benchmark::DoNotOptimize(doc.ReadVav(f.bytes, VAV_VERSION_3));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMicrosecond);

void BM_EncodeInMemory(benchmark::State& state) {
    CBenchFile& f = File();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = f.doc.EncodeVav();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMicrosecond);

// Includes the temporary file, its flush to disk and the rename over the old file.
void BM_EncodeAndWriteFile(benchmark::State& state) {
    CBenchFile& f = File();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc.WriteVav(f.strPath));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_EncodeAndWriteFile)->Unit(benchmark::kMicrosecond);

} // namespace
