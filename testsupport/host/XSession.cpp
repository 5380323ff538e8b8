/*
 * Wraps one connection to the X server: it reads window geometry and pixels, and fakes pointer and
 * key input through the XTest extension. Without a connection the methods return empty values or
 * do nothing, and faked input also needs XTest. The window queries put IgnoreErrors in place
 * between two syncs, so that errors of earlier requests reach the old handler and their own reach
 * this one. Faked events go to the server like those of a device, so a click lands on whatever
 * window is under the pointer.
 */
#include "testhost/XSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <sstream>

namespace Vantrel::TestSupport::Host
{

namespace
{

// Xlib reports errors of a vanished window through a handler; a window that
// goes away between the query and the read is not a test failure of its own.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib ignores this value. Its default handler would end the process on such an error.
    return 0;
}

} // namespace

// A null name makes Xlib take the display from the DISPLAY variable.
XSession::XSession() : mDisplay(XOpenDisplay(nullptr))
{
    if (mDisplay != nullptr)
    {
        int event = 0, error = 0, major = 0, minor = 0;
        mXTest = XTestQueryExtension(mDisplay, &event, &error, &major, &minor) != 0;
    }
}

XSession::~XSession()
{
    if (mDisplay != nullptr)
    {
        XCloseDisplay(mDisplay);
    }
}

juce::Rectangle<int> XSession::ScreenSize() const
{
    if (mDisplay == nullptr)
    {
        return {};
    }
    const int screen = DefaultScreen(mDisplay);
    return {0, 0, DisplayWidth(mDisplay, screen), DisplayHeight(mDisplay, screen)};
}

juce::Rectangle<int> XSession::ScreenBounds(unsigned long window) const
{
    if (mDisplay == nullptr || window == 0)
    {
        return {};
    }
    // Errors arrive late, so this sync delivers those of earlier requests before the handler
    // changes.
    XSync(mDisplay, False);
    auto* old = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes{};
    juce::Rectangle<int> bounds;
    if (XGetWindowAttributes(mDisplay, window, &attributes) != 0)
    {
        int x = 0, y = 0;
        ::Window child = 0;
        // The attributes give a position relative to the parent, so the window's own origin is
        // translated to the root instead: 5,30 inside a parent at 100,50 becomes 105,80, borders
        // aside.
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        bounds = {x, y, attributes.width, attributes.height};
    }
    // Waits for the errors of the requests above while they are still ignored. The handler is
    // shared by the whole process, so the old one is put back.
    XSync(mDisplay, False);
    XSetErrorHandler(old);
    return bounds;
}

juce::Image XSession::Screenshot(unsigned long window) const
{
    if (mDisplay == nullptr || window == 0)
    {
        return {};
    }
    XSync(mDisplay, False);
    auto* old = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes{};
    juce::Image image;
    // XGetImage fails on a window that is not viewable; the image then stays invalid, which
    // callers test with isValid.
    if (XGetWindowAttributes(mDisplay, window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        XImage* x = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (x != nullptr)
        {
            // The memory is not cleared, because the loops below write each pixel.
            image = juce::Image(juce::Image::RGB, attributes.width, attributes.height, false);
            const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
            // Counts the zero bits below a colour mask: 0xFF0000 gives 16, 0x00FF00 gives 8. The
            // test for 0 keeps an empty mask from looping for ever.
            auto shift = [](unsigned long mask)
            {
                int s = 0;
                while (mask != 0 && (mask & 1) == 0)
                {
                    mask >>= 1;
                    ++s;
                }
                return s;
            };
            const int rs = shift(x->red_mask), gs = shift(x->green_mask), bs = shift(x->blue_mask);
            for (int py = 0; py < attributes.height; ++py)
            {
                for (int px = 0; px < attributes.width; ++px)
                {
                    const unsigned long p = XGetPixel(x, px, py);
                    // With the masks 0xFF0000, 0x00FF00 and 0x0000FF the pixel 0x336699 becomes
                    // red 0x33, green 0x66 and blue 0x99.
                    pixels.setPixelColour(px, py,
                                          juce::Colour(static_cast<juce::uint8>((p & x->red_mask) >> rs),
                                                       static_cast<juce::uint8>((p & x->green_mask) >> gs),
                                                       static_cast<juce::uint8>((p & x->blue_mask) >> bs)));
                }
            }
            // Frees the pixel data together with the structure.
            XDestroyImage(x);
        }
    }
    XSync(mDisplay, False);
    XSetErrorHandler(old);
    return image;
}

unsigned long XSession::Root() const
{
    return mDisplay != nullptr ? DefaultRootWindow(mDisplay) : 0;
}

// Lists a window before its children, depth first, with top at depth 0. Format relies on this
// order for its indented tree.
std::vector<SXWindow> XSession::Tree(unsigned long top) const
{
    std::vector<SXWindow> tree;
    if (mDisplay == nullptr || top == 0)
    {
        return tree;
    }
    XSync(mDisplay, False);
    auto* old = XSetErrorHandler(IgnoreErrors);
    // A std::function rather than auto, so that the lambda can call itself by name.
    std::function<void(::Window, int)> visit = [&](::Window window, int depth)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(mDisplay, window, &attributes) == 0)
        {
            // A window that has vanished is left out together with everything below it.
            return;
        }
        SXWindow entry;
        entry.mId = window;
        entry.mDepth = depth;
        // Viewable means that the window and all its ancestors are mapped.
        entry.mViewable = attributes.map_state == IsViewable;
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child);
        entry.mScreenBounds = {x, y, attributes.width, attributes.height};
        char* name = nullptr;
        if (XFetchName(mDisplay, window, &name) != 0 && name != nullptr)
        {
            entry.mName = name;
            // Xlib allocated the name, and the entry has its own copy.
            XFree(name);
        }
        tree.push_back(entry);
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(mDisplay, window, &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count; ++i)
            {
                visit(children[i], depth + 1);
            }
            if (children != nullptr)
            {
                XFree(children);
            }
        }
    };
    visit(top, 0);
    XSync(mDisplay, False);
    XSetErrorHandler(old);
    return tree;
}

