#pragma once

#include "EngineParameters.h"
#include "PropertySheet.h"
#include "TdcCorrection.h"

class CAdjustTDCNew;
class CEngineDataNew;
class CUserInterface;
class QTimer;

// "Engine Parameters & TDC Adjustment": the engine parameters page and the TDC page. The TDC
// tab's image tells whether the angles follow the order of ignition; it is set when the sheet
// opens, when the TDC page is shown and every 5000 ms.
class CEngineLibData : public CPropertySheet {
    Q_OBJECT

public:
    static constexpr int kTimerMs = 5000;
    enum { PAGE_ENGINE = 0, PAGE_TDC = 1 };

    CEngineLibData(const CEngineParamData& engine, const CTdcPageData& tdc, CUserInterface& ui,
                   QWidget* pParent = nullptr);

    // The pages' values as OK took them.
    const CEngineParamData& EngineData() const;
    const CTdcPageData& TdcData() const;
    CEngineDataNew* EnginePage() const { return m_pEngine; }
    CAdjustTDCNew* TdcPage() const { return m_pTdc; }
    // The TDC tab's image: 1 consistent, 0 not.
    int TdcImage() const { return m_nTdcImage; }
    QTimer* Timer() const { return m_pTimer; }

    // The two tab images (bitmaps with white as the transparent colour).
    static QIcon TdcIcon(int nImage);

private:
    void UpdateTdcImage();

    CEngineDataNew* m_pEngine = nullptr;
    CAdjustTDCNew* m_pTdc = nullptr;
    QTimer* m_pTimer = nullptr;
    int m_nTdcImage = -1;
};
