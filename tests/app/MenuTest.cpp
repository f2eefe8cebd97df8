/*
 * Checks the main frame's menu bar and toolbars, both with no document and with the 6-cylinder
 * demo file opened through CStartedApp. Collect flattens a menu into "text id" strings, marking
 * each sub-menu as "Name>" … "<" so that nesting survives the flattening. MenuBarItems keys those
 * lists by top-level title, so a whole menu is compared at once. UpdateCommandUI is called before
 * enabled or checked states are read. The file also checks the two-way mapping between bar-plot
 * indices and command ids.
 */
#include "AppTestSupport.h"
#include "CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {
// "text id" of every visible item of a menu; sub-menus as "Name>" followed by their items.
void Collect(QMenu* m, std::vector<std::string>& out) {
    // Separators and hidden actions are skipped, so the lists hold only what a user sees.
    for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        // A sub-menu recurses between its "Name>" and "<" markers. The Barplot test below relies
        // on these markers to know which items sit inside the fuel sub-menu.
        if (a->menu()) {
            out.push_back(a->text().toStdString() + ">");
            Collect(a->menu(), out);
            out.push_back("<");
            continue;
        }
        if (!a->data().isValid())
            continue; // the window list
        // The command id comes from the action's data, so a changed id shows up here as well as a
        // changed text.
        out.push_back(a->text().toStdString() + " " + std::to_string(a->data().toInt()));
    }
}

// Each top-level menu gets its own list. Indexing an absent title later yields an empty list
// rather than an error.
std::map<std::string, std::vector<std::string>> MenuBarItems(CMainFrame& f) {
    std::map<std::string, std::vector<std::string>> items;
    for (QAction* a : f.menuBar()->actions())
        if (a->menu())
            Collect(a->menu(), items[a->text().toStdString()]);
    return items;
}

std::vector<std::string> TopLevel(CMainFrame& f) {
    std::vector<std::string> t;
    for (QAction* a : f.menuBar()->actions())
        t.push_back(a->text().toStdString());
    return t;
}

const std::vector<std::string> kFileNoDoc = {"&Open...\tCtrl+O 57601", "P&rint Setup... 57606",
                                             "Recent File 57616", "E&xit 57665"};
const std::vector<std::string> kLibNoDoc = {"&New Engine 33003", "&Read Engine && TDC Data 32989",
                                            "Re&move Engine && TDC Data 32992"};
const std::vector<std::string> kView = {"&Toolbar 59392", "Barplots Toolbar 32997",
                                        "&Status Bar 59393"};
const std::vector<std::string> kHelp = {"&Contents 57666", "&About Viewer 57664"};

// Without a document only five top-level menus exist, and the document-only items are absent
// rather than greyed.
TEST(Menus, WithoutDocument) {
    CStartedApp s;
    CMainFrame& f = s.Frame();
    EXPECT_FALSE(f.HasDocumentMenu());
    EXPECT_EQ(TopLevel(f), (std::vector<std::string>{"&File", "Engine &Library", "&View",
                                                     "&Velox QS", "&Help"}));
    auto items = MenuBarItems(f);
    EXPECT_EQ(items["&File"], kFileNoDoc);
    EXPECT_EQ(items["Engine &Library"], kLibNoDoc);
    EXPECT_EQ(items["&View"], kView);
    EXPECT_EQ(items["&Velox QS"],
              (std::vector<std::string>{
                  "Read &Active Record 32985", "&Read Record 32984", "Re&plicate Records 32983",
                  "&Edit Engine && TDC Data 32987", "&Save Engine && TDC Data 32988",
                  "Replicate En&gine && TDC Data 32990", "Read Device &Info. 32982"}));
    EXPECT_EQ(items["&Help"], kHelp);
}

