#pragma once

#include <cstdint>
#include <string>

class CCylinder;
class CUserInterface;

inline constexpr const char* kCalibrationNotSaved = "Calibration data not saved at measurement.";

// One group of the read-only "Calibration Data" dialog.
struct CCalibrationSensor {
    std::string m_strDate;    // calibration date as the C library's standard date text
    std::string m_strSerial;  // "Sensor serial number:"
    float m_fSensitivity = 0; // "Sensitivity 0-250 bar (200 C):", pC/bar or mV/bar
    float m_fCoefficient = 0; // "Sensor Coefficient:", digits per bar
};

struct CCalibrationDisplay {
    bool m_bNotSaved = false;  // the cylinder-pressure sensor's calibration date is 0
    CCalibrationSensor m_cyl;  // "Cylinder pressure sensor"
    CCalibrationSensor m_fuel; // "Fuel Pressure Sensor"
};

// ctime-style text of a time in local time, without the line end ("Thu Mar  5 12:00:00 2011").
std::string StandardDateText(uint32_t t);

CCalibrationDisplay GetCalibrationDisplay(const CCylinder& cyl);
// The command: the "not saved" message first when the date is missing, then the dialog.
void ShowCalibrationData(const CCylinder& cyl, CUserInterface& ui);
