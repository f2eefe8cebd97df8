// vavtool device: the instrument commands from the command line, over the same operations the
// viewer's menu runs. What the viewer would show in a message box goes to stderr, and the
// command then ends with a non-zero status.
#include "Commands.h"
#include "VavtoolCommon.h"

#include "AtomicFile.h"
#include "DSDataMngr.h"
#include "DeviceCommands.h"
#include "DeviceHost.h"
#include "DeviceLists.h"
#include "DocEnvironment.h"
#include "EngineCommands.h"
#include "EngineLibrary.h"
#include "UserInterface.h"
#include "VavDoc.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <list>
#include <memory>

namespace {

// Answers every question from the command's arguments and prints every message.
class CConsoleHost : public CDeviceHost, public CUserInterface, public CDocEnvironment {
public:
    // m_nSlot answers both record and engine choices, m_strFile the file dialog, m_strFolder the
    // folder chooser; m_nMessages counts warnings and errors, and m_docs owns the documents shown.
    std::optional<int> m_nSlot;
    std::string m_strFile;
    std::string m_strFolder;
    int m_nMessages = 0;
    std::list<std::unique_ptr<CVavDoc>> m_docs;

    CDocEnvironment& DocEnvironment() override { return *this; }
    CUserInterface& UI() override { return *this; }
    // The const overload casts away const to return the same object as UI().
    CUserInterface* UI() const override { return const_cast<CConsoleHost*>(this); }

