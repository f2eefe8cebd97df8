#pragma once

#include "DocEnvironment.h"
#include "ScriptedUI.h"
#include "VavDoc.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// Settings and user of the document tests: a start directory of the test's own, a scripted
// user, and a record of what the document told the application.
class CModelTestEnv : public CDocEnvironment {
public:
    explicit CModelTestEnv(std::string strStart = ".") : m_strStart(std::move(strStart)) {
        // Dates in names and exports are local time; pin the zone so expectations hold.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    CUserInterface* UI() const override { return &m_ui; }
    std::string StartDirectory() const override { return m_strStart; }
    bool MarineInstallation() const override { return m_bMarine; }
    std::string ReferencePath() const override { return m_strReference; }
    bool LoadReference(CVavDoc&, const std::string& strPath) override {
        m_referenceLoads.push_back(strPath);
        return m_bReferenceLoads;
    }
    void AddRecentFile(const std::string& strPath) override { m_recent.push_back(strPath); }

    mutable CScriptedUI m_ui;
    std::string m_strStart;
    bool m_bMarine = true;
    std::string m_strReference;
    bool m_bReferenceLoads = true;
    std::vector<std::string> m_referenceLoads;
    std::vector<std::string> m_recent;
};

// 2011-03-05 12:00:00 UTC.
inline constexpr uint32_t kMarch5th2011 = 1299326400u;
