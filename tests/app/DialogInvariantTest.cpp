// Opening an editing dialog and pressing OK without an edit changes no byte of the saved file,
// except the fields the viewer's rules set on OK. Each dialog is one row of kDialogs: how its
// command opens it on a document, and what OK sets by rule. The real dialogs are driven with
// mouse clicks, straight to OK and after a visit to every tab.
#include "QtDialogTestUI.h"

#include "AtomicFile.h"
#include "CalibrationData.h"
#include "CylinderSheet.h"
#include "DocEnvironment.h"
#include "EngineParameters.h"
#include "TempDir.h"
#include "UserVariables.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// ---- The dialogs -----------------------------------------------------------------------------

struct CDialogRow {
    // Also used as the test's parameter name by INSTANTIATE_TEST_SUITE_P.
    const char* pszName;
    // Opens the dialog(s) on the document the way the command does; returns once they closed.
    std::function<void(CVavDoc&, CUserInterface&)> open;
    // Fields OK sets by the viewer's rules: checks them and puts the old values back, given the
    // document before, after, and the clock around the call. Empty: OK sets nothing.
    std::function<void(const CVavDoc&, CVavDoc&, uint32_t, uint32_t)> setsOnOk;
    // A message the dialog may show on the way (an information, not a complaint).
    const char* pszAllowedMessage = nullptr;
};

// m_tTdcModified is stamped on every OK of the engine sheet.
void TdcStamp(const CVavDoc& before, CVavDoc& after, uint32_t t0, uint32_t t1) {
    // The stamp must fall between t0 and t1, the clock read just before and after the dialog ran.
    // Copying the old value back keeps this stamp out of the byte comparison that follows.
    const uint32_t t = after.m_DeviceInfo.GetTdcModified();
    EXPECT_TRUE(t >= t0 && t <= t1) << "m_tTdcModified = " << t;
    after.m_DeviceInfo.SetTdcModified(before.m_DeviceInfo.GetTdcModified());
}

// Each row is one test instance, selected by the test parameter; a new row runs over every
// fixture, once with OK at once and once after all tabs.
const CDialogRow kDialogs[] = {
    {"UserVariables", [](CVavDoc& d, CUserInterface& ui) { EditUserVariables(d, ui); }, {}},
    {"AdditionalCylinderData", [](CVavDoc& d, CUserInterface& ui) { EditCylinderData(d, ui); }, {}},
    {"CalibrationData",
     [](CVavDoc& d, CUserInterface& ui) {
         // The loop stops at the smaller of the declared cylinder count and the records present.
         // kCalibrationNotSaved is the only message this row may show.
         for (int i = 0; i < d.m_nCylinders && i < d.CylinderRecords(); ++i)
             ShowCalibrationData(*d.GetCylinder(i), ui);
     },
     {},
     kCalibrationNotSaved},
    {"EngineParametersAndTdc", [](CVavDoc& d, CUserInterface& ui) { EditEngineAndTdcData(d, ui); },
     TdcStamp},
    // "Prompt User Data" runs both user-data dialogs before every save.
    {"SaveWithPromptUserData", [](CVavDoc& d, CUserInterface&) { d.SaveToDataFolder(); }, {}},
};

// ---- The documents ---------------------------------------------------------------------------

float FloatBits(uint32_t bits) {
    // The float is built from exact bits through memcpy, so a fixture can store a bit pattern that
    // no float literal writes.
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Measured cylinders: traces, parameters and sensor data, so that a cylinder emptied by mistake
// shows in the bytes.
void Measured(CVavDoc& doc, int n) {
    // Every per-cylinder value adds c, so two cylinders swapped or one emptied changes the bytes.
    // For example, cylinder index 2 gets rpm 1002, m_nPmax 1422 and a pressure sample of 20 + 1400
    // + 2 = 1422 at the peak at sample 1800.
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bHasPressure = 1;
        cyl.m_bHasFuel = 1;
        for (int i = 0; i <= 3600; ++i) {
            // Pressure is a bell around sample 1800 with width 120 samples. Fuel is 600 + c only
            // strictly between samples 1700 and 1850, and 0 elsewhere.
            cyl.SetPressure(i, 20 + 1400 * std::exp(-std::pow((i - 1800) / 120.0, 2)) + c);
            cyl.SetFuel(i, i > 1700 && i < 1850 ? 600 + c : 0);
        }
        cyl.m_nRpm = uint16_t(1000 + c);
        cyl.m_fPind = 18.25f + float(c) / 7;
        cyl.m_fPi = 1234.5f + float(c);
        cyl.m_nPmax = int16_t(1420 + c);
        cyl.m_nAmax = int16_t(25 + c);
        cyl.m_nExhaustTemp = int16_t(350 + c);
        cyl.m_nPumpIndex = int16_t(655 + c);
        cyl.m_nVit = int16_t(-15 + c);
        cyl.m_nRunHours = 12000 + c;
        cyl.m_nPistonTemp = 455;
        cyl.m_nCoolantTemp = 805;
        // Corrections step by 600 modulo 3600: index 0 gives 12 and index 5 gives 3012. Index 6
        // wraps to 3612 % 3600 = 12, the same as index 0.
        cyl.m_nTdcCorrection = uint16_t((c * 600 + 12) % 3600);
        cyl.m_tCylMeasured = 1300000000u + uint32_t(c);
        cyl.m_Calibration.SetU32(CCalibration::kCylCalDate, 1290000000u);
        doc.m_byFiringOrder[size_t(c)] = uint8_t(c + 1);
    }
    doc.m_tMeasured = 1300000000u;
    doc.m_DeviceInfo.SetTdcModified(1299000000u);
}

