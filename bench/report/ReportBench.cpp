// The whole report of a 20-cylinder document with a reference as PDF: 27 pages (page A,
// page B, five bar-plot pages and twenty diagram pages). Goal: at most 2 s on one core. The
// page kinds alone, and the drawing on the recording device context without any painter,
// show where the time goes.
#include "RecordingDC.h"
#include "ReportPdf.h"
#include "ReportPrint.h"
#include "ReportRenderer.h"
#include "ReportSetup.h"
#include "SampleGenerator.h"
#include "VavDoc.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// 20 cylinders with fuel traces, a reference measurement of the same engine, the default
// report: 5 bar-plot pages and one diagram page per cylinder.
const CVavDoc& Document() {
    static CVavDoc doc;
    static const bool bMade = [] {
        CEngineOptions opts;
        opts.nCylinders = 20;
        CSampleGenerator::GenerateDocument(doc, opts);
        CVavDoc ref;
        opts.nSeed = 2;
        CSampleGenerator::GenerateDocument(ref, opts);
        for (int i = 0; i < 20; ++i)
            *doc.AddRefCylinder() = *ref.GetCylinder(i);
        doc.m_RefHeader.m_strShipName = ref.m_strShipName;
        doc.m_RefHeader.m_strEngineType = ref.m_strEngineType;
        doc.m_RefHeader.m_strEngineId = ref.m_strEngineId;
        doc.m_RefHeader.m_tMeasured = ref.m_tMeasured;
        doc.m_bReference = 1;
        doc.ResetScale();
        int nPages = 0;
        SetDefaultPages(doc.m_ReportSetup, nPages, 20, true);
        doc.m_nReportOptions = nPages;
        return true;
    }();
    (void)bMade;
    return doc;
}

void WholeReportToPdf(benchmark::State& state) {
    const CReportRenderer report(Document(), CReportSettings(), 1700000000);
    const QString path = QDir::tempPath() + QStringLiteral("/report_bench.pdf");
    CReportPdfInfo info;
    info.strTitle = QStringLiteral("bench");
    info.strCreator = QStringLiteral("report_bench");
    for (auto _ : state)
        if (!WriteReportPdf(path, report, info))
            state.SkipWithError("cannot write the PDF");
    state.counters["pages"] = report.PageCount();
    QFile::remove(path);
}
BENCHMARK(WholeReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// One page of a kind into a PDF in memory: 1 page A, 2 page B, 3 a bar-plot page, 8 a
// diagram page.
void OnePageToPdf(benchmark::State& state) {
    const int nPage = int(state.range(0));
    const CReportRenderer report(Document(), CReportSettings(), 1700000000);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        SetReportPdfPage(pdf);
        QPainter p(&pdf);
        PaintReportPages(p, pdf, report, nPage, nPage);
        p.end();
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(OnePageToPdf)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond);

// Every page's drawing rules alone, on the recording device context (A4 at 600 dpi).
void WholeReportRecorded(benchmark::State& state) {
    const CReportRenderer report(Document(), CReportSettings(), 1700000000);
    for (auto _ : state) {
        size_t nOps = 0;
        for (int k = 1; k <= report.PageCount(); ++k) {
            CRecordingDC dc(true);
            report.PrintPage(dc, k, {0, 0, 4488, 6542});
            nOps += dc.Ops().size();
        }
        benchmark::DoNotOptimize(nOps);
    }
}
BENCHMARK(WholeReportRecorded)->Unit(benchmark::kMillisecond);

} // namespace
