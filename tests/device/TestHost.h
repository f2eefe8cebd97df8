#pragma once

#include "DeviceHost.h"
#include "DocEnvironment.h"
#include "ScriptedUI.h"
#include "VavDoc.h"

#include <deque>
#include <functional>
#include <list>
#include <memory>

// A program around the device commands for tests: a scripted user, scripted list dialogs, and
// documents kept in a list instead of windows.
class CTestHost : public CDeviceHost, public CDocEnvironment {
public:
    explicit CTestHost(std::string strStartDir = ".") : m_strStartDir(std::move(strStartDir)) {}

    CScriptedUI m_ui;
    std::deque<std::optional<int>> m_recordChoices;
    std::deque<std::optional<int>> m_engineChoices;
    std::vector<std::string> m_recordTitles;
    std::vector<std::vector<CListRow>> m_recordLists;
    std::vector<std::vector<CListRow>> m_engineLists;
    std::vector<int> m_engineModes;
    std::vector<std::string> m_deviceData;
    std::function<bool(CVavDoc&)> m_fnEdit; // the engine sheet; nullptr cancels
    std::list<std::unique_ptr<CVavDoc>> m_docs;
    std::vector<std::string> m_docTitles;
    int m_nClosed = 0;

    CDocEnvironment& DocEnvironment() override { return *this; }
    CUserInterface& UI() override { return m_ui; }
    CUserInterface* UI() const override { return const_cast<CScriptedUI*>(&m_ui); }
    std::string StartDirectory() const override { return m_strStartDir; }

    CVavDoc& ShowDocument(std::unique_ptr<CVavDoc> pDoc, const std::string& strTitle) override;
    void CloseDocument(CVavDoc& doc) override;
    std::optional<int> ChooseRecord(const std::string& strTitle,
                                    const std::vector<CListRow>& rows) override;
    std::optional<int> ChooseEngine(int nMode, const std::vector<CListRow>& rows) override;
    void ShowDeviceData(const std::vector<std::string>& lines) override { m_deviceData = lines; }
    bool EditEngineParameters(CVavDoc& doc) override { return m_fnEdit && m_fnEdit(doc); }

private:
    std::string m_strStartDir;
};
