// End-to-end conversion through a private cupsd and the cups-pdf backend, driven through the
// real dialog on the offscreen platform with the dialogs answered by the test.
#include "Branding.h"
#include "CupsSpooler.h"
#include "DialogAnswers.h"
#include "FoliantStartAppDlg.h"
#include "Languages.h"
#include "ModalAnswerer.h"
#include "PrivateCupsServer.h"
#include "QtTestApp.h"
#include "RegistryStore.h"
#include "TempDir.h"

#include <QLineEdit>
#include <chrono>
#include <cups/cups.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

// The server is created in CCupsEnvironment::SetUp and deleted in its TearDown. g_bReady turns
// true only after the server started and all three queues were added. Otherwise g_strWhy holds the
// reason that every test prints when it skips.
CPrivateCupsServer* g_pServer = nullptr;
bool g_bReady = false;
std::string g_strWhy;

// Queue names of this process: ctest runs the cases side by side, and the cups-pdf
// configuration of a queue lives in the one folder the backend reads.
const std::string g_strPdfQueue = CPrivateCupsServer::QueueName("Scrivo_v7");
const std::string g_strOffice = CPrivateCupsServer::QueueName("Office");
const std::string g_strLower = CPrivateCupsServer::QueueName("Lower");

// The server and its queues, once per test program: the PDF printer as the installation makes
// it, an office queue that is the default before each test, and a queue whose description
// differs from the PDF printer's only in case. Every queue is a cups-pdf queue writing into
// the server's temporary folder.
class CCupsEnvironment : public testing::Environment {
public:
    // Each failure path returns early with g_bReady still false. The tests then skip with the
    // server's reason instead of failing one by one. The half-started server object is still
    // deleted in TearDown.
    void SetUp() override {
        g_pServer = new CPrivateCupsServer;
        if (!g_pServer->Start()) {
            g_strWhy = g_pServer->Why();
            return;
        }
        // The && chain stops at the first queue that cannot be added. Only the PDF queue gets -E
        // and the cups-pdf PPD here. The -D text is the description that SetDefaultPrinter and
        // GetDefaultPrinter work with, so the third queue differs from the first only in case.
        const bool bOk =
            g_pServer->AddPdfQueue(g_strPdfQueue,
                                   "-E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -D 'Scrivo v7'") &&
            g_pServer->AddPdfQueue(g_strOffice, "-D 'Office printer'") &&
            g_pServer->AddPdfQueue(g_strLower, "-D 'scrivo v7'");
        if (!bOk) {
            g_strWhy = "lpadmin failed:\n" + g_pServer->Log();
            return;
        }
        g_bReady = true;
    }
    void TearDown() override {
        delete g_pServer;
        g_pServer = nullptr;
    }
};

// Google Test sets up global environments in registration order and tears them down in reverse,
// and it deletes them itself. So the Qt application exists before the server starts and outlives
// it. The pointers only force registration during static initialisation.
const auto* const g_pQt = testing::AddGlobalTestEnvironment(new CQtTestApp);
const auto* const g_pCups = testing::AddGlobalTestEnvironment(new CCupsEnvironment);

// The dialog keeps its DoNotAskSetDeafult value under this key in the test's own registry file.
// The tests write it as a string, "1" or "0".
const char* kDoNotAskKey = "Software\\Glimmerlake\\Scrivo\\StartApp\\Scrivo 7";

// This asks CUPS for the default destination, which gives the queue name such as g_strOffice, not
// the -D description. It returns an empty string when no default is set.
std::string QueueOfDefault() {
    cups_dest_t* pDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!pDest)
        return {};
    std::string str = pDest->name;
    cupsFreeDests(1, pDest);
    return str;
}

// The folder the test's cups-pdf queues write to.
std::filesystem::path PdfFolder() {
    return g_pServer->PdfFolder();
}

