#pragma once

#include "ByteBlock.h"
#include "Cylinder.h"
#include "ReferenceHeader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDocEnvironment;

// Instrument information block, written back byte for byte.
struct CDeviceInfo : CByteBlock<100> {
    static constexpr size_t kTdcModified = 20; // time of the last TDC angle change
    static constexpr size_t kSoftwareVersion = 30;
    static constexpr size_t kDriverVersion = 32;
    static constexpr size_t kSerialNumber = 54; // text up to byte 63
    static constexpr size_t kHardwareVersion = 64;
    static constexpr size_t kCounter = 68;

    uint32_t GetTdcModified() const { return GetU32(kTdcModified); }
    void SetTdcModified(uint32_t t) { SetU32(kTdcModified, t); }
    uint16_t GetSoftwareVersion() const { return GetU16(kSoftwareVersion); }
    std::string GetSerialNumber() const { return GetText(kSerialNumber, 64 - kSerialNumber); }
    uint16_t GetHardwareVersion() const { return GetU16(kHardwareVersion); }
};

using CReportSetup = CByteBlock<459>;

// File versions the reader understands ("DAZEV#10", "DAZEV#20", "DAZEV#30").
enum { VAV_VERSION_UNKNOWN = 0, VAV_VERSION_1 = 1, VAV_VERSION_2 = 2, VAV_VERSION_3 = 3 };

// One measurement of one engine: the engine header and its cylinder records.
class CVavDoc {
public:
    static constexpr int kMaxCylinders = 20;
    static constexpr int kUserVars = 30;

    explicit CVavDoc(CDocEnvironment* pEnv = nullptr);
    CVavDoc(const CVavDoc&) = delete;
    CVavDoc& operator=(const CVavDoc&) = delete;
    virtual ~CVavDoc();

    CDocEnvironment& Env() const { return *m_pEnv; }
    void SetEnvironment(CDocEnvironment* pEnv);

    // Header defaults of a new document with its 8 empty cylinder records, "_____" user
    // variable names, full-range scales and the current time.
    void FillNewDefaults();

    // ---- Cylinder records ----
    // Appends a record with its colour; nullptr when the array already holds 20.
    CCylinder* AddCylinder();
    // Index beyond the array gives the first record; nullptr only when there is none.
    CCylinder* GetCylinder(int i);
    const CCylinder* GetCylinder(int i) const;
    CCylinder* GetRefCylinder(int i);
    const CCylinder* GetRefCylinder(int i) const;
    int CylinderRecords() const { return int(m_arrCylinders.size()); }
    int RefCylinderRecords() const { return int(m_arrRefCylinders.size()); }
    // The records are kept aside and come back, as new records, from AddCylinder: a document
    // that reads file after file allocates no records after the first.
    void RemoveAllCylinders();
    // The cylinders that have records: as many as the header counts, as far as records exist.
    int CylindersWithRecords() const {
        return m_nCylinders < CylinderRecords() ? int(m_nCylinders) : CylinderRecords();
    }
    void RemoveAllRefCylinders() { m_arrRefCylinders.clear(); }
    CCylinder* AddRefCylinder();

    // Raising the count appends empty records; lowering keeps them and uses the first n.
    void SetCylinderCount(int n);
    // Re-references every pressure trace to a new scavenge pressure and marks modified.
    void SetScavPressure(int16_t nNewScav);
    // Takes each cylinder's colour from the environment again.
    void ApplyCylinderColors();
    // Mean of the cylinders' m_nRpm over the first n records (integer).
    uint16_t MeanRpm() const;
    // How the lists name cylinder i (0-based) of the cylinders in use: for a V engine its bank
    // letter 'A' or 'B' and its number within the bank, otherwise bank 0 and i + 1.
    struct CCylinderName {
        char cBank;
        int nNumber;
    };
    CCylinderName CylinderName(int i) const;

    // ---- Diagram scales (not stored in the file) ----
    void ResetScale();

    // ---- Measurement file ----
    // The largest file a measurement can make: version 3 with 20 cylinders and both traces.
    static constexpr size_t kMaxFileBytes = 150713;
    // Version from the first 8 bytes, VAV_VERSION_UNKNOWN for anything else.
    static int VersionFromMagic(std::span<const uint8_t> bytes);
    // Reads a measurement of the given version into this document (which should be empty).
    // False only when the file holds more than 20 cylinders; a short file keeps defaults.
    bool ReadVav(std::span<const uint8_t> bytes, int nVersion);
    // Reads the bytes of the file at strPath (already known to carry that version's magic)
    // and finishes the load: colours from the settings, full-range scales, the data folder and
    // the cylinder bar's count. False when the file holds more than 20 cylinders.
    bool LoadVavFile(std::span<const uint8_t> bytes, int nVersion, const std::string& strPath);
    // Encodes the document as a version-3 file.
    std::vector<uint8_t> EncodeVav() const;
    // Writes a version-3 file (".vav" appended when missing). The old file is replaced only
    // once the new one is complete. Shows the failure message through the environment's UI.
    bool WriteVav(const std::string& strPath);
    static std::string WithVavExtension(const std::string& strPath);

