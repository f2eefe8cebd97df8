#pragma once

#include "ReportButtons.h"
#include "View.h"

#include <functional>
#include <string>

class CReportRenderer;
class CSettings;
class CUserInterface;
class QPrinter;
class QPrintPreviewDialog;

// The report window's view. On the screen it shows only a message and the two drawn buttons
// "Print" and "Print Preview" (or, with "On Screen Rep", a screen report); the report itself
// is made of printed pages: Print and Print Preview on the printer chosen in Print Setup, and
// "Save Report as PDF File", a job without print dialog on the virtual PDF printer.
class CReport : public CView {
    Q_OBJECT

public:
    static constexpr const char* kPdfPrinter = "Scrivo v7";
    static constexpr const char* kPdfPrinterMissing =
        "Virtual PDF Printer could not be found!\n \t\t\tPlease install Scrivo printer driver "
        "from installation CD\n";
    static constexpr const char* kReady = "Report ready for printing (print preview).";

    // pSettings and pUI default to the application's; pPrinter to the Print Setup printer.
    explicit CReport(CSettings* pSettings = nullptr, CUserInterface* pUI = nullptr,
                     QPrinter* pPrinter = nullptr, QWidget* pParent = nullptr);
    ~CReport() override;

    QString GetViewTitle() const override;
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    void OnFilePrint();
    void OnFilePrintPreview();
    // Marks the next print job for the PDF printer and sends the print command.
    void OnReportPdf();

    // The print dialog with its page range; true when the user pressed Print. Tests replace it.
    std::function<bool(QPrinter& printer, int nMinPage, int nMaxPage)> m_fnPrintDialog;
    // Runs the preview dialog; tests replace it.
    std::function<void(QPrintPreviewDialog& dlg)> m_fnPreviewDialog;
    // Where commands to the main window go; the main frame's routing unless replaced.
    std::function<void(int nId)> m_fnSendCommand;

    CReportButtons m_buttons;
    bool m_bPdfRequested = false;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    CReportRenderer MakeRenderer() const;
    // Pages nFrom..nTo onto a printer; "Could not start print job." when it cannot start.
    void PrintPages(QPrinter& printer, const CReportRenderer& report, int nFrom, int nTo);
    // The PDF printer is missing: the report can still be saved with the built-in PDF writer.
    void SavePdfWithoutPrinter(const CReportRenderer& report);
    void SendCommand(int nId);

    CSettings* m_pSettings;
    CUserInterface* m_pUI;
    QPrinter* m_pPrinter;
};