// The job list covers all queues and users and includes finished jobs. A job not found in it is
// reported as pending, so WaitForPdf keeps polling until it shows up.
ipp_jstate_t JobState(int nJob) {
    cups_job_t* pJobs = nullptr;
    const int nCount = cupsGetJobs2(CUPS_HTTP_DEFAULT, &pJobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t eState = IPP_JSTATE_PENDING;
    for (int i = 0; i < nCount; ++i)
        if (pJobs[i].id == nJob)
            eState = pJobs[i].state;
    cupsFreeJobs(nCount, pJobs);
    return eState;
}

// This counts every job the private server knows, finished ones included. Comparing it with
// m_nJobsBefore shows whether a test submitted anything at all.
int JobCount() {
    cups_job_t* pJobs = nullptr;
    const int nCount = cupsGetJobs2(CUPS_HTTP_DEFAULT, &pJobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(nCount, pJobs);
    return nCount;
}

// A minimal one-page PDF with a correct cross-reference table.
std::string MinimalPdf() {
    // Objects are numbered from 1 in the order listed, so "2 0 R" in the catalogue refers to the
    // second entry.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length 44 >>\nstream\nBT /F1 24 Tf 72 720 Td (Hello PDF) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string str = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before it is appended, which is what the
        // cross-reference table needs. The header "%PDF-1.4\n" is 9 bytes long, so object 1 starts
        // at offset 9.
        offsets.push_back(str.size());
        str += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t nXref = str.size();
    // The table starts at object 0, the free entry, so it holds objects.size() + 1 = 6 lines.
    str += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t nOffset : offsets) {
        char aLine[24];
        // Each entry is exactly 20 bytes: ten digits, space, five digits, space, "n", space,
        // newline. For object 1 this gives "0000000009 00000 n \n", which fits the 24-byte buffer
        // with its terminator.
        std::snprintf(aLine, sizeof aLine, "%010zu 00000 n \n", nOffset);
        str += aLine;
    }
    // /Size repeats the entry count of the table. startxref gives the offset of the "xref"
    // keyword, taken as nXref before the table was appended.
    str += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(nXref) + "\n%%EOF\n";
    return str;
}

// Each test gets a fresh dialog, registry file and language set. The CUPS server and its queues
// are shared across the whole program.
class CupsConversion : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so no test body runs against a server that failed to
        // start.
        if (!g_bReady)
            GTEST_SKIP() << "CUPS conversion tests skipped: " << g_strWhy;
        // Every test starts with another printer as the user's default.
        ASSERT_TRUE(m_spooler.SetDefaultPrinter("Office printer"));
        // The check against the queue name confirms that the description "Office printer" resolved
        // to the office queue before any test relies on it.
        ASSERT_EQ(QueueOfDefault(), g_strOffice);
        // The language folder is never created, so the dialog's texts are the English ones the
        // tests compare against.
        m_languages.LoadLanguages(m_dir.File("no-driver-folder"), m_registry,
                                  m_branding.ProductName(), 1033);
        m_pDlg =
            std::make_unique<CFoliantStartAppDlg>(m_branding, m_languages, m_spooler, m_registry);
        // These snapshots let a test tell its own jobs and PDFs from those of tests running in
        // parallel on the same server.
        m_nJobsBefore = JobCount();
        m_before = CPrivateCupsServer::FilesIn(PdfFolder());
    }

    // A file in the test folder whose name is unique to this run, so its PDF can be told
    // from any other in the shared output folder.
    std::string MakeFile(const std::string& strSuffix, const std::string& strContent) {
        // With process id 4242, the second file made with suffix ".txt" is "ftx4242n2.txt". Its
        // stem "ftx4242n2" is what WaitForPdf looks for in the output file names.
        const std::string strPath = m_dir.File("ftx" + std::to_string(getpid()) + "n" +
                                               std::to_string(++m_nFiles) + strSuffix);
        std::ofstream(strPath, std::ios::binary) << strContent;
        return strPath;
    }

    // OnCreate runs the conversion synchronously. Any message box or confirmation it opens is
    // answered by whatever was pushed to m_answerer beforehand, so answers must be pushed before
    // Create.
    void Create(const std::string& strFile) {
        m_pDlg->FileNameEdit()->setText(QString::fromStdString(strFile));
        m_pDlg->OnCreate();
    }

    // The last Create printed and its PDF arrived.
    void ExpectPdfOf(const std::string& strFile) {
        // The job id comes from the dialog's last print.
        ASSERT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::Printed);
        ASSERT_GT(m_pDlg->LastJobId(), 0);
        const auto pdf =
            WaitForPdf(m_pDlg->LastJobId(), std::filesystem::path(strFile).stem(), m_before);
        EXPECT_EQ(Head(pdf), "%PDF-");
    }

    // Waits for the job to finish and returns the PDF cups-pdf made of it.
    std::filesystem::path WaitForPdf(int nJob, const std::string& strStem,
                                     const std::set<std::filesystem::path>& before) {
        // The PDF can appear only after CUPS reports the job completed, so the loop keeps scanning
        // after completion until the 60 second deadline.
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < tEnd) {
            const ipp_jstate_t eState = JobState(nJob);
            // This relies on the ordering of the ipp_jstate_t values: canceled and aborted come
            // after stopped, while completed is the last value. So only those two end the wait
            // early as failures.
            if (eState >= IPP_JSTATE_CANCELED && eState != IPP_JSTATE_COMPLETED) {
                ADD_FAILURE() << "job " << nJob << " ended in state " << eState << "\n"
                              << g_pServer->Log();
                return {};
            }
            // A file counts only if it is new since the snapshot and its name contains the stem of
            // the source file. Other runs' PDFs in the shared folder are thereby ignored.
            if (eState == IPP_JSTATE_COMPLETED)
                for (const auto& path : CPrivateCupsServer::FilesIn(PdfFolder()))
                    if (!before.count(path) &&
                        path.filename().string().find(strStem) != std::string::npos) {
                        // Found files are recorded so TearDown can delete them.
                        m_made.push_back(path);
                        return path;
                    }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // On timeout an empty path is returned. Head then reads nothing and yields five zero
        // bytes, so the "%PDF-" expectation fails as well.
        ADD_FAILURE() << "no PDF for job " << nJob << " in " << PdfFolder() << "\n"
                      << g_pServer->Log();
        return {};
    }

    // The dialog is destroyed first. PDFs this test produced are removed so the shared output
    // folder does not grow, and the error_code overload keeps a missing file from throwing.
    void TearDown() override {
        m_pDlg.reset();
        std::error_code ec;
        for (const auto& path : m_made)
            std::filesystem::remove(path, ec);
    }

    // This returns the first five bytes, padded with zero bytes when the file is shorter or cannot
    // be opened.
    static std::string Head(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::string str(5, '\0');
        in.read(str.data(), 5);
        return str;
    }

    // Members are initialised in declaration order. m_dir must come before m_registry, whose file
    // lives in it.
    CTempDir m_dir;
    CRegistryStore m_registry{m_dir.File("registry.reg")};
    CBranding m_branding;
    CLanguages m_languages;
    CCupsSpooler m_spooler;
    std::unique_ptr<CFoliantStartAppDlg> m_pDlg;
    CModalAnswerer m_answerer;
    // The answer lambdas from DialogAnswers.h hold a reference to this vector. It must outlive
    // every answer pushed to m_answerer.
    std::vector<CSeenDialog> m_seen;
    std::vector<std::filesystem::path> m_made;
    std::set<std::filesystem::path> m_before;
    int m_nFiles = 0;
    int m_nJobsBefore = 0;
};

} // namespace

