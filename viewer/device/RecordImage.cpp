/*
 * Translates between a CVavDoc and the instrument's binary record image, which is a header
 * followed by one fixed-size block per cylinder at SizeFor(i). Header offsets are H_ and kOff
 * constants, and block offsets are C_ constants. LoadRecordImage and StoreRecordImage cover the
 * full record with instrument data, calibration and traces. LoadEngineHeader and
 * EngineWritePayload cover the engine answer: kEngineHeaderSize bytes followed by one TDC word per
 * cylinder. Both loads share LoadHeaderFields, and times pass through CPackedTime, so unusable
 * dates load as 0.
 */
#include "RecordImage.h"

#include "ByteIO.h"
#include "PackedTime.h"
#include "VavDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

using namespace RecordImage;

namespace {
// Offsets of the header fields.
enum : size_t {
    H_SHIP = 0,
    H_TYPE = 30,
    H_ID = 40,
    H_VENGINE = 44,
    H_FIRING = 45,
    H_VANGLE = 62,
    H_BORE = 66,
    H_STROKE = 68,
    H_ROD = 70,
    H_TEETH = 72,
    H_AIR_START = 74,
    H_AIR_END = 76,
    H_EXH_START = 78,
    H_EXH_END = 80,
    H_TDC_MODIFIED = 96,
    H_ZERO = 104,
    H_PICKUPS = 105,
    H_IGNITION_R2 = 107,
    H_SCAV = 108,
    H_SERIAL = 116,
    H_HARDWARE = 126,
    H_COUNTER = 128,
    H_VALUE = 134,
};
// The header holds the firing order from H_FIRING (byte 45) for 12 bytes.
constexpr size_t kFiringBytes = 12;
constexpr size_t kInstrumentValue = 74; // in the document's instrument block

// Offsets inside a cylinder block.
enum : size_t {
    C_TIME = 0,
    C_HAS_PRESSURE = 8,
    C_HAS_FUEL = 9,
    C_RPM = 10,
    C_PI = 12,
    C_PIND = 16,
    C_POINTS = 18,
    C_INSTRUMENT_WORD = 30,
    C_INSTRUMENT_VALUE = 34,
    C_FUEL_POINTS = 36,
    C_CYL_SERIAL = 52,
    C_FUEL_SERIAL = 62,
    C_CYL_CAL_DATE = 84,
    C_FUEL_CAL_DATE = 92,
    C_SENSOR_FLOATS = 100,
    C_SMOOTH = 119,
    C_TEST_BYTE = 120,
    C_PICKUPS = 121,
    C_EXHAUST = 122,
    C_PISTON = 124,
    C_COOLANT = 126,
    C_PUMP = 128,
    C_VIT = 130,
    C_RUN_HOURS = 132,
};
constexpr size_t kSerialBytes = 10;
// The old fuel window: 601 samples that belong at trace indices 1600 to 2200.
constexpr int kOldFuelSamples = 601;
constexpr int kOldFuelFirst = 1600;

int16_t I16(const uint8_t* p) {
    return int16_t(read_u16le(p));
}

bool ValidR2(int v) {
    return v >= 80 && v <= 99;
}

// Fields the record and engine answers share.
bool LoadHeaderFields(CVavDoc& doc, const uint8_t* h, int& nCylinders) {
    // The count is checked before any field is set, so a refused header leaves the document
    // untouched; nCylinders still reports the value read.
    nCylinders = read_u16le(h + kOffCylinders);
    if (nCylinders < 1 || nCylinders > kMaxCylinders)
        return false;
    doc.m_strShipName = read_text(h + H_SHIP, 30);
    doc.m_strEngineType = read_text(h + H_TYPE, 10);
    doc.m_strEngineId = read_text(h + H_ID, 2);
    int strokes = h[kOffStrokes];
    // A stroke byte other than 2 or 4 is taken as 2.
    doc.m_nStrokes = uint16_t(strokes == 2 || strokes == 4 ? strokes : 2);
    doc.m_bVEngine = h[H_VENGINE] ? 1 : 0;
    doc.m_byFiringOrder.fill(0);
    // Only 12 bytes hold the order; what follows them is the V angle and the cylinder count.
    for (size_t k = 0; k < std::min<size_t>(size_t(nCylinders), kFiringBytes); ++k)
        doc.m_byFiringOrder[k] = h[H_FIRING + k];
    doc.m_nVAngle = I16(h + H_VANGLE);
    doc.m_nCylinders = uint16_t(nCylinders);
    doc.m_nBore = read_u16le(h + H_BORE);
    doc.m_nStroke = read_u16le(h + H_STROKE);
    doc.m_nRodLength = read_u16le(h + H_ROD);
    doc.m_nTeeth = read_u16le(h + H_TEETH);
    doc.m_nAirIntakeStart = I16(h + H_AIR_START);
    doc.m_nAirIntakeEnd = I16(h + H_AIR_END);
    doc.m_nExhaustStart = I16(h + H_EXH_START);
    doc.m_nExhaustEnd = I16(h + H_EXH_END);
    // Unsigned tenths here, unlike the signed library field: 4888 reads as 488.8, and 65535 as
    // 6553.5.
    doc.m_fMcrRpm = float(read_u16le(h + kOffMcrRpm) * 0.1);
    doc.m_fMcrPower = float(read_u32le(h + kOffMcrPower) * 0.1);
    // A zero or impossible packed time becomes 0 through ToTime.
    doc.m_tMeasured = CPackedTime::Read(h + kOffMeasured).ToTime();
    doc.m_DeviceInfo.SetTdcModified(CPackedTime::Read(h + H_TDC_MODIFIED).ToTime());
    // Only a byte of 1 means one pickup; StoreRecordImage writes 1 or 2.
    doc.m_bOnePickup = h[H_PICKUPS] == 1 ? 1 : 0;
    doc.m_nIgnitionR2 = int16_t(ValidR2(h[H_IGNITION_R2]) ? h[H_IGNITION_R2] : 98);
    doc.m_nScavPressure = h[H_SCAV];
    return true;
}

void LoadInstrumentFields(CVavDoc& doc, const uint8_t* h) {
    CDeviceInfo& info = doc.m_DeviceInfo;
    // Raw header bytes are copied into the document's instrument block at its own offsets.
    // StoreRecordImage copies the same bytes back.
    std::memcpy(info.data() + CDeviceInfo::kSerialNumber, h + H_SERIAL, kSerialBytes);
    std::memcpy(info.data() + CDeviceInfo::kHardwareVersion, h + H_HARDWARE, 2);
    std::memcpy(info.data() + CDeviceInfo::kCounter, h + H_COUNTER, 4);
    std::memcpy(info.data() + CDeviceInfo::kSoftwareVersion, h + kOffSoftware, 2);
    std::memcpy(info.data() + kInstrumentValue, h + H_VALUE, 2);
}

void LoadCylinder(CCylinder& c, const uint8_t* b, uint16_t nSoftware) {
    c.m_tCylMeasured = CPackedTime::Read(b + C_TIME).ToTime();
    c.m_bHasPressure = b[C_HAS_PRESSURE];
    c.m_bHasFuel = b[C_HAS_FUEL];
    c.m_nRpm = read_u16le(b + C_RPM);
    c.m_fPi = float(read_u32le(b + C_PI) * 0.1);
    // p(ind) is signed hundredths: -150 reads as -1.5.
    c.m_fPind = float(I16(b + C_PIND) * 0.01);
    int16_t* points[] = {&c.m_nPign, &c.m_nAign, &c.m_nPcmp, &c.m_nPmax, &c.m_nAmax, &c.m_nPexp};
    // Six consecutive words from C_POINTS (bytes 18 to 29), in the order of the pointer list.
    for (size_t k = 0; k < 6; ++k)
        *points[k] = I16(b + C_POINTS + 2 * k);
    c.m_nInstrumentWord = read_u16le(b + C_INSTRUMENT_WORD);
    c.m_fInstrumentValue = float(read_u16le(b + C_INSTRUMENT_VALUE));
    int16_t* fuel[] = {&c.m_nPpmp, &c.m_nApmp, &c.m_nPopn, &c.m_nAopn,
                       &c.m_nRpmp, &c.m_nPinj, &c.m_nAinj, &c.m_nLinj};
    // Eight fuel words, bytes 36 to 51, end just before the cylinder sensor serial.
    for (size_t k = 0; k < 8; ++k)
        *fuel[k] = I16(b + C_FUEL_POINTS + 2 * k);
    CCalibration& cal = c.m_Calibration;
    std::memcpy(cal.data() + CCalibration::kCylSerial, b + C_CYL_SERIAL, kSerialBytes);
    std::memcpy(cal.data() + CCalibration::kFuelSerial, b + C_FUEL_SERIAL, kSerialBytes);
    cal.SetU32(CCalibration::kCylCalDate, CPackedTime::Read(b + C_CYL_CAL_DATE).ToTime());
    cal.SetU32(CCalibration::kFuelCalDate, CPackedTime::Read(b + C_FUEL_CAL_DATE).ToTime());
    // The 16 sensor bytes are copied raw into the calibration block.
    std::memcpy(cal.data() + CCalibration::kCylCoeff, b + C_SENSOR_FLOATS, 16);
    c.m_nTdcCorrection = read_u16le(b + kCylTdc);
    c.m_nSmoothCount = b[C_SMOOTH];
    c.m_nTestByte = b[C_TEST_BYTE];
    c.m_nPickups = b[C_PICKUPS];
    c.m_nExhaustTemp = I16(b + C_EXHAUST);
    c.m_nPistonTemp = I16(b + C_PISTON);
    c.m_nCoolantTemp = I16(b + C_COOLANT);
    c.m_nPumpIndex = I16(b + C_PUMP);
    c.m_nVit = I16(b + C_VIT);
    c.m_nRunHours = int32_t(read_u32le(b + C_RUN_HOURS));

    for (int i = 0; i < CCylinder::kSamples; ++i)
        c.SetPressure(i, read_u16le(b + kCylPressure + 2 * size_t(i)));
    // Point 3600 repeats point 3599.
    c.SetPressure(3600, c.GetPressure(3599));
    // The fuel trace is cleared before it is filled, so in the old layout every index outside
    // 1600..2200 keeps what ClearFuelTrace leaves.
    c.ClearFuelTrace();
    // The software version from the header chooses the fuel layout for every block.
    if (nSoftware >= kWholeFuelVersion) {
        for (int i = 0; i < CCylinder::kSamples; ++i)
            c.SetFuel(i, read_u16le(b + kCylFuel + 2 * size_t(i)));
        c.SetFuel(3600, c.GetFuel(3599));
    } else {
        // Older instruments keep a 601-sample window around TDC at the start of the fuel area.
        for (int i = 0; i < kOldFuelSamples; ++i)
            c.SetFuel(kOldFuelFirst + i, read_u16le(b + kCylFuel + 2 * size_t(i)));
    }
}

void WritePacked(uint8_t* p, uint32_t t) {
    // The time is converted through local time; a t that cannot be converted writes the all-zero
    // default fields.
    CPackedTime::FromTime(t).Write(p);
}

// Calibration dates: a date that was never saved is sent as all-zero fields.
void WriteCalDate(uint8_t* p, uint32_t t) {
    if (t == 0)
        CPackedTime{}.Write(p);
    else
        WritePacked(p, t);
}

void StoreCylinder(const CVavDoc& doc, const CCylinder& c, uint8_t* b, uint16_t nSoftware) {
    // A cylinder time that is 0 or cannot be converted falls back to the document's measurement
    // time.
    WritePacked(b + C_TIME, IsValidTime(c.m_tCylMeasured) ? c.m_tCylMeasured : doc.m_tMeasured);
    b[C_HAS_PRESSURE] = c.m_bHasPressure ? 1 : 0;
    b[C_HAS_FUEL] = c.m_bHasFuel ? 1 : 0;
    write_u16le(b + C_RPM, c.m_nRpm);
    // Rounded and held to the fields: a negative power is no power to the unsigned field (it
    // wrapped to 429 million kW), and a p(ind) beyond 327.67 bar no negative one.
    write_u32le(b + C_PI, SaturatingCast<uint32_t>(std::round(double(c.m_fPi) * 10.0)));
    // p(ind) goes out as signed hundredths: 1.5 gives 150, and 400.0 is held at 32767.
    write_u16le(b + C_PIND,
                uint16_t(SaturatingCast<int16_t>(std::round(double(c.m_fPind) * 100.0))));
    const int16_t points[] = {c.m_nPign, c.m_nAign, c.m_nPcmp, c.m_nPmax, c.m_nAmax, c.m_nPexp};
    for (size_t k = 0; k < 6; ++k)
        write_u16le(b + C_POINTS + 2 * k, uint16_t(points[k]));
    write_u16le(b + C_INSTRUMENT_WORD, c.m_nInstrumentWord);
    // The value is cut toward zero through int32_t, and only its low 16 bits are kept.
    write_u16le(b + C_INSTRUMENT_VALUE, uint16_t(int32_t(c.m_fInstrumentValue)));
    const int16_t fuel[] = {c.m_nPpmp, c.m_nApmp, c.m_nPopn, c.m_nAopn,
                            c.m_nRpmp, c.m_nPinj, c.m_nAinj, c.m_nLinj};
    for (size_t k = 0; k < 8; ++k)
        write_u16le(b + C_FUEL_POINTS + 2 * k, uint16_t(fuel[k]));
    const CCalibration& cal = c.m_Calibration;
    std::memcpy(b + C_CYL_SERIAL, cal.data() + CCalibration::kCylSerial, kSerialBytes);
    std::memcpy(b + C_FUEL_SERIAL, cal.data() + CCalibration::kFuelSerial, kSerialBytes);
    // A date of 0 goes out as zero fields, which LoadCylinder reads back as 0.
    WriteCalDate(b + C_CYL_CAL_DATE, cal.GetU32(CCalibration::kCylCalDate));
    WriteCalDate(b + C_FUEL_CAL_DATE, cal.GetU32(CCalibration::kFuelCalDate));
    std::memcpy(b + C_SENSOR_FLOATS, cal.data() + CCalibration::kCylCoeff, 16);
    write_u16le(b + kCylTdc, c.m_nTdcCorrection);
    b[C_SMOOTH] = c.m_nSmoothCount;
    b[C_TEST_BYTE] = c.m_nTestByte;
    write_u16le(b + C_EXHAUST, uint16_t(c.m_nExhaustTemp));
    write_u16le(b + C_PISTON, uint16_t(c.m_nPistonTemp));
    write_u16le(b + C_COOLANT, uint16_t(c.m_nCoolantTemp));
    write_u16le(b + C_PUMP, uint16_t(c.m_nPumpIndex));
    write_u16le(b + C_VIT, uint16_t(c.m_nVit));
    write_u32le(b + C_RUN_HOURS, uint32_t(c.m_nRunHours));
    for (int i = 0; i < CCylinder::kSamples; ++i)
        write_u16le(b + kCylPressure + 2 * size_t(i), c.GetPressure(i));
    // The fuel area in the layout the record's software version names, as the reader takes
    // it: the whole trace was sent to older instruments (and read back) as a window of zeros.
    std::memset(b + kCylFuel, 0, 2 * size_t(CCylinder::kSamples));
    if (nSoftware >= kWholeFuelVersion) {
        for (int i = 0; i < CCylinder::kSamples; ++i)
            write_u16le(b + kCylFuel + 2 * size_t(i), c.GetFuel(i));
    } else {
        // The old layout puts samples 1600 to 2200 into the first 601 words; the rest of the area
        // stays zero.
        for (int i = 0; i < kOldFuelSamples; ++i)
            write_u16le(b + kCylFuel + 2 * size_t(i), c.GetFuel(kOldFuelFirst + i));
    }
}
} // namespace