struct CFixture {
    const char* pszName;
    std::function<void(CVavDoc&)> make;
};

// Each fixture is a document with something a dialog's round trip could change: Windows-1252
// texts, floats whose text form is hard to read back, values out of range, a V engine, and one or
// 20 cylinders.
const CFixture kFixtures[] = {
    {"Windows-1252 texts",
     [](CVavDoc& d) {
         Measured(d, 6);
         d.m_strShipName = "M\xFC"
                           "ller \x80uro \x8A\x99";
         d.m_strEngineType = "\x8Cuvre\x96\x9E \xBD";
         d.m_strEngineId = "M1";
         d.m_strOperator = "J\xFCrgen \xD8. \x89";
         d.m_strNote = "Zeile 1\r\nStra\xDF"
                       "e \x96 \xBD \x93quoted\x94\r\n\x81\x8D\x8F\x90\x9D end";
         // The literal is split because C is a hex digit and would otherwise join the \xB0 escape.
         // The same holds for the e after \xDF.
         d.m_aUserVarName[0] = "Temp \xB0"
                               "C";
         d.m_aUserVarName[1] = "\x80/kWh";
         d.m_aUserVarName[2] = "Druck \xB1";
         d.m_aUserVarName[3] = "\x81\x8D\x8F\x90\x9D";
         d.m_aUserVarName[27] = "no control \x9C";
         d.m_aUserVarLabel = {"\xD6l", "\xC4\x80", "\x84x\x93"};
     }},
    {"many decimals",
     [](CVavDoc& d) {
         Measured(d, 6);
         // Each value goes into the user variable with the same index, starting at 0. They include
         // negative zero, the largest float, a subnormal, NaN bit patterns, infinity and integers
         // too large to be held exactly.
         const float values[] = {123.456f,
                                 1234.56f,
                                 0.1f,
                                 1e-7f,
                                 3.14159274f,
                                 -0.0f,
                                 FLT_MAX,
                                 1e-40f,
                                 FloatBits(0x7FC12345u),
                                 FloatBits(0x7F812345u),
                                 INFINITY,
                                 -1.17549435e-38f,
                                 16777217.0f,
                                 2.5e9f};
         for (size_t i = 0; i < std::size(values); ++i)
             d.m_aUserVarValue[i] = values[i];
         d.m_aUserVarValue[24] = 1234.56f;
         d.m_aUserVarValue[29] = 0.3f; // no control
         d.m_fMcrRpm = 102.34567f;
         d.m_fMcrPower = 68640.123f;
         d.GetCylinder(0)->m_nPumpIndex = 1235;
     }},
    {"stored values outside the dialogs' ranges",
     [](CVavDoc& d) {
         // The test expects OK to leave every one of these out-of-range values exactly as stored.
         Measured(d, 6);
         CCylinder& a = *d.GetCylinder(0);
         CCylinder& b = *d.GetCylinder(1);
         a.m_nExhaustTemp = -5;
         b.m_nExhaustTemp = 2500;
         a.m_nPumpIndex = 15000;
         b.m_nVit = -20000;
         a.m_nRunHours = -5;
         a.m_nPistonTemp = -100;
         b.m_nCoolantTemp = 25000;
         a.m_nTdcCorrection = 3600;
         b.m_nTdcCorrection = 4000;
         d.m_nBore = 5000;
         d.m_nStroke = 9000;
         d.m_nRodLength = 9000;
         d.m_nTeeth = 1500;
         d.m_nStrokes = 1;
         d.m_nScavPressure = -32768;
         d.m_nExhaustStart = 32767;
         d.m_nAirIntakeEnd = -32768;
         d.m_nVAngle = 2000;
         d.m_fMcrRpm = 5000.0f;
     }},
    {"V engine of 12 cylinders",
     [](CVavDoc& d) {
         Measured(d, 12);
         d.m_bVEngine = 1;
         d.m_nVAngle = 450;
         // The firing order is 1-based. The TDC correction table gives each of the 12 cylinders a
         // different value.
         const uint8_t order[12] = {1, 5, 3, 6, 2, 4, 7, 11, 9, 12, 8, 10};
         std::copy(std::begin(order), std::end(order), d.m_byFiringOrder.begin());
         const int angle[12] = {100, 2500, 1300, 3100, 700,  1900,
                                550, 2950, 1750, 3550, 1150, 2350};
         for (int i = 0; i < 12; ++i)
             d.GetCylinder(i)->m_nTdcCorrection = uint16_t(angle[i]);
     }},
    {"one cylinder", [](CVavDoc& d) { Measured(d, 1); }},
    {"20 cylinders",
     [](CVavDoc& d) {
         Measured(d, 20);
         for (int i = 0; i < 20; ++i) {
             // Since 7 and 20 share no factor, (i*7)%20+1 visits each number 1..20 once; i = 3
             // gives 21 % 20 + 1 = 2. The corrections reach 19*179 + 3 = 3404 at most.
             d.m_byFiringOrder[size_t(i)] = uint8_t((i * 7) % 20 + 1);
             d.GetCylinder(i)->m_nTdcCorrection = uint16_t(i * 179 + 3);
         }
     }},
};

