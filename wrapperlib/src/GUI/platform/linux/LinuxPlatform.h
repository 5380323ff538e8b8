#pragma once

#include <pluginterfaces/base/ftypes.h>
#include <pluginterfaces/base/funknown.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::WrapperLib::Platform
{

// The editor's embedding into a Linux host: the host hands the view its X
// window id ("X11EmbedWindowID"), and JUCE's window for the view becomes a
// child of it. Message thread only.

// 0 (kResultOk) for "X11EmbedWindowID", 1 (kResultFalse) for any other type,
// null included.
Steinberg::tresult IsPlatformTypeSupported(Steinberg::FIDString type);

// Makes the component's X window a child of the host's window, shows it
// without taking the keyboard focus, and returns the parent.
//
// JUCE makes an X colormap for every window it makes and never frees it;
// some of its windows it makes and makes again inside its own constructors,
// where nothing else sees them. From the first attach on, each time the
// plug-in's desktop windows have changed (JUCE's desktop runs its focus
// callback after every window's end) and when the view is taken off the
// host, the colormaps JUCE's display connection holds that none of its
// windows uses are freed, asked of the server through X-Resource (a server
// without it keeps them, as before).
void* AttachToHostView(juce::Component& component, void* parent);

// Takes the component's window off the host's, and frees what it held.
void DetachFromHostView(juce::Component& component);

// Creates, on the module's own connection, the window-manager atoms that
// JUCE looks up only if they exist and then uses unchecked (on a server
// without a window manager they do not exist, and the X error they raise
// ends a host that installs no handler). Call before JUCE opens its display;
// the atoms last as long as the server, which the connection keeps from
// resetting. With a window manager running they exist already.
void PrepareWindowManagerAtoms();

// Nothing to do on X11: the host resizes its own window after resizeView,
// and JUCE resizes our child with the component.
void ResizeHostView(void* native, juce::Component& component, int width, int height);

// The component is showing and its X window is viewable (mapped, and every
// ancestor too), asked on a display connection of the module's own.
bool IsViewVisible(juce::Component& component, void* native);

// The X map state of a window through the module's connection (0 unmapped,
// 1 unviewable, 2 viewable), or -1 when it cannot be read.
int GetMapState(unsigned long window);

// Dispatches the events of JUCE's display that Xlib holds in its queue
// (read in while JUCE waited for a reply, so its descriptor stays quiet and
// a host loop would not wake for them: a key press or release left there
// waits for the next event). Does nothing when the queue is empty.
void DispatchQueuedInput();

// Closes the module's own display connection (when the bundle's GUI library
// shuts down); the next query opens it again.
void CloseDisplayConnection();

} // namespace Vantrel::WrapperLib::Platform
