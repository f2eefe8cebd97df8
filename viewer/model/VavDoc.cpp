/*
 * Keeps one measurement document: its engine header fields, the live cylinder records, the
 * reference cylinder records and the diagram scales derived from them. Records are owned through
 * unique_ptr. Removed live records move to a spare list, and AddCylinder resets and reuses them,
 * while reference records are freed. Each new record takes its colour from the environment by its
 * index. The header count m_nCylinders may differ from the number of records, so code that walks
 * the records goes through CylindersWithRecords. The environment pointer is never null, because a
 * null argument falls back to the default environment.
 */
#include "VavDoc.h"

#include "DocEnvironment.h"

#include <algorithm>
#include <ctime>

CVavDoc::CVavDoc(CDocEnvironment* pEnv) : m_pEnv(pEnv ? pEnv : &CDocEnvironment::Default()) {}

CVavDoc::~CVavDoc() = default;

void CVavDoc::SetEnvironment(CDocEnvironment* pEnv) {
    m_pEnv = pEnv ? pEnv : &CDocEnvironment::Default();
}

// Clearing first and then adding eight records keeps the record count equal to the header count of
// 8; when earlier records exist they come from the spare list.
void CVavDoc::FillNewDefaults() {
    m_strShipName = "ms Noname";
    m_strEngineType = "Noname";
    m_strEngineId = "ME";
    m_nCylinders = 8;
    m_nStrokes = 2;
    m_nBore = 100;
    m_nRodLength = 50;
    m_nStroke = 100;
    m_nTeeth = 8;
    m_nScavPressure = 1;
    m_nAirIntakeStart = m_nAirIntakeEnd = m_nExhaustStart = m_nExhaustEnd = 0;
    m_nVAngle = 0;
    m_bFlag0 = 1;
    m_byFiringOrder.fill(0);
    RemoveAllCylinders();
    for (int i = 0; i < 8; ++i)
        AddCylinder();
    for (auto& s : m_aUserVarName)
        s = "_____";
    for (auto& s : m_aUserVarLabel)
        s = "_____";
    m_aUserVarValue.fill(0.0f);
    ResetScale();
    // The clock value is truncated to 32 bits to fit the stored field.
    m_tMeasured = uint32_t(std::time(nullptr));
}

CCylinder* CVavDoc::AddCylinder() {
    // Twenty records at most; past that the caller gets nullptr and the arrays stay as they are.
    if (m_arrCylinders.size() >= size_t(kMaxCylinders))
        return nullptr;
    std::unique_ptr<CCylinder> cyl;
    if (m_arrSpareCylinders.empty()) {
        cyl = std::make_unique<CCylinder>();
    } else {
        cyl = std::move(m_arrSpareCylinders.back());
        m_arrSpareCylinders.pop_back();
        // A reused record is reset, so no values of an earlier measurement come back with it.
        cyl->Reset();
    }
    cyl->m_crColor = Env().CylinderColor(int(m_arrCylinders.size()));
    m_arrCylinders.push_back(std::move(cyl));
    return m_arrCylinders.back().get();
}

void CVavDoc::RemoveAllCylinders() {
    // Backwards, so that the records come back in their old order.
    while (!m_arrCylinders.empty()) {
        m_arrSpareCylinders.push_back(std::move(m_arrCylinders.back()));
        m_arrCylinders.pop_back();
    }
}

CCylinder* CVavDoc::AddRefCylinder() {
    if (m_arrRefCylinders.size() >= size_t(kMaxCylinders))
        return nullptr;
    auto cyl = std::make_unique<CCylinder>();
    cyl->m_crColor = Env().CylinderColor(int(m_arrRefCylinders.size()));
    m_arrRefCylinders.push_back(std::move(cyl));
    return m_arrRefCylinders.back().get();
}

CCylinder* CVavDoc::GetCylinder(int i) {
    if (m_arrCylinders.empty())
        return nullptr;
    if (i < 0 || size_t(i) >= m_arrCylinders.size())
        i = 0;
    return m_arrCylinders[size_t(i)].get();
}

