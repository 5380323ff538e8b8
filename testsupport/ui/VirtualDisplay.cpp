#include "testsupport/ui/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <mutex>

namespace Vantrel::TestSupport::Ui
{

bool PrepareVirtualDisplay()
{
    static std::once_flag once;
    static bool opened = false;
    std::call_once(once,
                   []
                   {
                       // Never closed: it keeps the atoms on the server.
                       static Display* const display = XOpenDisplay(nullptr);
                       if (display == nullptr)
                       {
                           return;
                       }
                       opened = true;
                       for (const char* name :
                            {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                             "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                             "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL"})
                       {
                           XInternAtom(display, name, False);
                       }
                       XSync(display, False);
                   });
    return opened;
}

} // namespace Vantrel::TestSupport::Ui
