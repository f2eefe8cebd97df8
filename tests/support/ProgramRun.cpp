#include "ProgramRun.h"

#include "ChildProcess.h"

#include <fstream>
#include <sstream>

// The shell splits and quotes the arguments; the run itself is the one bounded runner's.
CProgramRun RunProgram(const std::string& strProgram, const std::string& strArgs,
                       const CTempDir& /*dir*/, int nSeconds, const std::string& strBeside) {
    const std::string cmd =
        (strBeside.empty() ? "" : strBeside + " & ") + "\"" + strProgram + "\" " + strArgs;
    const CProgramResult r =
        RunProgram({"/bin/sh", "-c", cmd}, nSeconds > 0 ? nSeconds * 1000 : 90000);
    CProgramRun run;
    // A program stopped at its time limit shows as timeout(1) would show it.
    run.nExit = r.bTimedOut ? 124 : r.nStatus;
    run.strOut = r.strOut;
    run.strErr = r.strErr;
    return run;
}

std::string SlurpFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
