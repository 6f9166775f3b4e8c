// Test windows live on a bare virtual X server with no window
// manager, where the framework finds some window-manager atoms missing and
// the server refuses the window. Interning them before the framework
// connects makes real windows possible; the connection stays open so that
// the server does not reset (and forget them) in between.
#include <dlfcn.h>
#include <cstdlib>
#include <initializer_list>

namespace
{
void* keptDisplay = nullptr; // never closed: see above
} // namespace

namespace tk7test
{
void InternWindowManagerAtoms()
{
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        auto* lib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr)
            return;
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto open = (OpenDisplay) ::dlsym (lib, "XOpenDisplay");
        auto intern = (InternAtom) ::dlsym (lib, "XInternAtom");
        if (open == nullptr || intern == nullptr)
            return;
        // The test binaries are not standalone applications, so the framework
        // installs no X error handler and Xlib's default one ends the process on
        // any error. Test processes share one server, and one may query a window
        // another has just closed (BadWindow): such errors are not the test's.
        using ErrorHandler = int (*) (void*, void*);
        if (auto setHandler = (ErrorHandler (*) (ErrorHandler)) ::dlsym (lib, "XSetErrorHandler"))
            setHandler ([] (void*, void*) { return 0; });

        auto* display = open (nullptr);
        if (display == nullptr)
            return;
        keptDisplay = display;
        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            intern (display, name, 0);
        auto sync = (int (*) (void*, int)) ::dlsym (lib, "XSync");
        if (sync != nullptr)
            sync (display, 0);
    }
}
} // namespace tk7test
