// "Save Report as PDF File" through a private cupsd whose cups-pdf queue is the "Scrivo v7"
// printer: a job without print dialog, then a plain print with its dialog; and the same
// command once the queue is gone, which offers the built-in PDF writer. Needs root.
#include "CommandIds.h"
#include "Document.h"
#include "PrivateCupsServer.h"
#include "Report.h"
#include "ReportSetup.h"
#include "ReportViewFixture.h"
#include "ScriptedUI.h"
#include "Settings.h"
#include "SyntheticEngine.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <QApplication>
#include <QPrinter>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

CPrivateCupsServer* g_pServer = nullptr;
bool g_bReady = false;
std::string g_strWhy;

class CCupsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        g_pServer = new CPrivateCupsServer;
        if (!g_pServer->Start()) {
            g_strWhy = g_pServer->Why();
            return;
        }
        g_bReady = true;
    }
    void TearDown() override {
        delete g_pServer;
        g_pServer = nullptr;
    }
};

const auto* const g_pCups = testing::AddGlobalTestEnvironment(new CCupsEnvironment);

int PdfPages(const std::filesystem::path& pdf) {
    FILE* p = popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r");
    if (!p)
        return -1;
    char line[512];
    int nPages = -1;
    while (fgets(line, sizeof line, p))
        if (std::sscanf(line, "Pages: %d", &nPages) == 1)
            break;
    pclose(p);
    return nPages;
}

class ReportPdfPrinter : public CReportViewFixture {
protected:
    void SetUp() override {
        if (!g_bReady)
            GTEST_SKIP() << "report PDF printer tests skipped: " << g_strWhy;
        // A ship name of this run names the PDF that cups-pdf makes.
        m_strShip = "Report" + std::to_string(getpid());
        MakeView(m_strShip);
        m_pView->m_fnSendCommand = [this](int nId) { m_pView->OnCommand(nId); };
    }
    void TearDown() override {
        CReportViewFixture::TearDown();
        std::error_code ec;
        for (const auto& path : m_made)
            std::filesystem::remove(path, ec);
    }

    // The PDF cups-pdf made of this run's report, waiting for it to appear.
    std::filesystem::path WaitForPdf(const std::set<std::filesystem::path>& before) {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < tEnd) {
            for (const auto& path : CPrivateCupsServer::FilesIn(g_pServer->PdfFolder()))
                if (!before.count(path) &&
                    path.filename().string().find(m_strShip) != std::string::npos) {
                    m_made.push_back(path);
                    // cups-pdf writes the file in pieces; it is done once it reads whole.
                    if (PdfPages(path) > 0)
                        return path;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "no PDF in " << g_pServer->PdfFolder() << "\n" << g_pServer->Log();
        return {};
    }

    std::string m_strShip;
    std::vector<std::filesystem::path> m_made;
};

} // namespace

TEST_F(ReportPdfPrinter, DirectJobThenPlainPrintThenMissingPrinter) {
    // The queue as the installation makes it: blanks cannot be in its name, the description
    // carries the printer's name.
    ASSERT_TRUE(g_pServer->AddPdfQueue("Scrivo_v7",
                                       "-E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -D 'Scrivo v7'"))
        << g_pServer->Log();
    const auto before = CPrivateCupsServer::FilesIn(g_pServer->PdfFolder());
    m_pView->OnCommand(ID_REPORT_PDF);
    EXPECT_TRUE(m_dialogs.empty()) << "the PDF job shows no print dialog";
    EXPECT_TRUE(m_ui.m_messages.empty());
    const auto pdf = WaitForPdf(before);
    EXPECT_EQ(PdfPages(pdf), 13) << "pages 1 … 11 + 2";

    // The next plain print shows its dialog again, with the same page range.
    m_pView->OnCommand(ID_FILE_PRINT);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0], (std::pair{1, 13}));
    EXPECT_EQ(PdfPages(m_dir.File("printed.pdf")), 13);

    // Without the printer: the message, then the built-in writer through a file dialog.
    ASSERT_TRUE(g_pServer->Admin("-x Scrivo_v7")) << g_pServer->Log();
    m_ui.m_fileAnswers.push_back({true, m_dir.File("saved.pdf"), false, false});
    m_pView->OnCommand(ID_REPORT_PDF);
    ASSERT_EQ(m_ui.Texts(), std::vector<std::string>{CReport::kPdfPrinterMissing});
    EXPECT_EQ(PdfPages(m_dir.File("saved.pdf")), 13);
    EXPECT_EQ(m_dialogs.size(), 1u);
}
