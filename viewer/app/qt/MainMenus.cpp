// The main frame's resources: actions of every command, the two menus, the pop-up menus,
// the toolbars and the accelerators.
#include "CommandIds.h"
#include "MainFrame.h"
#include "PagerDlgBar.h"
#include "VavApp.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace {

// One row of the bar-plot table: the parameter index picks the command through
// BarplotCommandOfIndex, and the three strings feed the menu entry, the toolbar button image and
// the two-part prompt built in CreateActions.
struct CBarplotItem {
    int nIndex;
    const char* text;
    const char* caption; // short name on the bar-plot toolbar
    const char* title;   // long title, the second line of the prompt
};

// Menu texts of the bar plot commands by parameter index.
const CBarplotItem kBarplotItems[] = {
    {0, "Be&ginning Fuel Pressure Rise a(pmp)", "a(pmp)", "Begining Fuel Pressure Rise"},
    {2, "&Angle at  Fuel Ignition a(ign)", "a(ign)", "Angle at Fuel Ignition"},
    {3, "Ang&le at Max. Cyl. Pressure a(max)", "a(max)", "Angle at Max.Cyl. Pressure"},
    {4, "Angle at Ma&x. Injection Pressure a(inj)", "a(inj)", "Angle at Max.Inj.Pressure"},
    {6, "Angle of Nozzle &Opening a(opn)", "a(opn)", "Angle at Nozzle Opening"},
    {7, "Fuel Injection &Duration l(inj)", "l(inj)", "Fuel Duration"},
    {8, "Indicated &Power P(i)", "P(i)", "Indicated Power"},
    {9, "&Expansion Pressure p(exp)", "p(exp)", "Expansion Pressure"},
    {10, "&Ignition Pressure p(ign)", "p(ign)", "Ignition Pressure"},
    {11, "&Compression Pressure p(cmp)", "p(cmp)", "Compression Pressure"},
    {12, "Injection Pressure &Rise (Dp/Df) r(pmp)", "r(pmp)", "Injection Pressure Rise"},
    {13, "Max. C&ylinder Pressure p(max)", "p(max)", "Max.Cylinder Pressure"},
    {14, "Max. In&jection Pressure p(inj)", "p(inj)", "Max Injection Pressue"},
    {15, "&Mean Indicated Pressure p(ind)", "p(ind)", "Indicated Pressure"},
    {16, "Pressure &Nozzle Opening p(opn)", "p(opn)", "Nozzle Opening Pressure"},
    {17, "Exhaust &Gas Temperature t(gas)", "t(gas)", "Exhaust Gas Temp."},
    {18, "Lambda - p(max)/p(cmp)", "Lambda", "Lambda"},
    {19, "Fuel Pump Index l(pmp)", "l(pmp)", "Pump Index"},
    {20, "W - Combustion Pressure Rise", "W", "Combustion Pressure Rise"},
    {21, "Ignition Delay t&1 = a(ign) - a(opn)", "t1", "Ignition Delay"},
    {22, "Injection Delay t&2 = a(opn) - a(pmp)", "t2", "Injection Delay"},
    {23, "Variable Injection Timing", "VIT", "Variable Injection Timing"},
    {24, "Revolutions Per Minute n(rpm)", "n(rpm)", "Revolutions Per Minute"},
};

// Order of the "&Barplot" menu: combustion and engine parameters, then the fuel sub-menu.
const int kCombustionOrder[] = {15, 8, 13, 3, 11, 9, 10, 2, 18, 20, 17, 19, 23, 24};
// Together with kCombustionOrder this lists each index of kBarplotItems exactly once (14 + 9 = 23
// entries), so every bar plot command lands in exactly one place of the "&Barplot" menu. Indices 1
// and 5 appear in neither list nor in the table.
const int kFuelOrder[] = {0, 16, 6, 12, 14, 4, 7, 21, 22};

// Builds a Qt resource path from the short name, e.g. "open" gives ":/velox/open.svg".
QIcon SvgIcon(const char* name) {
    return QIcon(QStringLiteral(":/velox/%1.svg").arg(QLatin1String(name)));
}

// The bar-plot toolbar's 35 x 13 buttons: a small bar mark and the parameter's symbol.
QIcon BarplotButtonIcon(const char* caption, bool bFuel) {
    // The pixmap has the same 35 x 13 size that CreateToolBars sets as the bar-plot toolbar's icon
    // size, so the image is shown without scaling.
    QPixmap pm(35, 13);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Fuel parameters get a darker grey background than combustion ones, so the two groups stand
    // apart on the toolbar.
    p.fillRect(0, 0, 35, 13, bFuel ? QColor(0xC0, 0xC0, 0xC0) : QColor(0xE0, 0xE0, 0xE0));
    p.setPen(QColor(0x60, 0x60, 0x60));
    // With a one-pixel pen, a 34 x 12 rectangle outlines the full 35 x 13 pixmap.
    p.drawRect(0, 0, 34, 12);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(Qt::black);
    // The text rectangle leaves one pixel on each side for the border. The 9-pixel font keeps
    // captions such as "n(rpm)" inside the small button.
    p.drawText(QRect(1, 0, 33, 13), Qt::AlignCenter, QString::fromLatin1(caption));
    return QIcon(pm);
}

