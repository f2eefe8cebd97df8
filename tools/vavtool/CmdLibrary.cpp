// vavtool library: engine library files (*.lib) from the command line.
#include "Commands.h"
#include "VavtoolCommon.h"

#include "AtomicFile.h"
#include "DocJson.h"
#include "EngineLibrary.h"
#include "VavDoc.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// One set of arguments serves every library subcommand; each uses only the fields it registers,
// and only one subcommand runs per call.
struct CLibraryArgs {
    std::string strFile;
    std::string strSource;
    std::string strOut;
    int nRecord = 1;
};

std::vector<uint8_t> ReadLibrary(const std::string& strPath) {
    // Reading is capped at EngineLibrary::kMaxFileBytes, and a file without the library magic is
    // refused before any record is looked at.
    auto bytes = ReadInputFile(strPath, EngineLibrary::kMaxFileBytes);
    if (!EngineLibrary::HasMagic(bytes))
        throw CVavtoolError(strPath + ": Wrong Engine Library File Format !");
    return bytes;
}

// Record K of the library as a new measurement's engine.
std::unique_ptr<CVavDoc> ReadEngine(const CLibraryArgs& args) {
    auto bytes = ReadLibrary(args.strFile);
    // A negative K is clamped to 0 before the cast to size_t, so it cannot wrap to a huge index;
    // an empty record means there is no such record.
    auto rec = EngineLibrary::RecordAt(bytes, size_t(std::max(args.nRecord, 0)));
    if (rec.empty())
        throw CVavtoolError(args.strFile + ": no engine record " + std::to_string(args.nRecord));
    auto pDoc = std::make_unique<CVavDoc>();
    // OnNewDocument gives the document its default state first; ReadRecord then overwrites the
    // engine fields from the record.
    pDoc->OnNewDocument();
    EngineLibrary::ReadRecord(*pDoc, rec);
    return pDoc;
}

