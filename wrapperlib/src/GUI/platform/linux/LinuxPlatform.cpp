// JUCE's X11 layer (its display and its Xlib table) for the queued events.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "GUI/platform/linux/LinuxPlatform.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <xcb/xcb.h>

#include <cstdlib>

#include <cstring>
#include <mutex>

namespace Vantrel::WrapperLib::Platform
{
namespace
{
constexpr const char* kX11EmbedWindowId = "X11EmbedWindowID";

// JUCE's display belongs to JUCE's own event loop; the visibility test asks
// on a connection of its own so it never reads or races JUCE's event queue.
// It is an XCB connection: a window that went away answers an error in the
// reply, and no X error handler (a process-wide setting the host owns) is
// ever involved.
std::mutex gDisplayMutex;
xcb_connection_t* gConnection = nullptr;

xcb_connection_t* Connection()
{
    if (gConnection != nullptr && xcb_connection_has_error(gConnection) != 0)
    {
        xcb_disconnect(gConnection);
        gConnection = nullptr;
    }
    if (gConnection == nullptr)
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) != 0)
        {
            xcb_disconnect(connection);
            return nullptr;
        }
        gConnection = connection;
    }
    return gConnection;
}
} // namespace

Steinberg::tresult IsPlatformTypeSupported(Steinberg::FIDString type)
{
    if (type != nullptr && std::strcmp(type, kX11EmbedWindowId) == 0)
    {
        return Steinberg::kResultOk;
    }
    return Steinberg::kResultFalse;
}

void* AttachToHostView(juce::Component& component, void* parent)
{
    component.addToDesktop(0, parent);
    component.setVisible(true);
    component.toFront(false);
    return parent;
}

void DetachFromHostView(juce::Component& component)
{
    component.removeFromDesktop();
}

void ResizeHostView(void*, juce::Component&, int, int) {}

int GetMapState(unsigned long window)
{
    if (window == 0)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
    {
        return -1;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window)), &error);
    std::free(error);
    if (reply == nullptr)
    {
        return -1;
    }
    const int state = reply->map_state;
    std::free(reply);
    return state;
}

bool IsViewVisible(juce::Component& component, void* native)
{
    if (!component.isShowing())
    {
        return false;
    }
    void* window = native;
    if (juce::ComponentPeer* peer = component.getPeer())
    {
        window = peer->getNativeHandle();
    }
    if (window == nullptr)
    {
        return true;
    }
    return GetMapState(reinterpret_cast<unsigned long>(window)) == XCB_MAP_STATE_VIEWABLE;
}

void DispatchQueuedInput()
{
    juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
    {
        return;
    }
    int fd = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Already in Xlib's queue: no read, no round trip.
        if (juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) <= 0)
        {
            return;
        }
        fd = juce::X11Symbols::getInstance()->xConnectionNumber(display);
    }
    // JUCE's own callback for the display takes every queued event.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}

void CloseDisplayConnection()
{
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    if (gConnection != nullptr)
    {
        xcb_disconnect(gConnection);
        gConnection = nullptr;
    }
}

} // namespace Vantrel::WrapperLib::Platform
