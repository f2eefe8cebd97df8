// Reading and writing of measurement files.
#include "AtomicFile.h"
#include "ByteIO.h"
#include "DocEnvironment.h"
#include "UserInterface.h"
#include "VavDoc.h"
#include "VavTrace.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Byte sizes of the header block and of one cylinder record. Versions 2 and 3 share one layout;
// version 1 has its own.
constexpr size_t kHeaderBlockV23 = 1953;
constexpr size_t kHeaderBlockV1 = 1820;
constexpr size_t kCylRecordV23 = 234;
constexpr size_t kCylRecordV1 = 52;

// The header, 20 records, and a pressure and a fuel trace for each cylinder. With the sizes above,
// 150713 - 1953 - 20 * 234 leaves 144080 bytes, which is 3602 per trace.
static_assert(CVavDoc::kMaxFileBytes == kHeaderBlockV23 + CVavDoc::kMaxCylinders * kCylRecordV23 +
                                            2 * CVavDoc::kMaxCylinders * size_t(kTraceBytes));

int16_t ClampOr(int16_t v, int lo, int hi, int16_t fallback) {
    // An out-of-range value is replaced by the fallback, not moved to the nearer bound: 120 with
    // the range 80..99 gives 98, not 99.
    return (v < lo || v > hi) ? fallback : v;
}

uint32_t LocalMidnight(int day, int month, int year) {
    std::tm tm{};
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    // tm_isdst -1 lets mktime decide whether daylight saving applies; when mktime fails the result
    // is 0.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return t == std::time_t(-1) ? 0u : uint32_t(t);
}

void ReadCylinderRecord(CByteReader& r, CCylinder& c, int nVersion) {
    // The start of the record, so the reader can jump to the next record whatever its reads
    // consumed.
    size_t start = r.Pos();
    r.U16(c.m_nRpm);
    r.F32(c.m_fPind);
    r.F32(c.m_fPi);
    for (int16_t* p :
         {&c.m_nPign, &c.m_nAign, &c.m_nPcmp, &c.m_nPmax, &c.m_nAmax, &c.m_nPexp, &c.m_nPpmp,
          &c.m_nApmp, &c.m_nPopn, &c.m_nAopn, &c.m_nRpmp, &c.m_nPinj, &c.m_nAinj, &c.m_nLinj})
        r.I16(*p);
    r.U32(c.m_tCylMeasured);
    r.I16(c.m_nPumpIndex);
    r.I16(c.m_nExhaustTemp);
    uint8_t smooth = 0;
    // Values above 127 are capped at 127; a failed read keeps the current count.
    if (r.U8(smooth))
        c.m_nSmoothCount = std::min<uint8_t>(smooth, 127);
    r.I16(c.m_nVit);
    r.U8(c.m_nTestByte);
    if (nVersion == VAV_VERSION_1) {
        int8_t legacy = 0;
        if (r.I8(legacy))
            c.m_nLegacyByte = legacy;
        // Version 1 records end here. Seeking to start + 52 lines up the next record even when a
        // read stopped short.
        r.Seek(start + kCylRecordV1);
        return;
    }
    r.Bytes(c.m_Calibration.data(), CCalibration::Size());
    int16_t run = 0;
    // Run hours are stored in 16 bits; a failed read keeps the old value.
    if (r.I16(run))
        c.m_nRunHours = run;
    r.I16(c.m_nCoolantTemp);
    r.I16(c.m_nPistonTemp);
    // Four bytes that the writer fills with zero.
    r.Skip(4);
    r.U8(c.m_nPickups);
    // The same realignment, with the 234-byte record of versions 2 and 3.
    r.Seek(start + kCylRecordV23);
}

