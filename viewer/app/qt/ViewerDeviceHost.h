#pragma once

#include "DeviceHost.h"

class CVavApp;

// The device and engine library commands' view of the viewer: documents they read open in
// P-α windows, and their questions are the viewer's dialogs.
class CViewerDeviceHost : public CDeviceHost {
public:
    explicit CViewerDeviceHost(CVavApp& app) : m_app(app) {}

    CDocEnvironment& DocEnvironment() override;
    CUserInterface& UI() override;
    CVavDoc& ShowDocument(std::unique_ptr<CVavDoc> pDoc, const std::string& strTitle) override;
    void CloseDocument(CVavDoc& doc) override;
    std::optional<int> ChooseRecord(const std::string& strTitle,
                                    const std::vector<CListRow>& rows) override;
    std::optional<int> ChooseEngine(int nMode, const std::vector<CListRow>& rows) override;
    void ShowDeviceData(const std::vector<std::string>& lines) override;
    // The engine parameters sheet; on OK the document's views are updated.
    bool EditEngineParameters(CVavDoc& doc) override;
    void ShowBusy(bool bShow) override;

private:
    CVavApp& m_app;
};

// Adds the instrument and engine library commands to the application.
void RegisterDeviceCommands(CVavApp& app);
