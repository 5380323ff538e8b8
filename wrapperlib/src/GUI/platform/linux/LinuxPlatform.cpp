// JUCE's X11 layer (its display and its Xlib table) for the queued events.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "GUI/platform/linux/LinuxPlatform.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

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

// What the connection's server says of X-Resource, read when it connects: a
// request of an extension the server lacks would close the connection.
struct SResourceQueries
{
    bool mListsResources = false; // version 1.2: every resource with its id
    xcb_atom_t mColormapType = XCB_ATOM_NONE;
    xcb_atom_t mWindowType = XCB_ATOM_NONE;
};
SResourceQueries gResourceQueries;

// JUCE caches these only if they exist when it opens its display, then sets
// and reads window properties and sends messages with them unchecked.
constexpr const char* kWindowManagerAtoms[] = {"WM_PROTOCOLS",  "WM_TAKE_FOCUS",      "WM_DELETE_WINDOW",
                                               "_NET_WM_PING",  "WM_CHANGE_STATE",    "WM_STATE",
                                               "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE"};

void InternWindowManagerAtoms(xcb_connection_t* connection)
{
    xcb_intern_atom_cookie_t cookies[std::size(kWindowManagerAtoms)];
    for (size_t i = 0; i < std::size(kWindowManagerAtoms); ++i)
    {
        const char* name = kWindowManagerAtoms[i];
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    }
    for (xcb_intern_atom_cookie_t cookie : cookies)
    {
        xcb_generic_error_t* error = nullptr;
        std::free(xcb_intern_atom_reply(connection, cookie, &error));
        std::free(error);
    }
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_generic_error_t* error = nullptr;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), &error);
    std::free(error);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

SResourceQueries ReadResourceQueries(xcb_connection_t* connection)
{
    SResourceQueries queries;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (extension == nullptr || extension->present == 0)
    {
        return queries;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_res_query_version_reply_t* reply =
        xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), &error);
    std::free(error);
    queries.mListsResources = reply != nullptr && (reply->server_major > 1 ||
                                                   (reply->server_major == 1 && reply->server_minor >= 2));
    std::free(reply);
    // The names the server gives the core resource types.
    queries.mColormapType = Atom(connection, "COLORMAP");
    queries.mWindowType = Atom(connection, "WINDOW");
    return queries;
}

// The display JUCE opens: $DISPLAY, or ":0.0" when it is unset or empty.
const char* DisplayName()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != 0 ? name : ":0.0";
}

xcb_connection_t* Connection()
{
    if (gConnection != nullptr && xcb_connection_has_error(gConnection) != 0)
    {
        xcb_disconnect(gConnection);
        gConnection = nullptr;
    }
    if (gConnection == nullptr)
    {
        xcb_connection_t* connection = xcb_connect(DisplayName(), nullptr);
        if (xcb_connection_has_error(connection) != 0)
        {
            xcb_disconnect(connection);
            return nullptr;
        }
        gConnection = connection;
        // A new connection may be to a server that was reset or restarted.
        InternWindowManagerAtoms(connection);
        gResourceQueries = ReadResourceQueries(connection);
    }
    return gConnection;
}

bool IsScreenDefault(xcb_connection_t* connection, xcb_colormap_t colormap)
{
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem > 0;
         xcb_screen_next(&screen))
    {
        if (screen.data->default_colormap == colormap)
        {
            return true;
        }
    }
    return false;
}

