/*
 * Builds the two-tab "Deviation Percent" sheet and moves its limits between the settings, the
 * edits and files. Each page lays out one row of four limit edits per entry in its range [first,
 * last), with class colour buttons as column heads and Read, Save and Default buttons; it emits
 * these clicks as signals for the sheet. Show fills the edits from a limits table and remembers
 * each text and exact value. Store parses them back all or nothing. The sheet works on m_pages, a
 * copy of the settings table, which reaches the settings only on Apply (shown page) or OK (both).
 */
#include "DeviationSheet.h"

#include "Settings.h"
#include "UserInterface.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Parallel tables: column k is labelled kClassNames[k] and its button reports kClasses[k].
const char* const kClassNames[4] = {"Lowest", "Low", "High", "Highest"};
const EDeviationClass kClasses[4] = {EDeviationClass::kLowest, EDeviationClass::kLow,
                                     EDeviationClass::kHigh, EDeviationClass::kHighest};

// k 0, 1, 2 select Lowest, Low, High; any other k gives fHighest.
float& LimitOf(SDeviationLimit& l, int k) {
    return k == 0 ? l.fLowest : k == 1 ? l.fLow : k == 2 ? l.fHigh : l.fHighest;
}

// Any class other than the first three falls to the default branch and gives m_crHighest.
COLORREF& ClassColorOf(CDeviationLimits& limits, int nClass) {
    switch (EDeviationClass(nClass)) {
    case EDeviationClass::kLowest:
        return limits.m_crLowest;
    case EDeviationClass::kLow:
        return limits.m_crLow;
    case EDeviationClass::kHigh:
        return limits.m_crHigh;
    default:
        return limits.m_crHighest;
    }
}

} // namespace