bool LoadRecordImage(CVavDoc& doc, std::span<const uint8_t> image) {
    // A short image is refused without touching doc.
    if (image.size() < kHeaderSize)
        return false;
    const uint8_t* h = image.data();
    int n = read_u16le(h + kOffCylinders);
    if (n < 1 || n > kMaxCylinders || !LoadHeaderFields(doc, h, n))
        return false;
    LoadInstrumentFields(doc, h);
    const uint16_t nSoftware = read_u16le(h + kOffSoftware);
    doc.RemoveAllCylinders();
    // A block the answer did not carry reads as zeros.
    std::vector<uint8_t> zero(kCylinderSize, 0);
    for (int i = 0; i < n; ++i) {
        CCylinder* c = doc.AddCylinder();
        size_t off = SizeFor(i);
        // A block is read from the image only when all kCylinderSize bytes of it fit. A partly
        // present last block is read wholly as zeros.
        const uint8_t* b = off + kCylinderSize <= image.size() ? image.data() + off : zero.data();
        LoadCylinder(*c, b, nSoftware);
    }
    return true;
}

size_t StoreRecordImage(CVavDoc& doc, std::span<uint8_t> image) {
    const int n = doc.m_nCylinders;
    // Returns 0, with nothing written, when the count is out of range or the image cannot hold all
    // n blocks.
    if (n < 1 || n > kMaxCylinders || image.size() < SizeFor(n))
        return 0;
    doc.SetCylinderCount(n); // makes sure there is a record for every cylinder
    uint8_t* h = image.data();
    write_text(h + H_SHIP, 30, doc.m_strShipName);
    write_text(h + H_TYPE, 10, doc.m_strEngineType);
    std::string id = doc.m_strEngineId.substr(0, 2);
    // The engine ID is cut or padded with NUL bytes to exactly 2 bytes, so "A" is sent as 'A', 0.
    id.resize(2, '\0');
    std::memcpy(h + H_ID, id.data(), 2);
    h[kOffStrokes] = uint8_t(doc.m_nStrokes);
    h[H_VENGINE] = doc.m_bVEngine ? 1 : 0;
    // A V engine sends n/2 firing bytes (12 cylinders give 6), others send up to 12; the bytes
    // after them keep what the image held.
    const size_t nFiring =
        doc.m_bVEngine ? size_t(n / 2) : std::min<size_t>(size_t(n), kFiringBytes);
    for (size_t k = 0; k < nFiring; ++k)
        h[H_FIRING + k] = doc.m_byFiringOrder[k];
    write_u16le(h + H_VANGLE, uint16_t(doc.m_nVAngle));
    write_u16le(h + kOffCylinders, uint16_t(n));
    write_u16le(h + H_BORE, doc.m_nBore);
    write_u16le(h + H_STROKE, doc.m_nStroke);
    write_u16le(h + H_ROD, doc.m_nRodLength);
    write_u16le(h + H_TEETH, doc.m_nTeeth);
    write_u16le(h + H_AIR_START, uint16_t(doc.m_nAirIntakeStart));
    write_u16le(h + H_AIR_END, uint16_t(doc.m_nAirIntakeEnd));
    write_u16le(h + H_EXH_START, uint16_t(doc.m_nExhaustStart));
    write_u16le(h + H_EXH_END, uint16_t(doc.m_nExhaustEnd));
    // The + 0.5 rounds: double(488.8f) × 10 would cut to 4887, while with 0.5 added it gives 4888.
    write_u16le(h + kOffMcrRpm, SaturatingCast<uint16_t>(double(doc.m_fMcrRpm) * 10.0 + 0.5));
    write_u32le(h + kOffMcrPower, SaturatingCast<uint32_t>(double(doc.m_fMcrPower) * 10.0 + 0.5));
    WritePacked(h + kOffMeasured, doc.m_tMeasured);
    const uint32_t tTdc = doc.m_DeviceInfo.GetTdcModified();
    // A TDC time that is not valid is replaced by the current time.
    WritePacked(h + H_TDC_MODIFIED, IsValidTime(tTdc) ? tTdc : uint32_t(std::time(nullptr)));
    h[H_ZERO] = 0;
    h[H_PICKUPS] = doc.m_bOnePickup ? 1 : 2;
    // An out-of-range R2 is corrected in the document itself, not only in the image.
    if (!ValidR2(doc.m_nIgnitionR2))
        doc.m_nIgnitionR2 = 98;
    h[H_IGNITION_R2] = uint8_t(doc.m_nIgnitionR2);
    // Only the low byte of the scavenge pressure fits the header.
    h[H_SCAV] = uint8_t(doc.m_nScavPressure & 0xFF);

    // Mean speed and total power of the cylinders that carry a pressure trace, from zero on
    // every store so a second upload sends the same figures.
    uint32_t nRpmSum = 0, nWithTrace = 0;
    int64_t nPower = 0;
    for (int i = 0; i < n; ++i) {
        const CCylinder* c = doc.GetCylinder(i);
        if (!c->m_bHasPressure)
            continue;
        nRpmSum += c->m_nRpm;
        // In single precision, as the power is held: a power read from a record (field × 0.1)
        // gives its field back instead of a tenth less.
        nPower += SaturatingCast<int32_t>(double(c->m_fPi * 10.0f));
        ++nWithTrace;
    }
    // Integer mean: speeds 100 and 101 give 100. With no traced cylinder the field is 0.
    write_u16le(h + kOffMeanRpm, uint16_t(nWithTrace ? nRpmSum / nWithTrace : 0));
    // A sum of tenths: 120.5 and 130.0 give 1205 + 1300 = 2505.
    write_u32le(h + kOffTotalPower, SaturatingCast<uint32_t>(double(nPower)));

    // The instrument bytes go back from the document's block, the reverse of LoadInstrumentFields.
    const CDeviceInfo& info = doc.m_DeviceInfo;
    std::memcpy(h + H_SERIAL, info.data() + CDeviceInfo::kSerialNumber, kSerialBytes);
    std::memcpy(h + H_HARDWARE, info.data() + CDeviceInfo::kHardwareVersion, 2);
    std::memcpy(h + H_COUNTER, info.data() + CDeviceInfo::kCounter, 4);
    std::memcpy(h + kOffSoftware, info.data() + CDeviceInfo::kSoftwareVersion, 2);
    std::memcpy(h + H_VALUE, info.data() + kInstrumentValue, 2);

    for (int i = 0; i < n; ++i)
        StoreCylinder(doc, *doc.GetCylinder(i), h + SizeFor(i), info.GetSoftwareVersion());
    return SizeFor(n);
}

