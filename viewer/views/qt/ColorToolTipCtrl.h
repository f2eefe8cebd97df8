#pragma once

#include "Cylinder.h" // COLORREF

#include <QString>
#include <QWidget>

// A tracking tooltip whose text may have two lines in two colours (the P-A cursor shows the
// largest value in the colour of its cylinder above the smallest in the colour of its own).
class CColorToolTipCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CColorToolTipCtrl(QWidget* pParent = nullptr);

    // Each returns the colour it replaces.
    COLORREF SetFirstLineColor(COLORREF cr);
    COLORREF SetSecondLineColor(COLORREF cr);
    COLORREF SetSingleLineColor(COLORREF cr);
    // Both line colours become the system's tooltip background colour.
    void SetDefaultLineColors();
    // The single-line colour becomes the system's tooltip text colour.
    void SetDefaultSingleLineColor();

    void SetText(const QString& strText);
    QString Text() const { return m_strText; }
    void SetMaxTipWidth(int nWidth);
    // Size the text needs, with the margins of a tooltip.
    QSize sizeHint() const override;

    // Tracking: shown at a screen position until switched off.
    void TrackPosition(QPoint ptScreen);
    void TrackActivate(bool bOn);
    bool IsTracking() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    static COLORREF FromQColor(const QColor& c);
    COLORREF m_crFirst;
    COLORREF m_crSecond;
    COLORREF m_crSingle;
    QString m_strText;
    int m_nMaxWidth = 300;
};
