#pragma once

#include <string>

class CDSDataMngr;
class CDeviceHost;
class CVavDoc;

// The commands of the instrument menu. Each first makes sure an instrument answers and does
// nothing more when none does.
class CDeviceCommands {
public:
    static constexpr const char* kRecordTitle = "'Velox QS' Record";

    CDeviceCommands(CDSDataMngr& mngr, CDeviceHost& host) : m_mngr(mngr), m_host(host) {}

    // Read Device Info: false when no instrument answered.
    bool OnReadDeviceInfo();
    // Read Active Record / Read Record: true when a document was shown.
    bool OnReadActiveRecord();
    bool OnReadRecord();
    // Replicate Records into a chosen folder; the number of files written.
    int OnReplicateRecords();
    // Upload Record of the active document to a chosen slot: true when sent and answered.
    bool OnUploadRecord(CVavDoc& doc);

    // Reads record n (0 = active) into doc, which is reset as a new document first:
    // -1 protocol failure, 0 no usable record, 1 read.
    int ReadRecordInto(CVavDoc& doc, int n);
    // Builds the record image of doc and sends it to slot k: 0 or a protocol code; -1 when
    // the document has no sendable cylinder count.
    int UploadTo(CVavDoc& doc, int k);

    // The second wording of the connection warning, shown when replicating stops.
    static const char* ReplicateFailedText();

private:
    CDSDataMngr& m_mngr;
    CDeviceHost& m_host;
};
