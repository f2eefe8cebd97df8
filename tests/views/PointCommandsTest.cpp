/*
 * Exercises the point commands that apply a cursor angle to a cylinder's marked points, build the
 * point context menu, auto-calculate, smooth and run service actions. A fake host records every
 * repaint, view update, floating-window and TDC-dialog request in order and reports held letters
 * from a string; a scripted UI records message boxes and answers from a queue. Documents are
 * ramps, pressure sample i holding i and fuel sample i holding i / 4, so a stored value reveals
 * which sample an angle picked. Command objects are built over a document, a cylinder index, an
 * optional UI and the host; the menu, cursor-target and rounding helpers are free functions over a
 * cylinder or an angle.
 */
#include "PointCommands.h"

#include "ScriptedUI.h"
#include "TempDir.h"
#include "VavDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The window side of the commands: which letters are held, the TDC dialog's answer, and what
// the commands asked of it.
class CFakeHost : public CPointCommandHost {
public:
    // Letters reported as held; IsKeyDown searches this string.
    std::string m_strKeys;
    bool m_bDialogOk = false;
    float m_fDialogAngle = 0;
    bool m_bDialogCurrentOnly = false;
    // Host calls in the order the commands made them.
    std::vector<std::string> m_events;

    bool IsKeyDown(char c) const override { return m_strKeys.find(c) != std::string::npos; }
    // The outputs are written even when the answer is false, so a command must check the result
    // before acting; the shift test expects nothing moved then.
    bool AdjustTdcDialog(float& fAngle, bool& bCurrentOnly) override {
        m_events.push_back("tdc dialog");
        fAngle = m_fDialogAngle;
        bCurrentOnly = m_bDialogCurrentOnly;
        return m_bDialogOk;
    }
    void Repaint() override { m_events.push_back("repaint"); }
    void UpdateAllViews(int nHint) override {
        m_events.push_back("update " + std::to_string(nHint));
    }
    void ShowFloatingWindows() override { m_events.push_back("floating"); }
};

// Expected host calls after each point change, floating windows first and the view update with
// hint 1 last.
const std::vector<std::string> kAfterPointChange{"floating", "repaint", "update 1"};

// A document of n cylinders whose pressure sample i is i and fuel sample i is i / 4.
void RampDoc(CVavDoc& doc, int n, int nStrokes) {
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    doc.m_nStrokes = uint16_t(nStrokes);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bHasPressure = 1;
        cyl.m_bHasFuel = 1;
        for (int i = 0; i < CCylinder::kSamples; ++i) {
            cyl.SetPressure(i, i);
            cyl.SetFuel(i, i / 4);
        }
    }
    // Cleared so tests see only the modification made by the command.
    doc.SetModifiedFlag(false);
}

std::vector<std::string> Texts(const std::vector<CMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const CMenuEntry& e : entries)
        out.push_back(e.eKind == CMenuEntry::EKind::Separator ? "-" : e.strText);
    return out;
}

} // namespace

TEST(PointCommands, CursorPositionPicksTheSampleOfEitherStrokeCount) {
    // -2.35 degrees: q = -24 (half away from zero), two-stroke index 1776, four-stroke 888.
    EXPECT_EQ(CursorTenths(-2.35), -24);
    // Rounding is symmetric: +2.35 gives +24.
    EXPECT_EQ(CursorTenths(2.35), 24);
    // Two-stroke samples are 0.1 degree apart with 0 at index 1800, so 1800 - 24 = 1776;
    // four-stroke samples are 0.2 degree apart with 0 at 900, so 900 - 12 = 888.
    for (auto [strokes, index] : {std::pair{2, 1776}, std::pair{4, 888}}) {
        CVavDoc doc;
        RampDoc(doc, 1, strokes);
        CScriptedUI ui;
        CFakeHost host;
        CPointCommands(doc, 0, &ui, host).Apply(kApplyIgnition, -2.35);
        const CCylinder& c = *doc.GetCylinder(0);
        EXPECT_EQ(c.m_nPign, index) << strokes;
        EXPECT_EQ(c.m_nAign, -24);
        // p(cmp) keeps the top 16 bits of the computed compression pressure.
        EXPECT_EQ(c.m_nPcmp, int16_t(c.CompressionPressure(strokes) >> 16));
        ASSERT_EQ(ui.m_messages.size(), 1u);
        EXPECT_EQ(ui.m_messages[0].strCaption, "Apply Values");
        EXPECT_EQ(ui.m_messages[0].buttons, MbButtons::YesNo);
    }
    CVavDoc doc;
    RampDoc(doc, 1, 2);
    doc.GetCylinder(0)->m_nPign = 1234;
    doc.GetCylinder(0)->m_nAign = -15;
    CScriptedUI ui;
    CFakeHost host;
    CPointCommands(doc, 0, &ui, host).Apply(kApplyIgnition, -2.35);
    // Old and new values print in tenths: 1234 shows as 123.4, and the new p(ign) is sample 1776's
    // ramp value 1776, shown as 177.6.
    EXPECT_EQ(ui.Texts()[0], "Would you like to preset Ignition Point ?\n  Old values\t\tNew "
                             "values\np(ign)  123.4\t->\t 177.6\na(ign)  -1.5\t->\t -2.4");
}

