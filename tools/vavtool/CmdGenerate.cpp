// vavtool generate: a plausible synthetic measurement, the same file for the same seed.
#include "Commands.h"
#include "SampleGenerator.h"
#include "VavtoolCommon.h"

#include <stdexcept>

namespace {

// The parsed options and the callback share these values; bNoFuel is kept apart from opts because
// the flag says the opposite of CEngineOptions::bFuel.
struct CGenerateArgs {
    CEngineOptions opts;
    bool bNoFuel = false;
    std::string strOut;
};

void RunGenerate(const CGenerateArgs& a) {
    CVavDoc doc;
    try {
        CSampleGenerator::GenerateDocument(doc, a.opts);
    } catch (const std::invalid_argument& e) {
        // The generator reports bad engine options as std::invalid_argument; rethrowing as
        // CVavtoolError lets the tool report it like its other errors.
        throw CVavtoolError(e.what());
    }
    SaveDocument(doc, a.strOut);
}

CCommandRegistrar reg("generate", [](CLI::App& app, CVavtoolOptions&) {
    auto args = std::make_shared<CGenerateArgs>();
    CLI::App* cmd = app.add_subcommand("generate", "write a synthetic measurement file");
    cmd->add_option("--seed", args->opts.nSeed, "seed: the same seed gives the same file")
        ->capture_default_str();
    cmd->add_option("--cylinders", args->opts.nCylinders, "number of cylinders")
        ->check(CLI::Range(1, 20))
        ->capture_default_str();
    cmd->add_option("--strokes", args->opts.nStrokes, "2 or 4")
        ->check(CLI::IsMember({2, 4}))
        ->capture_default_str();
    cmd->add_flag("--v-engine", args->opts.bVEngine, "V engine (two banks)");
    cmd->add_flag("--no-fuel", args->bNoFuel, "without fuel-injection traces");
    cmd->add_option("-o,--output", args->strOut, "measurement file to write (.vav)")->required();
    cmd->callback([args] {
        // bFuel is set here, after parsing, because the flag can only be read once CLI has filled
        // bNoFuel; without the flag, fuel traces are generated.
        args->opts.bFuel = !args->bNoFuel;
        RunGenerate(*args);
    });
});

} // namespace
