/*
 * Builds the "Report Pages Setup" dialog over a CReportPageModel and keeps the widgets and the
 * model in step. ToControls copies the model's current page into the widgets and shows either the
 * bar groups or the two diagram groups, depending on the style. FromControls reads the three
 * number fields and the selections back. Next, Previous, Last and Save run through Step, which
 * stores the controls, runs the model action and then redraws; Read and Default Set only redraw
 * after the model changes. While ToControls runs, m_bShowing is set, and the style handler returns
 * at once when it sees it.
 */
#include "ReportPage.h"

#include "UserInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// update() only schedules a repaint; without it the old label stays on screen until something else
// repaints the frame.
void CReportPageFrame::SetLabel(const QString& s) {
    m_strLabel = s;
    update();
}

// The frame is drawn first, then the label in a box sized by the font metrics and placed 3 px in
// from the contents' bottom right corner. For example, a 40 by 14 px label in contents ending at
// right 500 and bottom 300 gets the box x 457, y 283. Filling the box with the button brush covers
// whatever lies beneath the text.
void CReportPageFrame::paintEvent(QPaintEvent* pEvent) {
    QFrame::paintEvent(pEvent);
    QPainter p(this);
    const QFontMetrics fm(font());
    const QRect r = contentsRect();
    const QRect text(r.right() - 3 - fm.horizontalAdvance(m_strLabel), r.bottom() - 3 - fm.height(),
                     fm.horizontalAdvance(m_strLabel), fm.height());
    p.fillRect(text, palette().button());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_strLabel);
}