// The first file needs a confirmation because the office queue is the default. The second file, a
// PDF, goes straight to the already-default PDF printer.
TEST_F(CupsConversion, TextAndPdfBecomePdfFilesAndTheDefaultStaysChanged) {
    const auto before = CPrivateCupsServer::FilesIn(PdfFolder());
    const std::string strText = MakeFile(".txt", "Hello from the start dialog\nLine two\n");
    // This answers Yes without the tick, so nothing is stored in the registry and only the default
    // printer changes.
    m_answerer.Push(Confirm(m_seen, true, false));
    Create(strText);
    ASSERT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::Printed) << g_pServer->Log();
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].m_strText,
              "Scrivo v7 printer will be set as the default printer. Do you want to continue?");
    // CUPS shows the change as the queue name, while the spooler reports the description. Both are
    // checked.
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
    std::string strDefault;
    ASSERT_TRUE(m_spooler.GetDefaultPrinter(strDefault));
    EXPECT_EQ(strDefault, "Scrivo v7");
    const auto textPdf =
        WaitForPdf(m_pDlg->LastJobId(), std::filesystem::path(strText).stem(), before);
    EXPECT_EQ(Head(textPdf), "%PDF-");

    // Now the PDF printer is the default: no question for the next file.
    const std::string strPdf = MakeFile(".pdf", MinimalPdf());
    Create(strPdf);
    ASSERT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::Printed);
    // The count is still one, so the second Create opened no confirmation.
    EXPECT_EQ(m_seen.size(), 1u);
    const auto pdfPdf =
        WaitForPdf(m_pDlg->LastJobId(), std::filesystem::path(strPdf).stem(), before);
    EXPECT_EQ(Head(pdfPdf), "%PDF-");

    // The previous default is not restored.
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
    EXPECT_EQ(m_answerer.Unexpected(), 0);
}

