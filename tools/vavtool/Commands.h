#pragma once

#include "VavtoolError.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

class CSettings;

// Options every command sees.
struct CVavtoolOptions {
    std::string strSettings; // --settings INI: the settings file to use instead of the user's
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