TEST(PointCommands, ApplyStoresTheCursorPosition) {
    struct {
        const char* name;
        int nId;
        double dCursor;
        // Optional setup run on the cylinder before the command; empty when none is needed.
        std::function<void(CCylinder&)> before;
        std::function<void(const CCylinder&)> check;
        // Expected first message text, or null to skip that check.
        const char* pszMessage;
    } cases[] = {
        {"p(max) from the pressure sample",
         kApplyMaxPressure,
         10.0,
         {},
         [](const CCylinder& c) {
             // Cursor 10.0 degrees is sample 1800 + 100, whose ramp pressure is 1900; the angle is
             // stored as 100 tenths.
             EXPECT_EQ(c.m_nPmax, 1900);
             EXPECT_EQ(c.m_nAmax, 100);
         },
         "Would you like to preset p(max) Point ?\n  Old values\t\tNew values\np(max)   0.0\t->\t "
         "190.0\na(max)   0.0\t->\t 10.0"},
        {"a(pmp) with r(pmp) = 30", kApplyPumpRise, -3.0,
         [](CCylinder& c) {
             // Cursor -3.0 is sample 1770, so this fuel value becomes p(pmp).
             c.SetFuel(1770, 250);
             c.m_nPopn = 310;
             c.m_nAopn = -10;
         },
         [](const CCylinder& c) {
             EXPECT_EQ(c.m_nPpmp, 250);
             EXPECT_EQ(c.m_nApmp, -30);
             EXPECT_EQ(c.m_nRpmp, 30); // (250 - 310) * 10 / (-30 + 10)
         },
         "Would you like to preset Beginning Fuel Pressure Rise\n  Old value\t\tNew "
         "value\na(pmp)   0.0\t->\t -3.0"},
        {"a(pmp) at a(opn) keeps r(pmp)", kApplyPumpRise, -1.0,
         [](CCylinder& c) {
             // The cursor -1.0 equals a(opn) -10, so the rise formula's angle difference is zero
             // and r(pmp) keeps its 7.
             c.m_nAopn = -10;
             c.m_nRpmp = 7;
         },
         [](const CCylinder& c) { EXPECT_EQ(c.m_nRpmp, 7); }, nullptr},
        {"nozzle opening keeps the end of injection", kApplyNozzleOpening, 1.5,
         [](CCylinder& c) {
             c.m_nAopn = 20;
             c.m_nLinj = 120;
             c.m_nPopn = 300;
             c.m_nApmp = -30;
             c.m_nPpmp = 250;
         },
         [](const CCylinder& c) {
             // a(opn) moves from 20 to 15 and l(inj) grows by the same 5, keeping the end at 140
             // tenths.
             EXPECT_EQ(c.m_nAopn, 15);
             EXPECT_EQ(c.m_nLinj, 125); // still ending at 14.0 degrees
             // Fuel sample 1815 holds 1815 / 4 = 453; r(pmp) then is (250 - 453) * 10 / -45 = 45
             // after truncation.
             EXPECT_EQ(c.m_nPopn, 1815 / 4);
             EXPECT_EQ(c.m_nRpmp, (250 - 1815 / 4) * 10 / (-30 - 15));
         },
         "Would you like to preset Nozzle Opening Point ?\n  Old values\t\tNew values\np(opn)   "
         "300\t->\t  453\na(opn)   2.0\t->\t  1.5"},
        {"p(inj) from the fuel sample",
         kApplyInjection,
         4.0,
         {},
         [](const CCylinder& c) {
             // Cursor 4.0 is sample 1840, read from the fuel trace: 460.
             EXPECT_EQ(c.m_nPinj, 1840 / 4);
             EXPECT_EQ(c.m_nAinj, 40);
         },
         nullptr},
        {"l(inj) from the nozzle opening", kApplyDuration, 14.0,
         [](CCylinder& c) { c.m_nAopn = 20; },
         [](const CCylinder& c) { EXPECT_EQ(c.m_nLinj, 120); },
         "Would you like to preset Fuel Injection Duration\n  Old value\t\tNew value\nl(inj)   "
         "0.0\t->\t 12.0"},
        {"an id between the items acts like the one before",
         32941,
         10.0,
         {},
         [](const CCylinder& c) { EXPECT_EQ(c.m_nPmax, 1900); },
         nullptr},
    };
    // Each case starts from a fresh two-cylinder ramp and acts on cylinder index 1.
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        CVavDoc doc;
        RampDoc(doc, 2, 2);
        CCylinder& c = *doc.GetCylinder(1);
        if (tc.before)
            tc.before(c);
        CScriptedUI ui;
        CFakeHost host;
        CPointCommands(doc, 1, &ui, host).Apply(tc.nId, tc.dCursor);
        tc.check(c);
        if (tc.pszMessage) {
            EXPECT_EQ(ui.Texts().at(0), tc.pszMessage);
        }
        // Every case, with or without a message check, marks the document modified and fires the
        // same after-effects.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(host.m_events, kAfterPointChange);
    }
}

