/*
 * Serves as the report window's view: it paints two drawn buttons with a ready message (or the
 * screen report), turns button clicks into the print and preview commands, and prints, previews or
 * saves the report through a CReportRenderer built afresh from the document, the settings and the
 * current time. The PDF command sets m_bPdfRequested and sends the ordinary print command, so
 * OnFilePrint, however it is reached, uses the flag to choose between a direct job on the PDF
 * printer queue and a print with a dialog. When that queue is not found, the user picks a file and
 * the built-in PDF writer writes it. The dialogs and command routing run through replaceable
 * std::function members.
 */
#include "Report.h"

#include "CommandIds.h"
#include "Cp1252.h"
#include "MainFrame.h"
#include "MdiChildFrame.h"
#include "PrintQueues.h"
#include "QtDrawContext.h"
#include "ReportPdf.h"
#include "ReportPrint.h"
#include "ReportRenderer.h"
#include "Settings.h"
#include "UserInterface.h"
#include "VavApp.h"
#include "VavDoc.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <ctime>

namespace {

// The alpha channel of the Qt colour is dropped.
COLORREF ToColorRef(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

QRect ToQRect(const CRect& rc) {
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

// The printer set to grey scale prints every curve black.
bool IsGrayScale(const QPrinter& printer) {
    return printer.colorMode() == QPrinter::GrayScale;
}

} // namespace

CReport::CReport(CSettings* pSettings, CUserInterface* pUI, QPrinter* pPrinter, QWidget* pParent)
    : CView(pParent), m_pSettings(pSettings), m_pUI(pUI), m_pPrinter(pPrinter) {
    // Null arguments are filled from the application instance when there is one; otherwise they
    // stay null, and their users check for that.
    if (CVavApp* app = CVavApp::Instance()) {
        if (!m_pSettings)
            m_pSettings = &app->Settings();
        if (!m_pUI)
            m_pUI = &app->UI();
        if (!m_pPrinter)
            m_pPrinter = app->Printer();
    }
    // The default print dialog limits the choice to the report's pages and offers a page range.
    m_fnPrintDialog = [this](QPrinter& printer, int nMinPage, int nMaxPage) {
        QPrintDialog dlg(&printer, this);
        dlg.setMinMax(nMinPage, nMaxPage);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dlg.exec() == QDialog::Accepted;
    };
    m_fnPreviewDialog = [](QPrintPreviewDialog& dlg) { dlg.exec(); };
}

CReport::~CReport() = default;

QString CReport::GetViewTitle() const {
    // The caption comes from the renderer in ANSI and is converted to UTF-8; without a document
    // the title is empty.
    return GetDocument() ? QString::fromStdString(AnsiToUtf8(CReportRenderer::Caption(Doc())))
                         : QString();
}

void CReport::OnInitialUpdate() {
    if (CMdiChildFrame* f = GetParentFrame())
        f->SetTitle(GetViewTitle());
    // A new window starts with both buttons up.
    m_buttons.m_bPrintPressed = m_buttons.m_bPreviewPressed = false;
    CView::OnInitialUpdate();
}

CReportRenderer CReport::MakeRenderer() const {
    // Without settings the renderer gets default report settings; the current time goes with the
    // document.
    return CReportRenderer(Doc(), m_pSettings ? CReportSettings(*m_pSettings) : CReportSettings(),
                           std::time(nullptr));
}

// ---- Screen ----

void CReport::paintEvent(QPaintEvent*) {
    QPainter p(this);
    {
        CQtDrawContext dc(p, false, p.device()->depth());
        dc.FillRect({0, 0, width(), height()}, ToColorRef(palette().color(QPalette::Button)));
        dc.SetTextColor(ToColorRef(palette().color(QPalette::WindowText)));
        dc.SetFont({"MS Sans Serif", 12, 0, false});
        // The button layout is worked out again on every paint, from the window size and the
        // caption extents.
        m_buttons.Layout(width(), height(), dc.GetTextExtent(CReportButtons::kPreview),
                         dc.GetTextExtent(CReportButtons::kPrint));
        // The draw context's output is flushed before the style paints the bevels straight onto
        // the same painter, so the bevels come after the background fill.
        dc.Flush();
        for (const auto& [rc, bPushed] :
             {std::pair{m_buttons.m_rcPrintButton, m_buttons.m_bPrintPressed},
              std::pair{m_buttons.m_rcPreviewButton, m_buttons.m_bPreviewPressed}}) {
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = ToQRect(rc);
            opt.state |= bPushed ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        }
        // The captions sit on the button face as it is drawn.
        dc.SetBkMode(EBkMode::Transparent);
        const CPoint ptPrint = m_buttons.PrintCaption();
        const CPoint ptPreview = m_buttons.PreviewCaption();
        dc.TextOut(ptPrint.x, ptPrint.y, CReportButtons::kPrint);
        dc.TextOut(ptPreview.x, ptPreview.y, CReportButtons::kPreview);
        // The screen report is drawn only when "On Screen Rep" is set and a document is attached;
        // otherwise the ready message is centred at the top on the button colour.
        if (m_pSettings && m_pSettings->m_nOnScreenRep != 0 && GetDocument()) {
            MakeRenderer().DrawScreenReport(dc);
        } else {
            dc.SetBkMode(EBkMode::Opaque);
            dc.SetBkColor(ToColorRef(palette().color(QPalette::Button)));
            dc.TextOut(width() / 2 - dc.GetTextExtent(kReady).cx / 2, 0, kReady);
        }
    }
}

void CReport::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint pt = pEvent->position().toPoint();
    if (m_buttons.OnLButtonDown({pt.x(), pt.y()}))
        repaint();
}

void CReport::mouseMoveEvent(QMouseEvent* pEvent) {
    const QPoint pt = pEvent->position().toPoint();
    // The flag tells the buttons whether the left button is held; the view repaints only when the
    // call returns true.
    if (m_buttons.OnMouseMove({pt.x(), pt.y()}, (pEvent->buttons() & Qt::LeftButton) != 0))
        repaint();
}

void CReport::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint pt = pEvent->position().toPoint();
    const CReportButtons::ECommand cmd = m_buttons.OnLButtonUp({pt.x(), pt.y()});
    // Repaints after every release so that the button is shown up again.
    repaint();
    if (cmd == CReportButtons::ECommand::None)
        return;
    // Posted, so that the button is up before a dialog opens.
    const int nId = cmd == CReportButtons::ECommand::Print ? ID_FILE_PRINT : ID_FILE_PRINT_PREVIEW;
    // The timer is given the view as its context, so the command is dropped if the view is
    // destroyed first.
    QTimer::singleShot(0, this, [this, nId] { SendCommand(nId); });
}

