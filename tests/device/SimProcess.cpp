#include "SimProcess.h"

#include <cstdlib>

namespace {
std::vector<std::string> WithSim(const std::vector<std::string>& args) {
    std::vector<std::string> all = {CSimProcess::SimBinary()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}
} // namespace

std::string CSimProcess::SimBinary() {
    return std::string(VQ_BINARY_DIR) + "/tools/velox_sim/velox_sim";
}

std::string CSimProcess::VavtoolBinary() {
    return std::string(VQ_BINARY_DIR) + "/tools/vavtool/vavtool";
}

// The simulator prints its terminal's path on the first line once it listens.
CSimProcess::CSimProcess(const std::vector<std::string>& args)
    : m_process(WithSim(args)), m_strPath(m_process.ReadLine(10000)) {}

void CSimProcess::Attach(const std::string& strDescription) const {
    ::setenv("VELOX_QS_DEVICES", (m_strPath + "=" + strDescription).c_str(), 1);
}
