#pragma once

#include "MdiChildFrame.h"

// The MDI child frame of the diagram windows. The shell's frame places it, tells the main
// frame about activation and closes the document with its P-A window; this class adds the
// diagrams' smallest useful size.
class CPAFrame : public CMdiChildFrame {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 450;
    static constexpr int kMinHeight = 150;

    explicit CPAFrame(QWidget* pParent = nullptr);
};