TEST(Menus, WithDocument) {
    CStartedApp s;
    ASSERT_NE(s.Open("demo-6cyl-2stroke.vav"), nullptr);
    CMainFrame& f = s.Frame();
    f.UpdateCommandUI();
    EXPECT_TRUE(f.HasDocumentMenu());
    EXPECT_EQ(TopLevel(f), (std::vector<std::string>{"&File", "Engine &Library", "&Edit", "&View",
                                                     "&Diagrams", "&Barplot", "&Report", "&Tables",
                                                     "&Options", "&Velox QS", "&Window", "&Help"}));
    auto items = MenuBarItems(f);
    const std::vector<std::string> file = items["&File"];
    const std::vector<std::string> fileExpected = {"&Open...\tCtrl+O 57601",
                                                   "&Close 57602",
                                                   "&Save\tCtrl+S 57603",
                                                   "Save &As... 57604",
                                                   "Export &Data to CSV File 33005",
                                                   "Send mail 32823",
                                                   "&Print...\tCtrl+P 57607",
                                                   "Print Pre&view 57609",
                                                   "P&rint Setup... 57606"};
    // At least two more entries must follow the fixed part: the opened file's recent-list entry
    // and Exit.
    ASSERT_GE(file.size(), fileExpected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + long(fileExpected.size())),
              fileExpected);
    // The opened file heads the recent-file list.
    EXPECT_NE(file[fileExpected.size()].find("&1 "), std::string::npos);
    EXPECT_NE(file[fileExpected.size()].find("demo-6cyl-2stroke.vav 57616"), std::string::npos);
    EXPECT_EQ(file.back(), "E&xit 57665");

    // With a document, the library menu keeps its three entries and appends the two commands that
    // act on the open engine.
    std::vector<std::string> lib = kLibNoDoc;
    lib.insert(lib.end(), {"&Save Engine && TDC Data 32991", "&Edit Engine && TDC Data  32815"});
    EXPECT_EQ(items["Engine &Library"], lib);
    EXPECT_EQ(items["&Edit"], (std::vector<std::string>{"&Copy\tCtrl+C 57634"}));
    EXPECT_EQ(items["&View"], kView);
    EXPECT_EQ(items["&Diagrams"],
              (std::vector<std::string>{"P-&A Diagram 32803", "P-&V Diagram 32804",
                                        "&LightSpring Diagram 32805", "Zoom &In\t+ 32806",
                                        "Zoom &Out\t- 32807", "Set &Zoom In  32827",
                                        "&Smooth Diagram 32808"}));
    EXPECT_EQ(items["&Report"],
              (std::vector<std::string>{"&Generate Report 32821", "&Report Pages Setup 32820",
                                        "Save Report as &PDF File 33004"}));
    EXPECT_EQ(items["&Tables"], (std::vector<std::string>{"Table of Results - Absolute 32809",
                                                          "Table of Results - Relative 32966"}));
    EXPECT_EQ(items["&Options"],
              (std::vector<std::string>{
                  "&Additional Cylinder Parameters 32810", "&User Variables 32811",
                  "&Deviation Percent 32812", "Reference &File 32813",
                  "Automatically TDC &Adjustment 33006", "&Preferences 32816",
                  "&Cylinder Colors && Selection 32822", "Cylinder Cali&bration Data 32976",
                  "&Report Pages Setup 32820"}));
    EXPECT_EQ(items["&Velox QS"],
              (std::vector<std::string>{
                  "Read &Active Record 32985", "&Read Record 32984", "Re&plicate Records 32983",
                  "&Upload Record 33001", "&Edit Engine && TDC Data 32987",
                  "&Save Engine && TDC Data 32988", "Replicate En&gine && TDC Data 32990",
                  "Read Device &Info. 32982"}));
    EXPECT_EQ(items["&Window"], (std::vector<std::string>{"&Cascade 57650", "&Tile 57651"}));
    EXPECT_EQ(items["&Help"], kHelp);

    // The bar plots: 23 commands, the fuel parameters in their own sub-menu.
    const std::vector<std::string> bar = items["&Barplot"];
    int nCommands = 0;
    bool bInFuel = false, bSawFuel = false;
    // The "<" marker closes the fuel sub-menu. Every other entry is a command whose id is the
    // number after its last space.
    for (const std::string& it : bar) {
        if (it == "Fuel diagram parameters>") {
            bInFuel = bSawFuel = true;
            continue;
        }
        if (it == "<") {
            bInFuel = false;
            continue;
        }
        const int id = std::stoi(it.substr(it.rfind(' ') + 1));
        EXPECT_GE(id, ID_BARPLOT_FIRST);
        EXPECT_LE(id, ID_BARPLOT_LAST);
        // Items whose bar-plot index is one of these nine must appear inside the fuel sub-menu,
        // and every other item must appear outside it.
        const int k = BarplotIndexOfCommand(id);
        const bool bFuel = k == 0 || k == 4 || k == 6 || k == 7 || k == 12 || k == 14 || k == 16 ||
                           k == 21 || k == 22;
        EXPECT_EQ(bInFuel, bFuel) << it;
        ++nCommands;
    }
    EXPECT_TRUE(bSawFuel);
    // 23 commands are counted, with the sub-menu markers excluded. This matches the 25 indices of
    // the mapping test below minus the two that have no command.
    EXPECT_EQ(nCommands, 23);
    EXPECT_NE(std::find(bar.begin(), bar.end(), "&Mean Indicated Pressure p(ind) 32783"),
              bar.end());
    EXPECT_NE(std::find(bar.begin(), bar.end(), "Be&ginning Fuel Pressure Rise a(pmp) 32770"),
              bar.end());
}

