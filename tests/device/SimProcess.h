#pragma once

#include <string>
#include <vector>

// A velox_sim process for one test: started with the given options, stopped with the test.
class CSimProcess {
public:
    explicit CSimProcess(const std::vector<std::string>& args);
    ~CSimProcess();
    CSimProcess(const CSimProcess&) = delete;
    CSimProcess& operator=(const CSimProcess&) = delete;

    // The simulator's terminal, or empty when it did not start.
    const std::string& Path() const { return m_strPath; }
    // Points the device list (VELOX_QS_DEVICES) at this simulator alone.
    void Attach(const std::string& strDescription = "Velox QS (simulated)") const;

    static std::string SimBinary();
    static std::string VavtoolBinary();

private:
    int m_pid = -1;
    std::string m_strPath;
};

// Runs a program, waits for it and returns its exit status; stdout and stderr are collected.
int RunProgram(const std::vector<std::string>& args, std::string* pOut = nullptr,
               std::string* pErr = nullptr);
