// A virtual X server without a window manager lacks the window-manager atoms
// that JUCE only looks up when they exist; a window on the desktop then fails
// with BadAtom. This binary creates them before JUCE opens its display and
// keeps the connection open, so that the server keeps them.
#include <X11/Xlib.h>

#include <initializer_list>

namespace
{

struct SWindowManagerAtoms
{
    SWindowManagerAtoms() : mDisplay(XOpenDisplay(nullptr))
    {
        if (mDisplay == nullptr)
        {
            return;
        }
        for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                 "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL"})
        {
            XInternAtom(mDisplay, name, False);
        }
        XSync(mDisplay, False);
    }
    Display* mDisplay;
};

const SWindowManagerAtoms kAtoms;

} // namespace