// The PDF printer is made the default first, so no confirmation comes before the error message
// boxes.
TEST_F(CupsConversion, UnconvertibleAndMissingFilesShowTheirTexts) {
    ASSERT_TRUE(m_spooler.SetDefaultPrinter("Scrivo v7"));
    std::string strBinary("\x7F"
                          "ELF\x02\x01\x01\0\0\0\0\0",
                          12);
    strBinary += std::string(200, '\0');
    // One OK answer is pushed for each expected message box, in the order the boxes open.
    m_answerer.Push(PressOk(m_seen));
    Create(MakeFile(".bin", strBinary));
    EXPECT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::PrintFailed);

    m_answerer.Push(PressOk(m_seen));
    Create(m_dir.File("does-not-exist.txt"));
    EXPECT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::PrintFailed);

    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].m_strCaption, "Scrivo");
    EXPECT_EQ(m_seen[0].m_strText,
              "There is no application associated with the given file name extension");
    EXPECT_EQ(m_seen[1].m_strText, "File not found");
    // An unchanged job count shows that neither failed file reached a queue.
    EXPECT_EQ(JobCount(), m_nJobsBefore);
    EXPECT_EQ(m_answerer.Unexpected(), 0);
}

// Nothing is pushed to the answerer here, because a stored "1" must skip the confirmation
// entirely.
TEST_F(CupsConversion, DoNotAskOneChangesTheDefaultWithoutAsking) {
    m_registry.SetString(kDoNotAskKey, "DoNotAskSetDeafult", "1");
    const std::string strFile = MakeFile(".txt", "no question\n");
    Create(strFile);
    ExpectPdfOf(strFile);
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
    EXPECT_EQ(m_answerer.Unexpected(), 0);
}

TEST_F(CupsConversion, DoNotAskZeroAsksAndNoKeepsEverything) {
    m_registry.SetString(kDoNotAskKey, "DoNotAskSetDeafult", "0");
    // This answers No with the tick set. The expectations below show the tick is not stored when
    // the user declines.
    m_answerer.Push(Confirm(m_seen, false, true));
    Create(MakeFile(".txt", "answered no\n"));
    EXPECT_EQ(m_pDlg->LastResult(), CFileConverter::EResult::Cancelled);
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(QueueOfDefault(), g_strOffice);
    EXPECT_EQ(JobCount(), m_nJobsBefore);
    EXPECT_EQ(m_registry.QueryString(kDoNotAskKey, "DoNotAskSetDeafult"), "0");
}

// Yes with the tick stores "1", and only one answer is pushed for two conversions.
TEST_F(CupsConversion, YesWithTickStoresTheChoiceAndPrints) {
    m_answerer.Push(Confirm(m_seen, true, true));
    const std::string strFirst = MakeFile(".txt", "ticked\n");
    Create(strFirst);
    ExpectPdfOf(strFirst);
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
    EXPECT_EQ(m_registry.QueryString(kDoNotAskKey, "DoNotAskSetDeafult"), "1");

    // The stored choice holds for the next conversion, even from another default printer.
    ASSERT_TRUE(m_spooler.SetDefaultPrinter("Office printer"));
    const std::string strSecond = MakeFile(".txt", "second\n");
    // The second conversion starts from the office queue again. It succeeds only because the
    // stored "1" suppresses the question.
    Create(strSecond);
    ExpectPdfOf(strSecond);
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
    EXPECT_EQ(m_answerer.Unexpected(), 0);
}

// Matching against the PDF printer's description is case-sensitive. A default whose description
// differs only in case still triggers the confirmation and is then replaced by the real PDF queue.
TEST_F(CupsConversion, DescriptionInOtherCaseIsNotThePdfPrinter) {
    ASSERT_TRUE(m_spooler.SetDefaultPrinter("scrivo v7"));
    ASSERT_EQ(QueueOfDefault(), g_strLower);
    std::string strDefault;
    ASSERT_TRUE(m_spooler.GetDefaultPrinter(strDefault));
    EXPECT_EQ(strDefault, "scrivo v7");
    m_answerer.Push(Confirm(m_seen, true, false));
    const std::string strFile = MakeFile(".txt", "case\n");
    Create(strFile);
    ExpectPdfOf(strFile);
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(QueueOfDefault(), g_strPdfQueue);
}