// Always writes the version 2 and 3 layout, with no version-1 byte, since files are written only
// as version 3.
void WriteCylinderRecord(CByteWriter& w, const CCylinder& c) {
    size_t start = w.Pos();
    w.U16(c.m_nRpm);
    w.F32(c.m_fPind);
    w.F32(c.m_fPi);
    for (int16_t v : {c.m_nPign, c.m_nAign, c.m_nPcmp, c.m_nPmax, c.m_nAmax, c.m_nPexp, c.m_nPpmp,
                      c.m_nApmp, c.m_nPopn, c.m_nAopn, c.m_nRpmp, c.m_nPinj, c.m_nAinj, c.m_nLinj})
        w.I16(v);
    w.U32(c.m_tCylMeasured);
    w.I16(c.m_nPumpIndex);
    w.I16(c.m_nExhaustTemp);
    w.U8(c.m_nSmoothCount);
    w.I16(c.m_nVit);
    w.U8(c.m_nTestByte);
    w.Bytes(c.m_Calibration.data(), CCalibration::Size());
    // Only the low 16 bits of the run hours are stored, and the reader reads them back as signed.
    w.U16(uint16_t(c.m_nRunHours & 0xFFFF));
    w.I16(c.m_nCoolantTemp);
    w.I16(c.m_nPistonTemp);
    w.U32(0);
    w.U8(c.m_nPickups);
    // The same 9 bytes of text end every record.
    w.Text("ylinder  ", 9);
    (void)start;
}

} // namespace

int CVavDoc::VersionFromMagic(std::span<const uint8_t> bytes) {
    // Fewer than 8 bytes cannot carry a magic.
    if (bytes.size() < 8)
        return VAV_VERSION_UNKNOWN;
    std::string magic(reinterpret_cast<const char*>(bytes.data()), 8);
    if (magic == "DAZEV#30")
        return VAV_VERSION_3;
    if (magic == "DAZEV#20")
        return VAV_VERSION_2;
    if (magic == "DAZEV#10")
        return VAV_VERSION_1;
    return VAV_VERSION_UNKNOWN;
}

