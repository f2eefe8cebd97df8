/*
 * Keeps the viewer's settings in CSettings fields and moves them to and from a CIniFile, naming
 * every section, key and default through SettingsKeys. The constructor fills the fields that have
 * no default initialiser, Load copies the store into memory, and LoadAtStartup then adds the start
 * directory. Some Write methods also set the matching field, while others change the store only;
 * zoom, cylinder colours and recent files have no field and are read from the store each time.
 * Each single Write reads and rewrites the whole file, so a method that writes several keys
 * rewrites the file once per key.
 */
#include "Settings.h"

#include "Reference.h"
#include "UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// getcwd fails when the path does not fit the 4096-byte buffer or the folder cannot be named; the
// fallbacks below then apply.
std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size()))
        return buf.data();
    // Without a current folder, fall back to the home folder (or the root).
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    return "/";
}

// std::tm counts years from 1900 and months from 0, and tm_isdst = -1 lets mktime decide whether
// daylight saving applies.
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

namespace K = SettingsKeys;

CSettings::CSettings(std::string strIniPath) : m_ini(std::move(strIniPath)) {
    // The coefficients start from the filter library's defaults. The colour tables, zeroed by
    // their initialisers, are filled with their defaults, so a CSettings that is never loaded
    // still holds usable values.
    std::copy(std::begin(K::kFilterDefaults.anCoefficient),
              std::end(K::kFilterDefaults.anCoefficient), m_aFilterCoefficient.begin());
    m_aBarplotColor.fill(K::kBarplotColorDefault);
    m_aRefBarplotColor.fill(K::kRefBarplotColorDefault);
    m_strStartDirectory = ".";
}

void CSettings::LoadFrameworkProfile() {
    m_nPreviewPages = m_ini.Get(K::kPreviewPages);
}

void CSettings::Load() {
    m_strReference1 = m_ini.Get(K::kReference1);
    m_nCompressCurve = m_ini.Get(K::kCompressCurve);
    m_nMaxPressCurve = m_ini.Get(K::kMaxPressCurve);
    m_nInstallation = m_ini.Get(K::kInstallation);
    m_nOnScreenRep = m_ini.Get(K::kOnScreenRep);
    m_nPromptUserData = m_ini.Get(K::kPromptUserData);
    m_nDrawDpDf = m_ini.Get(K::kDrawDpDf);
    m_nFilterType = m_ini.Get(K::kFilterType);
    m_nFilterLight = m_ini.Get(K::kFilterLight);
    m_nFilterMedium = m_ini.Get(K::kFilterMedium);
    m_nFilterHeavy = m_ini.Get(K::kFilterHeavy);
    m_nFilterMaxNumber = m_ini.Get(K::kFilterMaxNumber);
    // Coefficient keys are numbered from 1 ("Coefficient_1" … "Coefficient_5") while the array
    // index starts at 0, hence k + 1.
    for (int k = 0; k < K::kFilterCoefficients; ++k)
        m_aFilterCoefficient[size_t(k)] =
            m_ini.Get(K::kFilterCoefficient, k + 1, K::kFilterDefaults.anCoefficient[k]);

    m_strDeviationFile = m_ini.Get(K::kDeviationFile);
    // The table is reset before each load, so a second Load starts from the defaults rather than
    // from an earlier file's values.
    m_DeviationLimits.SetDefaults();
    m_eDeviationFileError = EFileError::kNone;
    m_DeviationLimits.Load(m_strDeviationFile, &m_eDeviationFileError);

    // Assigned after the limits file is loaded, so the four fields end up holding the store's
    // values, or their defaults.
    m_DeviationLimits.m_crLowest = COLORREF(m_ini.Get(K::kDeviationLowest));
    m_DeviationLimits.m_crLow = COLORREF(m_ini.Get(K::kDeviationLow));
    m_DeviationLimits.m_crHigh = COLORREF(m_ini.Get(K::kDeviationHigh));
    m_DeviationLimits.m_crHighest = COLORREF(m_ini.Get(K::kDeviationHighest));
    m_crPaBackground = COLORREF(m_ini.Get(K::kPaBackground));
    m_crPaGrid = COLORREF(m_ini.Get(K::kPaGrid));

    // Bar plot keys start at 0, unlike the filter coefficients: bar plot n is key "n" in both
    // colour sections.
    for (int n = 0; n < kBarplots; ++n) {
        m_aBarplotColor[size_t(n)] =
            COLORREF(m_ini.Get(K::kBarplotColor, n, int(K::kBarplotColorDefault)));
        m_aRefBarplotColor[size_t(n)] =
            COLORREF(m_ini.Get(K::kRefBarplotColor, n, int(K::kRefBarplotColorDefault)));
    }

    m_strDataDirectory = m_ini.Get(K::kDataDirectory);

    m_Mail.m_strMailServerName = m_ini.Get(K::kMailServerName);
    m_Mail.m_strMailTo = m_ini.Get(K::kMailTo);
    m_Mail.m_strSubject = m_ini.Get(K::kMailSubject);
    m_Mail.m_strMailFrom = m_ini.Get(K::kMailFrom);
    m_Mail.m_strInitMessage = m_ini.Get(K::kMailInitMessage);

    m_bUseReference = false;
}

