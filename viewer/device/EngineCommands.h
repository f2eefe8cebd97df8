#pragma once

#include <string>

class CDSDataMngr;
class CDeviceHost;
class CVavDoc;

// The engine library commands, on library files and on the instrument's engine slots.
class CEngineCommands {
public:
    static constexpr const char* kLibraryFilter =
        "Engines data file (*.lib)|*.lib|All Files (*.*)|*.*||";
    static constexpr const char* kEngineTitle = "'Velox QS' Engine";
    // Slots the replicate command asks the instrument for.
    static constexpr int kReplicateSlots = 40;

    CEngineCommands(CDSDataMngr& mngr, CDeviceHost& host) : m_mngr(mngr), m_host(host) {}

    // New Engine: a new document with engine defaults, then the engine parameters sheet.
    void OnNewEngine();
    // Read Engine & TDC Data from a library file into a new document.
    bool OnReadEngineFile();
    // Save Engine & TDC Data of the document into a library file.
    bool OnSaveEngineFile(CVavDoc& doc);
    // Remove Engine & TDC Data from a library file.
    bool OnRemoveEngineFile();
    // Edit Engine & TDC Data of an instrument slot.
    bool OnEditEngineDevice();
    // Save Engine & TDC Data of the document to an instrument slot.
    bool OnSaveEngineDevice(CVavDoc& doc);
    // Replicate Engine & TDC Data: every instrument slot into a new library file; the number
    // of engines written.
    int OnReplicateEngines();

    // "ER" k into doc (reset as a new document first). True when an engine was read.
    bool ReadEngineInto(CVavDoc& doc, int k);
    // Builds the record image of doc and sends "EW" k: 0 or a nonzero failure code.
    int WriteEngineFrom(CVavDoc& doc, int k);
    // Reads record k (from 1) of a library file into doc (reset as a new document first).
    // False with a message through the UI when the file is no library.
    bool ReadLibraryRecordInto(CVavDoc& doc, const std::string& strPath, int k);

private:
    // The open-file dialog of the library commands; empty when cancelled.
    std::string AskLibraryFile(bool bSave, const std::string& strDefault,
                               const std::string& strTitle, bool bMustExist = true);

    CDSDataMngr& m_mngr;
    CDeviceHost& m_host;
};
