#pragma once

#include <optional>
#include <string>

struct CUserVarData;
struct CCylinderSheetData;
struct CCalibrationDisplay;
struct CEngineParamData;
struct CTdcPageData;

// What document and device operations need from the user. The viewer implements it with real
// dialogs; tests implement it with a scripted fake. Core code never shows a window itself.

enum class MbButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MbIcon { None, Information, Warning, Error, Question };
// Values of the classic message box answers, so codes compare with what stored logic expects.
enum class MbResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct CFileDialogRequest {
    bool bSave = false;
    std::string strTitle;               // dialog caption
    std::string strFilter;              // e.g. "Velox Files (*.vav)|*.vav||"
    std::string strDefaultExt;          // without the dot, e.g. "vav"
    std::string strInitialPath;         // proposed file name (may include a folder)
    bool bDisableCommunication = false; // offer the "Disable Communication" check box
    bool bReadOnlyOption = false;       // offer the "Open as read-only" check box
    bool bMustExist = true;             // an open dialog takes only files that exist
};

struct CFileDialogResult {
    bool bAccepted = false;             // OK pressed
    std::string strPath;                // chosen path when accepted
    bool bDisableCommunication = false; // state of the extra check box as the dialog closed
    bool bReadOnly = false;             // state of the read-only check box as the dialog closed
};

class CUserInterface {
public:
    virtual ~CUserInterface() = default;

    // A modal message box; returns the button pressed.
    virtual MbResult MessageBox(const std::string& strText, MbButtons buttons = MbButtons::Ok,
                                MbIcon icon = MbIcon::None, const std::string& strCaption = {}) = 0;

    // Open or save file dialog.
    virtual CFileDialogResult FileDialog(const CFileDialogRequest& request) = 0;

    // Folder chooser; nullopt when cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& strTitle,
                                                    const std::string& strInitial) = 0;

    // Progress of long work (device transfers, batch saves). Returns false when the user
    // asked to stop. The default ignores progress.
    virtual bool Progress(const std::string& /*strWhat*/, int /*nDone*/, int /*nTotal*/) {
        return true;
    }

    // The main window's caption (set after a save) and the cylinder bar's count.
    virtual void SetMainTitle(const std::string& /*strTitle*/) {}
    virtual void CylinderCountChanged(int /*nCylinders*/) {}

    // The "User Variables and Note" dialog over data filled from a document. True when the
    // user pressed OK (the caller then applies the data); without a dialog nothing changes.
    virtual bool UserVariablesDialog(CUserVarData& /*data*/) { return false; }
    // The "Additional Cylinder Data" sheet, same contract.
    virtual bool CylinderDataSheet(CCylinderSheetData& /*data*/) { return false; }
    // The read-only "Calibration Data" dialog of one cylinder.
    virtual void CalibrationDialog(const CCalibrationDisplay& /*data*/) {}
    // The "Engine Parameters & TDC Adjustment" sheet over both pages' values, same contract as
    // the user-variables dialog.
    virtual bool EngineParametersSheet(CEngineParamData& /*engine*/, CTdcPageData& /*tdc*/) {
        return false;
    }
};