    MbResult MessageBox(const std::string& strText, MbButtons buttons, MbIcon icon,
                        const std::string&) override {
        // Every message goes to stderr; only warnings and errors are counted, and any yes/no
        // question is answered Yes so the command goes on.
        std::fprintf(stderr, "%s\n", strText.c_str());
        if (icon == MbIcon::Warning || icon == MbIcon::Error)
            ++m_nMessages;
        return buttons == MbButtons::YesNo || buttons == MbButtons::YesNoCancel ? MbResult::Yes
                                                                                : MbResult::Ok;
    }
    CFileDialogResult FileDialog(const CFileDialogRequest&) override {
        CFileDialogResult r;
        // Accepted only when a file was given; the path is then that file.
        r.bAccepted = !m_strFile.empty();
        r.strPath = m_strFile;
        return r;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        if (m_strFolder.empty())
            return std::nullopt;
        return m_strFolder;
    }
    CVavDoc& ShowDocument(std::unique_ptr<CVavDoc> pDoc, const std::string&) override {
        // The list owns the document; a std::list never moves its elements, so the returned
        // reference stays valid until CloseDocument.
        m_docs.push_back(std::move(pDoc));
        return *m_docs.back();
    }
    void CloseDocument(CVavDoc& doc) override {
        // Removes, and so destroys, the entry with the same address; an unknown document is left
        // alone.
        m_docs.remove_if([&](const auto& p) { return p.get() == &doc; });
    }
    std::optional<int> ChooseRecord(const std::string&, const std::vector<CListRow>&) override {
        // No slot set means no choice is made.
        return m_nSlot;
    }
    std::optional<int> ChooseEngine(int, const std::vector<CListRow>&) override { return m_nSlot; }
    void ShowDeviceData(const std::vector<std::string>& lines) override {
        for (const auto& l : lines)
            std::printf("%s\n", l.c_str());
    }
    // Parameter editing is always declined.
    bool EditEngineParameters(CVavDoc&) override { return false; }
};

// One instance is shared by all device subcommands; nRecord defaults to 1 and nDeadlineMs 0 leaves
// the manager's deadline as it is.
struct CDeviceArgs {
    int nSlot = 0;
    std::string strFile;
    std::string strOut;
    int nRecord = 1;
    int nDeadlineMs = 0;
    bool bTrace = false;
};

// Each column is as wide as its widest cell or header, e.g. header "Slot" and cells "12", "7" give
// 4; columns are separated by two spaces and trailing blanks are cut.
void PrintRows(const std::array<std::string, 9>& header, const std::vector<CListRow>& rows) {
    std::array<size_t, 9> width{};
    for (size_t c = 0; c < 9; ++c) {
        width[c] = header[c].size();
        for (const auto& r : rows)
            width[c] = std::max(width[c], r.cols[c].size());
    }
    auto print = [&](const std::array<std::string, 9>& cols) {
        std::string line;
        for (size_t c = 0; c < 9; ++c) {
            std::string s = cols[c];
            s.resize(width[c], ' ');
            line += s + (c < 8 ? "  " : "");
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    };
    print(header);
    for (const auto& r : rows)
        print(r.cols);
}

// The manager and host of one command; ends the command when no instrument answers.
struct CSession {
    CConsoleHost host;
    CDSDataMngr mngr;
    // The deadline is set only when one was given; --trace sends the raw protocol text to stderr.
    explicit CSession(const CDeviceArgs& args) {
        if (args.nDeadlineMs > 0)
            mngr.SetReceiveDeadline(std::chrono::milliseconds(args.nDeadlineMs));
        if (args.bTrace)
            mngr.SetDebugSink(
                [](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stderr); });
    }
    // Commands that need the link call this first; failing to connect ends the command.
    void Connect() {
        if (!mngr.EnsureConnected(&host))
            throw CVavtoolError("no instrument answered");
    }
};

void AddDeadline(CLI::App* pCmd, const std::shared_ptr<CDeviceArgs>& pArgs) {
    // The deadline must lie in 1..600000 ms when given.
    pCmd->add_option("--deadline-ms", pArgs->nDeadlineMs,
                     "how long to wait for an answer's start (default 10000)")
        ->check(CLI::Range(1, 600000));
    pCmd->add_flag("--trace", pArgs->bTrace, "write the protocol trace on stderr");
}

std::unique_ptr<CVavDoc> LoadEngineSource(CConsoleHost& host, const std::string& strPath,
                                          int nRecord) {
    // Reads up to the larger of the two size limits, so either kind of file fits; library files
    // are told apart by their magic.
    const auto bytes =
        ReadInputFile(strPath, std::max(EngineLibrary::kMaxFileBytes, CVavDoc::kMaxFileBytes));
    if (EngineLibrary::HasMagic(bytes)) {
        // The record number is passed as given; an empty record means there is none with that
        // number.
        auto rec = EngineLibrary::RecordAt(bytes, size_t(nRecord));
        if (rec.empty())
            throw CVavtoolError(strPath + ": no engine record " + std::to_string(nRecord));
        auto doc = std::make_unique<CVavDoc>(&host);
        // A fresh document is made before the library record is read into it.
        doc->OnNewDocument();
        EngineLibrary::ReadRecord(*doc, rec);
        return doc;
    }
    auto doc = DocumentFromBytes(bytes, strPath);
    doc->SetEnvironment(&host);
    return doc;
}

void SetupDevice(CLI::App& app, CVavtoolOptions&) {
    CLI::App* pDevice = app.add_subcommand(
        "device", "Talk to the instrument (a USB converter, or the devices in VELOX_QS_DEVICES)");
    pDevice->require_subcommand(1);
    auto pArgs = std::make_shared<CDeviceArgs>();

    auto* pInfo = pDevice->add_subcommand("info", "Show the instrument's device data");
    AddDeadline(pInfo, pArgs);
    pInfo->callback([pArgs] {
        CSession s(*pArgs);
        CDeviceCommands cmds(s.mngr, s.host);
        // info does not call Connect; OnReadDeviceInfo reports itself whether the instrument
        // answered.
        if (!cmds.OnReadDeviceInfo())
            throw CVavtoolError("no instrument answered");
    });

    auto* pList = pDevice->add_subcommand("list", "List the instrument's 60 record slots");
    AddDeadline(pList, pArgs);
    pList->callback([pArgs] {
        CSession s(*pArgs);
        s.Connect();
        std::vector<uint8_t> list;
        // Any non-zero result from ListRecords means the list could not be read.
        if (s.mngr.ListRecords(list) != 0)
            throw CVavtoolError("the record list could not be read");
        PrintRows(DeviceLists::RecordColumns(true), DeviceLists::RecordRows(list));
    });

    auto* pRead =
        pDevice->add_subcommand("read", "Read record N (0: the active record) into a file");
    pRead->add_option("N", pArgs->nSlot, "record slot, 0...60")
        ->required()
        ->check(CLI::Range(0, 60));
    pRead->add_option("-o,--output", pArgs->strOut, "measurement file to write")->required();
    AddDeadline(pRead, pArgs);
    pRead->callback([pArgs] {
        CSession s(*pArgs);
        s.Connect();
        CDeviceCommands cmds(s.mngr, s.host);
        CVavDoc doc(&s.host);
        int r = cmds.ReadRecordInto(doc, pArgs->nSlot);
        // Negative means the transfer failed, 0 an empty slot; the file is saved only for a
        // positive result.
        if (r < 0)
            throw CVavtoolError("record " + std::to_string(pArgs->nSlot) +
                                " could not be read (transfer failed); nothing written");
        if (r == 0)
            throw CVavtoolError("slot " + std::to_string(pArgs->nSlot) + " holds no record");
        SaveDocument(doc, pArgs->strOut);
    });

    auto* pRep = pDevice->add_subcommand("replicate", "Copy records 1...60 into a folder");
    pRep->add_option("DIR", pArgs->strFile, "folder for the measurement files")->required();
    AddDeadline(pRep, pArgs);
    pRep->callback([pArgs] {
        std::error_code ec;
        // The folder is made before connecting, so a bad path fails without touching the
        // instrument.
        std::filesystem::create_directories(pArgs->strFile, ec);
        if (ec)
            throw CVavtoolError("cannot create the folder " + pArgs->strFile);
        CSession s(*pArgs);
        // The folder chooser then answers with this folder.
        s.host.m_strFolder = pArgs->strFile;
        s.Connect();
        CDeviceCommands cmds(s.mngr, s.host);
        int n = cmds.OnReplicateRecords();
        std::printf("%d record(s) written to %s\n", n, pArgs->strFile.c_str());
        // The count is printed first; any warning or error shown during the copy then ends the
        // command with an error.
        if (s.host.m_nMessages > 0)
            throw CVavtoolError("replicating stopped");
    });

    auto* pUp = pDevice->add_subcommand("upload", "Write a measurement file to record slot N");
    pUp->add_option("FILE", pArgs->strFile, "measurement file (*.vav)")->required();
    pUp->add_option("N", pArgs->nSlot, "record slot, 1...60")->required()->check(CLI::Range(1, 60));
    AddDeadline(pUp, pArgs);
    pUp->callback([pArgs] {
        CSession s(*pArgs);
        // The file is loaded before connecting, so a bad file fails without a connection.
        auto doc = LoadDocument(pArgs->strFile);
        doc->SetEnvironment(&s.host);
        s.Connect();
        CDeviceCommands cmds(s.mngr, s.host);
        int rc = cmds.UploadTo(*doc, pArgs->nSlot);
        // -1 is reported as a cylinder count outside 1..20; other non-zero codes as a failed
        // upload.
        if (rc == -1)
            throw CVavtoolError(pArgs->strFile + ": a record holds 1 to 20 cylinders");
        if (rc != 0)
            throw CVavtoolError("the upload failed (code " + std::to_string(rc) + ")");
    });

    auto* pEng = pDevice->add_subcommand("engines", "List the instrument's 30 engine slots");
    AddDeadline(pEng, pArgs);
    pEng->callback([pArgs] {
        CSession s(*pArgs);
        s.Connect();
        std::vector<uint8_t> list;
        if (s.mngr.ListEngines(list) != 0)
            throw CVavtoolError("the engine list could not be read");
        PrintRows(DeviceLists::EngineColumns(true), DeviceLists::EngineRowsFromDevice(list));
    });

    auto* pER = pDevice->add_subcommand(
        "engine-read", "Read engine slot K and append it to a library file (created if missing)");
    pER->add_option("K", pArgs->nSlot, "engine slot")->required()->check(CLI::Range(0, 255));
    pER->add_option("-o,--output", pArgs->strOut, "library file (*.lib)")->required();
    AddDeadline(pER, pArgs);
    pER->callback([pArgs] {
        CSession s(*pArgs);
        s.Connect();
        CEngineCommands cmds(s.mngr, s.host);
        CVavDoc doc(&s.host);
        if (!cmds.ReadEngineInto(doc, pArgs->nSlot))
            throw CVavtoolError("engine slot " + std::to_string(pArgs->nSlot) +
                                " could not be read; nothing written");
        // Uses the instrument's TDC-modified time, or the current time when it is 0.
        uint32_t t = doc.m_DeviceInfo.GetTdcModified();
        auto rc = EngineLibrary::Append(
            pArgs->strOut, EngineLibrary::BuildRecord(doc, t ? t : uint32_t(std::time(nullptr))));
        // A wrong library format is reported apart from other write failures.
        if (rc == EngineLibrary::EResult::WrongFormat)
            throw CVavtoolError(pArgs->strOut + ": Wrong Engine Library File Format !");
        if (rc != EngineLibrary::EResult::Ok)
            throw CVavtoolError("Engine could not be Saved. Check disk space or write protection!");
    });

    auto* pEW = pDevice->add_subcommand(
        "engine-write", "Write an engine (library record or measurement file) to engine slot K");
    pEW->add_option("FILE", pArgs->strFile, "library file (*.lib) or measurement file (*.vav)")
        ->required();
    pEW->add_option("K", pArgs->nSlot, "engine slot")->required()->check(CLI::Range(0, 255));
    pEW->add_option("--record", pArgs->nRecord, "record of the library file (default 1)");
    AddDeadline(pEW, pArgs);
    pEW->callback([pArgs] {
        CSession s(*pArgs);
        // The source is loaded before connecting, so a bad file or record fails first.
        auto doc = LoadEngineSource(s.host, pArgs->strFile, pArgs->nRecord);
        s.Connect();
        CEngineCommands cmds(s.mngr, s.host);
        if (cmds.WriteEngineFrom(*doc, pArgs->nSlot) != 0) {
            // The message is printed and counted as a warning, and the command then ends with an
            // error.
            s.host.MessageBox("Can not save Engine Data!", MbButtons::Ok, MbIcon::Warning, {});
            throw CVavtoolError("engine slot " + std::to_string(pArgs->nSlot) + " not written");
        }
    });
}

const CCommandRegistrar g_registerDevice("device", SetupDevice);
} // namespace
