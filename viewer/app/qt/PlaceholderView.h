#pragma once

#include "View.h"

// A plain P-α drawing used until the diagram views are plugged in: the selected cylinders'
// pressure traces (and fuel traces, by curve mode) over the whole cycle in their colours.
class CPlaceholderView : public CView {
    Q_OBJECT

public:
    explicit CPlaceholderView(QString strKind = QStringLiteral("P-A Diagram"), bool bTraces = true,
                              QWidget* pParent = nullptr);

    int GetCurveMode() const override { return m_bTraces ? m_nCurveMode : -1; }
    void SetCurveMode(int nMode) override { m_nCurveMode = nMode; }
    QString GetViewTitle() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strKind;
    bool m_bTraces;
    int m_nCurveMode = 0;
};