std::string XSession::Format(const std::vector<SXWindow>& tree)
{
    std::ostringstream out;
    for (const SXWindow& window : tree)
    {
        // A window at depth 1 gives a line like "  0x1a 800x600+0+0 viewable". std::hex stays set
        // on a stream, hence the std::dec before the sizes.
        out << std::string(static_cast<size_t>(window.mDepth) * 2, ' ') << "0x" << std::hex << window.mId
            << std::dec << " " << window.mScreenBounds.getWidth() << "x" << window.mScreenBounds.getHeight()
            << "+" << window.mScreenBounds.getX() << "+" << window.mScreenBounds.getY()
            << (window.mViewable ? " viewable" : " unmapped");
        if (!window.mName.empty())
        {
            out << " \"" << window.mName << "\"";
        }
        out << "\n";
    }
    return out.str();
}

bool XSession::Key(const std::string& keysym, bool down)
{
    if (mDisplay == nullptr || !mXTest)
    {
        return false;
    }
    const KeySym symbol = XStringToKeysym(keysym.c_str());
    // A key code stands for a physical key, so "a" and "A" give the same one on a usual layout,
    // and the caller has to hold Shift for the capital. 0 means that the keyboard has no such key.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, symbol);
    if (code == 0)
    {
        return false;
    }
    XTestFakeKeyEvent(mDisplay, code, down ? True : False, CurrentTime);
    // Sends the event at once but does not wait for the server, unlike Flush.
    XFlush(mDisplay);
    return true;
}

void XSession::MoveTo(juce::Point<int> screen)
{
    if (mDisplay != nullptr && mXTest)
    {
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), screen.x, screen.y, CurrentTime);
        XFlush(mDisplay);
    }
}

void XSession::MoveBy(int dx, int dy)
{
    if (mDisplay != nullptr && mXTest)
    {
        XTestFakeRelativeMotionEvent(mDisplay, dx, dy, CurrentTime);
        XFlush(mDisplay);
    }
}

void XSession::DisablePointerAcceleration()
{
    if (mDisplay != nullptr)
    {
        // The ratio 1/1 asks for no speed-up of relative motion such as MoveBy's. The setting
        // belongs to the server's pointer, so it affects other clients too.
        XChangePointerControl(mDisplay, True, True, 1, 1, 0);
        XSync(mDisplay, False);
    }
}

void XSession::Button(int button, bool down)
{
    if (mDisplay != nullptr && mXTest)
    {
        XTestFakeButtonEvent(mDisplay, static_cast<unsigned>(button), down ? True : False, CurrentTime);
        XFlush(mDisplay);
    }
}

// Moves, presses and releases without a pause; the pointer stays at the point afterwards.
void XSession::Click(juce::Point<int> screen)
{
    MoveTo(screen);
    Button(1, true);
    Button(1, false);
}

void XSession::Focus(unsigned long window)
{
    if (mDisplay != nullptr && window != 0)
    {
        auto* old = XSetErrorHandler(IgnoreErrors);
        // The server refuses the focus for a window that is not viewable; that error is ignored
        // and not reported. If the focused window is unmapped later, the focus goes back to the
        // pointer's root.
        XSetInputFocus(mDisplay, window, RevertToPointerRoot, CurrentTime);
        XSync(mDisplay, False);
        XSetErrorHandler(old);
    }
}

void XSession::Flush()
{
    if (mDisplay != nullptr)
    {
        // XSync waits until the server has handled all requests sent so far; False keeps the
        // events in the queue.
        XSync(mDisplay, False);
    }
}

bool SavePng(const juce::Image& image, const juce::File& file)
{
    // Checked before the file is touched, so an invalid image leaves an earlier picture in place.
    if (!image.isValid())
    {
        return false;
    }
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes at the end of an existing file, so the old one has to go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream(image, stream);
}

} // namespace Vantrel::TestSupport::Host
