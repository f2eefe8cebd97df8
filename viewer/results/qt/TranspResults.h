#pragma once

#include "Document.h"
#include "ResultsTable.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class CMainFrame;
class CSettings;
class CUserInterface;
class QScrollBar;
class QTabBar;

// The table of results of one document in a floating, translucent window: absolute or
// relative, with a second tab for the reference measurement while it is shown, and a
// horizontal scroll bar over documents of more than ten cylinders.
class CTranspResults : public QDialog, public CFloatingWindow {
    Q_OBJECT

public:
    CTranspResults(CMainFrame* pOwner, CDocument* pDoc, CSettings* pSettings, bool bRelative,
                   CUserInterface* pUI);

    bool IsRelative() const { return m_bRelative; }
    CDocument* Document() const { return m_pDoc; }
    int Tab() const { return m_nTab; }
    const CTableColumns& Columns() const { return m_columns; }
    int FontHeight() const { return m_nFontHeight; }
    int Opacity() const { return m_nOpacity; }
    int Alpha() const { return m_nAlpha; }
    QTabBar* Tabs() const { return m_pTabs; }
    QScrollBar* ScrollBar() const { return m_pScroll; }
    QWidget* TableArea() const;
    // Value cells as last painted.
    const std::vector<CTableCell>& Cells() const { return m_cells; }

    // Shows the window, faded in to 75 % where windows can be translucent.
    void FadeIn();
    // The set-opacity message of the opacity dialog.
    void SetOpacity(int nPercent);
    // A scroll bar action (QAbstractSlider::SliderAction) as the scroll bar reports it.
    void OnScrollAction(int nAction);
    // A left click at a point of the table area.
    void OnTableClick(QPoint pt);

    void ShowWithDocument(bool bShow, const QRect* pFrameRect) override;

    // Called once the window has closed itself; the receiver removes it from its document.
    std::function<void(CTranspResults*)> m_fnClosed;
    // A click on a value cell that shows a point: cylinder index and move-cursor command.
    std::function<void(int nCylinder, int nCommand)> m_fnMoveCursor;
    // The right button: the opacity dialog for this window.
    std::function<void(CTranspResults*)> m_fnOpacityDialog;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    class CArea;
    friend class CArea;

    void SyncTabs();
    void PaintTable(QPainter& painter);
    void Close();

    CMainFrame* m_pOwner;
    QPointer<CDocument> m_pDoc;
    CSettings* m_pSettings;
    CUserInterface* m_pUI;
    bool m_bRelative;
    int m_nTab = 0;
    CTableColumns m_columns;
    int m_nFontHeight = 15;
    CTableMetrics m_metrics;
    int m_nOpacity = 100;
    int m_nAlpha = 255;
    CResultsTable m_table;
    std::vector<CTableCell> m_cells;
    QTabBar* m_pTabs;
    CArea* m_pArea;
    QScrollBar* m_pScroll = nullptr;
    bool m_bClosing = false;
};
