/*
 * Builds the two-page engine sheet and keeps the TDC tab's icon in step with the TDC page's
 * consistency. The TDC page gets a callback that reads the cylinder count and V flag the engine
 * page last took, so it sees engine edits only once that page has taken them. The icon is
 * refreshed on the page's signal, on a repeating timer and once during construction.
 */
#include "EngineLibData.h"

#include "AdjustTDCNew.h"
#include "EngineDataNew.h"

#include <QBitmap>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

QIcon CEngineLibData::TdcIcon(int nImage) {
    // Image 1 picks the consistent bitmap; any other value picks the inconsistent one.
    QPixmap pm(nImage == 1 ? QStringLiteral(":/velox/tdc-consistent.xpm")
                           : QStringLiteral(":/velox/tdc-inconsistent.xpm"));
    pm.setMask(pm.createMaskFromColor(Qt::white));
    return QIcon(pm);
}

CEngineLibData::CEngineLibData(const CEngineParamData& engine, const CTdcPageData& tdc,
                               CUserInterface& ui, QWidget* pParent)
    : CPropertySheet(QStringLiteral("Engine Parameters & TDC Adjustment"), pParent) {
    m_pEngine = new CEngineDataNew(engine, ui, Tabs());
    m_pTdc = new CAdjustTDCNew(
        tdc, ui,
        [this] {
            const CEngineParamData& e = m_pEngine->Data();
            return std::make_pair(int(e.m_nCylinders), e.m_bVEngine != 0);
        },
        Tabs());
    AddPage(m_pEngine, QStringLiteral("Engine Parameters"));
    AddPage(m_pTdc, QStringLiteral("TDC Correction Angles"));
    Tabs()->setIconSize(QSize(16, 16));
    connect(m_pTdc, &CAdjustTDCNew::ConsistencyMayHaveChanged, this,
            &CEngineLibData::UpdateTdcImage);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, &CEngineLibData::UpdateTdcImage);
    m_pTimer->start();
    UpdateTdcImage();
}

const CEngineParamData& CEngineLibData::EngineData() const {
    return m_pEngine->Data();
}

const CTdcPageData& CEngineLibData::TdcData() const {
    return m_pTdc->Data();
}

void CEngineLibData::UpdateTdcImage() {
    // m_nTdcImage starts at -1, so the constructor's call sets an icon for a result of 0 or 1.
    // After that, the tab icon is only replaced when the value changes.
    const int n = m_pTdc->Consistency();
    if (n == m_nTdcImage)
        return;
    m_nTdcImage = n;
    Tabs()->setTabIcon(PAGE_TDC, TdcIcon(n));
}
