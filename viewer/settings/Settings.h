#pragma once

#include "DeviationLimits.h"
#include "DocEnvironment.h"
#include "IniFile.h"
#include "MailSettings.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

// The viewer's settings in memory. Read once at start-up in a fixed order; dialogs that change
// a setting write it back to the store at once under the same section and key.
class CSettings : public CDocEnvironment {
public:
    static constexpr int kBarplots = 25;
    static constexpr int kRecentFiles = 8;
    static constexpr COLORREF kDefaultBarplotColor = 8454016;
    static constexpr COLORREF kDefaultRefBarplotColor = 16744576;

    explicit CSettings(std::string strIniPath = CIniFile::DefaultPath());

    CIniFile& Store() { return m_ini; }
    const CIniFile& Store() const { return m_ini; }

    // The framework's own profile values read early at start ("Settings"/"PreviewPages").
    void LoadFrameworkProfile();
    // Start-up: every key in order, the deviation limits file, the start directory (from
    // strCurrentDir, or the process's current directory when empty) with the "Data Directory"
    // rule, and the mail values. The clock check is separate (it shows a message).
    void LoadAtStartup(const std::string& strCurrentDir = {});

    // Shows "Please, make sure that system date and time is correct!" when the local time lies
    // outside 1992-01-01 01:01:01 … 2038-01-01 01:01:01; returns whether it was shown.
    bool CheckClock(CUserInterface* pUI, std::time_t now = std::time(nullptr)) const;
    static bool ClockLooksWrong(std::time_t now);

    // Keys read from the store each time they are needed.
    int ReadFilterDF() const { return m_ini.GetInt("Filter", "DF", 10); }
    int ReadFilterMean() const { return m_ini.GetInt("Filter", "Mean", 7); }
    struct CZoom {
        int nInitialAngle = -40, nFinalAngle = 60, nMaxPressure = 100, nMinPressure = 0;
    };
    CZoom ReadZoom() const;
    void WriteZoom(const CZoom& zoom);
    void WriteCylinderColor(int i, COLORREF cr);
    void WriteMailSettings(const CMailSettings& mail);
    void WriteDeviationColors();
    std::vector<std::string> ReadRecentFiles() const;
    void WriteRecentFiles(const std::vector<std::string>& files);
    // Puts a path at the top of the recent-file list (at most 8, no duplicates).
    void AddRecentFile(const std::string& strPath) override;

    // ---- CDocEnvironment ----
    COLORREF CylinderColor(int i) const override;
    std::string StartDirectory() const override { return m_strStartDirectory; }
    CUserInterface* UI() const override { return m_pUI; }
    void SetUI(CUserInterface* pUI) { m_pUI = pUI; }
    bool PromptUserData() const override { return m_nPromptUserData != 0; }
    void SetPromptUserData(bool b) override { m_nPromptUserData = b ? 1 : 0; }
    bool MarineInstallation() const override { return m_nInstallation != 0; }
    bool UseReference() const override { return m_bUseReference; }
    void SetUseReference(bool b) override { m_bUseReference = b; }
    std::string ReferencePath() const override { return m_strReference1; }
    bool LoadReference(CVavDoc& doc, const std::string& strPath) override;

    // "Reference file List"
    std::string m_strReference1;
    // "Preferences"
    int m_nCompressCurve = 1;
    int m_nMaxPressCurve = 0;
    int m_nInstallation = 1;
    int m_nOnScreenRep = 0;
    int m_nPromptUserData = 1;
    int m_nDrawDpDf = 0;
    int m_nFilterType = 1;
    std::string m_strDataDirectory;
    // "Filter"
    int m_nFilterLight = 1;
    int m_nFilterMedium = 2;
    int m_nFilterHeavy = 3;
    int m_nFilterMaxNumber = 10;
    std::array<int, 5> m_aFilterCoefficient{1, 1, 1, 1, 1};
    // "Deviation"
    std::string m_strDeviationFile = "none";
    CDeviationLimits m_DeviationLimits;
    // "Color Table"
    COLORREF m_crPaBackground = 16777215;
    COLORREF m_crPaGrid = 0;
    // "Barplot Color", "Ref Barplot Color"
    std::array<COLORREF, kBarplots> m_aBarplotColor{};
    std::array<COLORREF, kBarplots> m_aRefBarplotColor{};
    // "E_Mail"
    CMailSettings m_Mail;
    // "Settings"
    int m_nPreviewPages = 0;

    // The viewer's default data folder and the place of "set1.udv".
    std::string m_strStartDirectory;
    // Use of the reference measurement; off at every start whatever the store says.
    bool m_bUseReference = false;

private:
    CIniFile m_ini;
    CUserInterface* m_pUI = nullptr;
};