void SetupLibrary(CLI::App& app, CVavtoolOptions&) {
    CLI::App* pLib = app.add_subcommand("library", "Engine library files (*.lib)");
    // Exactly one of list, show, read, append or remove must follow "library".
    pLib->require_subcommand(1);
    auto pArgs = std::make_shared<CLibraryArgs>();

    auto* pList = pLib->add_subcommand("list", "List the engines of a library file");
    pList->add_option("FILE", pArgs->strFile, "library file")->required();
    pList->callback([pArgs] {
        auto bytes = ReadLibrary(pArgs->strFile);
        for (const auto& row : EngineLibrary::ListRows(bytes)) {
            std::string line;
            // Columns are joined with tabs and no tab follows the last one; each column is
            // converted from ANSI to UTF-8 first.
            for (size_t c = 0; c < row.cols.size(); ++c)
                line += AnsiToUtf8(row.cols[c]) + (c + 1 < row.cols.size() ? "\t" : "");
            std::printf("%s\n", line.c_str());
        }
    });

    auto* pShow = pLib->add_subcommand("show", "Engine K as JSON, named as dump names fields");
    pShow->add_option("FILE", pArgs->strFile, "library file")->required();
    pShow->add_option("K", pArgs->nRecord, "record, from 1")->required();
    pShow->callback([pArgs] { PrintJson(EngineRecordToJson(*ReadEngine(*pArgs))); });

    auto* pRead = pLib->add_subcommand("read", "Show engine K, or write it as a measurement file");
    pRead->add_option("FILE", pArgs->strFile, "library file")->required();
    pRead->add_option("K", pArgs->nRecord, "record, from 1")->required();
    pRead->add_option("-o,--output", pArgs->strOut, "measurement file with the engine data");
    pRead->callback([pArgs] {
        const std::unique_ptr<CVavDoc> pDoc = ReadEngine(*pArgs);
        CVavDoc& doc = *pDoc;
        // With -o the engine is written as a measurement file and nothing is printed.
        if (!pArgs->strOut.empty()) {
            SaveDocument(doc, pArgs->strOut);
            return;
        }
        // These strings are printed as stored, without the AnsiToUtf8 conversion that list
        // applies; scavenge pressure is in tenths of a bar.
        std::printf("Ship/Plant: %s\nEngine type: %s\nID: %s\nCylinders: %d\nStrokes: %d\n"
                    "Bore: %d mm\nPiston stroke: %d mm\nRod length: %d mm\nTeeth: %d\n"
                    "RPM at MCR: %.1f\nMCR power: %.1f kW\nV engine: %s\nOne pickup: %s\n"
                    "Scav. pressure: %.1f bar\nFiring order:",
                    doc.m_strShipName.c_str(), doc.m_strEngineType.c_str(),
                    doc.m_strEngineId.c_str(), doc.m_nCylinders, doc.m_nStrokes, doc.m_nBore,
                    doc.m_nStroke, doc.m_nRodLength, doc.m_nTeeth, double(doc.m_fMcrRpm),
                    double(doc.m_fMcrPower), doc.m_bVEngine ? "yes" : "no",
                    doc.m_bOnePickup ? "yes" : "no", doc.m_nScavPressure / 10.0);
        for (int i = 0; i < doc.m_nCylinders; ++i)
            std::printf(" %d", doc.m_byFiringOrder[size_t(i)]);
        std::printf("\nTDC correction [deg]:");
        for (int i = 0; i < doc.m_nCylinders; ++i)
            std::printf(" %.1f", doc.GetCylinder(i)->m_nTdcCorrection / 10.0);
        std::printf("\n");
    });

    auto* pAppend = pLib->add_subcommand(
        "append", "Append the engine of a measurement file (the library is created if missing)");
    pAppend->add_option("FILE", pArgs->strFile, "library file")->required();
    pAppend->add_option("SOURCE", pArgs->strSource, "measurement file (*.vav)")->required();
    pAppend->callback([pArgs] {
        auto doc = LoadDocument(pArgs->strSource);
        // The speed is checked before Append is called, so a value outside the range the message
        // gives leaves the library file untouched.
        if (!EngineLibrary::McrRpmFits(doc->m_fMcrRpm))
            throw CVavtoolError(pArgs->strSource +
                                ": RPM at MCR does not fit the engine library (-3276.8 ... "
                                "3276.7); the library is unchanged");
        auto rc = EngineLibrary::Append(
            pArgs->strFile, EngineLibrary::BuildRecord(*doc, doc->m_DeviceInfo.GetTdcModified()));
        if (rc == EngineLibrary::EResult::WrongFormat)
            throw CVavtoolError(pArgs->strFile + ": Wrong Engine Library File Format !");
        if (rc == EngineLibrary::EResult::CannotOpen)
            throw CVavtoolError("cannot read " + pArgs->strFile + "; the library is unchanged");
        // Any result other than Ok, WrongFormat or CannotOpen is reported as a failed write.
        if (rc != EngineLibrary::EResult::Ok)
            throw CVavtoolError(pArgs->strFile + ": Engine could not be Saved. Check disk space "
                                                 "or write protection!");
        std::printf("Engine Data saved!\n");
    });

    auto* pRemove = pLib->add_subcommand("remove", "Remove engine K from a library file");
    pRemove->add_option("FILE", pArgs->strFile, "library file")->required();
    pRemove->add_option("K", pArgs->nRecord, "record, from 1")->required();
    pRemove->callback([pArgs] {
        // K is clamped to 0 for negative input as in ReadEngine; on Ok the command prints nothing.
        switch (EngineLibrary::Remove(pArgs->strFile, size_t(std::max(pArgs->nRecord, 0)))) {
        case EngineLibrary::EResult::Ok:
            return;
        case EngineLibrary::EResult::CannotOpen:
            throw CVavtoolError("cannot read " + pArgs->strFile);
        case EngineLibrary::EResult::WrongFormat:
            throw CVavtoolError(pArgs->strFile + ": Wrong Engine Library File Format !");
        case EngineLibrary::EResult::NoSuchRecord:
            throw CVavtoolError(pArgs->strFile + ": no engine record " +
                                std::to_string(pArgs->nRecord));
        case EngineLibrary::EResult::CannotWrite:
            throw CVavtoolError("cannot write " + pArgs->strFile + "; the library is unchanged");
        }
    });
}

// The registrar is a namespace-scope object, so the command is registered as "library" during
// static initialisation.
const CCommandRegistrar g_registerLibrary("library", SetupLibrary);
} // namespace
