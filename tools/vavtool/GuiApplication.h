#pragma once

#include <memory>

class QGuiApplication;

// Fonts and painting need a GUI application for as long as a command draws; without a display
// it runs on the offscreen platform.
class CGuiApplication {
public:
    CGuiApplication();
    ~CGuiApplication();
    CGuiApplication(const CGuiApplication&) = delete;
    CGuiApplication& operator=(const CGuiApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_pApp;
};
