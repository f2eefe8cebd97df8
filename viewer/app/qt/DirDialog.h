#pragma once

#include <QFileDialog>
#include <QString>

// Folder chooser made from a file dialog: the file types start with "Show Folders Only", the
// name box is the "Folder:" edit showing the current folder, and a typed folder is checked
// before the dialog accepts it.
class CDirDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit CDirDialog(QWidget* pParent = nullptr);

    // Caller's settings (before DoBrowse) and the result (after it).
    QString m_strTitle;  // empty: "Select Folder"
    QString m_strSelDir; // folder shown first
    QString m_strFilter; // extra file types, "Name|pattern|...||"
    QString m_strPath;   // the chosen folder

    // Shows the dialog; true when a folder was chosen.
    bool DoBrowse();

    // Checks a typed folder: empty message when it is acceptable, otherwise the message to
    // show (the typed text followed by the reason).
    static QString ValidateFolder(const QString& strTyped);
    // The file types of the dialog for a caller's filter.
    static QStringList FolderFilters(const QString& strFilter);

public slots:
    void accept() override;
};
