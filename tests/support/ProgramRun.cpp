#include "ProgramRun.h"

#include "ChildProcess.h"

#include <fstream>
#include <sstream>

// The shell splits and quotes the arguments; the run itself is the one bounded runner's.
CProgramRun RunProgram(const std::string& strProgram, const std::string& strArgs,
                       const CTempDir& /*dir*/) {
    const CProgramResult r = RunProgram({"/bin/sh", "-c", "\"" + strProgram + "\" " + strArgs});
    CProgramRun run;
    run.nExit = r.nStatus;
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
