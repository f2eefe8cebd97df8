/*
 * Gives the diagram frame its minimum size from kMinWidth and kMinHeight.
 */
#include "PAFrame.h"

CPAFrame::CPAFrame(QWidget* pParent) : CMdiChildFrame(pParent) {
    setMinimumSize(kMinWidth, kMinHeight);
}
