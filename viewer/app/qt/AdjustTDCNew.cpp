/*
 * Implements the TDC correction page. The constructor builds the widgets, Show copies m_data into
 * them, and EnableForLayout disables the entries no cylinder uses. TakeInto reads edited entries
 * into a copy of the data. The button handlers and OnKillActive commit that copy to m_data only
 * when every entry passed, so a rejected entry leaves m_data unchanged. OnSetActive lays the page
 * out again for the engine page's cylinder count before showing it.
 */
#include "AdjustTDCNew.h"

#include "DialogFields.h"
#include "VavDoc.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <type_traits>

CAdjustTDCNew::CAdjustTDCNew(const CTdcPageData& data, CUserInterface& ui,
                             std::function<std::pair<int, bool>()> fnEngine, QWidget* pParent)
    : CPropertyPage(pParent), m_data(data), m_ui(ui), m_fnEngine(std::move(fnEngine)) {
    using K = CNumberEdit::EKind;
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_pLinked = new QCheckBox(QStringLiteral("Linked Correction"), this);
    m_pLinked->setObjectName(QStringLiteral("LinkedCorrection"));
    left->addWidget(m_pLinked);
    auto* form = new QFormLayout;
    // The base cylinder edit accepts any int; whether it names a usable base is left to
    // LinkedCorrection.
    m_pBase = new CNumberEdit(K::Integer, INT_MIN, INT_MAX, this);
    m_pBase->setObjectName(QStringLiteral("BaseCylinder"));
    form->addRow(QStringLiteral("Base Cylinder:"), m_pBase);
    m_pVAngle = new CNumberEdit(K::Real, -180, 180, this);
    m_pVAngle->setObjectName(QStringLiteral("VAngle"));
    form->addRow(QStringLiteral("V-angle:"), m_pVAngle);
    m_pCorrection = new CNumberEdit(K::Real, -180, 180, this);
    m_pCorrection->setObjectName(QStringLiteral("CorrectionAngle"));
    form->addRow(QStringLiteral("Correction Angle:"), m_pCorrection);
    m_pModified = new QLineEdit(this);
    m_pModified->setObjectName(QStringLiteral("LastModified"));
    m_pModified->setReadOnly(true);
    form->addRow(QStringLiteral("Last modified date:"), m_pModified);
    left->addLayout(form);
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("Refresh"));
    auto* add = new QPushButton(QStringLiteral("Add correction"), this);
    add->setObjectName(QStringLiteral("AddCorrection"));
    left->addWidget(refresh);
    left->addWidget(add);
    auto* order = new QGroupBox(QStringLiteral("Order of Ignition :"), this);
    auto* orderGrid = new QGridLayout(order);
    for (int i = 0; i < kOrderEdits; ++i) {
        // A cylinder number, kept in a byte of the document (0: none).
        m_apOrder[size_t(i)] = new CNumberEdit(K::Integer, 0, CVavDoc::kMaxCylinders, order);
        m_apOrder[size_t(i)]->setObjectName(QStringLiteral("Order%1").arg(i));
        m_apOrder[size_t(i)]->setMaximumWidth(40);
        orderGrid->addWidget(m_apOrder[size_t(i)], i / 6, i % 6);
    }
    left->addWidget(order);
    left->addStretch(1);
    layout->addLayout(left);

    auto* tdc = new QGroupBox(QStringLiteral("Top Dead Center"), this);
    auto* grid = new QGridLayout(tdc);
    for (int i = 0; i < 20; ++i) {
        m_apLabel[size_t(i)] = new QLabel(tdc);
        m_apAngle[size_t(i)] = new CNumberEdit(K::Real, 0, 359.9, tdc);
        m_apAngle[size_t(i)]->setObjectName(QStringLiteral("Angle%1").arg(i));
        // Entries 0..9 go in label and edit columns 0 and 1, and entries 10..19 in columns 2 and
        // 3, so bank B sits beside bank A; entry 13 lands in row 3, columns 2 and 3.
        grid->addWidget(m_apLabel[size_t(i)], i % 10, (i / 10) * 2);
        grid->addWidget(m_apAngle[size_t(i)], i % 10, (i / 10) * 2 + 1);
    }
    layout->addWidget(tdc, 1);

    connect(refresh, &QPushButton::clicked, this, &CAdjustTDCNew::OnRefresh);
    connect(add, &QPushButton::clicked, this, &CAdjustTDCNew::OnAddCorrection);
    Show();
    EnableForLayout();
}