    // ---- Document lifecycle (messages and questions go through Env().UI()) ----
    // Codes of the save routines: failure, success, and "Disable Communication" checked.
    enum { SAVE_FAILED = 0, SAVE_OK = 1, SAVE_NO_COMMUNICATION = 202 };
    // Every field back to the new-record values, no cylinders, no path, unmodified.
    void DeleteContents();
    // New-document defaults, user variable names from "set1.udv" in the start directory.
    bool OnNewDocument();
    // Version check, read, reference measurement when in use, recent-file list.
    bool OnOpenDocument(const std::string& strPath);
    // The automatic file name in m_strDataFolder, made unique (_0 ... _9, then _L).
    std::string ProposeFileName() const;
    // File Save: to m_strDataFolder + title, or Save As when the folder is not usable. A
    // document without a file name is saved under the automatic name, never over another file.
    int SaveToDataFolder();
    // File Save As: proposes a name in the start directory and asks for the file. Shows the
    // save-as warning when nothing was saved (not for SAVE_NO_COMMUNICATION).
    int SaveAs();
    // The close question for a modified document; false when the document stays open.
    bool SaveModified();
    // Saves for mailing; the attachment path, or empty when nothing was saved.
    std::string SaveForMail();
    // Shows the user-variables dialog and then the additional cylinder data sheet, applying
    // what the user confirms (run before every save when "Prompt User Data" is on).
    void PromptUserDataDialogs();

    // ---- Document state ----
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool b = true) { m_bModified = b; }
    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& s) { m_strPathName = s; }
    // File name without the folder; for a document without a file the title given to it.
    std::string GetTitle() const;
    void SetTitle(const std::string& s) { m_strTitle = s; }

    // ---- Engine header and document fields ----
    std::string m_strShipName = "ms Noname";
    std::string m_strEngineType = "Noname";
    std::string m_strEngineId = "ME";
    std::string m_strDataFolder;
    uint16_t m_nCylinders = 8;
    uint16_t m_nStrokes = 2;
    uint16_t m_nRodLength = 50;
    uint16_t m_nStroke = 100;
    uint16_t m_nBore = 100;
    int16_t m_nScavPressure = 1;
    uint16_t m_nTeeth = 8;
    int16_t m_nAirIntakeStart = 0, m_nAirIntakeEnd = 0, m_nExhaustStart = 0, m_nExhaustEnd = 0;
    float m_fMcrPower = 0;
    float m_fMcrRpm = 0;
    int32_t m_bVEngine = 0;
    int32_t m_bOnePickup = 0;
    int32_t m_bLinkedCorrection = 0;
    int16_t m_nVAngle = 0;
    int16_t m_nIgnitionR2 = 98;
    int16_t m_nDeviceParamA = 40;
    int16_t m_nDeviceParamB = 16;
    int16_t m_nHeaderWord = 0;
    std::array<uint8_t, 20> m_byFiringOrder{};
    int32_t m_nRefIndex = 0;
    int32_t m_nReportOptions = 0;
    int32_t m_nOptionC = 0;
    int32_t m_bFlag0 = 1;
    uint32_t m_tMeasured = 0;
    std::array<float, kUserVars> m_aUserVarValue{};
    std::array<std::string, kUserVars> m_aUserVarName;
    std::array<std::string, 3> m_aUserVarLabel;
    std::string m_strNote;
    std::string m_strOperator;
    CReportSetup m_ReportSetup;
    CDeviceInfo m_DeviceInfo;
    float m_fCylCoeff = 0;
    float m_fFuelCoeff = 0;
    int32_t m_bTdcShifted = 0;
    int32_t m_bReference = 0;
    std::vector<std::unique_ptr<CCylinder>> m_arrCylinders;
    std::vector<std::unique_ptr<CCylinder>> m_arrRefCylinders;
    // Identification and engine values of the loaded reference measurement.
    CReferenceHeader m_RefHeader;

    // Diagram scales.
    int32_t m_nPaMaxPressure = 170;
    int32_t m_nPaMinPressure = 0;
    int32_t m_nPaInitialAngle = -180;
    int32_t m_nPaFinalAngle = 180;
    int32_t m_nPvMaxPressure = 170;
    int32_t m_nPvMinPressure = 0;
    int32_t m_nPvInitialVolume = 0;
    int32_t m_nPvFinalVolume = 100;
    int32_t m_nLsMaxPressure = 20;
    int32_t m_nLsMinPressure = 0;

private:
    // Runs the user-data prompt when on, then writes; *pWritten gets the file's name.
    bool WriteDocument(const std::string& strPath, std::string* pWritten = nullptr);
    // Save in m_strDataFolder (known to be accessible) under the title or the automatic name.
    int SaveInDataFolder(std::string* pWritten);
    // Proposal, missing-folder question, save dialog and write; no warning.
    int SaveWithDialog(std::string* pWritten);

    CDocEnvironment* m_pEnv;
    std::vector<std::unique_ptr<CCylinder>> m_arrSpareCylinders;
    bool m_bModified = false;
    std::string m_strPathName;
    std::string m_strTitle;
};
