/*
 * Checks the JSON drawing list that a CRecordingDC produces. The first test drives the recorder by
 * hand and compares the exact text. The second draws each diagram kind from sample files, on a
 * window or a printed page, and compares the result with golden files under kGoldenDir. Sample
 * loads a file and fixes the cylinder selection first, so each case starts from a known set of
 * selected cylinders.
 */
#include "DrawingList.h"
#include "DiagramDraw.h"
#include "Golden.h"
#include "RecordingDC.h"
#include "VavDoc.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

const std::string kGoldenDir = std::string(VQ_TEST_SOURCE_DIR) + "/golden/";

// Cylinder numbers are 1-based, so {1, 2} selects indices 0 and 1. Every cylinder is cleared
// first, so the selection stored in the file does not reach the drawing.
std::unique_ptr<CVavDoc> Sample(const char* name, std::initializer_list<int> cylinders) {
    auto doc = std::make_unique<CVavDoc>();
    // A sample that fails to open fails the test, but the document is still returned and used.
    EXPECT_TRUE(doc->OnOpenDocument(std::string(VQ_SAMPLES_DIR) + "/" + name));
    for (int i = 0; i < doc->CylinderRecords(); ++i)
        doc->GetCylinder(i)->m_bSelected = 0;
    for (int c : cylinders)
        doc->GetCylinder(c - 1)->m_bSelected = 1;
    return doc;
}

} // namespace

// Shows how the recorder merges calls. Consecutive LineTo calls form one polyline. A pen change
// starts a new polyline at the last point. Consecutive pixels of one colour form one op. Pens set
// without drawing leave no op, so the dotted pen never appears.
TEST(DrawingList, OperationsAsJsonLines) {
    CRecordingDC dc;
    dc.FillRect({0, 0, 100, 50}, RGB(255, 255, 255));
    dc.SetPen({EPenStyle::Dot, 1, RGB(0, 0, 0)});
    dc.SetPen({EPenStyle::Solid, 1, RGB(255, 0, 0)}); // redundant state does not show
    // A 1000 by 500 window onto a 100 by 50 viewport; the op keeps these logical values rather
    // than device ones.
    dc.SetMapping(CLogicalMapping::Map({0, 0}, {1000, 500}, {0, 0, 100, 50}));
    dc.MoveTo(0, 0);
    dc.LineTo(10, 20);
    dc.SetPen({EPenStyle::Dash, 2, RGB(0, 128, 255)});
    dc.LineTo(30, 40); // a new pen goes on from the last point
    dc.SetPixel(1, 2, RGB(1, 2, 3));
    dc.SetPixel(3, 4, RGB(1, 2, 3));
    dc.SetPixel(5, 6, RGB(9, 9, 9));
    dc.SetMapping(CLogicalMapping::Identity());
    dc.SetFont({"MS Serif", 10, 0, false});
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(EBkMode::Transparent);
    // The expected text is UTF-8, so the recorder turns the Windows-1252 byte into the euro sign.
    dc.TextOut(5, 6, "Ship \x80 5"); // Windows-1252: the euro sign
    dc.InvertRect({7, 8, 8, 50});
    // The device header shows that a default recorder is a screen device with 24 bits per pixel
    // and colors -1.
    const std::string expected =
        R"({"device": {"printing":false,"bitsPerPixel":24,"colors":-1},
"ops": [
{"op":"fill","rect":[0,0,100,50],"color":"#FFFFFF"},
{"op":"mapping","windowOrg":[0,0],"windowExt":[1000,500],"viewportOrg":[0,0],"viewportExt":[100,50]},
{"op":"polyline","pen":{"style":"solid","width":1,"color":"#FF0000"},"points":[[0,0],[10,20]]},
{"op":"polyline","pen":{"style":"dash","width":2,"color":"#0080FF"},"points":[[10,20],[30,40]]},
{"op":"pixels","color":"#010203","points":[[1,2],[3,4]]},
{"op":"pixels","color":"#090909","points":[[5,6]]},
{"op":"mapping","windowOrg":[0,0],"windowExt":[1,1],"viewportOrg":[0,0],"viewportExt":[1,1]},
{"op":"text","at":[5,6],"text":"Ship € 5","font":{"face":"MS Serif","height":10,"weight":0,"italic":false},"color":"#0000FF","bkMode":"transparent"},
{"op":"invert","rect":[7,8,8,50]}
]}
)";
    EXPECT_EQ(DrawingListJson(dc), expected);
    // Also proves that the expected literal is valid JSON, so a typo in it cannot pass unnoticed.
    EXPECT_TRUE(nlohmann::json::accept(expected));
}

// The drawings of the views on samples, compared with their golden drawing lists. After an
// intended change, check the .actual file written beside the golden one and replace it.
TEST(DrawingList, GoldenDrawingsOfTheViews) {
    struct {
        const char* golden;
        const char* sample;
        std::initializer_list<int> cylinders;
        EDiagramKind eKind;
        int nDrawMode;
        bool bPrint;
    } cases[] = {
        {"pv-linear.json", "demo-6cyl-2stroke.vav", {2}, EDiagramKind::PV, 0, false},
        {"pv-log.json", "demo-6cyl-2stroke.vav", {1}, EDiagramKind::PV, 2, false},
        {"pv-page.json", "demo-6cyl-2stroke.vav", {1}, EDiagramKind::PV, 2, true},
        {"ls-2stroke.json", "demo-6cyl-2stroke.vav", {1, 2}, EDiagramKind::LightSpring, 0, false},
        {"ls-4stroke.json", "8cyl-4stroke-nofuel.vav", {1}, EDiagramKind::LightSpring, 0, false},
        {"ls-page.json", "8cyl-4stroke-nofuel.vav", {1}, EDiagramKind::LightSpring, 0, true},
    };
    for (auto& c : cases) {
        auto doc = Sample(c.sample, c.cylinders);
        CDiagramSettings s;
        s.nDrawDpDf = c.nDrawMode;
        // The recorder's argument sets the printing flag in the header. Paged cases draw on
        // A4PrintableRect(600); the others draw into an 800 by 450 window.
        CRecordingDC dc(c.bPrint);
        if (c.bPrint)
            DrawDiagramPage(dc, *doc, s, c.eKind, 0, A4PrintableRect(600), {});
        else
            DrawDiagramWindow(dc, *doc, s, c.eKind, 0, {0, 0, 800, 450});
        // The golden name is streamed so that a failure names its file.
        EXPECT_TRUE(MatchesGolden(DrawingListJson(dc), kGoldenDir + c.golden)) << c.golden;
    }
}
