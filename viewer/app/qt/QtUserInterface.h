#pragma once

#include "UserInterface.h"

#include <QPointer>
#include <QString>

class CMainFrame;
class QWidget;

// The user-interface interface with real windows: message boxes, the file dialogs (the save
// dialog with its "Disable Communication" check box), the folder chooser, progress, the main
// window's caption and the cylinder bar's count.
class CQtUserInterface : public CUserInterface {
public:
    explicit CQtUserInterface(CMainFrame* pFrame = nullptr);

    void SetMainFrame(CMainFrame* pFrame);

    MbResult MessageBox(const std::string& strText, MbButtons buttons = MbButtons::Ok,
                        MbIcon icon = MbIcon::None, const std::string& strCaption = {}) override;
    CFileDialogResult FileDialog(const CFileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& strTitle,
                                            const std::string& strInitial) override;
    bool Progress(const std::string& strWhat, int nDone, int nTotal) override;
    void SetMainTitle(const std::string& strTitle) override;
    void CylinderCountChanged(int nCylinders) override;
    bool UserVariablesDialog(CUserVarData& data) override;
    bool CylinderDataSheet(CCylinderSheetData& data) override;
    void CalibrationDialog(const CCalibrationDisplay& data) override;
    bool EngineParametersSheet(CEngineParamData& engine, CTdcPageData& tdc) override;

    // "Velox Files (*.vav)|*.vav|All Files (*.*)|*.*||" as Qt name filters.
    static QStringList QtFilters(const std::string& strFilter);

private:
    QWidget* Parent() const;
    QPointer<CMainFrame> m_pFrame;
};
