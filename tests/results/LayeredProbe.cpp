// Prints the platform and 1 when it can make windows translucent, else 0. The layered-window
// test runs it on Xvfb with and without a compositing manager.
#include "LayeredWindows.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::printf("%s %d\n", qPrintable(QGuiApplication::platformName()),
                CLayeredWindows::Supported() ? 1 : 0);
    return 0;
}