// ---- Commands ----

void CReport::SendCommand(int nId) {
    // A replaced sender takes every command; otherwise the main frame routes it, and without one
    // the view handles the command itself.
    if (m_fnSendCommand) {
        m_fnSendCommand(nId);
        return;
    }
    CMdiChildFrame* f = GetParentFrame();
    if (f && f->GetMainFrame())
        f->GetMainFrame()->RouteCommand(nId);
    else
        OnCommand(nId);
}

bool CReport::OnCommand(int nId) {
    switch (nId) {
    case ID_FILE_PRINT:
        OnFilePrint();
        return true;
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrintPreview();
        return true;
    case ID_REPORT_PDF:
        OnReportPdf();
        return true;
    default:
        return false;
    }
}

bool CReport::OnUpdateCommand(CCmdUI& ui) {
    switch (ui.m_nID) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_REPORT_PDF:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}

void CReport::OnReportPdf() {
    m_bPdfRequested = true;
    // The flag is set before the command goes out, so the print command that arrives sees it.
    SendCommand(ID_FILE_PRINT);
}

void CReport::OnFilePrint() {
    if (!GetDocument())
        return;
    const CReportRenderer report = MakeRenderer();
    const int nPages = report.PageCount();
    if (m_bPdfRequested) {
        // A direct job without print dialog, all pages, on the virtual PDF printer.
        m_bPdfRequested = false;
        const std::string strQueue = FindPrinterQueue(kPdfPrinter);
        if (strQueue.empty()) {
            if (m_pUI)
                m_pUI->MessageBox(kPdfPrinterMissing, MbButtons::Ok, MbIcon::Warning);
            // After the warning the user can still save the report through the file dialog.
            SavePdfWithoutPrinter(report);
            return;
        }
        // The job gets its own printer, so the Print Setup printer keeps its settings.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromStdString(strQueue));
        printer.setDocName(GetViewTitle());
        PrintPages(printer, report, 1, nPages);
        return;
    }
    if (!m_pPrinter)
        return;
    QPrinter& printer = *m_pPrinter;
    printer.setDocName(GetViewTitle());
    // Each dialog opens set to all pages.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, nPages);
    if (!m_fnPrintDialog(printer, 1, nPages))
        return;
    int nFrom = 1, nTo = nPages;
    // A range is used only when its first page is above 0; it is cut to the report, and a last
    // page of 0 means the end. With 7 pages, 3 to 9 prints 3 to 7 and 5 to 0 prints 5 to 7.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        nFrom = std::max(1, printer.fromPage());
        nTo = std::min(nPages, printer.toPage() > 0 ? printer.toPage() : nPages);
    }
    // An empty range prints nothing.
    if (nFrom <= nTo)
        PrintPages(printer, report, nFrom, nTo);
}

