// velox_sim: an instrument on a pseudo-terminal, for trying the device commands and for tests.
#include "VeloxSim.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {
// Set only by the signal handler and read by CVeloxSim::Run through its const volatile reference,
// which is how SIGTERM or SIGINT ends the serve loop and lets main remove the link.
volatile bool g_bStop = false;

void OnSignal(int) {
    g_bStop = true;
}
} // namespace

// The steps run in a fixed order: records from the folder, then synthetic records, then engines
// derived from the filled record slots, then the terminal. The path is printed, and only then do
// the signal handlers go in before serving.
int main(int argc, char** argv) {
    CLI::App app{"velox_sim: a Velox QS instrument on a pseudo-terminal. Prints the terminal's "
                 "path, then answers requests until terminated."};
    CVeloxSim::COptions opts;
    std::string strRecords, strLink, strFault;
    int nSynthetic = 0, nCylinders = 6;
    bool bPace = false;
    app.add_option("--records", strRecords,
                   "folder of measurement files (*.vav, by name) for record slots 1...60");
    app.add_option("--synthetic", nSynthetic, "generated records in slots 1...N (after --records)");
    app.add_option("--cylinders", nCylinders, "cylinders of each generated record (1...20)")
        ->check(CLI::Range(1, 20));
    app.add_option("--active", opts.nActive, "record slot the active record is (default 1)");
    app.add_option("--serial", opts.strSerial, "serial number (at most 10 characters)");
    app.add_option("--hardware", opts.nHardware, "hardware version in hundredths (120 = 1.20)");
    app.add_option("--software", opts.nSoftware,
                   "software version in hundredths (below 420: old fuel trace layout)");
    app.add_option("--hours", opts.nHours, "running hours");
    app.add_flag("--pace", bPace, "send at the wire speed of 937500 bit/s (10 bits a byte)");
    app.add_option("--baud", opts.nBaud, "send at this bit rate instead (implies pacing)");
    app.add_option("--link", strLink, "also make a symbolic link to the terminal at this path");
    std::map<std::string, CVeloxSim::EFault> faults = {{"none", CVeloxSim::EFault::None},
                                                       {"noise", CVeloxSim::EFault::Noise},
                                                       {"first-55", CVeloxSim::EFault::First55},
                                                       {"no-marker", CVeloxSim::EFault::NoMarker},
                                                       {"header-crc", CVeloxSim::EFault::HeaderCrc},
                                                       {"data-crc", CVeloxSim::EFault::DataCrc},
                                                       {"stall", CVeloxSim::EFault::Stall},
                                                       {"drop", CVeloxSim::EFault::Drop},
                                                       {"short", CVeloxSim::EFault::Short}};
    app.add_option("--fault", strFault,
                   "noise: bytes before the start marker; first-55: a 0x55 before the packet; "
                   "no-marker: the packet without its 0xAA, so it starts with 0x55; header-crc, "
                   "data-crc: wrong checksums; stall: a pause of --stall-ms; drop: the line goes "
                   "away mid-answer and the simulator ends; short: fewer data bytes than announced")
        ->check(CLI::IsMember(faults));
    app.add_option("--fault-on", opts.strFaultOn, "only answers to this command (e.g. MR)");
    app.add_option("--fault-skip", opts.nFaultSkip, "leave this many matching answers alone first");
    app.add_option("--fault-count", opts.nFaultCount, "fault this many answers (default: all)");
    app.add_option("--stall-ms", opts.nStallMs, "length of a stall in ms (default 1500)");
    app.add_option("--stall-at", opts.nStallAt,
                   "answer byte at which a stall, drop or cut happens (default: half the data)");
    app.add_flag("-v,--verbose", opts.bVerbose, "log requests on stderr");
    CLI11_PARSE(app, argc, argv);

    // CLI::IsMember has already rejected unknown names, so operator[] only looks up existing keys;
    // without --fault the fault stays None.
    if (!strFault.empty())
        opts.fault = faults[strFault];
    // An explicit --baud takes precedence; --pace alone gives 937500 bit/s, which at 10 bits a
    // byte is 93750 bytes per second.
    if (bPace && opts.nBaud == 0)
        opts.nBaud = 937500;

    CVeloxSim sim(opts);
    // nSlot advances only when a file loads, so unreadable files leave no gaps: with a bad a.vav
    // followed by b.vav and c.vav, slots 1 and 2 are filled.
    int nSlot = 1;
    if (!strRecords.empty()) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // The error_code overload reports an unreadable folder in ec instead of throwing; ec is
        // checked after the loop.
        for (const auto& e : std::filesystem::directory_iterator(strRecords, ec))
            if (e.path().extension() == ".vav" || e.path().extension() == ".VAV")
                files.push_back(e.path());
        if (ec) {
            std::fprintf(stderr, "velox_sim: cannot read folder %s\n", strRecords.c_str());
            return 1;
        }
        // Sorting the paths makes slot order follow file names, as the option help promises.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // Files beyond slot 60 are ignored without a message.
            if (nSlot > CVeloxSim::kRecordSlots)
                break;
            if (sim.LoadRecordFile(nSlot, f.string()))
                ++nSlot;
            else
                std::fprintf(stderr, "velox_sim: skipped %s (not a readable measurement)\n",
                             f.string().c_str());
        }
    }
    if (nSynthetic > 0) {
        sim.AddSyntheticRecords(nSynthetic, nCylinders);
    }
    // Engines are derived last, so they see records from both the folder and the generator.
    sim.EnginesFromRecords();

    std::string path = sim.OpenTerminal();
    if (path.empty()) {
        std::perror("velox_sim: cannot create a pseudo-terminal");
        return 1;
    }
    // Any existing file at the link path is removed first, because create_symlink fails when the
    // target name exists; a failure is only reported and does not stop the simulator.
    if (!strLink.empty()) {
        std::error_code ec;
        std::filesystem::remove(strLink, ec);
        std::filesystem::create_symlink(path, strLink, ec);
        if (ec)
            std::fprintf(stderr, "velox_sim: cannot link %s: %s\n", strLink.c_str(),
                         ec.message().c_str());
    }
    // The flush makes the path reach a reading script or pipe before Run blocks.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Ignoring SIGPIPE turns a write to a terminal nobody listens to into an error return instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    sim.Run(g_bStop);
    // Runs only when Run returns normally, so the link does not outlive the simulator.
    if (!strLink.empty()) {
        std::error_code ec;
        std::filesystem::remove(strLink, ec);
    }
    return 0;
}
