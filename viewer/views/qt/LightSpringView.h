#pragma once

#include "DiagramView.h"

// The light-spring diagram window: the low-pressure part of the cycle around BDC with the
// port marks; a scale dialog for the pressure bounds, the clipboard copy and printing.
class CLightSpringView : public CDiagramView {
    Q_OBJECT

public:
    enum { IDD = 125 };

    explicit CLightSpringView(CSettings* pSettings, QWidget* pParent = nullptr);

    EDiagramKind Kind() const override { return EDiagramKind::LightSpring; }
    // Sets the angle range from the engine's stroke count.
    void OnInitialUpdate() override;
    // "Light Spring Scale" with the two pressure bounds; afterwards, also after Cancel, the
    // document takes the dialog's values as they are.
    void OnSetZoomIn() override;

    // The shown angle range in degrees after BDC.
    int m_nAs = -100;
    int m_nAe = 100;

protected:
    void DrawDiagram(CDrawContext& dc, const CRect& rcClient) override;
    void DrawPage(CDrawContext& dc, const CRect& rcPage, const CPageReference& ref) override;
};