// Every command of the menus is either carried out by someone or greyed.
TEST(Menus, EnabledItemsHaveHandlers) {
    CStartedApp s;
    ASSERT_NE(s.Open("demo-6cyl-2stroke.vav"), nullptr);
    CMainFrame& f = s.Frame();
    f.UpdateCommandUI();
    const int shellCommands[] = {ID_FILE_OPEN,        ID_FILE_CLOSE,           ID_FILE_SAVE,
                                 ID_FILE_SAVE_AS,     ID_FILE_PRINT_SETUP,     ID_APP_EXIT,
                                 ID_VIEW_TOOLBAR,     ID_VIEW_BARPLOT_TOOLBAR, ID_VIEW_STATUS_BAR,
                                 ID_DIAGRAM_PA,       ID_PREFERENCES,          ID_WINDOW_CASCADE,
                                 ID_WINDOW_TILE_HORZ, ID_HELP_INDEX,           ID_APP_ABOUT};
    for (int id : shellCommands)
        EXPECT_TRUE(f.Action(id)->isEnabled()) << id;
    // Commands of subsystems that are not plugged in stay greyed.
    for (int id : {ID_ZOOM_IN, ID_SMOOTH, ID_NEW_ENGINE, ID_READ_RECORD}) {
        // A subsystem counts as plugged in when the command registry knows the id. Only ids the
        // registry lacks are required to be greyed.
        if (!s.app->Commands().Find(id)) {
            EXPECT_FALSE(f.Action(id)->isEnabled()) << id;
        }
    }
    // An accelerator of a greyed command does nothing.
    if (!s.app->Commands().Find(ID_ZOOM_IN)) {
        // RouteCommand returns false when nothing carries out the command, which is how a shortcut
        // of a greyed command is seen to do nothing.
        EXPECT_FALSE(f.RouteCommand(ID_ZOOM_IN));
    }
}

TEST(Toolbars, MainAndBarplotToolbars) {
    CStartedApp s;
    CMainFrame& f = s.Frame();
    std::vector<int> ids;
    int nSeparators = 0;
    // Separators are counted apart from the commands, so both the order of the ids and the
    // grouping are checked.
    for (QAction* a : f.MainToolBar()->actions()) {
        if (a->isSeparator())
            ++nSeparators;
        else
            ids.push_back(a->data().toInt());
    }
    EXPECT_EQ(ids, (std::vector<int>{57601, 57603, 32982, 57607, 32803, 32804, 32805, 32809, 62222,
                                     32821, 32813, 32816, 32822, 32806, 32807, 32808, 57669}));
    EXPECT_EQ(nSeparators, 6);

    ids.clear();
    // The bar-plot toolbar has no separators, so every action's data is taken as a command id.
    for (QAction* a : f.BarplotToolBar()->actions())
        ids.push_back(a->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{32770, 32771, 32772, 32773, 32774, 32775, 32776, 32787,
                                     32790, 32791, 32780, 32781, 32782, 32783, 32784, 32785,
                                     32786, 32792, 32793, 32789, 32788, 32794, 32795}));

    // Hiding the bar-plot toolbar clears the View menu's check mark.
    f.UpdateCommandUI();
    EXPECT_TRUE(f.Action(ID_VIEW_BARPLOT_TOOLBAR)->isChecked());
    // Routing the command toggles the toolbar. The check mark follows the toolbar's visibility on
    // each toggle.
    f.RouteCommand(ID_VIEW_BARPLOT_TOOLBAR);
    EXPECT_FALSE(f.BarplotToolBar()->isVisible());
    EXPECT_FALSE(f.Action(ID_VIEW_BARPLOT_TOOLBAR)->isChecked());
    f.RouteCommand(ID_VIEW_BARPLOT_TOOLBAR);
    EXPECT_TRUE(f.Action(ID_VIEW_BARPLOT_TOOLBAR)->isChecked());
}

TEST(Toolbars, BarplotCommandMapping) {
    for (int k = 0; k < 25; ++k) {
        const int id = BarplotCommandOfIndex(k);
        // Indices 1 and 5 map to 0 and have no command. Every other index in 0 to 24 must map back
        // to itself through BarplotIndexOfCommand.
        if (k == 1 || k == 5) {
            EXPECT_EQ(id, 0);
            continue;
        }
        EXPECT_EQ(BarplotIndexOfCommand(id), k);
    }
    // Ids that are not bar-plot commands give -1; 32803 is the P-A diagram command listed in the
    // Diagrams menu.
    EXPECT_EQ(BarplotIndexOfCommand(32777), -1);
    EXPECT_EQ(BarplotIndexOfCommand(32803), -1);
}
} // namespace
