#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CVavDoc;

// The instrument's record layout: a 136-byte header and one 14540-byte block per cylinder.
namespace RecordImage {
constexpr size_t kHeaderSize = 136;
constexpr size_t kCylinderSize = 14540;
constexpr int kMaxCylinders = 20;
// Engine answers and engine writes carry the first 108 header bytes, then TDC words.
constexpr size_t kEngineHeaderSize = 108;
// Software version (hundredths) from which the fuel trace is stored whole.
constexpr uint16_t kWholeFuelVersion = 420;

constexpr size_t SizeFor(int nCylinders) {
    return kHeaderSize + kCylinderSize * size_t(nCylinders);
}

// Header offsets the lists and the simulator use.
constexpr size_t kOffStrokes = 43;
constexpr size_t kOffCylinders = 64;
constexpr size_t kOffMcrRpm = 82;
constexpr size_t kOffMcrPower = 84;
constexpr size_t kOffMeasured = 88;
constexpr size_t kOffMeanRpm = 110;
constexpr size_t kOffTotalPower = 112;
constexpr size_t kOffSoftware = 132;
// Cylinder block offsets.
constexpr size_t kCylTdc = 116;
constexpr size_t kCylPressure = 136;
constexpr size_t kCylFuel = 7338;
} // namespace RecordImage

// Fills the document from a record image: the header fields and that many cylinder records
// (colours from the environment). False, with the document untouched, when the header's
// cylinder count is outside 1...20 or the image is too short for its header.
bool LoadRecordImage(CVavDoc& doc, std::span<const uint8_t> image);

// Writes the document's header and cylinder blocks into the image; bytes it does not own keep
// what the image held. Returns the image size used, or 0 (nothing written) when the document
// has fewer than 1 or more than 20 cylinders or the image is too small.
size_t StoreRecordImage(CVavDoc& doc, std::span<uint8_t> image);

// Fills the document from an "ER" answer: the header fields, and per cylinder only its TDC
// angle, colour and firing order entry. False when the cylinder count is outside 1...20.
bool LoadEngineHeader(CVavDoc& doc, std::span<const uint8_t> answer);

// The "EW" payload of a stored record image: header bytes 0-107, then the TDC words.
std::vector<uint8_t> EngineWritePayload(const CVavDoc& doc, std::span<const uint8_t> image);