void CAdjustTDCNew::Show() {
    m_pLinked->setChecked(m_data.m_bLinked != 0);
    m_pBase->SetValue(m_data.m_nBaseCylinder);
    m_pVAngle->SetFloat(m_data.m_fVAngle);
    m_pCorrection->SetFloat(m_data.m_fCorrection);
    m_pModified->setText(QString::fromStdString(m_data.m_strModified));
    for (int i = 0; i < 20; ++i) {
        m_apLabel[size_t(i)]->setText(QString::fromStdString(m_data.m_astrLabel[size_t(i)]));
        m_apAngle[size_t(i)]->SetFloat(m_data.m_afAngle[size_t(i)]);
    }
    for (int i = 0; i < kOrderEdits; ++i)
        m_apOrder[size_t(i)]->SetValue(m_data.m_anOrder[size_t(i)]);
}

void CAdjustTDCNew::EnableForLayout() {
    const int n = int(m_data.m_nCount);
    const bool bV = m_data.m_bVEngine;
    m_pVAngle->setEnabled(bV);
    // For a V engine each bank column enables its first n/2 entries; n = 12 enables 0..5 and
    // 10..15. Otherwise the first n entries are enabled.
    for (int i = 0; i < 20; ++i)
        m_apAngle[size_t(i)]->setEnabled(bV ? i % 10 < n / 2 : i < n);
    // For a V engine the first ten order edits are bank A, the last two bank B's first two.
    for (int i = 0; i < kOrderEdits; ++i)
        m_apOrder[size_t(i)]->setEnabled(bV ? (i < 10 ? i : i - 10) < n / 2 : i < n);
}

bool CAdjustTDCNew::TakeInto(CTdcPageData& d, CUserInterface* pUI) const {
    // Without a user to tell, an entry that is no valid number keeps its last taken value.
    auto take = [pUI](CNumberEdit* e, auto& field) {
        // An untouched entry keeps d's value and is not checked.
        if (!e->IsEdited())
            return true;
        if (pUI && !e->Check(*pUI))
            return false;
        const double v = e->Value();
        // Without a user interface, this is where an invalid entry is dropped, leaving the field
        // unchanged.
        if (!std::isfinite(v) || v < e->Min() || v > e->Max())
            return true;
        // Converts to the field's own type; for the int fields the double is truncated toward
        // zero.
        field = std::remove_reference_t<decltype(field)>(v);
        return true;
    };
    // The link flag is written only when the box differs from m_data, so d keeps its own flag
    // while the box is unchanged.
    if (m_pLinked->isChecked() != (m_data.m_bLinked != 0))
        d.m_bLinked = m_pLinked->isChecked() ? 1 : 0;
    // The chain stops at the first failed check, so the later fields stay as they were in d.
    if (!take(m_pBase, d.m_nBaseCylinder) || !take(m_pVAngle, d.m_fVAngle) ||
        !take(m_pCorrection, d.m_fCorrection))
        return false;
    for (int i = 0; i < 20; ++i)
        if (!take(m_apAngle[size_t(i)], d.m_afAngle[size_t(i)]))
            return false;
    for (int i = 0; i < kOrderEdits; ++i)
        if (!take(m_apOrder[size_t(i)], d.m_anOrder[size_t(i)]))
            return false;
    return true;
}

bool CAdjustTDCNew::OnKillActive() {
    // Works on a copy so that a failed check leaves m_data as it was.
    CTdcPageData d = m_data;
    if (!TakeInto(d, &m_ui))
        return false;
    m_data = d;
    return true;
}

void CAdjustTDCNew::OnSetActive() {
    if (m_fnEngine) {
        const auto [n, bV] = m_fnEngine();
        // Lays the page out before Show so that the labels and cleared entries match the engine
        // page's current count and V flag.
        LayoutTdcPage(m_data, n, bV);
    }
    Show();
    EnableForLayout();
    emit ConsistencyMayHaveChanged();
}

int CAdjustTDCNew::Consistency() const {
    CTdcPageData d = m_data;
    // The result is ignored: without a user interface take never returns false, it only keeps the
    // last values.
    TakeInto(d, nullptr);
    return CheckTdcConsistency(d);
}

void CAdjustTDCNew::OnRefresh() {
    CTdcPageData d = m_data;
    if (!TakeInto(d, &m_ui))
        return;
    m_data = d;
    // Shows the page only when LinkedCorrection accepted the data; the taken entries stay in
    // m_data even when it refused.
    if (LinkedCorrection(m_data, &m_ui))
        Show();
}

void CAdjustTDCNew::OnAddCorrection() {
    CTdcPageData d = m_data;
    if (!TakeInto(d, &m_ui))
        return;
    m_data = d;
    AddCorrection(m_data);
    Show();
}
