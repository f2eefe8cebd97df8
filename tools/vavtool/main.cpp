// vavtool: the command line for measurement files, batch analysis and the instrument.
#include "Commands.h"
#include "IniFile.h"
#include "Settings.h"

#include <cstdio>
#include <map>

namespace {
std::map<std::string, CommandSetup>& Registry() {
    static std::map<std::string, CommandSetup> registry;
    return registry;
}
} // namespace

CCommandRegistrar::CCommandRegistrar(const char* pszName, CommandSetup fnSetup) {
    Registry().emplace(pszName, std::move(fnSetup));
}

CSettings ToolSettings(const CVavtoolOptions& opts) {
    // The option's check has made sure a named file is readable.
    CSettings settings(opts.strSettings);
    settings.Load();
    // A missing limits file keeps the defaults; one that is there must be a limits file.
    const EFileError eError = settings.m_eDeviationFileError;
    if (eError != EFileError::kNone && eError != EFileError::kMissing)
        throw CVavtoolError("cannot read deviation limits file " + settings.m_strDeviationFile +
                            ": it " + FileErrorText(eError, CDeviationLimits::kFileSize));
    return settings;
}

void SetupAllCommands(CLI::App& app, CVavtoolOptions& opts) {
    for (auto& [name, setup] : Registry())
        setup(app, opts);
}

int main(int argc, char** argv) {
    CLI::App app{"vavtool: Velox QS measurement files, analysis and instrument"};
    app.require_subcommand(1);
    // Wrong arguments are reported like bad input: one line on stderr.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("vavtool: ") + e.what() + "\n";
    });
    CVavtoolOptions opts;
    // Only the default settings file may be absent; one named here must be readable. Checked
    // while the options are read, before any command runs; a failure is an error (status 1).
    app.add_option("--settings", opts.strSettings, "settings file (INI) to use")
        ->check(
            [](const std::string& strPath) {
                const EFileError eError = CIniFile(strPath).Check();
                if (eError != EFileError::kNone)
                    throw CVavtoolError("cannot read settings file " + strPath + ": it " +
                                        FileErrorText(eError, CIniFile::kMaxBytes));
                return std::string();
            },
            "INI");
    SetupAllCommands(app, opts);
    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& e) {
        return e.get_exit_code(); // a command's own exit status, already explained
    } catch (const CLI::ParseError& e) {
        // Help is not an error; wrong arguments exit with 2, as usage errors do.
        return app.exit(e) == 0 ? 0 : 2;
    } catch (const CVavtoolError& e) {
        std::fprintf(stderr, "vavtool: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vavtool: %s\n", e.what());
        return 1;
    }
    return 0;
}
