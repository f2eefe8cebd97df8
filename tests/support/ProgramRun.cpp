#include "ProgramRun.h"

#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

CProgramRun RunProgram(const std::string& strProgram, const std::string& strArgs,
                       const CTempDir& dir) {
    const std::string out = dir.File("stdout"), err = dir.File("stderr");
    const std::string cmd =
        "\"" + strProgram + "\" " + strArgs + " >" + out + " 2>" + err + " </dev/null";
    const int status = std::system(cmd.c_str());
    CProgramRun r;
    r.nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.strOut = SlurpFile(out);
    r.strErr = SlurpFile(err);
    return r;
}

std::string SlurpFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
