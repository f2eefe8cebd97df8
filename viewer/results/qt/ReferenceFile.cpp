/*
 * A modal dialog that chooses whether to use a reference measurement and which file to use. The
 * path edit is read-only, so the path changes only through Browse, and only when the file dialog
 * is accepted. The path is kept as a std::string in m_strPath and shown decoded with
 * QFile::decodeName. The caller reads Path and Use after exec.
 */
#include "ReferenceFile.h"

#include "UserInterface.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CReferenceFile::CReferenceFile(const std::string& strPath, bool bUse, CUserInterface& ui,
                               QWidget* pParent)
    : QDialog(pParent), m_ui(ui), m_strPath(strPath) {
    setObjectName(QStringLiteral("ReferenceFile"));
    setWindowTitle(QStringLiteral("Reference File"));
    m_pUse = new QCheckBox(QStringLiteral("Use Reference File"), this);
    m_pUse->setChecked(bUse);
    m_pPath = new QLineEdit(QFile::decodeName(strPath.c_str()), this);
    // Read-only, so m_strPath and the shown text cannot drift apart through typing.
    m_pPath->setReadOnly(true);
    m_pPath->setMinimumWidth(320);
    m_pBrowse = new QPushButton(QStringLiteral("Reference"), this);
    connect(m_pBrowse, &QPushButton::clicked, this, &CReferenceFile::Browse);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pPath, 1);
    row->addWidget(m_pBrowse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pUse);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

bool CReferenceFile::Use() const {
    return m_pUse->isChecked();
}

void CReferenceFile::Browse() {
    CFileDialogRequest req;
    req.strTitle = "Open Reference File";
    req.strFilter = kFilter;
    // The file dialog starts at the current path; a cancel keeps that path.
    req.strInitialPath = m_strPath;
    const CFileDialogResult r = m_ui.FileDialog(req);
    if (!r.bAccepted)
        return;
    m_strPath = r.strPath;
    m_pPath->setText(QFile::decodeName(m_strPath.c_str()));
}
