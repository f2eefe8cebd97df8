#pragma once

#include "DeviceLists.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDocEnvironment;
class CUserInterface;
class CVavDoc;

// What the device and engine library commands need from the program around them: the user
// interface, the list dialogs, and a place for the documents they create. The viewer opens a
// window for each document; vavtool and the tests answer from arguments or scripts.
class CDeviceHost {
public:
    virtual ~CDeviceHost() = default;

    virtual CDocEnvironment& DocEnvironment() = 0;
    virtual CUserInterface& UI() = 0;

    // Takes over a finished document and shows it (window caption strTitle when not empty).
    // The returned reference stays valid until CloseDocument.
    virtual CVavDoc& ShowDocument(std::unique_ptr<CVavDoc> pDoc, const std::string& strTitle) = 0;
    // Closes a document handed over by ShowDocument.
    virtual void CloseDocument(CVavDoc& doc) = 0;

    // The records dialog: the chosen slot number (row index + 1), or nullopt on Cancel.
    virtual std::optional<int> ChooseRecord(const std::string& strTitle,
                                            const std::vector<CListRow>& rows) = 0;
    // The engine list dialog (mode 0 "Save Engine Data", 1 "Read Engine Data", 2 "Select
    // Engine"): the chosen row number from 1, or nullopt on Cancel.
    virtual std::optional<int> ChooseEngine(int nMode, const std::vector<CListRow>& rows) = 0;
    // The device data dialog with its five lines.
    virtual void ShowDeviceData(const std::vector<std::string>& lines) = 0;
    // The engine parameters sheet; true on OK (the document then holds the edits).
    virtual bool EditEngineParameters(CVavDoc& doc) = 0;
    // The busy animation around a transfer.
    virtual void ShowBusy(bool /*bShow*/) {}
};
