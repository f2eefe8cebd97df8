#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

// A velox_sim process for one test: started with the given options, stopped with the test
// (and killed if the test dies first).
class CSimProcess {
public:
    explicit CSimProcess(const std::vector<std::string>& args);

    // The simulator's terminal, or empty when it did not start.
    const std::string& Path() const { return m_strPath; }
    // Points the device list (VELOX_QS_DEVICES) at this simulator alone.
    void Attach(const std::string& strDescription = "Velox QS (simulated)") const;

    static std::string SimBinary();
    static std::string VavtoolBinary();

private:
    CChildProcess m_process;
    std::string m_strPath;
};
