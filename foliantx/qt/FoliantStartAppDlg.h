/*
 * Declares the main window of the start application, which is at once a Qt dialog, a dialog the
 * language files can translate, and the user interface of the file converter. For inspection from
 * outside, it exposes its controls, the last conversion result and job id, and a replaceable help
 * opener.
 */
#pragma once

#include "FileConverter.h"
#include "TranslatableDialog.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <map>

class QLineEdit;
class CBranding;
class CLanguages;
class CRegistryStore;
class CSpooler;

// The main window: pick a file, convert it to PDF through the PDF printer, read how to print
// to PDF from any application, open the help.
class CFoliantStartAppDlg : public QDialog, public CTranslatableDialog, public CConversionUI {
    Q_OBJECT
public:
    // Control ids used as keys of m_controls and in the "ctl<id>" object names. The picture's id
    // only names its object.
    enum {
        IDD = 136,
        IDC_FILE_NAME = 6000,
        IDC_BROWSE = 6001,
        IDC_CREATE = 6002,
        IDC_HOW_TO_TEXT = 6004,
        IDC_HELP = 6005,
        IDC_CLOSE = 6006,
        IDC_CONVERT_GROUP = 6007,
        IDC_HOW_TO_GROUP = 6009,
        IDC_FILE_NAME_LABEL = 6014,
        IDB_PRINT_PICTURE = 139,
    };

    CFoliantStartAppDlg(const CBranding& branding, const CLanguages& languages, CSpooler& spooler,
                        CRegistryStore& registry, QWidget* pParent = nullptr);

    // Returns nullptr for an id not in m_controls.
    QWidget* Control(int nId) const;
    QLineEdit* FileNameEdit() const { return m_pFileName; }
    CFileConverter::EResult LastResult() const { return m_eLastResult; }
    // Forwarded from the converter.
    int LastJobId() const { return m_converter.LastJobId(); }

    // Opens the help page; the browser by default, replaceable for tests.
    void SetUrlOpener(std::function<void(const QUrl&)> fnOpen) { m_fnOpenUrl = std::move(fnOpen); }

    std::vector<int> ControlIds() const override;
    void SetControlText(int nId, const std::string& strText) override;

    void ShowMessage(const std::string& strText) override;
    void FocusFileName() override;
    bool ConfirmSetDefault(const std::string& strText, bool& bDoNotAsk) override;

public slots:
    void OnBrowse();
    void OnCreate();
    void OnHelp();

private:
    // References held for the dialog's lifetime; the caller owns the objects.
    const CBranding& m_branding;
    const CLanguages& m_languages;
    // Built in the constructor from the spooler, registry, languages and branding; OnCreate works
    // through it.
    CFileConverter m_converter;
    QLineEdit* m_pFileName = nullptr;
    std::map<int, QWidget*> m_controls;
    // Stays NoFile until the first Create finishes.
    CFileConverter::EResult m_eLastResult = CFileConverter::EResult::NoFile;
    // Set to the desktop URL opener in the constructor and called by OnHelp.
    std::function<void(const QUrl&)> m_fnOpenUrl;
};