// Linear search over the nine fuel indices. It decides the button shade in CreateToolBars, e.g. 12
// (r(pmp)) is fuel and 8 (P(i)) is not.
bool IsFuelIndex(int k) {
    for (int f : kFuelOrder)
        if (f == k)
            return true;
    return false;
}

} // namespace

// Creates the single QAction of a command id. Menus, toolbars and the command id in its data all
// share it, and the frame owns it as the QObject parent.
QAction* CMainFrame::AddAction(int nId, const QString& strText, const QString& strPrompt) {
    auto* a = new QAction(strText, this);
    a->setData(nId);
    // Actions without a prompt, such as the SetPoint and GetPoint entries, get neither status tip
    // nor tooltip.
    if (!strPrompt.isEmpty()) {
        // Prompts are "status bar text\ntooltip", as the string resources carry them.
        const int nl = strPrompt.indexOf(QLatin1Char('\n'));
        // E.g. "Save the active measurement\nSave" gives the status tip "Save the active
        // measurement" and the tooltip "Save". A prompt without a newline is used whole as the
        // status tip and leaves the tooltip at Qt's default.
        a->setStatusTip(nl < 0 ? strPrompt : strPrompt.left(nl));
        if (nl >= 0)
            a->setToolTip(strPrompt.mid(nl + 1));
    }
    // Cylinder actions bypass RouteCommand and go through the cylinder bar, so a menu choice
    // updates the bar's selection the same way a click on it would.
    if (nId >= ID_CYLINDER_FIRST && nId <= ID_CYLINDER_LAST) {
        // A cylinder chosen from a menu is chosen as on the cylinder bar (Ctrl adds it).
        connect(a, &QAction::triggered, this, [this, nId] {
            // Checked again at trigger time because the enabled state set by UpdateCommandUI can
            // change after the menu was built. The Ctrl state is read from the application when
            // triggered, so Ctrl+click adds to the selection.
            if (Action(nId)->isEnabled())
                m_pCylinderBar->ClickCylinder(nId - ID_CYLINDER_FIRST,
                                              QApplication::keyboardModifiers() &
                                                  Qt::ControlModifier);
        });
    } else {
        // Every other action hands its id to RouteCommand, which tries the view, the document, the
        // frame and the application in turn.
        connect(a, &QAction::triggered, this, [this, nId] { RouteCommand(nId); });
    }
    // Keyed by id. A second AddAction with the same id would replace the map entry but leave the
    // earlier action alive as a child of the frame.
    m_actions[nId] = a;
    return a;
}

