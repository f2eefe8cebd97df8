#pragma once

#include "CalibrationData.h"
#include "CylinderSheet.h"
#include "UserInterface.h"
#include "UserVariables.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A user who answers from a script and remembers everything they were shown.
class CScriptedUI : public CUserInterface {
public:
    struct CMessage {
        std::string strText;
        MbButtons buttons;
        MbIcon icon;
        std::string strCaption;
    };

    // Prepared answers, used in order. With none left a message box answers with its first
    // button (OK / Yes / Retry / Abort) and dialogs are cancelled.
    std::deque<MbResult> m_answers;
    std::deque<CFileDialogResult> m_fileAnswers;
    std::deque<std::optional<std::string>> m_folderAnswers;
    // The user-variables dialog and the cylinder data sheet: each call takes the next function,
    // which may edit the data and returns whether OK was pressed. With none left: Cancel.
    std::deque<std::function<bool(CUserVarData&)>> m_userVarAnswers;
    std::deque<std::function<bool(CCylinderSheetData&)>> m_sheetAnswers;
    // Progress returns false (stop) once this many calls were made; -1 never stops.
    int m_nStopProgressAfter = -1;

    // What happened.
    std::vector<CMessage> m_messages;
    std::vector<CFileDialogRequest> m_fileRequests;
    std::vector<std::string> m_titles;
    std::vector<int> m_cylinderCounts;
    std::vector<CCalibrationDisplay> m_calibrations;
    // Every message box and dialog in the order shown: "message", "file", "folder",
    // "uservars", "sheet", "calibration".
    std::vector<std::string> m_events;
    int m_nProgressCalls = 0;

    MbResult MessageBox(const std::string& strText, MbButtons buttons, MbIcon icon,
                        const std::string& strCaption) override;
    CFileDialogResult FileDialog(const CFileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& strTitle,
                                            const std::string& strInitial) override;
    bool Progress(const std::string& strWhat, int nDone, int nTotal) override;
    void SetMainTitle(const std::string& strTitle) override { m_titles.push_back(strTitle); }
    void CylinderCountChanged(int n) override { m_cylinderCounts.push_back(n); }
    bool UserVariablesDialog(CUserVarData& data) override;
    bool CylinderDataSheet(CCylinderSheetData& data) override;
    void CalibrationDialog(const CCalibrationDisplay& data) override;

    // The texts of all messages so far, in order.
    std::vector<std::string> Texts() const;
};
