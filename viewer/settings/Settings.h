#pragma once

#include "DeviationLimits.h"
#include "DocEnvironment.h"
#include "IniFile.h"
#include "MailSettings.h"
#include "SettingsKeys.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

// The viewer's settings in memory. Read once at start-up in a fixed order; dialogs that change
// a setting write it back to the store at once under the same section and key.
class CSettings : public CDocEnvironment {
public:
    static constexpr int kBarplots = SettingsKeys::kBarplots;
    static constexpr int kRecentFiles = SettingsKeys::kRecentFiles;

    explicit CSettings(std::string strIniPath = CIniFile::DefaultPath());

    CIniFile& Store() { return m_ini; }
    const CIniFile& Store() const { return m_ini; }

    // The framework's own profile values read early at start ("Settings"/"PreviewPages").
    void LoadFrameworkProfile();
    // Start-up: every key in order, the deviation limits file, the start directory (from
    // strCurrentDir, or the process's current directory when empty) with the "Data Directory"
    // rule, and the mail values. The clock check is separate (it shows a message).
    void LoadAtStartup(const std::string& strCurrentDir = {});
    // The values of LoadAtStartup without the start directory: writes nothing to the store, so
    // tools can read a user's settings file without changing it.
    void Load();

    // Shows "Please, make sure that system date and time is correct!" when the local time lies
    // outside 1992-01-01 01:01:01 … 2038-01-01 01:01:01; returns whether it was shown.
    bool CheckClock(CUserInterface* pUI, std::time_t now = std::time(nullptr)) const;
    static bool ClockLooksWrong(std::time_t now);

    // Keys read from the store each time they are needed.
    int ReadFilterDF() const { return m_ini.Get(SettingsKeys::kFilterDF); }
    int ReadFilterMean() const { return m_ini.Get(SettingsKeys::kFilterMean); }
    struct CZoom {
        int nInitialAngle = SettingsKeys::kZoomInitialAngle.nDefault;
        int nFinalAngle = SettingsKeys::kZoomFinalAngle.nDefault;
        int nMaxPressure = SettingsKeys::kZoomMaxPressure.nDefault;
        int nMinPressure = SettingsKeys::kZoomMinPressure.nDefault;
    };
    CZoom ReadZoom() const;
    void WriteZoom(const CZoom& zoom);
    void WriteCylinderColor(int i, COLORREF cr);
    void WriteMailSettings(const CMailSettings& mail);
    void WriteDeviationColors();
    // "Color Table"/"PA-Background" and "PA-Grid", in memory and in the store.
    void WritePaBackground(COLORREF cr);
    void WritePaGrid(COLORREF cr);
    // The smoothing passes and weights of the "Filter" section, for the analysis routines.
    CCylinder::CFilterSettings FilterSettings() const;
    // "Deviation"/"filename", in memory and in the store.
    void WriteDeviationFile(const std::string& strPath);
    // "Reference file List"/"Reference 1" (also in memory) and "Preferences"/"Reference".
    void WriteReferencePath(const std::string& strPath);
    void WriteReferenceUsed(bool bUsed);
    // "Barplot Color"/k and "Ref Barplot Color"/k from the tables in memory.
    void WriteBarplotColors(int k);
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
    std::string m_strReference1{SettingsKeys::kReference1.strDefault};
    // "Preferences"
    int m_nCompressCurve = SettingsKeys::kCompressCurve.nDefault;
    int m_nMaxPressCurve = SettingsKeys::kMaxPressCurve.nDefault;
    int m_nInstallation = SettingsKeys::kInstallation.nDefault;
    int m_nOnScreenRep = SettingsKeys::kOnScreenRep.nDefault;
    int m_nPromptUserData = SettingsKeys::kPromptUserData.nDefault;
    int m_nDrawDpDf = SettingsKeys::kDrawDpDf.nDefault;
    int m_nFilterType = SettingsKeys::kFilterType.nDefault;
    std::string m_strDataDirectory;
    // "Filter"
    int m_nFilterLight = SettingsKeys::kFilterLight.nDefault;
    int m_nFilterMedium = SettingsKeys::kFilterMedium.nDefault;
    int m_nFilterHeavy = SettingsKeys::kFilterHeavy.nDefault;
    int m_nFilterMaxNumber = SettingsKeys::kFilterMaxNumber.nDefault;
    std::array<int, SettingsKeys::kFilterCoefficients> m_aFilterCoefficient{};
    // "Deviation"
    std::string m_strDeviationFile{SettingsKeys::kDeviationFile.strDefault};
    CDeviationLimits m_DeviationLimits;
    // Why Load could not read the limits file (kMissing: there is none; the table keeps its
    // defaults either way).
    EFileError m_eDeviationFileError = EFileError::kNone;
    // "Color Table"
    COLORREF m_crPaBackground = COLORREF(SettingsKeys::kPaBackground.nDefault);
    COLORREF m_crPaGrid = COLORREF(SettingsKeys::kPaGrid.nDefault);
    // "Barplot Color", "Ref Barplot Color"
    std::array<COLORREF, kBarplots> m_aBarplotColor{};
    std::array<COLORREF, kBarplots> m_aRefBarplotColor{};
    // "E_Mail"
    CMailSettings m_Mail;
    // "Settings"
    int m_nPreviewPages = SettingsKeys::kPreviewPages.nDefault;

    // The viewer's default data folder and the place of "set1.udv".
    std::string m_strStartDirectory;
    // Use of the reference measurement; off at every start whatever the store says.
    bool m_bUseReference = false;

private:
    CIniFile m_ini;
    CUserInterface* m_pUI = nullptr;
};