const CCylinder* CVavDoc::GetCylinder(int i) const {
    return const_cast<CVavDoc*>(this)->GetCylinder(i);
}

CCylinder* CVavDoc::GetRefCylinder(int i) {
    if (m_arrRefCylinders.empty())
        return nullptr;
    if (i < 0 || size_t(i) >= m_arrRefCylinders.size())
        i = 0;
    return m_arrRefCylinders[size_t(i)].get();
}

const CCylinder* CVavDoc::GetRefCylinder(int i) const {
    return const_cast<CVavDoc*>(this)->GetRefCylinder(i);
}

void CVavDoc::SetCylinderCount(int n) {
    // For example, 25 becomes 20 and -3 becomes 0. Records beyond n are never removed, so the
    // header count can fall below the record count.
    n = std::clamp(n, 0, kMaxCylinders);
    while (int(m_arrCylinders.size()) < n)
        AddCylinder();
    m_nCylinders = uint16_t(n);
}

void CVavDoc::SetScavPressure(int16_t nNewScav) {
    m_nScavPressure = nNewScav;
    for (auto& cyl : m_arrCylinders) {
        // The minimum is taken with each sample read as signed 16-bit. Every sample then moves by
        // the same delta, so that minimum lands on the new pressure: a minimum of 3 and a new
        // value of 1 give a delta of -2.
        int m = int16_t(cyl->GetPressure(0));
        for (int i = 1; i < CCylinder::kSamples; ++i)
            m = std::min(m, int(int16_t(cyl->GetPressure(i))));
        int delta = int(nNewScav) - m;
        for (int i = 0; i < CCylinder::kSamples; ++i)
            cyl->SetPressure(i, cyl->GetPressure(i) + delta);
    }
    SetModifiedFlag();
}

void CVavDoc::ApplyCylinderColors() {
    for (size_t i = 0; i < m_arrCylinders.size(); ++i)
        m_arrCylinders[i]->m_crColor = Env().CylinderColor(int(i));
}

uint16_t CVavDoc::MeanRpm() const {
    const size_t n = size_t(CylindersWithRecords());
    if (n == 0)
        return 0;
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += m_arrCylinders[i]->m_nRpm;
    // Integer mean, truncated: 100, 101 and 103 give 304 / 3 = 101.
    return uint16_t(sum / n);
}

CVavDoc::CCylinderName CVavDoc::CylinderName(int i) const {
    const int half = CylindersWithRecords() / 2;
    // A V engine needs two cylinders to have banks at all.
    if (m_bVEngine && half > 0)
        return {char('A' + i / half), i % half + 1};
    return {0, i + 1};
}

void CVavDoc::ResetScale() {
    int a = 0;
    auto scan = [&a](const std::vector<std::unique_ptr<CCylinder>>& arr) {
        for (const auto& c : arr)
            a = std::max(a, int(c->m_nPmax));
    };
    scan(m_arrCylinders);
    // Reference peaks count only while a reference is in use.
    if (m_bReference)
        scan(m_arrRefCylinders);
    // The highest Pmax is taken in whole hundreds, then times ten plus ten: 1234 gives 130 and 50
    // gives 10. No measured peak (0) or one above 2000 gives 170.
    int top = (a == 0 || a > 2000) ? 170 : (a / 100) * 10 + 10;
    m_nPaMaxPressure = top;
    m_nPaMinPressure = 0;
    m_nPaInitialAngle = -180;
    m_nPaFinalAngle = 180;
    m_nPvMaxPressure = top;
    m_nPvMinPressure = 0;
    m_nPvInitialVolume = 0;
    m_nPvFinalVolume = 100;
    m_nLsMaxPressure = 20;
    m_nLsMinPressure = 0;
}

std::string CVavDoc::GetTitle() const {
    if (m_strPathName.empty())
        return m_strTitle;
    size_t pos = m_strPathName.find_last_of("/\\");
    // Either separator ends the folder, so "C:\data\a.vav" and "/data/a.vav" both give "a.vav".
    return pos == std::string::npos ? m_strPathName : m_strPathName.substr(pos + 1);
}
