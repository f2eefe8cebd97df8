#pragma once

#include <optional>

// The states of the three lock keys, for the status bar's CAPS, NUM and SCRL panes.
struct CLockKeys {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
    friend bool operator==(const CLockKeys&, const CLockKeys&) = default;
};

// Asks the window system for the keyboard's lock indicators; nothing where it cannot tell
// (no X11 display, as offscreen). The X library is looked up at run time, so the program
// starts on any platform plug-in.
std::optional<CLockKeys> QueryLockKeys();
