#pragma once

#include "Document.h"

#include <QPointer>
#include <QWidget>

#include <array>

class CTransparentBarplot;
class CTranspResults;

// What a document keeps of its floating bar-plot and table-of-results windows.
class CResultsDocState : public CDocumentExtension {
public:
    static constexpr int kSlots = 25;

    // Window slots, and per parameter index whether its window is open and shows percent.
    std::array<QPointer<QWidget>, kSlots> m_pBarplots;
    std::array<bool, kSlots> m_bBarplotOpen{};
    std::array<bool, kSlots> m_bBarplotRelative{};
    int m_nBarplotCount = 0;
    int m_nNextBarplot = 0;
    // The window the opacity and colour commands act on.
    QPointer<CTransparentBarplot> m_pActiveBarplot;
    // The absolute (0) and relative (1) table windows.
    std::array<QPointer<CTranspResults>, 2> m_pTables;

    // First empty window slot, or -1 when all are in use.
    int FreeSlot() const {
        for (int i = 0; i < kSlots; ++i)
            if (!m_pBarplots[size_t(i)])
                return i;
        return -1;
    }
};
