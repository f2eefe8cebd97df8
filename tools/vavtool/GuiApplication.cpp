/*
 * Creates the Qt GUI application under a fixed one-argument command line, choosing the offscreen
 * platform unless QT_QPA_PLATFORM is already set.
 */
#include "GuiApplication.h"

#include <QGuiApplication>

CGuiApplication::CGuiApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "vavtool";
    static char* argv[] = {arg0, nullptr};
    m_pApp = std::make_unique<QGuiApplication>(argc, argv);
}

CGuiApplication::~CGuiApplication() = default;