// The resource base of the client that made the window, 0 when none.
uint32_t ClientOf(xcb_connection_t* connection, xcb_window_t window)
{
    if (!gResourceQueries.mListsResources)
    {
        return 0;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_res_query_clients_reply_t* reply =
        xcb_res_query_clients_reply(connection, xcb_res_query_clients(connection), &error);
    std::free(error);
    if (reply == nullptr)
    {
        return 0;
    }
    uint32_t base = 0;
    for (xcb_res_client_iterator_t client = xcb_res_query_clients_clients_iterator(reply); client.rem > 0;
         xcb_res_client_next(&client))
    {
        if ((window & ~client.data->resource_mask) == client.data->resource_base)
        {
            base = client.data->resource_base;
        }
    }
    std::free(reply);
    return base;
}

// Frees the colormaps the client holds that none of its windows uses: JUCE
// makes one for each window it makes and never frees it, and some of its
// windows are made and made again inside its own constructors (a menu's for
// its opacity, a top-level window's for its style), where no one else sees
// them. The server has run every request of JUCE's display when this runs
// (see Sweep), and JUCE makes a colormap and the window that uses it in one
// call on the message thread, so a colormap no window uses is one whose
// window has gone. The frees are checked: an error is this connection's
// reply, never an X error of anyone's.
void FreeUnusedColormaps(uint32_t client)
{
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || !gResourceQueries.mListsResources)
    {
        return;
    }
    const xcb_atom_t colormapType = gResourceQueries.mColormapType;
    const xcb_atom_t windowType = gResourceQueries.mWindowType;
    // Every resource of the client: servers do not match a spec's type.
    const xcb_res_resource_id_spec_t all = {XCB_NONE, XCB_NONE};
    xcb_generic_error_t* error = nullptr;
    xcb_res_query_resource_bytes_reply_t* reply = xcb_res_query_resource_bytes_reply(
        connection, xcb_res_query_resource_bytes(connection, client, 1, &all), &error);
    std::free(error);
    if (reply == nullptr)
    {
        return;
    }
    std::vector<xcb_colormap_t> colormaps;
    std::vector<xcb_get_window_attributes_cookie_t> windows;
    for (xcb_res_resource_size_value_iterator_t value = xcb_res_query_resource_bytes_sizes_iterator(reply);
         value.rem > 0; xcb_res_resource_size_value_next(&value))
    {
        const xcb_res_resource_id_spec_t& spec = value.data->size.spec;
        if (spec.type == colormapType)
        {
            colormaps.push_back(spec.resource);
        }
        else if (spec.type == windowType)
        {
            windows.push_back(xcb_get_window_attributes(connection, spec.resource));
        }
    }
    std::free(reply);
    std::set<xcb_colormap_t> used;
    for (xcb_get_window_attributes_cookie_t cookie : windows)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection, cookie, &error);
        std::free(error);
        if (attributes != nullptr)
        {
            used.insert(attributes->colormap);
            std::free(attributes);
        }
    }
    std::vector<xcb_void_cookie_t> frees;
    for (xcb_colormap_t colormap : colormaps)
    {
        if (colormap != XCB_NONE && used.count(colormap) == 0 && !IsScreenDefault(connection, colormap))
        {
            frees.push_back(xcb_free_colormap_checked(connection, colormap));
        }
    }
    for (xcb_void_cookie_t cookie : frees)
    {
        std::free(xcb_request_check(connection, cookie));
    }
}

// Made on the message thread by the first editor's attach; JUCE's shutdown
// deletes it before the desktop it listens to, and with it JUCE's display.
class WindowColormaps : public juce::DeletedAtShutdown, private juce::FocusChangeListener
{
public:
    static WindowColormaps& Get()
    {
        if (gInstance == nullptr)
        {
            gInstance = new WindowColormaps();
        }
        return *gInstance;
    }
    static WindowColormaps* GetExisting() { return gInstance; }

    ~WindowColormaps() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        gInstance = nullptr;
    }

    // JUCE's display connection, known by one of its windows.
    void NoteClient(xcb_window_t window)
    {
        if (mClient == 0 && window != XCB_NONE)
        {
            std::lock_guard<std::mutex> lock(gDisplayMutex);
            if (xcb_connection_t* connection = Connection())
            {
                mClient = ClientOf(connection, window);
            }
        }
    }

    void Sweep()
    {
        mPeers = Peers();
        juce::XWindowSystem* system = juce::XWindowSystem::getInstanceWithoutCreating();
        ::Display* display = system != nullptr ? system->getDisplay() : nullptr;
        if (mClient == 0 || display == nullptr)
        {
            return;
        }
        {
            // Every request JUCE has made is run before the server is asked.
            juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync(display, False);
        }
        FreeUnusedColormaps(mClient);
        // The round trip may have read events into Xlib's queue.
        juce::MessageManager::callAsync(&DispatchQueuedInput);
    }

private:
    WindowColormaps() { juce::Desktop::getInstance().addFocusChangeListener(this); }

    static std::set<void*> Peers()
    {
        std::set<void*> peers;
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            peers.insert(juce::ComponentPeer::getPeer(i)->getNativeHandle());
        }
        return peers;
    }

    // JUCE runs it after every window's end and on focus changes; only a
    // change of the windows asks the server.
    void globalFocusChanged(juce::Component*) override
    {
        if (Peers() != mPeers)
        {
            Sweep();
        }
    }

    static inline WindowColormaps* gInstance = nullptr;
    uint32_t mClient = 0;
    std::set<void*> mPeers;
};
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
    PrepareWindowManagerAtoms();
    component.addToDesktop(0, parent);
    if (juce::ComponentPeer* peer = component.getPeer())
    {
        WindowColormaps::Get().NoteClient(
            static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(peer->getNativeHandle())));
    }
    component.setVisible(true);
    component.toFront(false);
    return parent;
}

void DetachFromHostView(juce::Component& component)
{
    component.removeFromDesktop();
    if (WindowColormaps* colormaps = WindowColormaps::GetExisting())
    {
        colormaps->Sweep();
    }
}

void PrepareWindowManagerAtoms()
{
    std::lock_guard<std::mutex> lock(gDisplayMutex);
    Connection();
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
