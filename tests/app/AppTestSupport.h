/*
 * Shared setup for the application tests: CStartedApp writes an optional INI text into a new
 * temporary folder, builds a viewer that uses that INI and folder, with the splash off and a
 * scripted user in place of real dialogs, then starts it and handles pending Qt events. Tests
 * reach the main frame through Frame() and open samples by file name through Open().
 */
#pragma once

#include "Document.h"
#include "MainFrame.h"
#include "ScriptedUI.h"
#include "Settings.h"
#include "TempDir.h"
#include "VavApp.h"

#include <QApplication>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

inline std::string SamplePath(const char* name) {
    return std::string(VQ_SAMPLES_DIR) + "/" + name;
}

// A started viewer with an INI file in a temporary folder and a scripted user.
struct CStartedApp {
    CTempDir dir;
    CScriptedUI ui;
    std::unique_ptr<CVavApp> app;
    bool bStarted = false;

    // beforeStart runs after the viewer is built but before InitInstance, so it can change the
    // viewer before startup; bStarted keeps InitInstance's result.
    explicit CStartedApp(const QStringList& args = {}, const std::string& strIniText = {},
                         const std::function<void(CVavApp&)>& beforeStart = {}) {
        if (!strIniText.empty()) {
            FILE* f = std::fopen(IniPath().c_str(), "wb");
            std::fwrite(strIniText.data(), 1, strIniText.size(), f);
            std::fclose(f);
        }
        CVavApp::COptions o;
        o.strIniPath = IniPath();
        o.strCurrentDir = dir.Path();
        o.bSplash = false;
        o.pUI = &ui;
        app = std::make_unique<CVavApp>(o);
        app->m_bOpenHelpInBrowser = false;
        if (beforeStart)
            beforeStart(*app);
        bStarted = app->InitInstance(args);
        // Events queued during startup are handled here, so the frame is settled before the test
        // acts.
        QApplication::processEvents();
    }
    std::string IniPath() const { return dir.File("velox_qs.INI"); }
    CMainFrame& Frame() { return *app->MainFrame(); }
    CDocument* Open(const char* sample) {
        CDocument* d = app->OpenDocumentFile(SamplePath(sample));
        QApplication::processEvents();
        return d;
    }
};
