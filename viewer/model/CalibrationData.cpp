/*
 * Turns one cylinder's calibration block into the text and numbers of the "Calibration Data"
 * dialog, then shows that dialog. GetCalibrationDisplay reads the cylinder-pressure and fuel
 * sensor groups from their fixed block offsets. ShowCalibrationData builds that display first,
 * since its "not saved" flag decides whether a message comes before the dialog.
 */
#include "CalibrationData.h"

#include "Cylinder.h"
#include "UserInterface.h"

#include <ctime>

std::string StandardDateText(uint32_t t) {
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    char buf[64] = {};
    // When either C library call fails, the date cell is left empty rather than holding partial
    // text.
    if (!::localtime_r(&tt, &tm) || !::asctime_r(&tm, buf))
        return {};
    std::string s(buf);
    // asctime_r ends its text with a newline, which would otherwise break the dialog's single-line
    // cell.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

CCalibrationDisplay GetCalibrationDisplay(const CCylinder& cyl) {
    const CCalibration& cal = cyl.m_Calibration;
    CCalibrationDisplay d;
    // Only the cylinder sensor's date decides this. A zero fuel date still appears as the zero
    // time's text and raises no message.
    d.m_bNotSaved = cal.GetU32(CCalibration::kCylCalDate) == 0;
    d.m_cyl.m_strDate = StandardDateText(cal.GetU32(CCalibration::kCylCalDate));
    d.m_cyl.m_strSerial = cal.GetText(CCalibration::kCylSerial, 20);
    d.m_cyl.m_fSensitivity = cal.GetF32(CCalibration::kCylSensitivity);
    d.m_cyl.m_fCoefficient = cal.GetF32(CCalibration::kCylCoeff);
    d.m_fuel.m_strDate = StandardDateText(cal.GetU32(CCalibration::kFuelCalDate));
    d.m_fuel.m_strSerial = cal.GetText(CCalibration::kFuelSerial, 20);
    d.m_fuel.m_fSensitivity = cal.GetF32(CCalibration::kFuelSensitivity);
    d.m_fuel.m_fCoefficient = cal.GetF32(CCalibration::kFuelCoeff);
    return d;
}

void ShowCalibrationData(const CCylinder& cyl, CUserInterface& ui) {
    CCalibrationDisplay d = GetCalibrationDisplay(cyl);
    if (d.m_bNotSaved)
        ui.MessageBox(kCalibrationNotSaved, MbButtons::Ok, MbIcon::Information);
    ui.CalibrationDialog(d);
}
