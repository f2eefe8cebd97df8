/*
 * Decides whether top-level window opacity works on the running Qt platform and applies a window's
 * alpha. Supported answers from g_forced when Override set one; otherwise it detects once and
 * caches the result in g_detected. Override also clears that cache. On X11, detection asks the X
 * server whether a compositing manager holds the screen's selection. Pause flushes pending events
 * and then sleeps between fade steps unless SetPauses turned sleeping off.
 */
#include "LayeredWindows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {
std::optional<bool> g_forced;
std::optional<bool> g_detected;
bool g_bPauses = true;

// Screen number of the X display name (":0.1" is screen 1).
int X11ScreenNumber() {
    const char* psz = std::getenv("DISPLAY");
    if (!psz)
        return 0;
    const std::string s(psz);
    // Searching after the last colon, e.g. "localhost:10.2" gives screen 2; a name without a dot
    // gives screen 0.
    const size_t colon = s.rfind(':');
    const size_t dot = s.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(s.c_str() + dot + 1);
}
} // namespace

bool CLayeredWindows::SupportedOn(const QString& strPlatform, bool bCompositor) {
    if (strPlatform == QLatin1String("xcb"))
        return bCompositor;
    return strPlatform == QLatin1String("windows") || strPlatform == QLatin1String("cocoa");
}

bool CLayeredWindows::X11CompositorRunning() {
    // Without a QGuiApplication, or off X11, there is no XCB connection and the answer is false.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(X11ScreenNumber());
    // A blocking round trip; only_if_exists 0 makes the server create the atom if it is missing.
    // XCB allocates the replies with malloc, hence std::free below.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    // An owner of XCB_NONE means no compositing manager holds the selection.
    const bool bRunning = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return bRunning;
}

bool CLayeredWindows::Supported() {
    if (g_forced)
        return *g_forced;
    if (!g_detected) {
        const QString p = QGuiApplication::platformName();
        // The compositor is queried only on xcb; other platforms go by name.
        g_detected = SupportedOn(p, p == QLatin1String("xcb") && X11CompositorRunning());
    }
    return *g_detected;
}

void CLayeredWindows::Override(std::optional<bool> bSupported) {
    g_forced = bSupported;
    g_detected.reset();
}

void CLayeredWindows::SetAlpha(QWidget* pWnd, int nAlpha) {
    if (pWnd && Supported())
        pWnd->setWindowOpacity(qBound(0, nAlpha, 255) / 255.0);
}

void CLayeredWindows::Pause(int nMilliseconds) {
    // The fade blocks like the rest of the user-interface thread's work; pending window
    // requests go out first so each step is seen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (g_bPauses)
        QThread::msleep(static_cast<unsigned long>(nMilliseconds));
}

void CLayeredWindows::SetPauses(bool bOn) {
    g_bPauses = bOn;
}
