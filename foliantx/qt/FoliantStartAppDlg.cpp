/*
 * Builds the main window in code and wires its buttons to browsing, converting and help. The
 * window also serves as the interface the file converter calls back into. Controls are registered
 * by id so the language files can translate them. The caption and the how-to text are set after
 * translation, so those two always come from the branding and the string table. Create hands the
 * typed file name and this dialog to the converter, which can then show messages, move focus to
 * the file name or ask to change the default printer.
 */
#include "FoliantStartAppDlg.h"

#include "Branding.h"
#include "ControlText.h"
#include "DlgMessage.h"
#include "Languages.h"
#include "StartApp.h"
#include "StartAppIcons.h"
#include "StringTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// branding and languages are kept by reference, so they must outlive the dialog; spooler and
// registry are passed on to the converter.
CFoliantStartAppDlg::CFoliantStartAppDlg(const CBranding& branding, const CLanguages& languages,
                                         CSpooler& spooler, CRegistryStore& registry,
                                         QWidget* pParent)
    : QDialog(pParent), m_branding(branding), m_languages(languages),
      m_converter(spooler, registry, languages, branding) {
    setObjectName("CFoliantStartAppDlg");
    setWindowIcon(StartAppIcons::AppIcon());

    auto* pConvert = new QGroupBox("Convert a file to PDF", this);
    auto* pLabel = new QLabel("File name:", pConvert);
    m_pFileName = new QLineEdit(pConvert);
    m_pFileName->setMinimumWidth(280);
    pLabel->setBuddy(m_pFileName);
    auto* pBrowse = new QPushButton("...", pConvert);
    // The width fits four dots plus 16 pixels, keeping the button narrow at any font size.
    pBrowse->setFixedWidth(pBrowse->fontMetrics().horizontalAdvance("....") + 16);
    auto* pCreate = new QPushButton("&Create", pConvert);
    // Create is the default button, so pressing Enter in the file name starts a conversion.
    pCreate->setDefault(true);
    auto* pConvertLayout = new QHBoxLayout(pConvert);
    pConvertLayout->addWidget(pLabel);
    pConvertLayout->addWidget(m_pFileName, 1);
    pConvertLayout->addWidget(pBrowse);
    pConvertLayout->addWidget(pCreate);

    auto* pHowTo = new QGroupBox("How to create PDF from any application", this);
    auto* pPicture = new QLabel(pHowTo);
    pPicture->setPixmap(StartAppIcons::PrintPicture());
    pPicture->setAlignment(Qt::AlignTop);
    // The picture gets an object name but stays out of m_controls, so translation never touches
    // it.
    pPicture->setObjectName(QString("ctl%1").arg(IDB_PRINT_PICTURE));
    auto* pHowToText = new QLabel(pHowTo);
    pHowToText->setWordWrap(true);
    // Plain text format keeps a translated text from being read as markup.
    pHowToText->setTextFormat(Qt::PlainText);
    // Reserves six lines so that a longer translation of the how-to text still fits.
    pHowToText->setMinimumHeight(pHowToText->fontMetrics().lineSpacing() * 6);
    pHowToText->setMinimumWidth(420);
    auto* pHowToLayout = new QHBoxLayout(pHowTo);
    pHowToLayout->addWidget(pPicture);
    pHowToLayout->addWidget(pHowToText, 1);

    auto* pHelp = new QPushButton("Help", this);
    auto* pClose = new QPushButton("Close", this);
    // Neither button becomes the default when focused, so Enter keeps going to Create.
    pHelp->setAutoDefault(false);
    pClose->setAutoDefault(false);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pHelp);
    pButtons->addWidget(pClose);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pConvert);
    pLayout->addWidget(pHowTo);
    pLayout->addLayout(pButtons);

    m_controls = {
        {IDC_FILE_NAME, m_pFileName},  {IDC_BROWSE, pBrowse},      {IDC_CREATE, pCreate},
        {IDC_HOW_TO_TEXT, pHowToText}, {IDC_HELP, pHelp},          {IDC_CLOSE, pClose},
        {IDC_CONVERT_GROUP, pConvert}, {IDC_HOW_TO_GROUP, pHowTo}, {IDC_FILE_NAME_LABEL, pLabel}};
    for (auto& [nId, pWidget] : m_controls)
        pWidget->setObjectName(QString("ctl%1").arg(nId));

    connect(pBrowse, &QPushButton::clicked, this, &CFoliantStartAppDlg::OnBrowse);
    connect(pCreate, &QPushButton::clicked, this, &CFoliantStartAppDlg::OnCreate);
    connect(pHelp, &QPushButton::clicked, this, &CFoliantStartAppDlg::OnHelp);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* pF1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(pF1, &QShortcut::activated, this, &CFoliantStartAppDlg::OnHelp);

    // Tests replace this opener through SetUrlOpener so that no browser opens.
    m_fnOpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    // Fills the registered controls from the language files. The caption and how-to text are set
    // afterwards so that no control entry replaces them.
    m_languages.TranslateDialog(*this);
    setWindowTitle(QString::fromStdString(StartApp::Caption(m_branding)));
    // The product name fills the "%s" of whatever text GetText returns for the how-to id.
    pHowToText->setText(QString::fromStdString(
        FormatText(m_languages.GetText(IDS_HOW_TO), m_branding.ProductName())));
}

