#pragma once

#include <QDialog>

#include <string>

class CUserInterface;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Reference File": whether to use a reference measurement, and which file.
class CReferenceFile : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kFilter = "Reference file(*.vav)|*.vav|All Files (*.*)|*.*||";

    CReferenceFile(const std::string& strPath, bool bUse, CUserInterface& ui,
                   QWidget* pParent = nullptr);

    std::string Path() const { return m_strPath; }
    bool Use() const;

    QCheckBox* UseBox() const { return m_pUse; }
    QLineEdit* PathEdit() const { return m_pPath; }
    QPushButton* BrowseButton() const { return m_pBrowse; }

    // The "Reference" button: the file dialog "Open Reference File".
    void Browse();

private:
    CUserInterface& m_ui;
    std::string m_strPath;
    QCheckBox* m_pUse;
    QLineEdit* m_pPath;
    QPushButton* m_pBrowse;
};