CReportPage::CReportPage(const CReportSetup& pages, int nPages, int nCylinderCount, bool bAnyFuel,
                         CUserInterface& ui, QWidget* pParent)
    : QDialog(pParent), m_ui(ui) {
    setWindowTitle(QStringLiteral("Report Pages Setup"));
    // Init must run before the ToControls call at the end of the constructor, which reads the
    // model's page state.
    m_model.Init(pages, nPages, nCylinderCount, bAnyFuel);

    m_pFrame = new CReportPageFrame(this);
    m_pFrame->setFrameShape(QFrame::Box);
    auto* frame = new QGridLayout(m_pFrame);
    // The bottom margin of 24 px keeps the bar groups clear of the page label that the frame
    // paints in its lower right corner.
    frame->setContentsMargins(10, 10, 10, 24);

    // Page style, navigation and the page count.
    auto* style = new QGroupBox(QStringLiteral("Page style"), m_pFrame);
    auto* styleRow = new QHBoxLayout(style);
    m_pBarplot = new QRadioButton(QStringLiteral("Barplot"), style);
    m_pDiagram = new QRadioButton(QStringLiteral("Diagram"), style);
    styleRow->addWidget(m_pBarplot);
    styleRow->addWidget(m_pDiagram);
    auto* nav = new QHBoxLayout;
    m_pNext = new QPushButton(QStringLiteral("Next Page"), m_pFrame);
    m_pPrevious = new QPushButton(QStringLiteral("Previous Page"), m_pFrame);
    m_pLast = new QPushButton(QStringLiteral("Last Page"), m_pFrame);
    m_pPages = new QLineEdit(m_pFrame);
    m_pPages->setMaximumWidth(50);
    // The edit has no validator. FromControls only checks that the text parses as an integer; the
    // range in the tooltip is not checked here.
    m_pPages->setToolTip(QStringLiteral("Number of configured pages (1 to 25)"));
    nav->addWidget(m_pPrevious);
    nav->addWidget(m_pNext);
    nav->addWidget(m_pLast);
    nav->addSpacing(16);
    nav->addWidget(new QLabel(QStringLiteral("Pages:"), m_pFrame));
    nav->addWidget(m_pPages);
    frame->addWidget(style, 0, 0);
    frame->addLayout(nav, 0, 1);

    // The two diagram groups.
    auto diagramGroup = [this](const QString& title, QRadioButton*& pa, QRadioButton*& pv,
                               QLineEdit*& cyl) {
        // Stores the new widgets through the reference parameters, so both diagram groups get the
        // same layout. Returns the group box for the caller to place.
        auto* g = new QGroupBox(title, m_pFrame);
        auto* l = new QHBoxLayout(g);
        pa = new QRadioButton(QStringLiteral("PA"), g);
        pv = new QRadioButton(QStringLiteral("PV"), g);
        cyl = new QLineEdit(g);
        cyl->setMaximumWidth(50);
        l->addWidget(pa);
        l->addWidget(pv);
        l->addSpacing(16);
        l->addWidget(new QLabel(QStringLiteral("Cylinder Number:"), g));
        l->addWidget(cyl);
        l->addStretch();
        return g;
    };
    m_pUpper =
        diagramGroup(QStringLiteral("Diagram Page UP"), m_pUpperPA, m_pUpperPV, m_pUpperCylinder);
    m_pLower =
        diagramGroup(QStringLiteral("Diagram Page Down"), m_pLowerPA, m_pLowerPV, m_pLowerCylinder);
    // Each diagram group spans both columns of its row.
    frame->addWidget(m_pUpper, 1, 0, 1, 2);
    frame->addWidget(m_pLower, 2, 0, 1, 2);

    // The six bar plots: A, B in the top row, C, D in the middle, E, F at the bottom.
    QStringList charts;
    // The combo items follow the order of kCharts, so a chart's position in kCharts is the index
    // that anChart holds.
    for (const CChartInfo& c : kCharts)
        charts << QString::fromLatin1(c.pszText);
    for (int i = 0; i < kBarsPerPage; ++i) {
        // The title letter is 'A' plus the index: i 0 gives "Bar A", i 5 gives "Bar F".
        auto* g = new QGroupBox(QStringLiteral("Bar %1").arg(QChar('A' + i)), m_pFrame);
        auto* l = new QHBoxLayout(g);
        m_apChart[size_t(i)] = new QComboBox(g);
        m_apChart[size_t(i)]->addItems(charts);
        m_apRelative[size_t(i)] = new QCheckBox(QStringLiteral("Relative"), g);
        l->addWidget(m_apChart[size_t(i)]);
        l->addWidget(m_apRelative[size_t(i)]);
        m_apBar[size_t(i)] = g;
        // Row 3 + i/2 and column i%2. For example, i 3 goes to row 4, column 1, which is Bar D on
        // the right of the middle row.
        frame->addWidget(g, 3 + i / 2, i % 2);
    }
    // Equal stretch keeps the two bar columns the same width.
    frame->setColumnStretch(0, 1);
    frame->setColumnStretch(1, 1);

    // Closing and the file buttons.
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pRead = new QPushButton(QStringLiteral("Read"), this);
    m_pSave = new QPushButton(QStringLiteral("Save"), this);
    m_pDefault = new QPushButton(QStringLiteral("Default Set"), this);
    // Enter then presses OK, which still goes through accept's checks.
    ok->setDefault(true);
    for (QPushButton* b : {ok, cancel})
        buttons->addWidget(b);
    buttons->addSpacing(20);
    for (QPushButton* b : {m_pRead, m_pSave, m_pDefault})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_pFrame, 1);
    top->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CReportPage::accept);
    connect(cancel, &QPushButton::clicked, this, &CReportPage::reject);
    // Going through Step stores the typed values before the model moves or saves. A field that
    // does not parse stops the action.
    connect(m_pNext, &QPushButton::clicked, this,
            [this] { Step([this] { m_model.OnNextPage(&m_ui); }); });
    connect(m_pPrevious, &QPushButton::clicked, this,
            [this] { Step([this] { m_model.OnPreviousPage(&m_ui); }); });
    connect(m_pLast, &QPushButton::clicked, this,
            [this] { Step([this] { m_model.OnLastPage(&m_ui); }); });
    connect(m_pSave, &QPushButton::clicked, this,
            [this] { Step([this] { m_model.OnSave(m_ui); }); });
    // Read and Default Set replace the model's state without reading the controls first. Edits not
    // yet taken are dropped, and ToControls shows the new state.
    connect(m_pRead, &QPushButton::clicked, this, [this] {
        m_model.OnRead(m_ui);
        ToControls();
    });
    connect(m_pDefault, &QPushButton::clicked, this, [this] {
        m_model.OnDefaultSet();
        ToControls();
    });
    // Takes only the page count, and only when it parses; bad text is silently ignored. The
    // cylinder fields and selections are not read, and no warning appears.
    auto onStyle = [this](bool bDiagram) {
        if (m_bShowing)
            return;
        // A page count typed but not yet taken stays as typed.
        bool ok = false;
        const int n = m_pPages->text().toInt(&ok);
        if (ok)
            m_model.m_nPages = n;
        m_model.OnPageStyle(bDiagram);
        ToControls();
    };
    // Each connection holds its own copy of onStyle, which captures only this.
    connect(m_pBarplot, &QRadioButton::clicked, this, [onStyle] { onStyle(false); });
    connect(m_pDiagram, &QRadioButton::clicked, this, [onStyle] { onStyle(true); });
    // Each pair holds (upper bank, PA). The four buttons report straight to the model, without
    // FromControls and without a redraw.
    const std::pair<QRadioButton*, std::pair<bool, bool>> kinds[] = {{m_pUpperPA, {true, true}},
                                                                     {m_pUpperPV, {true, false}},
                                                                     {m_pLowerPA, {false, true}},
                                                                     {m_pLowerPV, {false, false}}};
    for (const auto& [button, kind] : kinds) {
        const bool bUpper = kind.first, bPA = kind.second;
        // bUpper and bPA are copied into the lambda, so it keeps no reference to the loop's
        // variables.
        connect(button, &QRadioButton::clicked, this,
                [this, bUpper, bPA] { m_model.OnDiagramKind(bUpper, bPA); });
    }

    ToControls();
}

