#pragma once

#include "DiagramSettings.h"
#include "DrawContext.h"
#include "PrintedPage.h"
#include "View.h"

#include <QImage>

#include <memory>

class CSettings;
class QPrinter;

// What the three diagram windows share: the picture drawn once into an image and kept until
// the document or the size changes, the clipboard copy, printing and print preview on the
// printer chosen in Print Setup, and the settings the drawing reads.
class CDiagramView : public CView {
    Q_OBJECT

public:
    explicit CDiagramView(CSettings* pSettings, QWidget* pParent = nullptr);
    ~CDiagramView() override;

    virtual EDiagramKind Kind() const = 0;
    // "ship: [type-id]P-A", "...P-V" or "... LightSpring".
    QString GetViewTitle() const override;
    void OnUpdate(CView* pSender, int lHint, void* pHint) override;
    bool OnCommand(int nId) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // The view's scale dialog (Set Zoom In).
    virtual void OnSetZoomIn() = 0;
    void OnEditCopy();
    void OnFilePrint();
    void OnFilePrintPreview();
    // The printed page onto a printer (also used by the preview).
    void PrintPage(QPrinter& printer);
    // The printer of Print Setup, which printing starts from; the view's own without one.
    QPrinter* Printer();

    // The settings as the diagram reads them now ("Filter" values from the store).
    CDiagramSettings DiagramSettings() const;
    // The image of the diagram without what the window draws over it (drawn when needed).
    const QImage& DiagramImage();
    // Number of times the diagram was drawn (cursor moves and drags must not add to it).
    int DiagramDraws() const { return m_nDiagramDraws; }

protected:
    // The window's picture into the client rectangle, and the printed page.
    virtual void DrawDiagram(CDrawContext& dc, const CRect& rcClient) = 0;
    virtual void DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) = 0;
    // What the window draws over the kept picture (the P-A cursor).
    virtual void PaintOverlay(QPainter& /*painter*/, const QRect& /*rcUpdate*/) {}
    // Sets the frame's caption from GetViewTitle().
    void SetFrameCaption();
    void InvalidateDiagram();
    CRect ClientRect() const { return CRect{0, 0, width(), height()}; }

    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

    CSettings* m_pSettings;

private:
    void RenderDiagram();

    QImage m_image;
    bool m_bImageValid = false;
    int m_nDiagramDraws = 0;
    std::unique_ptr<QPrinter> m_pOwnPrinter;
};
