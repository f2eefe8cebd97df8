/*
 * Builds the yes/no confirmation dialog in code and registers its four controls under their ids so
 * the language files can translate them. After exec, it reports whether the user checked the "do
 * not ask" box. The caller creates it, runs exec and then reads DoNotAsk.
 */
#include "DlgMessage.h"

#include "ControlText.h"
#include "Languages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgMessage::CDlgMessage(const QString& strCaption, const QString& strText,
                         const CLanguages& languages, QWidget* pParent)
    : QDialog(pParent) {
    setObjectName("CDlgMessage");
    setWindowTitle(strCaption);
    // Widgets created with this dialog as parent are deleted along with it, so the raw pointers
    // need no cleanup.
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    m_pText->setMinimumWidth(320);
    // These English texts stay whenever the language file has no entry for a control.
    m_pDoNotAsk = new QCheckBox("Do not ask anymore", this);
    m_pYes = new QPushButton("Yes", this);
    m_pNo = new QPushButton("No", this);
    // Yes is the default button, so Enter accepts; Escape or closing the window rejects, the same
    // as No.
    m_pYes->setDefault(true);
    m_pYes->setAutoDefault(true);

    m_controls = {
        {IDC_MESSAGE, m_pText}, {IDC_DONT_ASK, m_pDoNotAsk}, {IDC_YES, m_pYes}, {IDC_NO, m_pNo}};
    // Object names such as "ctl6011" let code and tests find each control by its id.
    for (auto& [nId, pWidget] : m_controls)
        pWidget->setObjectName(QString("ctl%1").arg(nId));

    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pDoNotAsk);
    pButtons->addStretch();
    pButtons->addWidget(m_pYes);
    pButtons->addWidget(m_pNo);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addLayout(pButtons);

    connect(m_pYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pNo, &QPushButton::clicked, this, &QDialog::reject);

    // Translated first: the message itself must not be replaced by an entry for its control.
    languages.TranslateDialog(*this);
    m_pText->setText(strText);
}

// Reports the check box state whether the user answered Yes or No.
bool CDlgMessage::DoNotAsk() const {
    return m_pDoNotAsk->isChecked();
}

// Unknown ids give nullptr.
QWidget* CDlgMessage::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

// Ids come out in ascending order, the order std::map keeps them in.
std::vector<int> CDlgMessage::ControlIds() const {
    std::vector<int> ids;
    for (const auto& entry : m_controls)
        ids.push_back(entry.first);
    return ids;
}

// An unknown id gives a null widget, which SetWidgetText ignores.
void CDlgMessage::SetControlText(int nId, const std::string& strText) {
    SetWidgetText(Control(nId), strText);
}
