/*
 * Turns the widget-based Qt file dialog into a folder picker whose typed entry is checked before
 * the dialog closes. The caller fills the public m_str fields and calls DoBrowse, which sets the
 * title, file types, start folder and name box, then runs the dialog. The overridden accept
 * resolves the typed name, validates it with ValidateFolder and stores the cleaned path in
 * m_strPath, which DoBrowse then reports.
 */
#include "DirDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

CDirDialog::CDirDialog(QWidget* pParent) : QFileDialog(pParent) {
    // The widget-based dialog is required for findChild to reach its fileNameEdit line edit in
    // DoBrowse and accept.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::FileName, QStringLiteral("Folder:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
}

QStringList CDirDialog::FolderFilters(const QString& strFilter) {
    QString all = QStringLiteral("Show Folders Only|.|") +
                  (strFilter.isEmpty() ? QStringLiteral("All Files (*.*)|*.*||") : strFilter);
    const QStringList parts = all.split(QLatin1Char('|'));
    QStringList out;
    // Entries come in name/pattern pairs, and an empty name, produced by the closing "||", ends
    // the list. The default gives "Show Folders Only (.)", then "All Files (*.*)" unchanged,
    // because that name already contains a parenthesis.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        out << (parts[i].contains(QLatin1Char('('))
                    ? parts[i]
                    : QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]));
    }
    return out;
}

QString CDirDialog::ValidateFolder(const QString& strTyped) {
    QString s = strTyped.trimmed();
    QString unified = QString(s).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A network path needs a share after the server name.
    if (unified.startsWith(QLatin1String("//"))) {
        // Only a server and a share are required, and their existence is not checked: "//srv"
        // fails while "//srv/share" passes.
        const QStringList parts = unified.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return strTyped + QStringLiteral("\nThis is not a valid folder.");
        return {};
    }
    // Drive letters name no drive on this system.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // Any path starting with a drive letter that is not an existing folder gets the drive message
    // rather than the general one.
    if (drive.match(unified).hasMatch() && !QFileInfo(unified).isDir())
        return strTyped + QStringLiteral("\nThe drive is invalid.");
    if (s.isEmpty() || !QFileInfo(s).isDir())
        return strTyped + QStringLiteral("\nThis is not a valid folder.");
    return {};
}

bool CDirDialog::DoBrowse() {
    setWindowTitle(m_strTitle.isEmpty() ? QStringLiteral("Select Folder") : m_strTitle);
    setNameFilters(FolderFilters(m_strFilter));
    QString start = m_strSelDir.isEmpty() ? QDir::currentPath() : m_strSelDir;
    setDirectory(start);
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QString shown = QDir(start).absolutePath();
        if (!shown.endsWith(QLatin1Char('/')))
            shown += QLatin1Char('/');
        edit->setText(shown);
    }
    if (exec() != QDialog::Accepted)
        return false;
    // A dialog accepted without a stored path still gives false.
    return !m_strPath.isEmpty();
}

void CDirDialog::accept() {
    QString typed;
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        typed = edit->text();
    // An empty name means the folder currently shown. A relative name is resolved against that
    // folder, except a name starting with two backslashes.
    if (typed.isEmpty())
        typed = directory().absolutePath();
    else if (QFileInfo(typed).isRelative() && !typed.startsWith(QLatin1String("\\\\")))
        typed = directory().absoluteFilePath(typed);
    const QString msg = ValidateFolder(typed);
    if (!msg.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), msg);
        // Returning without QDialog::accept keeps the dialog open for another try.
        return;
    }
    // cleanPath turns separators into slashes and removes "." and ".." segments, so "C:/a/../b"
    // becomes "C:/b".
    QString path = QDir::cleanPath(typed.startsWith(QLatin1String("\\\\")) ? typed : typed);
    m_strPath = path;
    QDialog::accept();
}
