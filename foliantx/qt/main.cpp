/*
 * Starts the Qt application and sets its application and organization names before the app object
 * is built. With --screenshot FILE it saves a screenshot; with no arguments it runs the normal
 * instance.
 */
#include "FoliantStartAppApp.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("foliantx");
    QApplication::setOrganizationName("Glimmerlake");

    const QStringList args = QApplication::arguments();
    CFoliantStartAppApp theApp;
    // args[0] is the program itself, so a size of 3 means exactly one flag followed by one value.
    if (args.size() == 3 && args[1] == "--screenshot")
        return theApp.SaveScreenshot(args[2]);
    if (args.size() > 1) {
        std::fprintf(stderr, "usage: foliantx [--screenshot FILE.png]\n");
        return 2;
    }
    return theApp.InitInstance();
}