bool LoadEngineHeader(CVavDoc& doc, std::span<const uint8_t> answer) {
    // At least one byte past the header is needed, since the scavenge pressure is read from there.
    if (answer.size() < kEngineHeaderSize + 1)
        return false;
    // Short answers are read as if zero-filled to a full header.
    std::vector<uint8_t> h(std::max(answer.size(), kHeaderSize), 0);
    std::copy(answer.begin(), answer.end(), h.begin());
    int n = 0;
    // The instrument block stays as it was: in an engine answer those header bytes are
    // covered by the TDC words.
    if (!LoadHeaderFields(doc, h.data(), n))
        return false;
    doc.RemoveAllCylinders();
    for (int i = 0; i < n; ++i) {
        CCylinder* c = doc.AddCylinder();
        // TDC word i sits at kEngineHeaderSize + 2i; a word the answer does not reach is 0.
        size_t off = kEngineHeaderSize + 2 * size_t(i);
        c->m_nTdcCorrection = off + 2 <= answer.size() ? read_u16le(answer.data() + off) : 0;
    }
    // Fixed values for fields that an engine answer does not carry.
    doc.m_nDeviceParamA = 25;
    doc.m_nDeviceParamB = 15;
    doc.m_nHeaderWord = 0;
    // The scavenge pressure replaces the value LoadHeaderFields set, taken from the first byte
    // after the header.
    doc.m_nScavPressure = answer[kEngineHeaderSize];
    return true;
}

std::vector<uint8_t> EngineWritePayload(const CVavDoc& doc, std::span<const uint8_t> image) {
    // The count is held to 0..kMaxCylinders, which sets the payload length.
    const int n = std::clamp<int>(doc.m_nCylinders, 0, kMaxCylinders);
    std::vector<uint8_t> payload(kEngineHeaderSize + 2 * size_t(n), 0);
    // The first kEngineHeaderSize bytes of the image are copied; a shorter image leaves the rest
    // zero.
    std::copy_n(image.begin(), std::min(image.size(), kEngineHeaderSize), payload.begin());
    for (int i = 0; i < n; ++i)
        write_u16le(payload.data() + kEngineHeaderSize + 2 * size_t(i),
                    doc.GetCylinder(i) ? doc.GetCylinder(i)->m_nTdcCorrection : 0);
    return payload;
}
