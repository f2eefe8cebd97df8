#include "TestHost.h"

CVavDoc& CTestHost::ShowDocument(std::unique_ptr<CVavDoc> pDoc, const std::string& strTitle) {
    m_docTitles.push_back(strTitle);
    m_docs.push_back(std::move(pDoc));
    return *m_docs.back();
}

void CTestHost::CloseDocument(CVavDoc& doc) {
    ++m_nClosed;
    m_docs.remove_if([&](const auto& p) { return p.get() == &doc; });
}

std::optional<int> CTestHost::ChooseRecord(const std::string& strTitle,
                                           const std::vector<CListRow>& rows) {
    m_recordTitles.push_back(strTitle);
    m_recordLists.push_back(rows);
    if (m_recordChoices.empty())
        return std::nullopt;
    auto r = m_recordChoices.front();
    m_recordChoices.pop_front();
    return r;
}

std::optional<int> CTestHost::ChooseEngine(int nMode, const std::vector<CListRow>& rows) {
    m_engineModes.push_back(nMode);
    m_engineLists.push_back(rows);
    if (m_engineChoices.empty())
        return std::nullopt;
    auto r = m_engineChoices.front();
    m_engineChoices.pop_front();
    return r;
}