// Where two byte strings first differ, for the failure message.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // The index is that of the first unequal byte, or the shorter length when one string is a
    // prefix of the other. Only equal length and content give "identical".
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "identical";
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) +
           " / " + std::to_string(b.size());
}

class DialogInvariant : public ::testing::TestWithParam<size_t> {};

// Per fixture: write the file, check that it reads back unchanged, run the dialog, undo the fields
// set by rule, then compare the re-encoded document and the file on disk with the first bytes.
TEST_P(DialogInvariant, OkWithoutAnEditKeepsEveryByte) {
    const CDialogRow& row = kDialogs[GetParam()];
    for (const CFixture& fx : kFixtures) {
        for (bool bVisitTabs : {false, true}) {
            SCOPED_TRACE(std::string(fx.pszName) +
                         (bVisitTabs ? ", every tab shown" : ", OK at once"));
            CTempDir dir;
            CQtDialogTestUI ui;
            CDialogTestEnv env(ui, dir.Path());
            const std::string path = dir.File("awkward.vav");
            {
                // The source document lives only in this block, so it is gone before the file is
                // read back.
                CVavDoc src(&env);
                fx.make(src);
                ASSERT_TRUE(WriteFileAtomically(path, src.EncodeVav()));
            }
            const std::vector<uint8_t> before = *ReadFileBytes(path);
            CVavDoc doc(&env);
            ASSERT_TRUE(doc.OnOpenDocument(path));
            // This precondition makes sure a later difference comes from the dialog and not from a
            // plain read and write.
            ASSERT_EQ(doc.EncodeVav(), before) << "the file reads back as written";
            // reference is a second copy the dialog never touches; setsOnOk takes it as the
            // document before.
            CVavDoc reference(&env);
            ASSERT_TRUE(reference.OnOpenDocument(path));

            // The driver exists while open runs and is queried afterwards through Titles() and
            // Hung(). bVisitTabs picks between OK at once and OK after showing every tab.
            CDialogDriver driver(bVisitTabs);
            // The clock is read in whole seconds around the call, giving the range a stamp set on
            // OK must fall in.
            const uint32_t t0 = uint32_t(std::time(nullptr));
            row.open(doc, ui);
            const uint32_t t1 = uint32_t(std::time(nullptr));
            EXPECT_FALSE(driver.Titles().empty()) << "a dialog was shown";
            EXPECT_FALSE(driver.Hung());
            // Every message fails unless the row allows one and its text matches exactly.
            for (const auto& m : ui.m_script.m_messages)
                EXPECT_TRUE(row.pszAllowedMessage && m.strText == row.pszAllowedMessage)
                    << "message: " << m.strText;
            // The rule-set fields are restored in doc before encoding, so only unexpected changes
            // remain.
            if (row.setsOnOk)
                row.setsOnOk(reference, doc, t0, t1);
            const std::vector<uint8_t> after = doc.EncodeVav();
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
            // The file must also be unchanged on disk, which also covers the save row that writes
            // it.
            const auto onDisk = ReadFileBytes(path);
            ASSERT_TRUE(onDisk);
            EXPECT_TRUE(*onDisk == before) << "saved file: " << FirstDifference(before, *onDisk);
        }
    }
}

// Each instance is named after its row, so a failure names the dialog.
INSTANTIATE_TEST_SUITE_P(EveryEditingDialog, DialogInvariant,
                         ::testing::Range<size_t>(0, std::size(kDialogs)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(kDialogs[info.param].pszName);
                         });

} // namespace