void CSettings::LoadAtStartup(const std::string& strCurrentDir) {
    Load();
    // Load runs first so the Data Directory rule sees the stored value. An empty stored value
    // counts like a missing one, and only in that case is the start directory written back, the
    // only store write in this method.
    m_strStartDirectory = strCurrentDir.empty() ? CurrentDirectory() : strCurrentDir;
    if (m_strDataDirectory.empty()) {
        m_strDataDirectory = m_strStartDirectory;
        m_ini.Write(K::kDataDirectory, m_strDataDirectory);
    }
}

CCylinder::CFilterSettings CSettings::FilterSettings() const {
    CCylinder::CFilterSettings f;
    std::copy(m_aFilterCoefficient.begin(), m_aFilterCoefficient.end(), f.anCoefficient);
    f.nLight = m_nFilterLight;
    f.nMedium = m_nFilterMedium;
    f.nHeavy = m_nFilterHeavy;
    f.nMaxNumber = m_nFilterMaxNumber;
    return f;
}

bool CSettings::ClockLooksWrong(std::time_t now) {
    // Both bounds are computed in local time on every call, so the window shifts with the time
    // zone.
    return now < LocalTime(1992, 1, 1, 1, 1, 1) || now > LocalTime(2038, 1, 1, 1, 1, 1);
}

bool CSettings::CheckClock(CUserInterface* pUI, std::time_t now) const {
    if (!ClockLooksWrong(now))
        return false;
    // Returns true whenever the clock looks wrong; the message appears only when pUI is not null.
    if (pUI)
        pUI->MessageBox("Please, make sure that system date and time is correct!", MbButtons::Ok,
                        MbIcon::Warning);
    return true;
}

COLORREF CSettings::CylinderColor(int i) const {
    // Read from the store on each call, with DefaultCylinderColor(i) for a missing key. No field
    // holds cylinder colours.
    return COLORREF(m_ini.Get(K::kCylinderColor, i, int(DefaultCylinderColor(i))));
}

void CSettings::WriteCylinderColor(int i, COLORREF cr) {
    m_ini.Write(K::kCylinderColor, i, int(cr));
}

void CSettings::WritePaBackground(COLORREF cr) {
    m_crPaBackground = cr;
    m_ini.Write(K::kPaBackground, int(cr));
}

void CSettings::WritePaGrid(COLORREF cr) {
    m_crPaGrid = cr;
    m_ini.Write(K::kPaGrid, int(cr));
}

CSettings::CZoom CSettings::ReadZoom() const {
    CZoom z;
    z.nInitialAngle = m_ini.Get(K::kZoomInitialAngle);
    z.nFinalAngle = m_ini.Get(K::kZoomFinalAngle);
    z.nMaxPressure = m_ini.Get(K::kZoomMaxPressure);
    z.nMinPressure = m_ini.Get(K::kZoomMinPressure);
    return z;
}