TEST(PointCommands, AnsweringNoChangesNoPointButMarksModified) {
    CVavDoc doc;
    RampDoc(doc, 1, 2);
    CScriptedUI ui;
    // The queued No declines the change; p(max) stays 0 yet the after-effects still run.
    ui.m_answers = {MbResult::No};
    CFakeHost host;
    CPointCommands(doc, 0, &ui, host).Apply(kApplyMaxPressure, 10.0);
    EXPECT_EQ(doc.GetCylinder(0)->m_nPmax, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(host.m_events, kAfterPointChange);
    // An id without an item asks nothing and has the after-effects only.
    CScriptedUI ui2;
    CFakeHost host2;
    CPointCommands(doc, 0, &ui2, host2).Apply(32939, 10.0);
    EXPECT_TRUE(ui2.m_messages.empty());
    EXPECT_EQ(host2.m_events, kAfterPointChange);
}

TEST(PointCommands, ContextMenu) {
    CCylinder c;
    c.m_nRpm = 1234;
    c.m_fPind = 18.5f;
    c.m_fPi = 2000.25f;
    c.m_nPign = 1300;
    c.m_nAign = -15;
    c.m_nPcmp = 1200;
    c.m_nPmax = 1450;
    c.m_nAmax = 120;
    c.m_nPexp = 500;
    // Cylinder index 2 shows as Cyl. 3 in every caption.
    auto menu = PointContextMenu(c, 2);
    EXPECT_EQ(Texts(menu),
              (std::vector<std::string>{"Move Cursor To", "-", "Apply Cursor Position To", "-",
                                        "Auto Calculate Parameters\t(Cyl. 3)"}));
    EXPECT_EQ(menu[4].nId, kAutoCalculate);
    // Without a fuel trace the fuel values are 0 and are not offered.
    EXPECT_EQ(Texts(menu[0].children),
              (std::vector<std::string>{"Cylinder\t3", "-", "n(rpm)\t 123.4", "p(ind)\t  18.5",
                                        "P(i) [kW]\t2000.2", "p(ign)\t 130.0", "a(ign)\t  -1.5",
                                        "p(cmp)\t 120.0", "p(max)\t 145.0", "a(max)\t  12.0",
                                        "p(exp)\t  50.0"}));
    // Index 2 is n(rpm), shown grayed; values in tenths print divided by 10, e.g. 1234 as 123.4,
    // while P(i) 2000.25 prints with one decimal as 2000.2.
    EXPECT_TRUE(menu[0].children[2].bGrayed);
    EXPECT_EQ(menu[0].children[0].nId, 0);
    // Move-cursor ids run consecutively from p(ign) at 32950 to p(exp) at 32955.
    EXPECT_EQ(menu[0].children[5].nId, 32950);
    EXPECT_EQ(menu[0].children[10].nId, 32955);
    EXPECT_EQ(Texts(menu[2].children),
              (std::vector<std::string>{"Cylinder\t3", "-", "p(ign)/a(ign)", "p(max)/a(max)",
                                        "a(pmp)", "p(opn)/a(opn)", "p(inj)/a(inj)", "l(inj)"}));
    // With fuel values: bar without the factor, the end of injection once a(opn) is known.
    c.m_nApmp = -30;
    c.m_nPopn = 310;
    c.m_nAopn = 20;
    c.m_nRpmp = 30;
    c.m_nPinj = 900;
    c.m_nAinj = 60;
    c.m_nLinj = 120;
    // Built for index 0 to read the fuel rows; 18 entries once the fuel values are non-zero.
    auto fuel = PointContextMenu(c, 0)[0].children;
    ASSERT_EQ(fuel.size(), 18u);
    EXPECT_EQ(fuel[11].strText, "a(pmp)\t  -3.0");
    EXPECT_EQ(fuel[12].strText, "p(opn)\t 310.0");
    EXPECT_EQ(fuel[14].strText, "r(pmp)\t  30.0");
    // L(inj) is the end of injection, a(opn) 20 plus l(inj) 120 = 140 tenths, and it has its own
    // move id.
    EXPECT_EQ(fuel[17].strText, "L(inj)\t  14.0");
    EXPECT_EQ(fuel[17].nId, 32962);
}

TEST(PointCommands, MoveCursorTargets) {
    CCylinder c;
    c.m_nAign = -15;
    c.m_nAmax = 120;
    c.m_nApmp = -30;
    c.m_nAopn = 20;
    c.m_nAinj = 60;
    c.m_nLinj = 120;
    // Targets in degrees from the tenths fields: a(ign) -15 gives -1.5, and 32962 gives a(opn) +
    // l(inj) = 14.0.
    const std::pair<int, double> cases[] = {
        {32950, -1.5}, {32951, -1.5}, {32952, 0.0}, {32953, 12.0}, {32954, 12.0},
        {32955, 36.0}, {32956, -3.0}, {32957, 2.0}, {32958, 2.0},  {32959, -3.0},
        {32960, 6.0},  {32961, 6.0},  {32962, 14.0}};
    for (auto [id, angle] : cases)
        EXPECT_DOUBLE_EQ(MoveCursorAngle(c, id), angle) << id;
}

TEST(PointCommands, AutoCalculateOnYesOnly) {
    CVavDoc doc;
    RampDoc(doc, 2, 2);
    CScriptedUI ui;
    ui.m_answers = {MbResult::No};
    CFakeHost host;
    // Declining returns false with no host calls and no modification.
    EXPECT_FALSE(CPointCommands(doc, 1, &ui, host).AutoCalculate());
    EXPECT_TRUE(host.m_events.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ui.m_messages[0].strText, "Are you sure you want to auto calculate parameters ?");
    EXPECT_EQ(ui.m_messages[0].strCaption, "Automatic Calculation");

    // The expectation is computed on a copy with the same document geometry before the command
    // runs.
    CCylinder expected = *doc.GetCylinder(1);
    expected.ComputeAll(doc.m_nStrokes, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore,
                        doc.m_nIgnitionR2);
    EXPECT_TRUE(CPointCommands(doc, 1, &ui, host).AutoCalculate());
    const CCylinder& c = *doc.GetCylinder(1);
    EXPECT_EQ(c.m_fPind, expected.m_fPind);
    EXPECT_EQ(c.m_nPmax, expected.m_nPmax);
    EXPECT_EQ(c.m_nLinj, expected.m_nLinj);
    EXPECT_EQ(host.m_events, kAfterPointChange);
    EXPECT_TRUE(doc.IsModified());
}

TEST(PointCommands, SmoothOrRemoveSpikes) {
    for (bool bShift : {false, true}) {
        CVavDoc doc;
        RampDoc(doc, 1, 2);
        CCylinder& c = *doc.GetCylinder(0);
        c.SetPressure(1000, 5000); // a spike
        CFakeHost host;
        // Runs with no UI object at all.
        CPointCommands(doc, 0, nullptr, host).Smooth(bShift, 1, {});
        EXPECT_NE(c.GetPressure(1000), 5000) << bShift;
        // Both modes change the spike, but only the unshifted smoothing counts a pass; either way
        // the host sees repaint then update 1, without floating windows.
        EXPECT_EQ(c.m_nSmoothCount, bShift ? 0 : 1);
        EXPECT_EQ(host.m_events, (std::vector<std::string>{"repaint", "update 1"}));
    }
}

TEST(PointCommands, ServiceLettersInTheirOrder) {
    struct {
        std::string keys;
        bool bPressure;
        char acts;
    } cases[] = {
        {"", true, '\0'},   {"P", true, '\0'},  {"B", true, 'B'},  {"B", false, '\0'},
        {"MB", true, 'B'},  {"MB", false, 'M'}, {"FR", true, 'F'}, {"YTGRM", true, 'M'},
        {"YTG", true, 'G'}, {"YT", true, 'T'},  {"Y", true, 'Y'},  {"PY", true, 'Y'},
    };
    // The cases fix the precedence: M beats B without a pressure trace, YTGRM gives M, YTG gives
    // G, YT gives T; B needs a pressure trace, F beats R, and P alone selects nothing.
    for (auto& c : cases) {
        CVavDoc doc;
        RampDoc(doc, 1, 2);
        doc.GetCylinder(0)->m_bHasPressure = c.bPressure;
        CFakeHost host;
        host.m_strKeys = c.keys;
        EXPECT_EQ(CPointCommands(doc, 0, nullptr, host).ServiceLetter(), c.acts) << c.keys;
    }
}

TEST(PointCommands, ServiceActions) {
    CTempDir dir;
    CVavDoc doc;
    RampDoc(doc, 6, 2);
    // -12 stored through uint16_t wraps, and the dump later prints it as -0012.
    doc.GetCylinder(2)->SetPressure(5, uint16_t(-12));
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kHardwareVersion, 3);
    doc.m_DeviceInfo.SetU16(CDeviceInfo::kSoftwareVersion, 420);
    doc.m_DeviceInfo.SetText(CDeviceInfo::kSerialNumber, 10, "QS1234");
    doc.m_DeviceInfo.SetU32(CDeviceInfo::kDriverVersion, 7);
    doc.m_DeviceInfo.SetU32(CDeviceInfo::kCounter, 99);
    CScriptedUI ui;
    // Each run uses a fresh host with the given letters; the folder defaults to the temporary one.
    auto run = [&](const std::string& keys, const std::string& folder = {}) {
        CFakeHost host;
        host.m_strKeys = keys;
        CPointCommands(doc, 1, &ui, host).Service(folder.empty() ? dir.Path() : folder);
        return host.m_events;
    };

    // Home and Ctrl+Shift+P repaint only.
    EXPECT_EQ(run(""), (std::vector<std::string>{"repaint"}));
    EXPECT_EQ(run("P"), (std::vector<std::string>{"repaint"}));
    EXPECT_FALSE(doc.IsModified());

    // R: the instrument's numbers.
    EXPECT_EQ(run("R"), (std::vector<std::string>{"repaint"}));
    // R reports the device numbers in this fixed layout, the serial padded to ten places.
    EXPECT_EQ(ui.Texts().back(), "HW -> 3\n SW -> 420\n SN ->     QS1234\n DLL 7\n WH 99");

    // G: 3601 lines of the index and six cylinders, each "%05d" and a tab.
    EXPECT_EQ(run("G"), (std::vector<std::string>{"repaint"}));
    // Read in binary so the line endings are checked as written.
    std::ifstream f(dir.File("Dump.txt"), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string dump = ss.str();
    std::vector<std::string> lines;
    for (std::string line; std::getline(ss, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3601u);
    EXPECT_EQ(lines[0], "00000\t00000\t00000\t00000\t00000\t00000\t00000\t");
    EXPECT_EQ(lines[5], "00005\t00005\t00005\t-0012\t00005\t00005\t00005\t");
    EXPECT_EQ(lines[3600], "03600\t03600\t03600\t03600\t03600\t03600\t03600\t");
    // The last line ends with a newline too.
    EXPECT_EQ(dump.back(), '\n');
    // A dump that cannot be written ends the command without a repaint or a message.
    const size_t nMessages = ui.m_messages.size();
    EXPECT_TRUE(run("G", dir.File("no/such/folder")).empty());
    EXPECT_EQ(ui.m_messages.size(), nMessages);

    // T: the current cylinder's calibration data.
    run("T");
    // T reaches the UI rather than the host; the scripted UI records it as calibration.
    EXPECT_EQ(ui.m_events.back(), "calibration");

    // Y: every cylinder recomputed, the views told, the document not modified.
    EXPECT_EQ(run("Y"), (std::vector<std::string>{"update 1", "repaint"}));
    CCylinder expected = *doc.GetCylinder(4);
    // Computed with stroke count 2, the ramp document's.
    expected.ComputeAll(2, doc.m_nRodLength, doc.m_nStroke, doc.m_nBore, doc.m_nIgnitionR2);
    EXPECT_EQ(doc.GetCylinder(4)->m_nPmax, expected.m_nPmax);
    EXPECT_EQ(doc.GetCylinder(4)->m_fPi, expected.m_fPi);
    EXPECT_FALSE(doc.IsModified());
}

TEST(PointCommands, ServiceDiagramShift) {
    struct {
        int nStrokes;
        float fAngle;
        bool bCurrentOnly, bOk;
        int nRotation, nTdcStep; // samples, tenths of a degree
    } cases[] = {
        {2, 1.0f, true, true, 10, 10},
        {4, 1.0f, true, true, 5, 10},
        {2, -2.0f, false, true, -20, -20},
        {2, 1.0f, true, false, 0, 0},
    };
    // Dialog angle 1.0 degree rotates 10 two-stroke samples at 0.1 degree but 5 four-stroke
    // samples at 0.2 degree; the TDC correction moves 10 tenths either way, and a refused dialog
    // changes nothing.
    for (auto& c : cases) {
        CVavDoc doc;
        RampDoc(doc, 3, c.nStrokes);
        for (int i = 0; i < 3; ++i)
            doc.GetCylinder(i)->m_nTdcCorrection = 100;
        CFakeHost host;
        host.m_strKeys = "M";
        host.m_bDialogOk = c.bOk;
        host.m_fDialogAngle = c.fAngle;
        host.m_bDialogCurrentOnly = c.bCurrentOnly;
        CPointCommands(doc, 1, nullptr, host).Service();
        for (int i = 0; i < 3; ++i) {
            // Only cylinder 1 moves when the dialog asks for the current cylinder only.
            const bool bMoved = c.bOk && (!c.bCurrentOnly || i == 1);
            const CCylinder& cyl = *doc.GetCylinder(i);
            EXPECT_EQ(cyl.m_nTdcCorrection, 100 + (bMoved ? c.nTdcStep : 0)) << i;
            // Sample k holds k: after a rotation by n it reads where k - n was, or k + n.
            const int shifted = int(cyl.GetPressure(1800)) - 1800;
            // The direction is not pinned, so only the size of the shift is checked.
            EXPECT_EQ(std::abs(shifted), bMoved ? std::abs(c.nRotation) : 0) << i;
        }
        // The shifted flag is set only for an accepted current-cylinder shift.
        EXPECT_EQ(doc.m_bTdcShifted, c.bOk && c.bCurrentOnly ? 1 : 0);
        EXPECT_EQ(host.m_events.front(), "tdc dialog");
        // The dialog comes first and a repaint last, even when it is refused.
        EXPECT_EQ(host.m_events.back(), "repaint");
    }
}