// FromControls comes first so the step works on what was typed. ToControls comes after because the
// step may change the page and its values. If a field is bad, the step does not run and the
// widgets stay as they are.
template <class F> void CReportPage::Step(F&& step) {
    if (!FromControls())
        return;
    step();
    ToControls();
}

void CReportPage::ToControls() {
    m_bShowing = true;
    const CReportPageControls& c = m_model.m_Controls;
    m_pBarplot->setChecked(!c.bDiagram);
    m_pDiagram->setChecked(c.bDiagram);
    m_pPages->setText(QString::number(m_model.m_nPages));
    m_pUpperPA->setChecked(c.bUpperPA);
    // PV is set as the complement of PA, so one button of each pair is checked.
    m_pUpperPV->setChecked(!c.bUpperPA);
    m_pLowerPA->setChecked(c.bLowerPA);
    m_pLowerPV->setChecked(!c.bLowerPA);
    m_pUpperCylinder->setText(QString::number(m_model.m_nUpperCylinder));
    m_pLowerCylinder->setText(QString::number(m_model.m_nLowerCylinder));
    for (int i = 0; i < kBarsPerPage; ++i) {
        m_apChart[size_t(i)]->setCurrentIndex(c.anChart[size_t(i)]);
        m_apRelative[size_t(i)]->setChecked(c.abRelative[size_t(i)]);
        // Bar groups are visible only in barplot style, and diagram groups only in diagram style.
        m_apBar[size_t(i)]->setVisible(!c.bDiagram);
    }
    m_pUpper->setVisible(c.bDiagram);
    m_pLower->setVisible(c.bDiagram);
    // SetLabel repaints the frame with the page label taken from the model.
    m_pFrame->SetLabel(QString::fromStdString(m_model.PageLabel()));
    m_bShowing = false;
}

bool CReportPage::FromControls() {
    // The two arrays run in parallel: edits[i] is stored into *targets[i].
    int* const targets[] = {&m_model.m_nPages, &m_model.m_nUpperCylinder,
                            &m_model.m_nLowerCylinder};
    QLineEdit* const edits[] = {m_pPages, m_pUpperCylinder, m_pLowerCylinder};
    // Stops at the first bad field. Fields before it are already stored; later fields and the
    // selections are not. For example, pages "4" and upper cylinder "x" give m_nPages 4, a
    // warning, and focus on the upper cylinder field.
    for (size_t i = 0; i < 3; ++i) {
        bool ok = false;
        // trimmed lets " 3 " parse as 3; empty text fails.
        const int n = edits[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            m_ui.MessageBox("Please enter an integer.", MbButtons::Ok, MbIcon::Warning);
            edits[i]->setFocus();
            // Selecting the text lets the next keystrokes replace the bad entry.
            edits[i]->selectAll();
            return false;
        }
        *targets[i] = n;
    }
    CReportPageControls& c = m_model.m_Controls;
    // Only Diagram and the PA buttons are read, because Barplot and PV are set as their
    // complements.
    c.bDiagram = m_pDiagram->isChecked();
    c.bUpperPA = m_pUpperPA->isChecked();
    c.bLowerPA = m_pLowerPA->isChecked();
    for (int i = 0; i < kBarsPerPage; ++i) {
        c.anChart[size_t(i)] = m_apChart[size_t(i)]->currentIndex();
        c.abRelative[size_t(i)] = m_apRelative[size_t(i)]->isChecked();
    }
    return true;
}

// The dialog closes only when every field parses and the model's OnOK agrees; otherwise it stays
// open. Cancel goes straight to reject.
void CReportPage::accept() {
    if (FromControls() && m_model.OnOK(&m_ui))
        QDialog::accept();
}
