#pragma once

#include "Bar.h"
#include "Document.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class CMainFrame;
class CSettings;
class QToolButton;

// One bar plot of a document in a floating, translucent tool window above the MDI windows. It
// draws its own caption bar, so a double-click on it rolls the window up to the caption and a
// second one rolls it down again; a double-click into the plot switches between the absolute
// values and the percent deviation with the deviation-limit zones.
class CTransparentBarplot : public QDialog, public CFloatingWindow {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 22;
    static constexpr int kMinWidth = 400, kMinHeight = 300, kMaxWidth = 550, kMaxHeight = 450;

    CTransparentBarplot(CMainFrame* pOwner, CDocument* pDoc, CSettings* pSettings, int nParameter);
    ~CTransparentBarplot() override;

    int Parameter() const { return m_nParameter; }
    CDocument* Document() const { return m_pDoc; }
    const CBar& Bar() const { return m_Bar; }
    int Opacity() const { return m_nOpacity; }
    // The alpha last given to the window (255 when it never faded).
    int Alpha() const { return m_nAlpha; }
    bool IsExpanded() const { return m_bExpanded; }
    QString CaptionText() const;
    QWidget* CaptionBar() const;
    QWidget* PlotArea() const;

    // Shows the window: faded in to nPercent where windows can be translucent, else plainly.
    void FadeIn(int nPercent);
    // The set-opacity message of the opacity dialog.
    void SetOpacity(int nPercent);
    // The double-click into the plot (without the repaint that follows it).
    void ToggleRelative();
    // The double-click on the caption.
    void ToggleRollUp();
    // The paint's preparation of the bar plot for a client rectangle; true when it then draws
    // with an automatic scale.
    bool PreparePlot(const CRect& rcClient);

    void ShowWithDocument(bool bShow, const QRect* pFrameRect) override;

    // Called once the window has closed itself (after its fade-out); the receiver removes it
    // from its document. Nothing of the window is touched after the call.
    std::function<void(CTransparentBarplot*)> m_fnClosed;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    class CCaption;
    class CPlot;
    friend class CCaption;
    friend class CPlot;

    void FadeOutAndClose();
    void SetAlpha(int nAlpha);
    void MakeActive();

    CMainFrame* m_pOwner;
    QPointer<CDocument> m_pDoc;
    CSettings* m_pSettings;
    CBar m_Bar;
    int m_nParameter;
    int m_nOpacity = 100;
    int m_nAlpha = 255;
    bool m_bExpanded = true;
    QRect m_rcRestore;
    float m_fRawValue[CBar::kMaxCount] = {};
    float m_fRawRefValue[CBar::kMaxCount] = {};
    QString m_strCaption = QStringLiteral("Barplot");
    bool m_bClosing = false;
    CCaption* m_pCaption = nullptr;
    CPlot* m_pPlot = nullptr;
};
