#pragma once

// Command ids of the viewer's menus, toolbars and accelerators. The numbers are those the
// stored resources and the other subsystems use, so they stay fixed.

// ---- Framework commands ----
enum : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616, // ... ID_FILE_MRU_FILE1 + 7
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// ---- Viewer commands ----
enum : int {
    ID_SERVICE = 201, // P-α service command (Home, Ctrl+Shift+letters)
    ID_PREV_POINT_SHIFT = 207,
    ID_NEXT_POINT_SHIFT = 208,
    ID_CTRL_LEFT = 987, // accelerators without a handler anywhere
    ID_CTRL_RIGHT = 988,
    ID_TOGGLE_DPDF = 989,

    ID_BARPLOT_FIRST = 32770, // bar plot commands 32770 ... 32795
    ID_BARPLOT_LAST = 32795,

    ID_DIAGRAM_PA = 32803,
    ID_DIAGRAM_PV = 32804,
    ID_DIAGRAM_LIGHTSPRING = 32805,
    ID_ZOOM_IN = 32806,
    ID_ZOOM_OUT = 32807,
    ID_SMOOTH = 32808,
    ID_TABLE_ABSOLUTE = 32809,
    ID_ADDITIONAL_CYL_PARAMS = 32810,
    ID_USER_VARIABLES = 32811,
    ID_DEVIATION_PERCENT = 32812,
    ID_REFERENCE_FILE = 32813,
    ID_EDIT_ENGINE_DOC = 32815,
    ID_PREFERENCES = 32816,
    ID_REPORT_PAGES_SETUP = 32820,
    ID_GENERATE_REPORT = 32821,
    ID_CYLINDER_COLORS = 32822,
    ID_SEND_MAIL = 32823,
    ID_SELECT_CYLINDER = 32826,
    ID_SET_ZOOM_IN = 32827,

    ID_CYLINDER_FIRST = 32914, // cylinder i + 1 is ID_CYLINDER_FIRST + i, i = 0 ... 19
    ID_CYLINDER_LAST = 32933,

    ID_SETPOINT_IGN = 32937,
    ID_SETPOINT_MAX = 32940,
    ID_SETPOINT_PMP = 32943,
    ID_SETPOINT_OPN = 32944,
    ID_SETPOINT_INJ = 32947,
    ID_SETPOINT_LINJ = 32949,
    ID_GETPOINT_FIRST = 32950, // ... 32962
    ID_GETPOINT_LAST = 32962,
    ID_AUTOCALCULATE = 32963,
    ID_TABLE_RELATIVE = 32966,
    ID_ADJUST_OPACITY = 32968,
    ID_SET_BARPLOT_COLOR = 32969,
    ID_NEXT_POINT = 32974,
    ID_PREV_POINT = 32975,
    ID_CALIBRATION_DATA = 32976,

    ID_READ_DEVICE_INFO = 32982,
    ID_REPLICATE_RECORDS = 32983,
    ID_READ_RECORD = 32984,
    ID_READ_ACTIVE_RECORD = 32985,
    ID_EDIT_ENGINE = 32987,
    ID_SAVE_ENGINE = 32988,
    ID_READ_ENGINE = 32989,
    ID_REPLICATE_ENGINE = 32990,
    ID_SAVE_ENGINE_LIB = 32991,
    ID_REMOVE_ENGINE = 32992,
    ID_VIEW_BARPLOT_TOOLBAR = 32997,
    ID_UPLOAD_RECORD = 33001,
    ID_NEW_ENGINE = 33003,
    ID_REPORT_PDF = 33004,
    ID_EXPORT_CSV = 33005,
    ID_AUTO_TDC = 33006,

    ID_BARPLOT_DROPDOWN = 62222, // main toolbar button that only drops down the bar plot menu
};

// Cylinder bar check buttons.
enum : int { ID_CURVE_PRESSURE = 101, ID_CURVE_FUEL = 102 };

// Document templates (resource id of each kind of window).
enum : int {
    IDR_PATYPE = 132,          // P-α diagram; File Open and the command line use it
    IDR_PVTYPE = 131,          // P-V diagram
    IDR_LIGHTSPRINGTYPE = 135, // light-spring diagram
    IDR_REPORTTYPE = 133,      // report window
};

// Frame messages, kept as numbers for the subsystems that speak of them.
enum : int {
    WM_USER_CYLINDER_COUNT = 0x0400 + 33,   // 1057
    WM_USER_BARPLOT_WINDOWS = 0x0400 + 100, // 1124
    WM_USER_TABLE_WINDOWS = 0x0400 + 104,   // 1128
};

// Bar plot parameter index (0 ... 24) of a bar plot command, -1 for none. The toolbar lists
// the commands in parameter order; 32777 ... 32779 carry no parameter.
int BarplotIndexOfCommand(int nId);
int BarplotCommandOfIndex(int nIndex);
