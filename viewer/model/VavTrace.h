#pragma once

#include <cstdint>
#include <span>

// Trace coding of the measurement file: one signed byte of difference per sample and the
// last sample as a closing 16-bit value.
inline constexpr int kTraceBytes = 3602;
inline constexpr int kShortFuelTraceBytes = 602;

// Encodes 3601 samples into 3602 bytes. Differences beyond a byte are carried into the
// following samples.
void EncodeTrace(const uint16_t* pSamples, uint8_t* pOut);
// Decodes 3602 bytes into 3601 samples.
void DecodeTrace(const uint8_t* pIn, uint16_t* pSamples);
