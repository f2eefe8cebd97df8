#pragma once

#include <string>

class CTempDir;

// What a program run as a shell command gave back.
struct CProgramRun {
    int nExit = -1; // -1 when it did not exit normally
    std::string strOut, strErr;
};

// Runs "PROGRAM ARGS" through the shell with standard input from /dev/null and collects its
// output, bounded and cleaned up as RunProgram of ChildProcess.h (dir is not used). With
// nSeconds the program is stopped after that long (exit status 124); strBeside is a shell
// command run in the background beside it (a writer for a pipe the program reads).
CProgramRun RunProgram(const std::string& strProgram, const std::string& strArgs,
                       const CTempDir& dir, int nSeconds = 0, const std::string& strBeside = {});

// The whole file, or empty when it cannot be read.
std::string SlurpFile(const std::string& strPath);
