#pragma once

#include <QString>

#include <optional>

class QWidget;

// Per-window alpha for the floating windows. Where the platform cannot make a top-level window
// translucent, the windows open plainly, without fading, and offer no opacity dialog.
class CLayeredWindows {
public:
    // Detected once per process, unless a test forced the answer.
    static bool Supported();
    // Forces either branch (tests); nullopt detects again.
    static void Override(std::optional<bool> bSupported);
    // The rule: X11 needs a running compositing manager; Windows and macOS always compose; the
    // offscreen, minimal and framebuffer platforms and Wayland clients have no window opacity.
    static bool SupportedOn(const QString& strPlatform, bool bCompositor);
    // Whether a compositing manager owns the X11 screen's _NET_WM_CM_S<n> selection.
    static bool X11CompositorRunning();

    // Alpha 0 … 255 of a top-level window.
    static void SetAlpha(QWidget* pWnd, int nAlpha);
    // The blocking wait between fade steps; tests may turn it off.
    static void Pause(int nMilliseconds);
    static void SetPauses(bool bOn);
};
