#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>

class CSettings;

// Options every command sees.
struct CVavtoolOptions {
    std::string strSettings; // --settings INI: the settings file to use instead of the user's
};

// A failure to report: printed as one line on stderr, exit status 1.
class CVavtoolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each command group registers itself from its own Cmd*.cpp file:
//   static CCommandRegistrar reg("csv", [](CLI::App& app, CVavtoolOptions& opts) { ... });
// The function adds its subcommand(s) to app and sets their callbacks.
using CommandSetup = std::function<void(CLI::App&, CVavtoolOptions&)>;

class CCommandRegistrar {
public:
    CCommandRegistrar(const char* pszName, CommandSetup fnSetup);
};

// The settings of --settings read as the viewer reads them at start, without changing the file;
// without --settings those of an empty settings file. Throws CVavtoolError when the file named
// is not there.
CSettings ToolSettings(const CVavtoolOptions& opts);

// Calls every registered setup, in name order.
void SetupAllCommands(CLI::App& app, CVavtoolOptions& opts);
