/*
 * Carries out the program's user-interface requests with Qt windows, each shown modally over
 * Parent(), which is the topmost modal dialog if one is open and otherwise the main frame. Message
 * boxes map the program's button and icon sets onto QMessageBox and map its answer back. File
 * dialogs turn "name|pattern|" filter strings into Qt name filters and add optional check boxes to
 * a non-native dialog. Progress keeps one shared dialog alive between calls until the work reports
 * completion. The data dialogs edit a copy and write it back only when OK is pressed.
 */
#include "QtUserInterface.h"

#include "DirDialog.h"
#include "EngineLibData.h"
#include "MainFrame.h"
#include "UserDataDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>

namespace {
const char* const kAppTitle = "Velox QS File Viewer";
}

CQtUserInterface::CQtUserInterface(CMainFrame* pFrame) : m_pFrame(pFrame) {}

void CQtUserInterface::SetMainFrame(CMainFrame* pFrame) {
    m_pFrame = pFrame;
}

// A box parented to the open modal dialog stacks above it rather than behind it; m_pFrame is a
// QPointer, so this is null once the frame is destroyed.
QWidget* CQtUserInterface::Parent() const {
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return m_pFrame.data();
}

MbResult CQtUserInterface::MessageBox(const std::string& strText, MbButtons buttons, MbIcon icon,
                                      const std::string& strCaption) {
    QMessageBox box(Parent());
    // An empty caption gets the program's title.
    box.setWindowTitle(strCaption.empty() ? QString::fromLatin1(kAppTitle)
                                          : QString::fromStdString(strCaption));
    box.setText(QString::fromStdString(strText).trimmed());
    switch (icon) {
    case MbIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MbIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MbIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MbIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MbIcon::None:
        break;
    }
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case MbButtons::Ok:
        box.setStandardButtons(B::Ok);
        break;
    case MbButtons::OkCancel:
        box.setStandardButtons(B::Ok | B::Cancel);
        break;
    case MbButtons::YesNo:
        box.setStandardButtons(B::Yes | B::No);
        break;
    case MbButtons::YesNoCancel:
        box.setStandardButtons(B::Yes | B::No | B::Cancel);
        break;
    case MbButtons::RetryCancel:
        box.setStandardButtons(B::Retry | B::Cancel);
        break;
    case MbButtons::AbortRetryIgnore:
        box.setStandardButtons(B::Abort | B::Retry | B::Ignore);
        break;
    }
    // exec returns the StandardButton code of the button pressed, so the switch compares it with
    // the B values directly.
    switch (box.exec()) {
    case B::Ok:
        return MbResult::Ok;
    case B::Yes:
        return MbResult::Yes;
    case B::No:
        return MbResult::No;
    case B::Retry:
        return MbResult::Retry;
    case B::Abort:
        return MbResult::Abort;
    case B::Ignore:
        return MbResult::Ignore;
    default:
        // Esc or the close box: the box's cancelling answer.
        if (buttons == MbButtons::Ok)
            return MbResult::Ok;
        if (buttons == MbButtons::YesNo)
            return MbResult::No;
        return MbResult::Cancel;
    }
}

// Splits on '|' and takes the parts in pairs of name and pattern, stopping at the first empty
// name. "Velox Files (*.vav)|*.vav|All Files (*.*)|*.*||" gives "Velox Files (*.vav)" and "All
// Files (*.*)".
QStringList CQtUserInterface::QtFilters(const std::string& strFilter) {
    const QStringList parts = QString::fromStdString(strFilter).split(QLatin1Char('|'));
    QStringList out;
    // The i + 1 < size test drops a trailing name that has no pattern.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        // Qt separates patterns with spaces, so "*.txt;*.log" becomes "*.txt *.log".
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A name without a parenthesis gets its patterns appended: "Text" with "*.txt;*.log"
        // becomes "Text (*.txt *.log)".
        if (!name.contains(QLatin1Char('(')))
            name += QStringLiteral(" (%1)").arg(pattern);
        out << name;
    }
    return out;
}