void CSettings::WriteZoom(const CZoom& z) {
    // Each of the four writes rereads and rewrites the file, so the keys written before a failing
    // write stay saved.
    m_ini.Write(K::kZoomInitialAngle, z.nInitialAngle);
    m_ini.Write(K::kZoomFinalAngle, z.nFinalAngle);
    m_ini.Write(K::kZoomMaxPressure, z.nMaxPressure);
    m_ini.Write(K::kZoomMinPressure, z.nMinPressure);
}

void CSettings::WriteMailSettings(const CMailSettings& mail) {
    m_Mail = mail;
    m_ini.Write(K::kMailFrom, mail.m_strMailFrom);
    m_ini.Write(K::kMailServerName, mail.m_strMailServerName);
    m_ini.Write(K::kMailInitMessage, mail.m_strInitMessage);
    m_ini.Write(K::kMailTo, mail.m_strMailTo);
    m_ini.Write(K::kMailSubject, mail.m_strSubject);
}

void CSettings::WriteDeviationColors() {
    m_ini.Write(K::kDeviationLowest, int(m_DeviationLimits.m_crLowest));
    m_ini.Write(K::kDeviationLow, int(m_DeviationLimits.m_crLow));
    m_ini.Write(K::kDeviationHigh, int(m_DeviationLimits.m_crHigh));
    m_ini.Write(K::kDeviationHighest, int(m_DeviationLimits.m_crHighest));
}

void CSettings::WriteDeviationFile(const std::string& strPath) {
    m_strDeviationFile = strPath;
    m_ini.Write(K::kDeviationFile, strPath);
}

void CSettings::WriteReferencePath(const std::string& strPath) {
    m_strReference1 = strPath;
    m_ini.Write(K::kReference1, strPath);
}

void CSettings::WriteReferenceUsed(bool bUsed) {
    // Only the store changes: m_bUseReference is left as it is, and Load never reads this key.
    m_ini.Write(K::kReference, bUsed ? 1 : 0);
}

void CSettings::WriteBarplotColors(int k) {
    if (k < 0 || k >= kBarplots)
        return;
    m_ini.Write(K::kBarplotColor, k, int(m_aBarplotColor[size_t(k)]));
    m_ini.Write(K::kRefBarplotColor, k, int(m_aRefBarplotColor[size_t(k)]));
}

std::vector<std::string> CSettings::ReadRecentFiles() const {
    std::vector<std::string> files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        // Empty entries are skipped, so gaps close up: File1=a, an empty File2 and File3=b read as
        // {a, b}.
        std::string f = m_ini.Get(K::kRecentFile, i, std::string());
        if (!f.empty())
            files.push_back(f);
    }
    return files;
}

void CSettings::WriteRecentFiles(const std::vector<std::string>& files) {
    for (int i = 1; i <= kRecentFiles; ++i) {
        // Keys beyond the list are emptied only when they exist, so shortening the list adds no
        // empty keys to a file that never had them.
        if (size_t(i) <= files.size())
            m_ini.Write(K::kRecentFile, i, files[size_t(i - 1)]);
        else if (m_ini.Has(K::kRecentFile, i))
            m_ini.Write(K::kRecentFile, i, std::string());
    }
}

void CSettings::AddRecentFile(const std::string& strPath) {
    std::vector<std::string> files = ReadRecentFiles();
    // Every copy of the path is removed before it is put first, and the list is then cut to
    // kRecentFiles entries: adding c to {a, c, b} gives {c, a, b}.
    files.erase(std::remove(files.begin(), files.end(), strPath), files.end());
    files.insert(files.begin(), strPath);
    if (files.size() > size_t(kRecentFiles))
        files.resize(kRecentFiles);
    WriteRecentFiles(files);
}

bool CSettings::LoadReference(CVavDoc& doc, const std::string& strPath) {
    // The global qualifier calls the free function of the same name; without it the call would
    // resolve to this member and recurse.
    return ::LoadReference(doc, strPath);
}
