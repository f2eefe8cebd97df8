#pragma once

#include "Cylinder.h"
#include "DeviationLimits.h"
#include "IniFile.h"
#include "MailSettings.h"

// Every section, key and default of the viewer's settings file. Code that reads or writes a
// setting names it from here; values owned by a lower library (the smoothing filter, the
// deviation colours, the mail site defaults, the cylinder colour formula) are taken from it so
// that no default is spelled twice.
namespace SettingsKeys {

// "Preferences"
inline constexpr CIntKey kCompressCurve{"Preferences", "Compress. Curve", 1};
inline constexpr CIntKey kMaxPressCurve{"Preferences", "MaxPress. Curve", 0};
inline constexpr CIntKey kInstallation{"Preferences", "Installation", 1};
inline constexpr CIntKey kOnScreenRep{"Preferences", "On Screen Rep", 0};
inline constexpr CIntKey kPromptUserData{"Preferences", "Prompt User Data", 1};
inline constexpr CIntKey kDrawDpDf{"Preferences", "Draw DP_DF", 0};
inline constexpr CIntKey kFilterType{"Preferences", "Filter Type", 1};
inline constexpr CStringKey kDataDirectory{"Preferences", "Data Directory", ""};
// Written when a reference file was chosen and loaded; not read at start.
inline constexpr CIntKey kReference{"Preferences", "Reference", 0};

// "Filter": smoothing passes and weights, and the difference-curve filter read at each draw.
inline constexpr CCylinder::CFilterSettings kFilterDefaults{};
inline constexpr CIntKey kFilterLight{"Filter", "Light", kFilterDefaults.nLight};
inline constexpr CIntKey kFilterMedium{"Filter", "Medium", kFilterDefaults.nMedium};
inline constexpr CIntKey kFilterHeavy{"Filter", "Heavy", kFilterDefaults.nHeavy};
inline constexpr CIntKey kFilterMaxNumber{"Filter", "MaxNumber", kFilterDefaults.nMaxNumber};
inline constexpr CNumberedKey kFilterCoefficient{"Filter", "Coefficient_"}; // 1 … 5
inline constexpr int kFilterCoefficients = 5;
inline constexpr CIntKey kFilterDF{"Filter", "DF", 10};
inline constexpr CIntKey kFilterMean{"Filter", "Mean", 7};

// "Zoom": the P-A scale of the Zoom In command.
inline constexpr CIntKey kZoomInitialAngle{"Zoom", "InitialAngle", -40};
inline constexpr CIntKey kZoomFinalAngle{"Zoom", "FinalAngle", 60};
inline constexpr CIntKey kZoomMaxPressure{"Zoom", "MaxPressure", 100};
inline constexpr CIntKey kZoomMinPressure{"Zoom", "MinPressure", 0};

// "Deviation": the limits file and the class colours.
inline constexpr CStringKey kDeviationFile{"Deviation", "filename", "none"};
inline constexpr CIntKey kDeviationLowest{"Deviation", "Lowest",
                                          int(CDeviationLimits::kDefaultLowest)};
inline constexpr CIntKey kDeviationLow{"Deviation", "Low", int(CDeviationLimits::kDefaultLow)};
inline constexpr CIntKey kDeviationHigh{"Deviation", "High", int(CDeviationLimits::kDefaultHigh)};
inline constexpr CIntKey kDeviationHighest{"Deviation", "Highest",
                                           int(CDeviationLimits::kDefaultHighest)};

// "Color Table": diagram colours, and cylinder n+1's colour under key n (default from
// DefaultCylinderColor), read whenever records are created or loaded.
inline constexpr CIntKey kPaBackground{"Color Table", "PA-Background", int(RGB(255, 255, 255))};
inline constexpr CIntKey kPaGrid{"Color Table", "PA-Grid", int(RGB(0, 0, 0))};
inline constexpr CNumberedKey kCylinderColor{"Color Table", ""}; // 0 … 19

// "Barplot Color", "Ref Barplot Color": bar colours of the 25 bar plots, keys 0 … 24.
inline constexpr int kBarplots = 25;
inline constexpr CNumberedKey kBarplotColor{"Barplot Color", ""};
inline constexpr COLORREF kBarplotColorDefault = RGB(128, 255, 128);
inline constexpr CNumberedKey kRefBarplotColor{"Ref Barplot Color", ""};
inline constexpr COLORREF kRefBarplotColorDefault = RGB(128, 128, 255);

// "Reference file List"
inline constexpr CStringKey kReference1{"Reference file List", "Reference 1", ""};

// "E_Mail"
inline constexpr CStringKey kMailServerName{"E_Mail", "MailServerName", kDefaultMailServerName};
inline constexpr CStringKey kMailTo{"E_Mail", "MailTo", kDefaultMailTo};
inline constexpr CStringKey kMailSubject{"E_Mail", "Subject", kDefaultMailSubject};
inline constexpr CStringKey kMailFrom{"E_Mail", "MailFrom", kDefaultMailFrom};
inline constexpr CStringKey kMailInitMessage{"E_Mail", "InitMessage", kDefaultInitMessage};

// The framework's values: the recent-file list ("File1" … "File8") and print preview.
inline constexpr int kRecentFiles = 8;
inline constexpr CNumberedKey kRecentFile{"Recent File List", "File"};
inline constexpr CIntKey kPreviewPages{"Settings", "PreviewPages", 0};

} // namespace SettingsKeys