CFileDialogResult CQtUserInterface::FileDialog(const CFileDialogRequest& request) {
    QFileDialog dlg(Parent());
    // Our own dialog, so the "Disable Communication" box can sit in it.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(QString::fromStdString(
        request.strTitle.empty() ? (request.bSave ? "Save As" : "Open") : request.strTitle));
    dlg.setAcceptMode(request.bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a new file; opening requires an existing file only when bMustExist is set.
    dlg.setFileMode(request.bSave || !request.bMustExist ? QFileDialog::AnyFile
                                                         : QFileDialog::ExistingFile);
    QStringList filters = QtFilters(request.strFilter);
    // With no usable filter pairs the dialog keeps Qt's default filter.
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    if (!request.strDefaultExt.empty())
        dlg.setDefaultSuffix(QString::fromStdString(request.strDefaultExt));
    // A folder opens as the directory; any other path opens its containing folder with the file
    // name preselected.
    if (!request.strInitialPath.empty()) {
        const QFileInfo fi(QString::fromStdString(request.strInitialPath));
        if (fi.isDir()) {
            dlg.setDirectory(fi.absoluteFilePath());
        } else {
            dlg.setDirectory(fi.absolutePath());
            dlg.selectFile(fi.fileName());
        }
    }
    QCheckBox* pDisable = nullptr;
    if (request.bDisableCommunication) {
        pDisable = new QCheckBox(QStringLiteral("Disable Communication"), &dlg);
        pDisable->setObjectName(QStringLiteral("DisableCommunication1354"));
        pDisable->setChecked(false);
        // The non-native dialog lays itself out on a grid; the box goes on a new row spanning
        // every column. Without a grid layout it stays a child of the dialog but is not placed in
        // the layout.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(pDisable, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QCheckBox* pReadOnly = nullptr;
    if (request.bReadOnlyOption) {
        pReadOnly = new QCheckBox(QStringLiteral("Open as read-only"), &dlg);
        pReadOnly->setObjectName(QStringLiteral("ReadOnly1040"));
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(pReadOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    CFileDialogResult result;
    // The first selected file is the one returned; strPath stays empty on Cancel.
    result.bAccepted = dlg.exec() == QDialog::Accepted;
    if (result.bAccepted && !dlg.selectedFiles().isEmpty())
        result.strPath = dlg.selectedFiles().constFirst().toStdString();
    result.bDisableCommunication = pDisable && pDisable->isChecked();
    result.bReadOnly = pReadOnly && pReadOnly->isChecked();
    return result;
}

std::optional<std::string> CQtUserInterface::ChooseFolder(const std::string& strTitle,
                                                          const std::string& strInitial) {
    CDirDialog dlg(Parent());
    if (!strTitle.empty())
        dlg.m_strTitle = QString::fromStdString(strTitle);
    dlg.m_strSelDir = QString::fromStdString(strInitial);
    // DoBrowse returning false (cancelled) yields no value, while success returns the chosen path.
    if (!dlg.DoBrowse())
        return std::nullopt;
    return dlg.m_strPath.toStdString();
}

bool CQtUserInterface::Progress(const std::string& strWhat, int nDone, int nTotal) {
    // The work runs on this thread: keep the window painted and let the user press Cancel.
    static QPointer<QProgressDialog> s_pDlg;
    // nDone reaching nTotal ends the run: the dialog is deleted once control returns to the event
    // loop, and the call reports no cancel.
    if (nDone >= nTotal) {
        if (s_pDlg)
            s_pDlg->deleteLater();
        s_pDlg = nullptr;
        return true;
    }
    if (!s_pDlg) {
        s_pDlg = new QProgressDialog(Parent());
        s_pDlg->setWindowTitle(QString::fromLatin1(kAppTitle));
        s_pDlg->setWindowModality(Qt::WindowModal);
        // The dialog appears only if the work looks like it will take longer than 300 ms.
        s_pDlg->setMinimumDuration(300);
    }
    s_pDlg->setLabelText(QString::fromStdString(strWhat));
    // Keeps the range at least 0..1, since a maximum of 0 makes QProgressDialog show a busy bar
    // instead of a percentage.
    s_pDlg->setMaximum(std::max(nTotal, 1));
    s_pDlg->setValue(nDone);
    // Repaints the windows and delivers a pending Cancel click before wasCanceled is read.
    QApplication::processEvents();
    return !s_pDlg->wasCanceled();
}

void CQtUserInterface::SetMainTitle(const std::string& strTitle) {
    // Does nothing once the main frame is gone.
    if (m_pFrame)
        m_pFrame->setWindowTitle(QString::fromStdString(strTitle));
}

void CQtUserInterface::CylinderCountChanged(int nCylinders) {
    if (m_pFrame)
        m_pFrame->OnCylinderCount(nCylinders);
}

bool CQtUserInterface::UserVariablesDialog(CUserVarData& data) {
    CUserVarDialog dlg(data, *this, Parent());
    // On Cancel the caller's data is left as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    data = dlg.Data();
    return true;
}

bool CQtUserInterface::CylinderDataSheet(CCylinderSheetData& data) {
    CCylinderSheetDialog dlg(data, *this, Parent());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    data = dlg.Data();
    return true;
}

void CQtUserInterface::CalibrationDialog(const CCalibrationDisplay& data) {
    CCalibrationDialog dlg(data, Parent());
    dlg.exec();
}

// Both halves are copied back together, and only on OK.
bool CQtUserInterface::EngineParametersSheet(CEngineParamData& engine, CTdcPageData& tdc) {
    CEngineLibData dlg(engine, tdc, *this, Parent());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    engine = dlg.EngineData();
    tdc = dlg.TdcData();
    return true;
}