bool CVavDoc::ReadVav(std::span<const uint8_t> bytes, int nVersion) {
    CByteReader r(bytes);
    r.Seek(8);
    std::string tag;
    r.Text(tag, 2);
    // The two-byte tag says which traces follow the records: "CL" pressure, "FL" fuel, "DL" both.
    // Any other tag, such as "NO", means neither.
    const bool bPressureTraces = tag == "CL" || tag == "DL";
    const bool bFuelTraces = tag == "FL" || tag == "DL";

    r.Text(m_strShipName, 20);
    r.Text(m_strEngineType, 20);
    // The 12-byte field that the writer fills with constant text is not read.
    r.Skip(12);
    r.I16(m_nVAngle);
    if (r.I16(m_nIgnitionR2))
        m_nIgnitionR2 = ClampOr(m_nIgnitionR2, 80, 99, 98);
    if (r.I16(m_nDeviceParamA))
        m_nDeviceParamA = ClampOr(m_nDeviceParamA, 3, 99, 40);
    if (r.I16(m_nDeviceParamB))
        m_nDeviceParamB = ClampOr(m_nDeviceParamB, 3, 99, 16);
    r.I16(m_nHeaderWord);
    r.I16(m_nAirIntakeStart);
    r.I16(m_nAirIntakeEnd);
    r.I16(m_nExhaustStart);
    r.I16(m_nExhaustEnd);

    uint16_t n = 0;
    if (r.U16(n)) {
        // More than 20 returns false before any record is touched. The header fields read so far
        // stay in the document, which the caller clears.
        if (n > kMaxCylinders)
            return false;
        m_nCylinders = n;
    } else {
        // A file cut before its count keeps the default count, with empty records behind it,
        // so nothing downstream meets a count without records.
        n = std::min<uint16_t>(m_nCylinders, kMaxCylinders);
    }
    // The records are rebuilt for n, recycled from the spare list.
    RemoveAllCylinders();
    for (int i = 0; i < n; ++i)
        AddCylinder();
    for (int i = 0; i < n; ++i)
        r.U16(m_arrCylinders[size_t(i)]->m_nTdcCorrection);

    // The offsets from here on are fixed, so a list shorter than 20 TDC words does not shift later
    // fields. Text and skip take 62 bytes, nine words and the count bring the TDC list to 82, and
    // 20 words end it at 122.
    r.Seek(122);
    r.Bytes(m_byFiringOrder.data(), m_byFiringOrder.size());
    r.Text(m_strEngineId, 2);
    // sb and ub each take one signed or unsigned byte. A stored reference index of -1 becomes ((-1
    // % 3) + 3) % 3 = 2.
    int8_t sb = 0;
    uint8_t ub = 0;
    // A negative stored index would point before the list of reference paths.
    if (r.I8(sb))
        m_nRefIndex = ((sb % 3) + 3) % 3;
    if (r.I8(sb))
        m_nReportOptions = sb;
    if (r.U8(ub))
        m_nOptionC = ub % 3;
    // Each set bit turns a flag on. A clear bit leaves the flag as it was, which after
    // DeleteContents is 0, or 1 for m_bFlag0.
    if (r.U8(ub)) {
        if (ub & 1)
            m_bFlag0 = 1;
        if (ub & 2)
            m_bVEngine = 1;
        if (ub & 4)
            m_bOnePickup = 1;
    }
    r.U16(m_nTeeth);
    // A stored 0 becomes 1, which also keeps the divisions by m_nStrokes in the short fuel traces
    // from dividing by zero.
    if (r.U16(m_nStrokes) && m_nStrokes == 0)
        m_nStrokes = 1;
    r.U16(m_nRodLength);
    r.U16(m_nStroke);
    r.U16(m_nBore);
    r.I16(m_nScavPressure);

    // 122 + 20 firing bytes + 2 id bytes + 4 option bytes + 12 bytes of dimensions and scavenge
    // pressure = 160. The pressure flags start there, one byte per cylinder, and the fuel flags
    // follow at 180.
    r.Seek(160);
    for (int i = 0; i < n; ++i)
        if (r.I8(sb))
            m_arrCylinders[size_t(i)]->m_bHasPressure = sb;
    r.Seek(180);
    for (int i = 0; i < n; ++i)
        if (r.I8(sb))
            m_arrCylinders[size_t(i)]->m_bHasFuel = sb;

    r.Seek(200);
    // Version 1 stores the date as a day, a month and a 16-bit year, taken as local midnight. It
    // stores two coefficients where later versions store the MCR values.
    if (nVersion == VAV_VERSION_1) {
        uint8_t day = 0, month = 0;
        int16_t year = 0;
        if (r.U8(day) && r.U8(month) && r.I16(year))
            m_tMeasured = LocalMidnight(day, month, year);
        r.F32(m_fCylCoeff);
        r.F32(m_fFuelCoeff);
    } else {
        r.U32(m_tMeasured);
        r.F32(m_fMcrPower);
        r.F32(m_fMcrRpm);
    }
    // Skips the mean rpm that EncodeVav writes here.
    r.Skip(2);
    // Thirty entries of a 4-byte value and a 16-byte name: 214 + 600 = 814, where the seek below
    // lands.
    for (int k = 0; k < kUserVars; ++k) {
        r.F32(m_aUserVarValue[size_t(k)]);
        std::string name;
        if (r.Text(name, 16))
            m_aUserVarName[size_t(k)] = name.substr(0, 15);
    }
    // The last three names double as the labels; EncodeVav writes the labels back into those
    // slots.
    for (int k = 0; k < 3; ++k)
        m_aUserVarLabel[size_t(k)] = m_aUserVarName[size_t(27 + k)];

    r.Seek(814);
    // Version 1: 814 + 966 + 40 = 1820. Versions 2 and 3: 814 + 100 device bytes + 540 + 459 + 40
    // = 1953. Both match the header block sizes above.
    if (nVersion == VAV_VERSION_1) {
        r.Text(m_strNote, 966);
        r.Text(m_strOperator, 40);
    } else {
        r.Bytes(m_DeviceInfo.data(), 28);
        r.Bytes(m_DeviceInfo.data() + 28, 72);
        r.Text(m_strNote, 540);
        r.Bytes(m_ReportSetup.data(), CReportSetup::Size());
        r.Text(m_strOperator, 40);
    }

    r.Seek(nVersion == VAV_VERSION_1 ? kHeaderBlockV1 : kHeaderBlockV23);
    for (int i = 0; i < n; ++i)
        ReadCylinderRecord(r, *m_arrCylinders[size_t(i)], nVersion);

    uint16_t samples[CCylinder::kSamples];
    // A trace cut short stops the loop. The cylinders read before it keep their traces, and the
    // others are left as they were.
    if (bPressureTraces) {
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = r.Take(kTraceBytes);
            if (!p)
                break;
            DecodeTrace(p, samples);
            for (int k = 0; k < CCylinder::kSamples; ++k)
                m_arrCylinders[size_t(i)]->SetPressure(k, samples[k]);
        }
    }
    if (bFuelTraces) {
        for (int i = 0; i < n; ++i) {
            CCylinder& c = *m_arrCylinders[size_t(i)];
            if (nVersion == VAV_VERSION_3) {
                const uint8_t* p = r.Take(kTraceBytes);
                if (!p)
                    break;
                DecodeTrace(p, samples);
                for (int k = 0; k < CCylinder::kSamples; ++k)
                    c.SetFuel(k, samples[k]);
            } else {
                // Older fuel traces are short: a 16-bit base value at byte 600 and 600 signed byte
                // steps before it. The steps are summed backwards, each result wrapped to 16 bits.
                const uint8_t* p = r.Take(kShortFuelTraceBytes);
                if (!p)
                    break;
                int v = read_u16le(p + 600);
                // With 2 strokes the base goes to sample 2200 and the steps fill samples 2199 down
                // to 1600. With 1 stroke they go to 4400 and to 3799 down to 3200.
                c.SetFuel(4400 / m_nStrokes, v);
                for (int j = 599; j >= 0; --j) {
                    v = (v + int8_t(p[j])) & 0xFFFF;
                    c.SetFuel(3200 / m_nStrokes + j, v);
                }
            }
        }
    }
    return true;
}

