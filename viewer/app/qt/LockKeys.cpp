/*
 * Reads the Caps, Num and Scroll Lock indicator states from the X server through libX11, which is
 * loaded with dlopen so there is no link-time X dependency. The library and its two functions are
 * looked up on first use and cached. A missing library or symbol leaves null pointers, and every
 * later query then returns no value.
 */
#include "LockKeys.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace {

// The few X library calls needed, by their C signatures.
using FnInternAtom = unsigned long (*)(void* pDisplay, const char* pszName, int bOnlyIfExists);
using FnGetNamedIndicator = int (*)(void* pDisplay, unsigned long atom, int* pIndex, int* pOn,
                                    void* pMap, int* pReal);

struct CXkb {
    FnInternAtom fnInternAtom = nullptr;
    FnGetNamedIndicator fnGetNamedIndicator = nullptr;
};

const CXkb& Xkb() {
    // A function-local static runs its initialiser once, even when first calls happen at the same
    // time.
    static const CXkb xkb = [] {
        CXkb x;
        if (void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)) {
            x.fnInternAtom = reinterpret_cast<FnInternAtom>(dlsym(lib, "XInternAtom"));
            x.fnGetNamedIndicator =
                reinterpret_cast<FnGetNamedIndicator>(dlsym(lib, "XkbGetNamedIndicator"));
        }
        return x;
    }();
    return xkb;
}

} // namespace

std::optional<CLockKeys> QueryLockKeys() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    void* pDisplay = x11 ? static_cast<void*>(x11->display()) : nullptr;
    const CXkb& xkb = Xkb();
    if (!pDisplay || !xkb.fnInternAtom || !xkb.fnGetNamedIndicator)
        return std::nullopt;
    auto on = [&](const char* pszName) {
        // With only-if-exists set, an indicator name the server has never interned gives atom 0,
        // which counts as off.
        const unsigned long atom = xkb.fnInternAtom(pDisplay, pszName, 1);
        int nIndex = 0, bOn = 0, bReal = 0;
        return atom != 0 &&
               xkb.fnGetNamedIndicator(pDisplay, atom, &nIndex, &bOn, nullptr, &bReal) != 0 &&
               bOn != 0;
    };
    return CLockKeys{on("Caps Lock"), on("Num Lock"), on("Scroll Lock")};
#else
    return std::nullopt;
#endif
}
