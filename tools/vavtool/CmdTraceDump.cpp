// vavtool tracedump: the raw cylinder pressure of every cylinder as the viewer's service key
// writes it ("Dump.txt"), for a spreadsheet.
#include "Commands.h"
#include "TraceDump.h"
#include "VavtoolCommon.h"

#include <memory>

namespace {

CCommandRegistrar reg("tracedump", [](CLI::App& app, CVavtoolOptions&) {
    auto file = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand(
        "tracedump", "write every cylinder's pressure samples as tab-separated columns");
    cmd->add_option("FILE", *file, "measurement file (.vav)")->required();
    cmd->add_option("-o,--output", *out, "text file to write (the viewer names it Dump.txt)")
        ->required();
    cmd->callback([file, out] {
        std::unique_ptr<CVavDoc> doc = LoadDocument(*file);
        if (!WriteTraceDump(*doc, *out))
            throw CVavtoolError("cannot write " + *out);
    });
});

} // namespace
