#pragma once

#include "Document.h"
#include "Report.h"
#include "ReportSetup.h"
#include "ScriptedUI.h"
#include "Settings.h"
#include "SyntheticEngine.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A report view of a 6-cylinder engine with fuel traces and its default report (11 configured
// pages), outside any frame, with a scripted user. Its printer writes a PDF file instead of
// printing; its print dialog records the page range it offers and answers m_bPrint.
class CReportViewFixture : public ::testing::Test {
protected:
    void MakeView(const std::string& strShip = {}) {
        m_pSettings = std::make_unique<CSettings>(m_dir.File("velox_qs.INI"));
        m_pDoc = std::make_unique<CDocument>(m_pSettings.get());
        CVavDoc& doc = m_pDoc->Doc();
        FillSyntheticEngine(doc, 6, 2, true);
        if (!strShip.empty())
            doc.m_strShipName = strShip;
        int nPages = 0;
        SetDefaultPages(doc.m_ReportSetup, nPages, 6, true);
        doc.m_nReportOptions = nPages;
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(QString::fromStdString(m_dir.File("printed.pdf")));
        m_pView = std::make_unique<CReport>(m_pSettings.get(), &m_ui, &m_printer);
        m_pView->SetDocument(m_pDoc.get());
        m_pView->m_fnPrintDialog = [this](QPrinter&, int nMin, int nMax) {
            m_dialogs.push_back({nMin, nMax});
            return m_bPrint;
        };
    }
    void TearDown() override {
        m_pView.reset();
        m_pDoc.reset();
    }

    CTempDir m_dir;
    CScriptedUI m_ui;
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<CSettings> m_pSettings;
    std::unique_ptr<CDocument> m_pDoc;
    std::unique_ptr<CReport> m_pView;
    std::vector<std::pair<int, int>> m_dialogs;
    bool m_bPrint = true;
};