void CReport::PrintPages(QPrinter& printer, const CReportRenderer& report, int nFrom, int nTo) {
    QPainter p;
    if (!p.begin(&printer)) {
        if (m_pUI)
            m_pUI->MessageBox("Could not start print job.", MbButtons::Ok, MbIcon::Error);
        return;
    }
    PaintReportPages(p, printer, report, nFrom, nTo, IsGrayScale(printer));
    p.end();
}

void CReport::OnFilePrintPreview() {
    if (!GetDocument() || !m_pPrinter)
        return;
    const CReportRenderer report = MakeRenderer();
    QPrintPreviewDialog dlg(m_pPrinter, this);
    dlg.setWindowTitle(GetViewTitle());
    // The handler holds the renderer by reference, which stays valid because the dialog runs
    // before this function returns; each preview refresh paints all pages again.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [&report](QPrinter* pPrinter) {
        QPainter p;
        if (p.begin(pPrinter))
            PaintReportPages(p, *pPrinter, report, 1, report.PageCount(), IsGrayScale(*pPrinter));
    });
    m_fnPreviewDialog(dlg);
}

void CReport::SavePdfWithoutPrinter(const CReportRenderer& report) {
    // Without a user interface no file can be chosen, so nothing is saved.
    if (!m_pUI)
        return;
    const CVavDoc& doc = Doc();
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save Report as PDF File";
    req.strFilter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    req.strDefaultExt = "pdf";
    // The suggested name is the document title without its last extension, in the data folder or
    // else the start directory: "test.abc" becomes "test.pdf".
    std::string strName = doc.GetTitle();
    if (const size_t dot = strName.find_last_of('.'); dot != std::string::npos)
        strName.resize(dot);
    const std::string strFolder =
        doc.m_strDataFolder.empty() ? doc.Env().StartDirectory() : doc.m_strDataFolder;
    req.strInitialPath = strFolder + "/" + strName + ".pdf";
    const CFileDialogResult res = m_pUI->FileDialog(req);
    if (!res.bAccepted)
        return;
    CReportPdfInfo info;
    info.strTitle = GetViewTitle();
    info.strCreator = QStringLiteral("velox_qs " VQ_VERSION);
    // The file's hash only names the data when the window shows the file as it is stored.
    if (!doc.IsModified() && !doc.GetPathName().empty())
        info.sha256Hex = Sha256HexOfFile(doc.GetPathName());
    info.tCreated = std::time(nullptr);
    // A failed write only shows a message; nothing is retried.
    if (!WriteReportPdf(QString::fromStdString(res.strPath), report, info))
        m_pUI->MessageBox("File could not be Saved.\nCheck disk space or write protection!",
                          MbButtons::Ok, MbIcon::Error);
}
