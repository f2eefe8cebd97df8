#include "Settings.h"

#include "Reference.h"
#include "UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size()))
        return buf.data();
    // Without a current folder, fall back to the home folder (or the root).
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    return "/";
}

std::time_t LocalTime(int year, int mon, int day, int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace

CSettings::CSettings(std::string strIniPath) : m_ini(std::move(strIniPath)) {
    m_aBarplotColor.fill(kDefaultBarplotColor);
    m_aRefBarplotColor.fill(kDefaultRefBarplotColor);
    m_strStartDirectory = ".";
}

void CSettings::LoadFrameworkProfile() {
    m_nPreviewPages = m_ini.GetInt("Settings", "PreviewPages", 0);
}

void CSettings::LoadAtStartup(const std::string& strCurrentDir) {
    m_strReference1 = m_ini.GetString("Reference file List", "Reference 1", "");
    m_nCompressCurve = m_ini.GetInt("Preferences", "Compress. Curve", 1);
    m_nMaxPressCurve = m_ini.GetInt("Preferences", "MaxPress. Curve", 0);
    m_nInstallation = m_ini.GetInt("Preferences", "Installation", 1);
    m_nOnScreenRep = m_ini.GetInt("Preferences", "On Screen Rep", 0);
    m_nPromptUserData = m_ini.GetInt("Preferences", "Prompt User Data", 1);
    m_nDrawDpDf = m_ini.GetInt("Preferences", "Draw DP_DF", 0);
    m_nFilterType = m_ini.GetInt("Preferences", "Filter Type", 1);
    m_nFilterLight = m_ini.GetInt("Filter", "Light", 1);
    m_nFilterMedium = m_ini.GetInt("Filter", "Medium", 2);
    m_nFilterHeavy = m_ini.GetInt("Filter", "Heavy", 3);
    m_nFilterMaxNumber = m_ini.GetInt("Filter", "MaxNumber", 10);
    for (int k = 0; k < 5; ++k)
        m_aFilterCoefficient[size_t(k)] =
            m_ini.GetInt("Filter", "Coefficient_" + std::to_string(k + 1), 1);

    m_strDeviationFile = m_ini.GetString("Deviation", "filename", "none");
    m_DeviationLimits.SetDefaults();
    m_DeviationLimits.Load(m_strDeviationFile);

    m_DeviationLimits.m_crLowest =
        COLORREF(m_ini.GetInt("Deviation", "Lowest", int(CDeviationLimits::kDefaultLowest)));
    m_DeviationLimits.m_crLow =
        COLORREF(m_ini.GetInt("Deviation", "Low", int(CDeviationLimits::kDefaultLow)));
    m_DeviationLimits.m_crHigh =
        COLORREF(m_ini.GetInt("Deviation", "High", int(CDeviationLimits::kDefaultHigh)));
    m_DeviationLimits.m_crHighest =
        COLORREF(m_ini.GetInt("Deviation", "Highest", int(CDeviationLimits::kDefaultHighest)));
    m_crPaBackground = COLORREF(m_ini.GetInt("Color Table", "PA-Background", 16777215));
    m_crPaGrid = COLORREF(m_ini.GetInt("Color Table", "PA-Grid", 0));

    for (int n = 0; n < kBarplots; ++n) {
        m_aBarplotColor[size_t(n)] =
            COLORREF(m_ini.GetInt("Barplot Color", std::to_string(n), int(kDefaultBarplotColor)));
        m_aRefBarplotColor[size_t(n)] = COLORREF(
            m_ini.GetInt("Ref Barplot Color", std::to_string(n), int(kDefaultRefBarplotColor)));
    }

    m_strStartDirectory = strCurrentDir.empty() ? CurrentDirectory() : strCurrentDir;
    m_strDataDirectory = m_ini.GetString("Preferences", "Data Directory", "");
    if (m_strDataDirectory.empty()) {
        m_strDataDirectory = m_strStartDirectory;
        m_ini.WriteString("Preferences", "Data Directory", m_strDataDirectory);
    }

    m_Mail.m_strMailServerName =
        m_ini.GetString("E_Mail", "MailServerName", kDefaultMailServerName);
    m_Mail.m_strMailTo = m_ini.GetString("E_Mail", "MailTo", kDefaultMailTo);
    m_Mail.m_strSubject = m_ini.GetString("E_Mail", "Subject", kDefaultMailSubject);
    m_Mail.m_strMailFrom = m_ini.GetString("E_Mail", "MailFrom", kDefaultMailFrom);
    m_Mail.m_strInitMessage = m_ini.GetString("E_Mail", "InitMessage", kDefaultInitMessage);

    m_bUseReference = false;
}

bool CSettings::ClockLooksWrong(std::time_t now) {
    return now < LocalTime(1992, 1, 1, 1, 1, 1) || now > LocalTime(2038, 1, 1, 1, 1, 1);
}

bool CSettings::CheckClock(CUserInterface* pUI, std::time_t now) const {
    if (!ClockLooksWrong(now))
        return false;
    if (pUI)
        pUI->MessageBox("Please, make sure that system date and time is correct!", MbButtons::Ok,
                        MbIcon::Warning);
    return true;
}

COLORREF CSettings::CylinderColor(int i) const {
    return COLORREF(m_ini.GetInt("Color Table", std::to_string(i), int(DefaultCylinderColor(i))));
}

void CSettings::WriteCylinderColor(int i, COLORREF cr) {
    m_ini.WriteInt("Color Table", std::to_string(i), int(cr));
}

CSettings::CZoom CSettings::ReadZoom() const {
    CZoom z;
    z.nInitialAngle = m_ini.GetInt("Zoom", "InitialAngle", -40);
    z.nFinalAngle = m_ini.GetInt("Zoom", "FinalAngle", 60);
    z.nMaxPressure = m_ini.GetInt("Zoom", "MaxPressure", 100);
    z.nMinPressure = m_ini.GetInt("Zoom", "MinPressure", 0);
    return z;
}

void CSettings::WriteZoom(const CZoom& z) {
    m_ini.WriteInt("Zoom", "InitialAngle", z.nInitialAngle);
    m_ini.WriteInt("Zoom", "FinalAngle", z.nFinalAngle);
    m_ini.WriteInt("Zoom", "MaxPressure", z.nMaxPressure);
    m_ini.WriteInt("Zoom", "MinPressure", z.nMinPressure);
}

void CSettings::WriteMailSettings(const CMailSettings& mail) {
    m_Mail = mail;
    m_ini.WriteString("E_Mail", "MailFrom", mail.m_strMailFrom);
    m_ini.WriteString("E_Mail", "MailServerName", mail.m_strMailServerName);
    m_ini.WriteString("E_Mail", "InitMessage", mail.m_strInitMessage);
    m_ini.WriteString("E_Mail", "MailTo", mail.m_strMailTo);
    m_ini.WriteString("E_Mail", "Subject", mail.m_strSubject);
}

void CSettings::WriteDeviationColors() {
    m_ini.WriteInt("Deviation", "Lowest", int(m_DeviationLimits.m_crLowest));
    m_ini.WriteInt("Deviation", "Low", int(m_DeviationLimits.m_crLow));
    m_ini.WriteInt("Deviation", "High", int(m_DeviationLimits.m_crHigh));
    m_ini.WriteInt("Deviation", "Highest", int(m_DeviationLimits.m_crHighest));
}

std::vector<std::string> CSettings::ReadRecentFiles() const {
    std::vector<std::string> files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        std::string f = m_ini.GetString("Recent File List", "File" + std::to_string(i), "");
        if (!f.empty())
            files.push_back(f);
    }
    return files;
}

void CSettings::WriteRecentFiles(const std::vector<std::string>& files) {
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (size_t(i) <= files.size())
            m_ini.WriteString("Recent File List", key, files[size_t(i - 1)]);
        else if (m_ini.HasKey("Recent File List", key))
            m_ini.WriteString("Recent File List", key, "");
    }
}

void CSettings::AddRecentFile(const std::string& strPath) {
    std::vector<std::string> files = ReadRecentFiles();
    files.erase(std::remove(files.begin(), files.end(), strPath), files.end());
    files.insert(files.begin(), strPath);
    if (files.size() > size_t(kRecentFiles))
        files.resize(kRecentFiles);
    WriteRecentFiles(files);
}

bool CSettings::LoadReference(CVavDoc& doc, const std::string& strPath) {
    return ::LoadReference(doc, strPath);
}
