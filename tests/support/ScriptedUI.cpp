/*
 * Stands in for the user in tests. Each call appends its kind to m_events, records what it was
 * shown, and answers from the front of that kind's queue; once the queue is empty it falls back to
 * a fixed default. The test fills the queues before running the code under test, and each call
 * consumes one entry, so the prepared answers of each kind must be in the order those calls will
 * come.
 */
#include "ScriptedUI.h"

MbResult CScriptedUI::MessageBox(const std::string& strText, MbButtons buttons, MbIcon icon,
                                 const std::string& strCaption) {
    m_messages.push_back({strText, buttons, icon, strCaption});
    m_events.push_back("message");
    if (!m_answers.empty()) {
        MbResult r = m_answers.front();
        m_answers.pop_front();
        return r;
    }
    // Reached only when m_answers is empty. Any button set not listed here answers Ok.
    switch (buttons) {
    case MbButtons::YesNo:
    case MbButtons::YesNoCancel:
        return MbResult::Yes;
    case MbButtons::RetryCancel:
        return MbResult::Retry;
    case MbButtons::AbortRetryIgnore:
        return MbResult::Abort;
    default:
        return MbResult::Ok;
    }
}

CFileDialogResult CScriptedUI::FileDialog(const CFileDialogRequest& request) {
    m_fileRequests.push_back(request);
    m_events.push_back("file");
    if (m_fileAnswers.empty())
        return {};
    CFileDialogResult r = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return r;
}

std::optional<std::string> CScriptedUI::ChooseFolder(const std::string&, const std::string&) {
    m_events.push_back("folder");
    if (m_folderAnswers.empty())
        return std::nullopt;
    auto r = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    return r;
}

bool CScriptedUI::Progress(const std::string&, int, int) {
    ++m_nProgressCalls;
    // The counter rises before the check. With m_nStopProgressAfter set to 2, calls 1 and 2 return
    // true, and call 3 and every later call return false.
    return m_nStopProgressAfter < 0 || m_nProgressCalls <= m_nStopProgressAfter;
}

std::vector<std::string> CScriptedUI::Texts() const {
    std::vector<std::string> v;
    for (const auto& m : m_messages)
        v.push_back(m.strText);
    return v;
}

bool CScriptedUI::UserVariablesDialog(CUserVarData& data) {
    m_events.push_back("uservars");
    if (m_userVarAnswers.empty())
        return false;
    // The function is taken out and popped before it runs, so if it opens this dialog again, that
    // nested call gets the next entry and not this one.
    auto f = std::move(m_userVarAnswers.front());
    m_userVarAnswers.pop_front();
    return f(data);
}

bool CScriptedUI::CylinderDataSheet(CCylinderSheetData& data) {
    m_events.push_back("sheet");
    if (m_sheetAnswers.empty())
        return false;
    auto f = std::move(m_sheetAnswers.front());
    m_sheetAnswers.pop_front();
    return f(data);
}

// Nothing is answered here; the data is only recorded.
void CScriptedUI::CalibrationDialog(const CCalibrationDisplay& data) {
    m_events.push_back("calibration");
    m_calibrations.push_back(data);
}