// Must run before CreateMenus, CreateToolBars and BuildMenuBar, because they look up these actions
// by id (BuildMenuBar and CreateToolBars use at(), which throws for an unknown id). Menu texts put
// the shortcut after a tab only for display; the working key bindings come from
// CreateAccelerators.
void CMainFrame::CreateActions() {
    // File
    AddAction(ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing measurement file\nOpen");
    AddAction(ID_FILE_CLOSE, "&Close", "Close the active measurement\nClose");
    AddAction(ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active measurement\nSave");
    AddAction(ID_FILE_SAVE_AS, "Save &As...",
              "Save the active measurement with a new name\nSave As");
    AddAction(ID_EXPORT_CSV, "Export &Data to CSV File",
              "Export the measurement's parameters to a CSV file\nExport CSV");
    AddAction(ID_SEND_MAIL, "Send mail", "Send the active data file via E-mail.\nSend mail");
    AddAction(ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active window\nPrint");
    AddAction(ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages\nPrint Preview");
    AddAction(ID_FILE_PRINT_SETUP, "P&rint Setup...",
              "Change the printer and printing options\nPrint Setup");
    // Eight recent-file slots with consecutive ids starting at ID_FILE_MRU_FILE1. They are created
    // without text and all share the one-line prompt.
    for (int i = 0; i < 8; ++i)
        AddAction(ID_FILE_MRU_FILE1 + i, QString(), "Open this measurement");
    AddAction(ID_APP_EXIT, "E&xit", "Quit the application; prompts to save measurements\nExit");
    // Engine library
    AddAction(ID_NEW_ENGINE, "&New Engine", "Enter a new engine into the library\nNew Engine");
    AddAction(ID_READ_ENGINE, "&Read Engine && TDC Data",
              "Read engine and TDC data from the library\nRead Engine");
    AddAction(ID_REMOVE_ENGINE, "Re&move Engine && TDC Data",
              "Remove an engine from the library\nRemove Engine");
    AddAction(ID_SAVE_ENGINE_LIB, "&Save Engine && TDC Data",
              "Save the measurement's engine and TDC data in the library\nSave Engine");
    AddAction(ID_EDIT_ENGINE_DOC, "&Edit Engine && TDC Data ",
              "Edit the measurement's engine and TDC data\nEdit Engine");
    // Edit
    AddAction(ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the active diagram to the clipboard\nCopy");
    // View
    AddAction(ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar")
        ->setCheckable(true);
    // Checkable actions show a check mark in the menu. Their checked state is not set here and
    // follows whatever UpdateCommandUI reports.
    AddAction(ID_VIEW_BARPLOT_TOOLBAR, "Barplots Toolbar",
              "Show or hide the bar plot toolbar\nToggle Barplots Toolbar")
        ->setCheckable(true);
    AddAction(ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar")
        ->setCheckable(true);
    // Diagrams
    AddAction(ID_DIAGRAM_PA, "P-&A Diagram",
              "Show the pressure - crank angle diagram\nP-A Diagram");
    AddAction(ID_DIAGRAM_PV, "P-&V Diagram", "Show the pressure - volume diagram\nP-V Diagram");
    AddAction(ID_DIAGRAM_LIGHTSPRING, "&LightSpring Diagram",
              "Show the light-spring diagram\nLightSpring Diagram");
    AddAction(ID_ZOOM_IN, "Zoom &In\t+", "Zoom into the diagram\nZoom In");
    AddAction(ID_ZOOM_OUT, "Zoom &Out\t-", "Show the whole diagram\nZoom Out");
    AddAction(ID_SET_ZOOM_IN, "Set &Zoom In ", "Set the diagram's scale\nSet Zoom In");
    AddAction(ID_SMOOTH, "&Smooth Diagram", "Smooth the selected diagrams\nSmooth Diagram");
    // Bar plots
    for (const auto& it : kBarplotItems)
        AddAction(BarplotCommandOfIndex(it.nIndex), QString::fromLatin1(it.text),
                  QStringLiteral("Show the bar plot of %1\n%2")
                      .arg(QLatin1String(it.caption), QLatin1String(it.title)))
            ->setCheckable(true);
    // The drop-down action has no command of its own on the toolbar. CreateToolBars attaches the
    // "&Barplot" menu to its button in instant-popup mode.
    AddAction(ID_BARPLOT_DROPDOWN, "Bar plots", "Open a bar plot\nBar plots");
    AddAction(ID_ADJUST_OPACITY, "Adjust Opacity Level", "Change the bar plot's opacity");
    AddAction(ID_SET_BARPLOT_COLOR, "Set Barplot Color", "Change the bar plot's colours");
    // Report
    AddAction(ID_GENERATE_REPORT, "&Generate Report",
              "Print or preview the report\nGenerate Report");
    AddAction(ID_REPORT_PAGES_SETUP, "&Report Pages Setup",
              "Choose the pages of the report\nReport Pages Setup");
    AddAction(ID_REPORT_PDF, "Save Report as &PDF File",
              "Write the report as a PDF file\nReport PDF");
    // Tables
    AddAction(ID_TABLE_ABSOLUTE, "Table of Results - Absolute",
              "Show the table of results\nTable of Results - Absolute")
        ->setCheckable(true);
    AddAction(ID_TABLE_RELATIVE, "Table of Results - Relative",
              "Show the table of results relative to the reference\nTable of Results - Relative")
        ->setCheckable(true);
    // Options
    AddAction(ID_ADDITIONAL_CYL_PARAMS, "&Additional Cylinder Parameters",
              "Enter the additional cylinder data\nAdditional Cylinder Parameters");
    AddAction(ID_USER_VARIABLES, "&User Variables", "Enter the user variables\nUser Variables");
    AddAction(ID_DEVIATION_PERCENT, "&Deviation Percent",
              "Edit the deviation limits\nDeviation Percent");
    AddAction(ID_REFERENCE_FILE, "Reference &File",
              "Choose the reference measurement\nReference File");
    AddAction(ID_AUTO_TDC, "Automatically TDC &Adjustment",
              "Adjust the TDC of every cylinder automatically\nAutomatic TDC Adjustment");
    AddAction(ID_PREFERENCES, "&Preferences",
              "Change the diagram and installation options\nPreferences");
    AddAction(ID_CYLINDER_COLORS, "&Cylinder Colors && Selection",
              "Choose the cylinders' colours and which are drawn\nCylinder Colors & Selection");
    AddAction(ID_CALIBRATION_DATA, "Cylinder Cali&bration Data",
              "Show the sensor calibration data\nCylinder Calibration Data");
    // Instrument
    AddAction(ID_READ_ACTIVE_RECORD, "Read &Active Record",
              "Read the instrument's active record\nRead Active Record");
    AddAction(ID_READ_RECORD, "&Read Record", "Read records from the instrument\nRead Record");
    AddAction(ID_REPLICATE_RECORDS, "Re&plicate Records",
              "Save every record of the instrument to files\nReplicate Records");
    AddAction(ID_UPLOAD_RECORD, "&Upload Record",
              "Send the measurement to the instrument\nUpload Record");
    AddAction(ID_EDIT_ENGINE, "&Edit Engine && TDC Data",
              "Edit the instrument's engine and TDC data\nEdit Engine");
    AddAction(ID_SAVE_ENGINE, "&Save Engine && TDC Data",
              "Save engine and TDC data on the instrument\nSave Engine");
    AddAction(ID_REPLICATE_ENGINE, "Replicate En&gine && TDC Data",
              "Copy engine and TDC data between library and instrument\nReplicate Engine");
    AddAction(ID_READ_DEVICE_INFO, "Read Device &Info.",
              "Show the instrument's versions and serial number\nRead Device Info");
    // Window
    AddAction(ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap\nCascade Windows");
    AddAction(ID_WINDOW_TILE_HORZ, "&Tile",
              "Arrange windows as non-overlapping tiles\nTile Windows");
    AddAction(ID_WINDOW_ARRANGE, "&Arrange Icons",
              "Arrange icons at the bottom of the window\nArrange Icons");
    // Help
    AddAction(ID_HELP_INDEX, "&Contents", "List the help topics\nHelp Contents");
    AddAction(ID_APP_ABOUT, "&About Viewer",
              "Display program information, version number and copyright\nAbout");
    AddAction(ID_HELP, "Help", "Display help for the current task\nHelp");
    AddAction(ID_CONTEXT_HELP, "Context Help",
              "Display help for clicked buttons, menus and windows\nHelp");
    // Cylinders and the pop-up menus of the views
    for (int i = 0; i < CPagerDlgBar::kMaxCylinders; ++i)
        AddAction(ID_CYLINDER_FIRST + i, QStringLiteral("Cylinder %1").arg(i + 1),
                  QStringLiteral("Select cylinder %1\nCylinder %1").arg(i + 1))
            ->setCheckable(true);
    // The cylinder actions above get ids ID_CYLINDER_FIRST + 0 up to kMaxCylinders - 1, which is
    // the range AddAction tests to send them through the cylinder bar.
    AddAction(ID_SELECT_CYLINDER, "Select Cylinder", "Select the cylinder\nSelect Cylinder");
    AddAction(ID_SETPOINT_IGN, "p(ign)/a(ign)");
    AddAction(ID_SETPOINT_MAX, "p(max)/a(max)");
    AddAction(ID_SETPOINT_PMP, "a(pmp)");
    AddAction(ID_SETPOINT_OPN, "p(opn)/a(opn)");
    AddAction(ID_SETPOINT_INJ, "p(inj)/a(inj)");
    AddAction(ID_SETPOINT_LINJ, "l(inj)");
    // Thirteen labels whose ids run consecutively from ID_GETPOINT_FIRST. CreateMenus walks
    // ID_GETPOINT_FIRST to ID_GETPOINT_LAST, so that range has to match this count.
    const char* getPoints[] = {"p(ign)", "a(ign)", "p(cmp)", "p(max)", "a(max)", "p(exp)", "a(pmp)",
                               "p(opn)", "a(opn)", "r(pmp)", "p(inj)", "a(inj)", "l(inj)"};
    for (int i = 0; i < 13; ++i)
        AddAction(ID_GETPOINT_FIRST + i, QString::fromLatin1(getPoints[i]));
    AddAction(ID_AUTOCALCULATE, "AutoCalculate");

    // Toolbar images on the actions that have a button.
    const std::pair<int, const char*> icons[] = {{ID_FILE_OPEN, "open"},
                                                 {ID_FILE_SAVE, "save"},
                                                 {ID_READ_DEVICE_INFO, "device-info"},
                                                 {ID_FILE_PRINT, "print"},
                                                 {ID_DIAGRAM_PA, "diagram-pa"},
                                                 {ID_DIAGRAM_PV, "diagram-pv"},
                                                 {ID_DIAGRAM_LIGHTSPRING, "diagram-ls"},
                                                 {ID_TABLE_ABSOLUTE, "table"},
                                                 {ID_BARPLOT_DROPDOWN, "barplot"},
                                                 {ID_GENERATE_REPORT, "report"},
                                                 {ID_REFERENCE_FILE, "reference"},
                                                 {ID_PREFERENCES, "preferences"},
                                                 {ID_CYLINDER_COLORS, "colors"},
                                                 {ID_ZOOM_IN, "zoom-in"},
                                                 {ID_ZOOM_OUT, "zoom-out"},
                                                 {ID_SMOOTH, "smooth"},
                                                 {ID_CONTEXT_HELP, "context-help"}};
    // Each listed id is already in m_actions at this point, so operator[] does not insert a null
    // entry. The 17 ids are exactly the buttons CreateToolBars puts on the main toolbar.
    for (const auto& [id, name] : icons)
        m_actions[id]->setIcon(SvgIcon(name));
    // Menus show their own accelerator texts; the icons belong to the toolbar.
    for (auto& [id, a] : m_actions)
        a->setIconVisibleInMenu(false);
}

// Builds the named context pop-ups and the shared "&Barplot" menu once. It needs the actions from
// CreateActions and has to run before CreateToolBars, which attaches m_pRecentPopup and
// m_pBarplotMenu to toolbar buttons.
void CMainFrame::CreateMenus() {
    // Registers each pop-up under its exact text, so a lookup in m_popups must use the same
    // string, including the ampersand of "&Window".
    auto popup = [this](const QString& name) {
        auto* m = new QMenu(name, this);
        m_popups[name] = m;
        return m;
    };
    // Resource 335.
    m_pRecentPopup = popup(QStringLiteral("Recent"));
    // Connected before the loop below adds UpdateCommandUI. Qt calls slots in connection order, so
    // the recent entries are filled first and then get their enabled state.
    connect(m_pRecentPopup, &QMenu::aboutToShow, this, [this] { FillRecentMenu(m_pRecentPopup); });
    // Holds all kMaxCylinders actions. CreateSelectCylinderMenu trims this list to the active
    // document's cylinder count.
    QMenu* sel = popup(QStringLiteral("Select Cylinder"));
    for (int i = 0; i < CPagerDlgBar::kMaxCylinders; ++i)
        sel->addAction(m_actions[ID_CYLINDER_FIRST + i]);
    QMenu* win = popup(QStringLiteral("&Window"));
    win->addAction(m_actions[ID_WINDOW_CASCADE]);
    win->addAction(m_actions[ID_WINDOW_TILE_HORZ]);
    win->addAction(m_actions[ID_WINDOW_ARRANGE]);
    QMenu* set = popup(QStringLiteral("SetPoint"));
    for (int id : {ID_SETPOINT_IGN, ID_SETPOINT_MAX, ID_SETPOINT_PMP, ID_SETPOINT_OPN,
                   ID_SETPOINT_INJ, ID_SETPOINT_LINJ})
        set->addAction(m_actions[id]);
    QMenu* get = popup(QStringLiteral("GetPoint"));
    for (int id = ID_GETPOINT_FIRST; id <= ID_GETPOINT_LAST; ++id)
        get->addAction(m_actions[id]);
    QMenu* bo = popup(QStringLiteral("Barplot Options"));
    bo->addAction(m_actions[ID_ADJUST_OPACITY]);
    bo->addSeparator();
    bo->addAction(m_actions[ID_SET_BARPLOT_COLOR]);
    // Every named pop-up refreshes enabled and checked states just before it opens, so context
    // menus never show stale states.
    for (auto& [name, m] : m_popups)
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    // The "&Barplot" menu is shared by the main menu and the toolbar's drop-down.
    m_pBarplotMenu = new QMenu(QStringLiteral("&Barplot"), this);
    // The combustion entries come first at the top level and the nine fuel entries go into a
    // sub-menu. These are the same actions as the toolbar drop-down, so checks stay in step.
    for (int k : kCombustionOrder)
        m_pBarplotMenu->addAction(m_actions[BarplotCommandOfIndex(k)]);
    // The sub-menu is a child of the "&Barplot" menu and needs its own aboutToShow connection,
    // because opening the parent does not refresh the sub-menu's actions.
    QMenu* fuel = m_pBarplotMenu->addMenu(QStringLiteral("Fuel diagram parameters"));
    for (int k : kFuelOrder)
        fuel->addAction(m_actions[BarplotCommandOfIndex(k)]);
    // m_pBarplotMenu is kept out of m_popups, so it gets its connection here and is not found by
    // name among the pop-ups.
    connect(m_pBarplotMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    connect(fuel, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
}

// Rebuilds the main menu bar as either the short menu (no document) or the full one. It returns
// early when that kind is already shown, so repeated calls on each activation change cost nothing.
// The first call always builds, because m_bMenuBuilt starts false.
void CMainFrame::BuildMenuBar(bool bWithDocument) {
    if (m_bMenuBuilt && bWithDocument == m_bDocumentMenu)
        return;
    m_bMenuBuilt = true;
    m_bDocumentMenu = bWithDocument;
    QMenuBar* bar = menuBar();
    // Menus of the previous build are deleted; the actions and shared pop-ups stay.
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu(); m && m != m_pBarplotMenu)
            m->deleteLater();
    // After clear() the bar holds no actions. The command actions themselves survive, because the
    // frame owns them, not the menus.
    bar->clear();
    // at() throws on an id that CreateActions never added, instead of silently putting a null
    // action in a menu.
    auto act = [this](int id) { return m_actions.at(id); };
    // Each top-level menu refreshes its command states just before it opens.
    auto menu = [this, bar](const char* text) {
        QMenu* m = bar->addMenu(QString::fromLatin1(text));
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        return m;
    };
    // Short alias; every "if (d)" block below exists only in the menu with a document.
    const bool d = bWithDocument;

    // Without a document the File menu keeps Open, Print Setup, the recent files and Exit.
    QMenu* file = menu("&File");
    file->addAction(act(ID_FILE_OPEN));
    if (d) {
        file->addAction(act(ID_FILE_CLOSE));
        file->addAction(act(ID_FILE_SAVE));
        file->addAction(act(ID_FILE_SAVE_AS));
        file->addSeparator();
        file->addAction(act(ID_EXPORT_CSV));
        file->addAction(act(ID_SEND_MAIL));
        file->addSeparator();
        file->addAction(act(ID_FILE_PRINT));
        file->addAction(act(ID_FILE_PRINT_PREVIEW));
    } else {
        file->addSeparator();
    }
    file->addAction(act(ID_FILE_PRINT_SETUP));
    file->addSeparator();
    // The File menu also carries the eight recent-file actions, so the rebuild at the end of this
    // method fills this new menu.
    m_pRecentMenu = file;
    for (int i = 0; i < 8; ++i)
        file->addAction(act(ID_FILE_MRU_FILE1 + i));
    file->addSeparator();
    file->addAction(act(ID_APP_EXIT));

    QMenu* lib = menu("Engine &Library");
    lib->addAction(act(ID_NEW_ENGINE));
    lib->addAction(act(ID_READ_ENGINE));
    lib->addAction(act(ID_REMOVE_ENGINE));
    if (d) {
        lib->addSeparator();
        lib->addAction(act(ID_SAVE_ENGINE_LIB));
        lib->addAction(act(ID_EDIT_ENGINE_DOC));
        // The Edit menu exists only with a document and holds just Copy.
        menu("&Edit")->addAction(act(ID_EDIT_COPY));
    }

    QMenu* view = menu("&View");
    view->addAction(act(ID_VIEW_TOOLBAR));
    view->addAction(act(ID_VIEW_BARPLOT_TOOLBAR));
    view->addAction(act(ID_VIEW_STATUS_BAR));

    // Diagrams, Barplot, Report, Tables, Options and Window appear only when a document is open,
    // in this order, between View and the instrument menu.
    if (d) {
        QMenu* dia = menu("&Diagrams");
        dia->addAction(act(ID_DIAGRAM_PA));
        dia->addAction(act(ID_DIAGRAM_PV));
        dia->addAction(act(ID_DIAGRAM_LIGHTSPRING));
        dia->addSeparator();
        dia->addAction(act(ID_ZOOM_IN));
        dia->addAction(act(ID_ZOOM_OUT));
        dia->addAction(act(ID_SET_ZOOM_IN));
        dia->addSeparator();
        dia->addAction(act(ID_SMOOTH));

        // The shared menu is added, not created, which is why the deletion loop at the top skips
        // it. Deleting it would also remove it from the toolbar's drop-down button.
        bar->addMenu(m_pBarplotMenu);

        QMenu* rep = menu("&Report");
        rep->addAction(act(ID_GENERATE_REPORT));
        rep->addAction(act(ID_REPORT_PAGES_SETUP));
        rep->addAction(act(ID_REPORT_PDF));

        QMenu* tab = menu("&Tables");
        tab->addAction(act(ID_TABLE_ABSOLUTE));
        tab->addAction(act(ID_TABLE_RELATIVE));

        QMenu* opt = menu("&Options");
        opt->addAction(act(ID_ADDITIONAL_CYL_PARAMS));
        opt->addAction(act(ID_USER_VARIABLES));
        opt->addSeparator();
        opt->addAction(act(ID_DEVIATION_PERCENT));
        opt->addAction(act(ID_REFERENCE_FILE));
        opt->addAction(act(ID_AUTO_TDC));
        opt->addSeparator();
        opt->addAction(act(ID_PREFERENCES));
        opt->addAction(act(ID_CYLINDER_COLORS));
        opt->addAction(act(ID_CALIBRATION_DATA));
        opt->addAction(act(ID_REPORT_PAGES_SETUP));
    }

    // The instrument menu is in both builds. Only Upload Record needs a document, because it sends
    // the active measurement.
    QMenu* dev = menu("&Velox QS");
    dev->addAction(act(ID_READ_ACTIVE_RECORD));
    dev->addAction(act(ID_READ_RECORD));
    dev->addAction(act(ID_REPLICATE_RECORDS));
    if (d)
        dev->addAction(act(ID_UPLOAD_RECORD));
    dev->addSeparator();
    dev->addAction(act(ID_EDIT_ENGINE));
    dev->addAction(act(ID_SAVE_ENGINE));
    dev->addAction(act(ID_REPLICATE_ENGINE));
    dev->addSeparator();
    dev->addAction(act(ID_READ_DEVICE_INFO));

    // This is a new menu, separate from the "&Window" pop-up of CreateMenus, and it is deleted
    // with the rest on the next rebuild.
    if (d) {
        QMenu* win = menu("&Window");
        win->addAction(act(ID_WINDOW_CASCADE));
        win->addAction(act(ID_WINDOW_TILE_HORZ));
        // The list of open windows, as users of MDI programs expect it.
        QAction* listSep = win->addSeparator();
        // Runs after the UpdateCommandUI connection made by menu(). Each time the menu opens, the
        // old window entries after the separator are removed and the list is built again from the
        // current sub-windows.
        connect(win, &QMenu::aboutToShow, this, [this, win, listSep] {
            const QList<QAction*> all = win->actions();
            // Only the entries after the separator go, so Cascade and Tile stay. The old entries
            // are deleted later, since they are still in the list being walked.
            for (qsizetype i = all.indexOf(listSep) + 1; i < all.size(); ++i) {
                win->removeAction(all[i]);
                all[i]->deleteLater();
            }
            // Windows are numbered from 1 with an ampersand for the mnemonic, e.g. three windows
            // give "&1 …", "&2 …", "&3 …". Only the active window is checked.
            int n = 0;
            for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) {
                ++n;
                QAction* a = win->addAction(QStringLiteral("&%1 %2").arg(n).arg(w->windowTitle()));
                a->setCheckable(true);
                a->setChecked(w == m_pMdiArea->activeSubWindow());
                connect(a, &QAction::triggered, this,
                        [this, w] { m_pMdiArea->setActiveSubWindow(w); });
            }
        });
    }

    QMenu* help = menu("&Help");
    help->addAction(act(ID_HELP_INDEX));
    help->addSeparator();
    help->addAction(act(ID_APP_ABOUT));
    // The new File menu has to be filled with the recent files again, so this always runs as the
    // last step of a rebuild.
    RebuildRecentFiles();
}

// Creates three toolbar rows at the top: the main toolbar, the cylinder bar and the bar-plot
// toolbar. It relies on the actions of CreateActions and on m_pRecentPopup and m_pBarplotMenu from
// CreateMenus.
void CMainFrame::CreateToolBars() {
    // Main toolbar: 17 buttons and 6 separators.
    m_pMainToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_pMainToolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_pMainToolBar->setIconSize(QSize(32, 32));
    // Buttons reuse the command actions, so their enabled and checked states follow
    // UpdateCommandUI together with the menus.
    auto add = [this](int id) { m_pMainToolBar->addAction(m_actions.at(id)); };
    add(ID_FILE_OPEN);
    // widgetForAction only returns a button after the action has been added, so this comes right
    // after add(ID_FILE_OPEN).
    if (auto* b =
            qobject_cast<QToolButton*>(m_pMainToolBar->widgetForAction(m_actions[ID_FILE_OPEN]))) {
        b->setMenu(m_pRecentPopup);
        // In split-button mode a click on the button still runs File Open, and the arrow part
        // shows the recent-file pop-up.
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    add(ID_FILE_SAVE);
    add(ID_READ_DEVICE_INFO);
    m_pMainToolBar->addSeparator();
    add(ID_FILE_PRINT);
    m_pMainToolBar->addSeparator();
    add(ID_DIAGRAM_PA);
    add(ID_DIAGRAM_PV);
    add(ID_DIAGRAM_LIGHTSPRING);
    m_pMainToolBar->addSeparator();
    add(ID_TABLE_ABSOLUTE);
    add(ID_BARPLOT_DROPDOWN);
    if (auto* b = qobject_cast<QToolButton*>(
            m_pMainToolBar->widgetForAction(m_actions[ID_BARPLOT_DROPDOWN]))) {
        b->setMenu(m_pBarplotMenu);
        // In instant-popup mode any click opens the "&Barplot" menu, so the drop-down action's own
        // command is never triggered from this button.
        b->setPopupMode(QToolButton::InstantPopup);
    }
    m_pMainToolBar->addSeparator();
    add(ID_GENERATE_REPORT);
    add(ID_REFERENCE_FILE);
    add(ID_PREFERENCES);
    add(ID_CYLINDER_COLORS);
    m_pMainToolBar->addSeparator();
    add(ID_ZOOM_IN);
    add(ID_ZOOM_OUT);
    add(ID_SMOOTH);
    m_pMainToolBar->addSeparator();
    add(ID_CONTEXT_HELP);
    // Separators keep their natural width; each other button gets at least 42 x 40 around its 32 x
    // 32 icon.
    for (QAction* a : m_pMainToolBar->actions())
        if (QWidget* w = m_pMainToolBar->widgetForAction(a); w && !a->isSeparator())
            w->setMinimumSize(42, 40);
    // The break below puts the cylinder bar on its own row under this toolbar instead of beside
    // it.
    addToolBar(Qt::TopToolBarArea, m_pMainToolBar);

    // The cylinder bar on its own row under the main toolbar.
    addToolBarBreak(Qt::TopToolBarArea);
    m_pCylinderToolBar = new QToolBar(QStringLiteral("Cylinders"), this);
    m_pCylinderToolBar->setObjectName(QStringLiteral("CylinderToolBar"));
    // The cylinder bar lives inside a toolbar, so it can be shown and moved like the others. It is
    // created here, which means m_pCylinderBar is null until this method runs, and AddAction's
    // cylinder lambda needs it.
    m_pCylinderBar = new CPagerDlgBar(m_pCylinderToolBar);
    m_pCylinderToolBar->addWidget(m_pCylinderBar);
    addToolBar(Qt::TopToolBarArea, m_pCylinderToolBar);
    // The bar's own commands go through the same routing as menu commands.
    connect(m_pCylinderBar, &CPagerDlgBar::CylinderCommand, this,
            [this](int id) { RouteCommand(id); });
    connect(m_pCylinderBar, &CPagerDlgBar::CurveButtonsClicked, this, &CMainFrame::OnCurveButtons);
    // Without an active document there is nothing to trim the menu to, so no menu opens.
    connect(m_pCylinderBar, &CPagerDlgBar::SelectCylinderRequested, this, [this](const QPoint& pt) {
        if (!ActiveDocument())
            return;
        QMenu* m = CreateSelectCylinderMenu(this);
        // CreateSelectCylinderMenu leaves ownership with the caller; with this attribute Qt
        // deletes the menu once it closes.
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(pt);
    });

    // Bar-plot toolbar: the 23 bar plot commands in parameter order, dockable on any side.
    m_pBarplotToolBar = new QToolBar(QStringLiteral("Barplots"), this);
    // The object name lets QMainWindow save and restore the toolbar's position and dock area.
    m_pBarplotToolBar->setObjectName(QStringLiteral("BarplotToolBar"));
    m_pBarplotToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pBarplotToolBar->setIconSize(QSize(35, 13));
    // Buttons follow the table order (parameter index), not the menu order of kCombustionOrder and
    // kFuelOrder.
    for (const auto& it : kBarplotItems) {
        QAction* a = m_actions[BarplotCommandOfIndex(it.nIndex)];
        // The toolbar shows the image; the menu keeps its text, so the button gets its own
        // action that runs the same command.
        auto* b = new QAction(BarplotButtonIcon(it.caption, IsFuelIndex(it.nIndex)), a->toolTip(),
                              m_pBarplotToolBar);
        // The button keeps the command id in its data and the status tip of the menu action. Its
        // text is the action's tooltip, e.g. "Indicated Power" for P(i).
        b->setData(a->data());
        b->setStatusTip(a->statusTip());
        b->setCheckable(true);
        // By the time this runs, the click has already toggled the button. It is reset to the
        // action's state, and then trigger() toggles the real action and routes its command. The
        // action's changed signal then brings the button back in line.
        connect(b, &QAction::triggered, a, [a, b] {
            b->setChecked(a->isChecked());
            a->trigger();
        });
        // Mirrors every state change of the menu action, such as those from UpdateCommandUI, onto
        // the button, so both show the same enabled and checked state.
        connect(a, &QAction::changed, b, [a, b] {
            b->setEnabled(a->isEnabled());
            b->setChecked(a->isChecked());
        });
        m_pBarplotToolBar->addAction(b);
    }
    // Another break gives the bar-plot toolbar its own third row at start-up. Because of
    // setAllowedAreas the user can dock it on any side.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_pBarplotToolBar);
}

// Key bindings are invisible actions added to the frame and kept out of m_actions. Several keys
// can lead to one id, e.g. Ctrl+C and Ctrl+Insert both give ID_EDIT_COPY, and nine keys give
// ID_SERVICE.
void CMainFrame::CreateAccelerators() {
    struct CAccel {
        QKeySequence key;
        int nId;
    };
    // Plus and minus zoom only from the numeric keypad, because of the keypad modifier. The plain
    // arrow, Home and Shift-arrow keys also become window-wide commands.
    const CAccel accels[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), ID_ZOOM_IN},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), ID_ZOOM_OUT},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), ID_TOGGLE_DPDF},
        {QKeySequence(Qt::Key_Left), ID_PREV_POINT},
        {QKeySequence(Qt::Key_Right), ID_NEXT_POINT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), ID_PREV_POINT_SHIFT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), ID_NEXT_POINT_SHIFT},
        {QKeySequence(Qt::CTRL | Qt::Key_Left), ID_CTRL_LEFT},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), ID_CTRL_RIGHT},
        {QKeySequence(Qt::Key_Home), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y), ID_SERVICE},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), ID_SERVICE},
    };
    for (const CAccel& acc : accels) {
        auto* a = new QAction(this);
        a->setShortcut(acc.key);
        // With the window context the keys work while focus is anywhere in the main window,
        // including the MDI child views.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(acc.nId);
        // The name comes from the id alone, so ids with several keys give several actions with the
        // same object name.
        a->setObjectName(QStringLiteral("Accel%1").arg(acc.nId));
        const int id = acc.nId;
        // Each key goes through RouteCommand like a menu choice. An id that nobody handles makes
        // it return false, and the key press has no further effect.
        connect(a, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        addAction(a);
    }
}
