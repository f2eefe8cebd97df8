// velox_qs: the measurement viewer.
#include "MainFrame.h"
#include "ResultsWindows.h"
#include "VavApp.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velox_qs"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velox QS File Viewer"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velox/velox.svg")));
    QApplication::setDesktopFileName(QStringLiteral("velox_qs"));

    // Developer switches that keep the command line as users know it: no splash, and a
    // picture of the main window written after a delay, then exit.
    const QString screenshot = qEnvironmentVariable("VELOX_QS_SCREENSHOT");
    CVavApp::COptions options;
    options.bSplash = !qEnvironmentVariableIsSet("VELOX_QS_NO_SPLASH") && screenshot.isEmpty();

    CVavApp app(options);
    app.AddPlugin(RegisterDiagramViews);
    app.AddPlugin(RegisterResultsWindows);
    app.AddPlugin(RegisterReportView);
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(args))
        return 1;

    if (!screenshot.isEmpty()) {
        const int delay = qEnvironmentVariableIntValue("VELOX_QS_SCREENSHOT_DELAY");
        QTimer::singleShot(delay > 0 ? delay : 1500, [&app, screenshot] {
            CMainFrame* f = app.MainFrame();
            // Without a window manager "maximised" means nothing; use the screen's size.
            if (QScreen* s = f->screen(); s && f->width() < 1000)
                f->setGeometry(s->availableGeometry());
            if (QMdiSubWindow* w = f->MdiArea()->currentSubWindow())
                w->setGeometry(
                    QRect(QPoint(0, 0), f->MdiArea()->viewport()->size() - QSize(0, 26)));
            QApplication::processEvents();
            // Commands to run first (ids, comma-separated), so the picture shows their windows.
            const QStringList commands = qEnvironmentVariable("VELOX_QS_SCREENSHOT_COMMANDS")
                                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& id : commands)
                f->RouteCommand(id.trimmed().toInt());
            QApplication::processEvents();
            QPixmap pm = f->grab();
            if (QScreen* s = QGuiApplication::primaryScreen();
                s && !qEnvironmentVariableIsSet("VELOX_QS_GRAB_WINDOW_ONLY"))
                if (QPixmap full = s->grabWindow(0); !full.isNull() && full.width() > 1)
                    pm = full;
            const bool ok = pm.save(screenshot);
            std::fprintf(stderr, "velox_qs: %s %s\n", ok ? "wrote" : "could not write",
                         qPrintable(QDir::toNativeSeparators(screenshot)));
            app.CloseAllDocuments();
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