QWidget* CFoliantStartAppDlg::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

std::vector<int> CFoliantStartAppDlg::ControlIds() const {
    std::vector<int> ids;
    for (const auto& entry : m_controls)
        ids.push_back(entry.first);
    return ids;
}

void CFoliantStartAppDlg::SetControlText(int nId, const std::string& strText) {
    SetWidgetText(Control(nId), strText);
}

void CFoliantStartAppDlg::OnBrowse() {
    // Cancelling gives an empty name, which leaves the field as it was. No filter is set, so any
    // file can be picked.
    const QString strFile = QFileDialog::getOpenFileName(this, QString(), QString(), QString());
    if (!strFile.isEmpty())
        m_pFileName->setText(strFile);
}

void CFoliantStartAppDlg::OnCreate() {
    // The result is kept for LastResult. During Create the converter may call back into
    // ShowMessage, FocusFileName or ConfirmSetDefault.
    m_eLastResult = m_converter.Create(m_pFileName->text().toStdString(), *this);
}

void CFoliantStartAppDlg::OnHelp() {
    // Looks in the working directory at the time of the call, not in the installation folder. With
    // no matching page, Help does nothing.
    const auto help = StartApp::FindHelpFile(QDir::currentPath().toStdString());
    if (!help)
        return;
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(help->string()));
    // The fragment carries the help context, for example "#context-1325".
    url.setFragment(QString("context-%1").arg(StartApp::HelpContext()));
    m_fnOpenUrl(url);
}

void CFoliantStartAppDlg::ShowMessage(const std::string& strText) {
    // The box is titled with the product name and shown modally with only an OK button. Its object
    // name lets tests find it.
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(m_branding.ProductName()),
                    QString::fromStdString(strText), QMessageBox::Ok, this);
    box.setObjectName("StartAppMessage");
    box.exec();
}

void CFoliantStartAppDlg::FocusFileName() {
    m_pFileName->setFocus();
}

bool CFoliantStartAppDlg::ConfirmSetDefault(const std::string& strText, bool& bDoNotAsk) {
    CDlgMessage dlg(QString::fromStdString(m_branding.ProductName()),
                    QString::fromStdString(strText), m_languages, this);
    // Only Yes counts as consent; No, Escape or closing the window give false. bDoNotAsk is set
    // from the check box either way.
    const bool bYes = dlg.exec() == QDialog::Accepted;
    bDoNotAsk = dlg.DoNotAsk();
    return bYes;
}