std::vector<uint8_t> CVavDoc::EncodeVav() const {
    // Only cylinders with records are written, and the count stored is this n, not m_nCylinders.
    const int n = CylindersWithRecords();
    bool bAnyPressure = false, bAnyFuel = false;
    for (int i = 0; i < n; ++i) {
        bAnyPressure |= m_arrCylinders[size_t(i)]->m_bHasPressure != 0;
        bAnyFuel |= m_arrCylinders[size_t(i)]->m_bHasFuel != 0;
    }
    // The trace flag is one per file: if any cylinder has a trace, a trace is written for all n
    // cylinders, which is how ReadVav reads them back.
    const char* tag = bAnyPressure ? (bAnyFuel ? "DL" : "CL") : (bAnyFuel ? "FL" : "NO");

    CByteWriter w;
    // Always writes version 3, whatever version was read.
    w.Text("DAZEV#30", 8);
    w.Text(tag, 2);
    w.Text(m_strShipName, 20);
    w.Text(m_strEngineType, 20);
    w.Text("VARN.E.K.LTD", 12);
    for (int16_t v : {m_nVAngle, m_nIgnitionR2, m_nDeviceParamA, m_nDeviceParamB, m_nHeaderWord,
                      m_nAirIntakeStart, m_nAirIntakeEnd, m_nExhaustStart, m_nExhaustEnd})
        w.I16(v);
    w.U16(uint16_t(n));
    for (int i = 0; i < n; ++i)
        w.U16(m_arrCylinders[size_t(i)]->m_nTdcCorrection);
    // Pads after the TDC list so the later fields sit at the fixed offsets ReadVav seeks to.
    w.PadTo(122);
    w.Bytes(m_byFiringOrder.data(), m_byFiringOrder.size());
    w.Text(m_strEngineId.substr(0, 2), 2);
    w.U8(2);
    w.U8(uint8_t(m_nReportOptions));
    w.U8(uint8_t(m_nOptionC));
    // The flags are packed as bits 1, 2 and 4, the same bits ReadVav tests.
    w.U8(uint8_t((m_bFlag0 ? 1 : 0) | (m_bVEngine ? 2 : 0) | (m_bOnePickup ? 4 : 0)));
    for (uint16_t v : {m_nTeeth, m_nStrokes, m_nRodLength, m_nStroke, m_nBore})
        w.U16(v);
    w.I16(m_nScavPressure);
    for (int i = 0; i < n; ++i)
        w.U8(m_arrCylinders[size_t(i)]->m_bHasPressure ? 1 : 0);
    w.PadTo(180);
    for (int i = 0; i < n; ++i)
        w.U8(m_arrCylinders[size_t(i)]->m_bHasFuel ? 1 : 0);
    w.PadTo(200);
    w.U32(m_tMeasured);
    w.F32(m_fMcrPower);
    w.F32(m_fMcrRpm);
    // The mean rpm fills the 2 bytes that ReadVav skips.
    w.U16(MeanRpm());
    for (int k = 0; k < kUserVars; ++k) {
        w.F32(m_aUserVarValue[size_t(k)]);
        const std::string& name =
            k >= 27 ? m_aUserVarLabel[size_t(k - 27)] : m_aUserVarName[size_t(k)];
        // Names are cut to 15 characters in a 16-byte field, as ReadVav also cuts them.
        w.Text(name.substr(0, 15), 16);
    }
    // The whole 100-byte device block goes back as it was read.
    w.Bytes(m_DeviceInfo.data(), CDeviceInfo::Size());
    w.Text(m_strNote, 540);
    w.Bytes(m_ReportSetup.data(), CReportSetup::Size());
    w.Text(m_strOperator, 40);

    // The records follow the 1953-byte header, the header size of versions 2 and 3.
    for (int i = 0; i < n; ++i)
        WriteCylinderRecord(w, *m_arrCylinders[size_t(i)]);

    uint8_t buf[kTraceBytes];
    if (bAnyPressure) {
        for (int i = 0; i < n; ++i) {
            EncodeTrace(m_arrCylinders[size_t(i)]->PressureData(), buf);
            w.Bytes(buf, kTraceBytes);
        }
    }
    if (bAnyFuel) {
        for (int i = 0; i < n; ++i) {
            EncodeTrace(m_arrCylinders[size_t(i)]->FuelData(), buf);
            w.Bytes(buf, kTraceBytes);
        }
    }
    return std::move(w.Data());
}

