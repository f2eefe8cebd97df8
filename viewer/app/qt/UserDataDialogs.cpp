/*
 * Builds the three data dialogs: user variables with a note, the tabbed "Additional Cylinder Data"
 * sheet, and the read-only calibration view. Each editing dialog works on a copy of the data it
 * was given and commits a field only after that field's entry parses, so a failed check leaves the
 * copy and the dialog open. The cylinder sheet's pages commit their own copies whenever
 * CPropertySheet leaves them or presses OK, and the sheet's Data merges those pages back into its
 * own copy.
 */
#include "UserDataDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cfloat>

namespace {
// Every numeric entry gets the same minimum width; bInteger selects whole-number parsing within
// fMin..fMax.
CNumberEdit* NumberEdit(QWidget* pParent, bool bInteger, double fMin, double fMax) {
    auto* e = new CNumberEdit(bInteger ? CNumberEdit::EKind::Integer : CNumberEdit::EKind::Real,
                              fMin, fMax, pParent);
    e->setMinimumWidth(80);
    return e;
}

// Tab images: a filled mark for a page with values, an empty one for a page of zeros.
QIcon TabIcon(int nImage) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x16, 0x36, 0x5c));
    // Image 0 is drawn filled, and any other value gives an outline only.
    p.setBrush(nImage == 0 ? QColor(0x2b, 0x7b, 0xd6) : QColor(Qt::transparent));
    p.drawEllipse(1, 1, 9, 9);
    return QIcon(pm);
}
} // namespace

// ---------------------------------------------------------------------------------------------