CDeviationPage::CDeviationPage(const QString& strTitle, int nFirst, int nLast, QWidget* pParent)
    : QWidget(pParent), m_strTitle(strTitle), m_nFirst(nFirst), m_nLast(nLast) {
    auto* grid = new QGridLayout;
    for (int k = 0; k < 4; ++k) {
        // The column heads are the class buttons that choose the class colours.
        auto* b = new QPushButton(QString::fromLatin1(kClassNames[k]), this);
        const int nClass = int(kClasses[k]);
        // nClass is captured by value so each button emits its own class.
        connect(b, &QPushButton::clicked, this, [this, nClass] { emit ClassButton(nClass); });
        grid->addWidget(b, 0, k + 1);
    }
    // Row 0 holds the class buttons, so the first entry of the page goes in row 1 whatever its
    // entry number.
    for (int e = nFirst; e < nLast; ++e) {
        const int row = e - nFirst + 1;
        grid->addWidget(new QLabel(QString::fromLatin1(DeviationEntryLabel(e)), this), row, 0);
        for (int k = 0; k < 4; ++k) {
            auto* edit = new QLineEdit(this);
            // Names edits by entry and limit, e.g. "Limit3_2" for the High edit of entry 3.
            edit->setObjectName(QStringLiteral("Limit%1_%2").arg(e).arg(k));
            edit->setMaximumWidth(70);
            // m_edits is indexed by entry number over the whole table, so slots of the other page
            // stay null; Edit guards them with HasEntry.
            m_edits[size_t(e)][size_t(k)] = edit;
            grid->addWidget(edit, row, k + 1);
        }
    }
    auto* files = new QHBoxLayout;
    for (const char* text : {"Read", "Save", "Default"}) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        files->addWidget(b);
        const QString t = QString::fromLatin1(text);
        // The caption is captured and compared, which decides which of the three signals this
        // button emits.
        connect(b, &QPushButton::clicked, this, [this, t] {
            if (t == QLatin1String("Read"))
                emit ReadClicked();
            else if (t == QLatin1String("Save"))
                emit SaveClicked();
            else
                emit DefaultClicked();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(files);
}

// Returns null for an entry of the other page or a limit outside 0 … 3.
QLineEdit* CDeviationPage::Edit(int nEntry, int nLimit) const {
    if (!HasEntry(nEntry) || nLimit < 0 || nLimit > 3)
        return nullptr;
    return m_edits[size_t(nEntry)][size_t(nLimit)];
}

// Searches every child push button, class buttons included, and returns the first with exactly
// this caption.
QPushButton* CDeviationPage::Button(const QString& strText) const {
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == strText)
            return b;
    return nullptr;
}

// Texts have six significant digits, e.g. 0.1234567 shows as "0.123457"; the exact float is kept
// beside the text so Store can give it back unchanged.
void CDeviationPage::Show(const CDeviationLimits& limits) {
    for (int e = m_nFirst; e < m_nLast; ++e) {
        SDeviationLimit l = limits[e];
        for (int k = 0; k < 4; ++k) {
            const float f = LimitOf(l, k);
            const QString text = QString::number(double(f), 'g', 6);
            m_shownTexts[size_t(e)][size_t(k)] = text;
            m_shownValues[size_t(e)][size_t(k)] = f;
            Edit(e, k)->setText(text);
        }
    }
}

// Parsing goes into a copy, so a bad edit anywhere leaves limits untouched even for edits already
// read.
bool CDeviationPage::Store(CDeviationLimits& limits, CUserInterface& ui) {
    CDeviationLimits out = limits;
    for (int e = m_nFirst; e < m_nLast; ++e)
        for (int k = 0; k < 4; ++k) {
            QLineEdit* edit = Edit(e, k);
            // An unchanged edit skips parsing and the range check and gives back the value Show
            // put there.
            if (edit->text() == m_shownTexts[size_t(e)][size_t(k)]) {
                LimitOf(out[e], k) = m_shownValues[size_t(e)][size_t(k)];
                continue;
            }
            bool ok = false;
            // The C locale makes "." the only decimal separator whatever the user's locale: " 2.5
            // " reads as 2.5 after trimming, "2,5" fails.
            const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
            const char* pszMessage = nullptr;
            if (!ok)
                pszMessage = "Please enter a number.";
            else if (v < kMinLimit || v > kMaxLimit)
                pszMessage = "Please enter a number between -10 and 10.";
            if (pszMessage) {
                ui.MessageBox(pszMessage, MbButtons::Ok, MbIcon::Warning);
                edit->setFocus();
                edit->selectAll();
                return false;
            }
            // The double is narrowed to float when stored.
            LimitOf(out[e], k) = float(v);
        }
    limits = out;
    return true;
}

// Entries 0 up to kCylinderEntries; the fuel page takes the rest up to kEntries.
CCylDeviation::CCylDeviation(QWidget* pParent)
    : CDeviationPage(QStringLiteral("Cylinder Deviation Percent"), 0,
                     CDeviationLimits::kCylinderEntries, pParent) {}

CFuelDeviation::CFuelDeviation(QWidget* pParent)
    : CDeviationPage(QStringLiteral("Fuel Deviation Percent"), CDeviationLimits::kCylinderEntries,
                     CDeviationLimits::kEntries, pParent) {}

// m_pages starts as a copy of the settings' limits table, and both pages show it.
CDeviation::CDeviation(CSettings& settings, CUserInterface& ui, QWidget* pParent)
    : QDialog(pParent), m_settings(settings), m_ui(ui), m_pages(settings.m_DeviationLimits) {
    setObjectName(QStringLiteral("Deviation"));
    setWindowTitle(QStringLiteral("Deviation Percent"));
    m_pTabs = new QTabWidget(this);
    m_pCyl = new CCylDeviation(m_pTabs);
    m_pFuel = new CFuelDeviation(m_pTabs);
    for (CDeviationPage* page :
         {static_cast<CDeviationPage*>(m_pCyl), static_cast<CDeviationPage*>(m_pFuel)}) {
        m_pTabs->addTab(page, page->Title());
        page->Show(m_pages);
        connect(page, &CDeviationPage::ClassButton, this, &CDeviation::ChooseClassColor);
        connect(page, &CDeviationPage::ReadClicked, this, &CDeviation::Read);
        connect(page, &CDeviationPage::SaveClicked, this, &CDeviation::Save);
        // Default only refills this page's edits from a default-constructed table; nothing is
        // stored until Apply, OK or Save reads the edits.
        connect(page, &CDeviationPage::DefaultClicked, this, [this, page] {
            CDeviationLimits defaults;
            page->Show(defaults);
        });
    }
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    // Apply has neither the accept nor the reject role, so its click is connected on its own and
    // the dialog stays open.
    m_pApply = buttons->button(QDialogButtonBox::Apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pApply, &QPushButton::clicked, this, &CDeviation::Apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
}

CDeviationPage* CDeviation::ShownPage() const {
    // The cast holds because only the two pages are added as tabs.
    return static_cast<CDeviationPage*>(m_pTabs->currentWidget());
}

void CDeviation::ChooseClassColor(int nClass) {
    // The choice replaces the class colour in memory at once; OK stores it.
    COLORREF& cr = ClassColorOf(m_settings.m_DeviationLimits, nClass);
    COLORREF chosen = cr;
    // Without a chooser set, ok is false and the colour stays as it was.
    const bool ok = m_fnChooseColor ? m_fnChooseColor(chosen, this) : false;
    if (ok)
        cr = chosen;
}

// Store writes the shown page into m_pages, but only that page's range is copied to the settings;
// edits on the hidden page wait for OK.
bool CDeviation::Apply() {
    CDeviationPage* page = ShownPage();
    if (!page->Store(m_pages, m_ui))
        return false;
    for (int e = page->First(); e < page->Last(); ++e)
        m_settings.m_DeviationLimits[e] = m_pages[e];
    if (m_fnRedraw)
        m_fnRedraw();
    return true;
}

void CDeviation::accept() {
    // The cylinder page is read first; if it fails the fuel page is not read, and either failure
    // keeps the dialog open.
    if (!m_pCyl->Store(m_pages, m_ui) || !m_pFuel->Store(m_pages, m_ui))
        return;
    // All entries of both pages go to the settings table; then WriteDeviationColors is called
    // before the redraw.
    for (int e = 0; e < CDeviationLimits::kEntries; ++e)
        m_settings.m_DeviationLimits[e] = m_pages[e];
    m_settings.WriteDeviationColors();
    if (m_fnRedraw)
        m_fnRedraw();
    QDialog::accept();
}

void CDeviation::Read() {
    CFileDialogRequest req;
    req.strTitle = "Read Deviation Percent Limits";
    req.strFilter = kFilter;
    const CFileDialogResult r = m_ui.FileDialog(req);
    if (!r.bAccepted)
        return;
    // A short file replaces only what it holds; an unreadable one changes nothing.
    CDeviationLimits read = m_pages;
    // Load fills a copy, so a failure leaves m_pages and the edits unchanged.
    if (!read.Load(r.strPath)) {
        m_ui.MessageBox("Cannot read " + r.strPath, MbButtons::Ok, MbIcon::Warning);
        return;
    }
    m_pages = read;
    // A successful read overwrites every edit on both pages, unapplied changes included.
    m_pCyl->Show(m_pages);
    m_pFuel->Show(m_pages);
    // The title gets the name without its extensions, e.g. "limits" for a file named "limits.cdp".
    setWindowTitle(QStringLiteral("Deviation percent - ") +
                   QFileInfo(QFile::decodeName(r.strPath.c_str())).completeBaseName());
    m_settings.WriteDeviationFile(r.strPath);
}

void CDeviation::Save() {
    // What the pages show is saved, applied or not.
    CDeviationLimits shown = m_pages;
    // Both pages are parsed into a copy; a bad value aborts before the file dialog opens.
    if (!m_pCyl->Store(shown, m_ui) || !m_pFuel->Store(shown, m_ui))
        return;
    CFileDialogRequest req;
    req.bSave = true;
    req.strTitle = "Save Deviation Percent Limits";
    req.strFilter = kFilter;
    req.strDefaultExt = "cdp";
    const CFileDialogResult r = m_ui.FileDialog(req);
    if (!r.bAccepted)
        return;
    if (!shown.Save(r.strPath)) {
        m_ui.MessageBox("Cannot write " + r.strPath, MbButtons::Ok, MbIcon::Warning);
        return;
    }
    // m_pages takes the saved values only after the write succeeds; the settings table itself is
    // not changed here.
    m_pages = shown;
    m_settings.WriteDeviationFile(r.strPath);
    setWindowTitle(QStringLiteral("Measurement values deviation - ") +
                   QFileInfo(QFile::decodeName(r.strPath.c_str())).fileName());
}