bool CVavDoc::LoadVavFile(std::span<const uint8_t> bytes, int nVersion,
                          const std::string& strPath) {
    if (!ReadVav(bytes, nVersion))
        return false;
    // Colours and scales are set after the read, so they follow the loaded records and their Pmax
    // values.
    ApplyCylinderColors();
    ResetScale();
    // Later saves go to the folder of the file just opened.
    m_strDataFolder = FolderOfPath(strPath);
    if (CUserInterface* ui = Env().UI())
        ui->CylinderCountChanged(m_nCylinders);
    return true;
}

std::string CVavDoc::WithVavExtension(const std::string& strPath) {
    // The check ignores case: "a.VAV" is kept, while "a" and "ab" become "a.vav" and "ab.vav".
    if (strPath.size() >= 4) {
        std::string ext = strPath.substr(strPath.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return char(std::tolower(ch)); });
        if (ext == ".vav")
            return strPath;
    }
    return strPath + ".vav";
}

bool CVavDoc::WriteVav(const std::string& strPath) {
    const std::string path = WithVavExtension(strPath);
    const std::vector<uint8_t> bytes = EncodeVav();
    // On failure the modified flag stays set and the window title does not change.
    if (!WriteFileAtomically(path, bytes)) {
        if (CUserInterface* ui = Env().UI())
            ui->MessageBox("File could not be Saved.\nCheck disk space or write protection!",
                           MbButtons::Ok, MbIcon::Error);
        return false;
    }
    if (CUserInterface* ui = Env().UI())
        ui->SetMainTitle(" TOLVAN SEAS Velox File Viewer - " + path);
    // Only a complete write clears the modified flag.
    SetModifiedFlag(false);
    return true;
}