CUserVarDialog::CUserVarDialog(const CUserVarData& data, CUserInterface& ui, QWidget* pParent)
    : QDialog(pParent), m_data(data), m_ui(ui) {
    setWindowTitle(QStringLiteral("User Variables and Note"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QFormLayout;
    m_pOperator = new QLineEdit(this);
    m_pOperator->setMaxLength(40);
    head->addRow(QStringLiteral("Operator:"), m_pOperator);
    m_pNote = new QPlainTextEdit(this);
    m_pNote->setMaximumHeight(80);
    head->addRow(QStringLiteral("NOTE:"), m_pNote);
    layout->addLayout(head);
    ShowAnsiText(m_pOperator, data.m_strOperator);
    ShowAnsiText(m_pNote, data.m_strNote);
    // The note keeps to its limit while typing (a longer stored note is shown whole).
    connect(m_pNote, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_pNote->toPlainText();
        // Only typing past 999 characters is cut back; a text equal to the "vqShownText" property,
        // which ShowAnsiText is given, stays whole, even when longer.
        if (t.size() > 999 && t != m_pNote->property("vqShownText").toString()) {
            m_pNote->setPlainText(t.left(999));
            // Resetting the text moves the cursor to the start, so it is put back at the end.
            m_pNote->moveCursor(QTextCursor::End);
        }
    });

    auto* grid = new QGridLayout;
    for (int col = 0; col < 3; ++col) {
        auto* label = new QLineEdit(this);
        label->setMaxLength(15);
        m_apLabel[size_t(col)] = label;
        grid->addWidget(new QLabel(QStringLiteral("Label:"), this), 0, col * 2);
        grid->addWidget(label, 0, col * 2 + 1);
        grid->addWidget(new QLabel(QStringLiteral("Name"), this), 1, col * 2);
        grid->addWidget(new QLabel(QStringLiteral("Value"), this), 1, col * 2 + 1);
        for (int row = 0; row < 8; ++row) {
            // Column-major numbering: column 1, row 3 is index 11, so indices 0..23 are the named
            // values.
            const int i = col * 8 + row;
            auto* name = new QLineEdit(this);
            name->setMaxLength(15);
            m_apName[size_t(i)] = name;
            m_apValue[size_t(i)] = NumberEdit(this, false, -FLT_MAX, FLT_MAX);
            grid->addWidget(name, row + 2, col * 2);
            grid->addWidget(m_apValue[size_t(i)], row + 2, col * 2 + 1);
        }
    }
    layout->addLayout(grid);
    auto* hours = new QHBoxLayout;
    hours->addWidget(new QLabel(QStringLiteral("Engine running hours since last overhaul:"), this));
    // Index 24 is the running-hours value without a name; name slots 24..29 and value slots 25..29
    // have no control and stay null.
    m_apValue[kRunHoursValue] = NumberEdit(this, false, -FLT_MAX, FLT_MAX);
    hours->addWidget(m_apValue[kRunHoursValue]);
    hours->addStretch(1);
    layout->addLayout(hours);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* read = buttons->addButton(QStringLiteral("Read"), QDialogButtonBox::ActionRole);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserVarDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(read, &QPushButton::clicked, this, [this] {
        // The file's names, labels and values replace the dialog's; the operator and note in
        // m_data keep their values, and their edits stay on screen.
        CUserVarData d = m_data;
        if (!ReadUserVarNames(d, m_ui))
            return;
        m_data.m_astrName = d.m_astrName;
        m_data.m_astrLabel = d.m_astrLabel;
        m_data.m_afValue = d.m_afValue;
        ShowNamesAndValues();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // Saves the names as currently edited on a copy, so m_data is left as it was until OK.
        CUserVarData d = m_data;
        if (TakeNames(d))
            SaveUserVarNames(d, m_ui);
    });
    ShowNamesAndValues();
}

void CUserVarDialog::ShowNamesAndValues() {
    for (int i = 0; i < 3; ++i)
        ShowAnsiText(m_apLabel[size_t(i)], m_data.m_astrLabel[size_t(i)]);
    for (int i = 0; i < 30; ++i) {
        // The null checks skip slots without a control, whose data is kept as it came.
        if (m_apName[size_t(i)])
            ShowAnsiText(m_apName[size_t(i)], m_data.m_astrName[size_t(i)]);
        if (m_apValue[size_t(i)])
            m_apValue[size_t(i)]->SetFloat(m_data.m_afValue[size_t(i)]);
    }
}

bool CUserVarDialog::TakeNames(CUserVarData& d) {
    for (int i = 0; i < 3; ++i)
        if (!TakeAnsiText(m_apLabel[size_t(i)], d.m_astrLabel[size_t(i)], m_ui))
            return false;
    for (int i = 0; i < 30; ++i)
        if (m_apName[size_t(i)] &&
            !TakeAnsiText(m_apName[size_t(i)], d.m_astrName[size_t(i)], m_ui))
            return false;
    return true;
}

void CUserVarDialog::accept() {
    // Names and values without a control travel through unchanged.
    CUserVarData d = m_data;
    // Text, then names, then values are taken into the copy d; the first failure returns with
    // m_data untouched and the dialog still open.
    if (!TakeAnsiText(m_pOperator, d.m_strOperator, m_ui) ||
        !TakeAnsiText(m_pNote, d.m_strNote, m_ui) || !TakeNames(d))
        return;
    for (int i = 0; i < 30; ++i)
        if (m_apValue[size_t(i)] && !m_apValue[size_t(i)]->Take(d.m_afValue[size_t(i)], m_ui))
            return;
    m_data = d;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

CCylinderDataPage::CCylinderDataPage(int nPage, bool bVEngine, const CCylinderPage& page,
                                     CUserInterface& ui, QWidget* pParent)
    : CPropertyPage(pParent), m_data(page), m_ui(ui) {
    const CCylinderPageInfo& info = GetCylinderPageInfo(nPage);
    auto* pl = new QVBoxLayout(this);
    pl->addWidget(
        new QLabel(QString::fromLatin1(bVEngine ? info.pszPromptV : info.pszPrompt), this));
    auto* grid = new QGridLayout;
    for (int e = 0; e < CCylinderPage::kEntries; ++e) {
        CNumberEdit* edit = NumberEdit(this, info.bInteger, info.fMin, info.fMax);
        // A stored value is shown even when outside fMin..fMax; it is checked only when taken.
        edit->SetValue(page.m_aValue[size_t(e)]);
        // Disabled entries are never taken, so their stored values pass through unchanged.
        edit->setEnabled(page.IsEntryEnabled(e));
        m_apEntry[size_t(e)] = edit;
        QString label;
        int row = 0, col = 0;
        if (bVEngine) {
            const int bank = e / CCylinderPage::kBankEntries;
            const int a = e % CCylinderPage::kBankEntries;
            // V engines put each bank in its own column with a bank letter and a number: entry
            // kBankEntries + 2 becomes "B3" in row 2, column 1.
            label = QStringLiteral("%1%2").arg(QLatin1Char(char('A' + bank))).arg(a + 1);
            row = a;
            col = bank;
        } else {
            // In-line engines use ten rows per column: entry 0 is "Cyl. 1", entry 13 is "Cyl.14"
            // in row 3, column 1; the space after "Cyl." appears only for cylinders 1 to 9.
            label =
                e < 9 ? QStringLiteral("Cyl. %1").arg(e + 1) : QStringLiteral("Cyl.%1").arg(e + 1);
            row = e % 10;
            col = e / 10;
        }
        // Each logical column takes two grid columns, the label at col * 2 and the entry at col *
        // 2 + 1.
        grid->addWidget(new QLabel(label, this), row, col * 2);
        grid->addWidget(edit, row, col * 2 + 1);
    }
    pl->addLayout(grid);
    pl->addStretch(1);
}

bool CCylinderDataPage::OnKillActive() {
    // Takes every enabled entry into a copy first, so one bad entry leaves m_data as it was and
    // keeps the page open.
    CCylinderPage d = m_data;
    for (int e = 0; e < CCylinderPage::kEntries; ++e)
        if (m_apEntry[size_t(e)]->isEnabled() &&
            !m_apEntry[size_t(e)]->Take(d.m_aValue[size_t(e)], m_ui))
            return false;
    m_data = d;
    return true;
}

CCylinderSheetDialog::CCylinderSheetDialog(const CCylinderSheetData& data, CUserInterface& ui,
                                           QWidget* pParent)
    : CPropertySheet(QStringLiteral("Additional Cylinder Data"), pParent), m_data(data) {
    for (int p = 0; p < PAGE_COUNT; ++p) {
        const CCylinderPage& page = data.m_aPage[size_t(p)];
        // The tab icon reflects the stored page data; it is not redrawn when an entry is edited.
        m_apPage[size_t(p)] = new CCylinderDataPage(p, data.m_bVEngine, page, ui, Tabs());
        AddPage(m_apPage[size_t(p)], QString::fromLatin1(GetCylinderPageInfo(p).pszTitle),
                TabIcon(page.TabImage()));
    }
}

CNumberEdit* CCylinderSheetDialog::Entry(int nPage, int nEntry) const {
    return m_apPage[size_t(nPage)]->Entry(nEntry);
}

CCylinderSheetData CCylinderSheetDialog::Data() const {
    // Fields outside the pages, such as m_bVEngine, come from the data given at construction.
    CCylinderSheetData d = m_data;
    for (int p = 0; p < PAGE_COUNT; ++p)
        d.m_aPage[size_t(p)] = m_apPage[size_t(p)]->Data();
    return d;
}

// ---------------------------------------------------------------------------------------------

CCalibrationDialog::CCalibrationDialog(const CCalibrationDisplay& data, QWidget* pParent)
    : QDialog(pParent) {
    setWindowTitle(QStringLiteral("Calibration Data"));
    auto* layout = new QVBoxLayout(this);
    // Adds one group of read-only fields for a sensor; the first row shows its date and has no
    // label.
    auto group = [this, layout](const char* title, const CCalibrationSensor& s) {
        auto* g = new QGroupBox(QString::fromLatin1(title), this);
        auto* f = new QFormLayout(g);
        auto ro = [g](const QString& text) {
            auto* e = new QLineEdit(text, g);
            e->setReadOnly(true);
            return e;
        };
        f->addRow(QString(), ro(QString::fromStdString(s.m_strDate)));
        f->addRow(QStringLiteral("Sensor serial number:"),
                  ro(QString::fromStdString(s.m_strSerial)));
        auto* sens = new QHBoxLayout;
        // Six significant digits, for example 1.234567 is shown as 1.23457.
        sens->addWidget(ro(QString::number(double(s.m_fSensitivity), 'g', 6)));
        sens->addWidget(new QLabel(QStringLiteral("[ pC/bar ] or [ mV/bar ]"), g));
        f->addRow(QStringLiteral("Sensitivity 0-250 bar (200 C):"), sens);
        auto* coef = new QHBoxLayout;
        coef->addWidget(ro(QString::number(double(s.m_fCoefficient), 'g', 6)));
        coef->addWidget(new QLabel(QStringLiteral("[dig/bar]"), g));
        f->addRow(QStringLiteral("Sensor Coefficient:"), coef);
        layout->addWidget(g);
    };
    group("Cylinder pressure sensor", data.m_cyl);
    group("Fuel Pressure Sensor", data.m_fuel);
    // Cancel is the dialog's only button, because nothing in it can be edited.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
