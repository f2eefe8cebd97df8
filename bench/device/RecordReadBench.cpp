// How close a full record read comes to the wire: 290,938 data bytes plus the 14-byte header at
// 937500 bit/s and 10 bits a byte take 3.104 s on the line itself. The simulator paces its
// output to that speed; the figure reported is the whole ReadRecord call.
#include "DSDataMngr.h"
#include "RecordImage.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A paced simulator holding one 20-cylinder record, attached through VELOX_QS_DEVICES.
class CPacedSim {
public:
    CPacedSim() {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        const char* argv[] = {VELOX_SIM_PATH, "--pace", "--synthetic", "1",
                              "--cylinders",  "20",     nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        if (posix_spawn(&m_pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        std::string line;
        char c;
        struct pollfd pfd {
            out[0], POLLIN, 0
        };
        while (m_pid > 0 && ::poll(&pfd, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_strPath = line;
        ::setenv("VELOX_QS_DEVICES", (line + "=Velox QS (paced)").c_str(), 1);
    }
    ~CPacedSim() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ok() const { return !m_strPath.empty(); }

private:
    pid_t m_pid = -1;
    std::string m_strPath;
};

void BM_ReadFullRecordAtWireSpeed(benchmark::State& state) {
    CPacedSim sim;
    if (!sim.Ok()) {
        state.SkipWithError("velox_sim did not start");
        return;
    }
    CDSDataMngr mngr;
    if (!mngr.EnsureConnected(nullptr)) {
        state.SkipWithError("no simulated instrument answered");
        return;
    }
    const double wire =
        double(CDSDataMngr::kHeaderSize + CDSDataMngr::kMaxDataLength) * 10.0 / 937500.0;
    for (auto _ : state) {
        int n = mngr.ReadRecord(1);
        if (n != int(RecordImage::SizeFor(20))) {
            state.SkipWithError("the record read failed");
            return;
        }
    }
    state.counters["wire_s"] = wire;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CDSDataMngr::kMaxDataLength));
}
BENCHMARK(BM_ReadFullRecordAtWireSpeed)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
