#pragma once

#include "DiagramView.h"

// The pressure-volume diagram window: linear, or logarithmic with "Draw DP_DF" = 2; a scale
// dialog, the clipboard copy and printing. It has no cursor.
class CPVView : public CDiagramView {
    Q_OBJECT

public:
    enum { IDD = 106 };

    explicit CPVView(CSettings* pSettings, QWidget* pParent = nullptr);

    EDiagramKind Kind() const override { return EDiagramKind::PV; }
    void OnInitialUpdate() override;
    // "P-V Scale" with the four scale values; afterwards, also after Cancel, the document takes
    // the dialog's values (OK has corrected them).
    void OnSetZoomIn() override;

protected:
    void DrawDiagram(CDrawContext& dc, const CRect& rcClient) override;
    void DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) override;
};
