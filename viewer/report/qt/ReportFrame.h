#pragma once

#include "MdiChildFrame.h"

// The report window's small frame: 300 × 100 at the top left, a caption and a system menu,
// no sizing border and no minimise or maximise boxes. Minimising hides the document's
// floating windows and is not carried out; maximising shows them and is not carried out.
class CReportFrame : public CMdiChildFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 100;

    explicit CReportFrame(QWidget* pParent = nullptr);

protected:
    void changeEvent(QEvent* pEvent) override;

private:
    bool m_bUndoing = false;
};
