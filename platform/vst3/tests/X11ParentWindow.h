#pragma once

// A host's parent window for tests of the editor view, on an X connection of
// the test's own, mapped at once. Include it after JUCE and the SDK: Xlib's
// macros clash with their names.

#include <X11/Xlib.h>

#include <vector>

namespace Vantrel::Testing
{

class X11ParentWindow
{
public:
    // handler: the process's X error handler, installed first (a GUI host
    // owns it; without a window manager some window properties JUCE sets
    // name atoms that do not exist).
    explicit X11ParentWindow(XErrorHandler handler = nullptr, unsigned width = 1000, unsigned height = 700)
    {
        if (handler != nullptr)
        {
            XSetErrorHandler(handler);
        }
        mDisplay = XOpenDisplay(nullptr);
        if (mDisplay != nullptr)
        {
            mWindow =
                XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, width, height, 0, 0, 0);
            XMapWindow(mDisplay, mWindow);
            XSync(mDisplay, False);
        }
    }
    ~X11ParentWindow()
    {
        if (mDisplay != nullptr)
        {
            XDestroyWindow(mDisplay, mWindow);
            XCloseDisplay(mDisplay);
        }
    }
    X11ParentWindow(const X11ParentWindow&) = delete;
    X11ParentWindow& operator=(const X11ParentWindow&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    Display* GetDisplay() const { return mDisplay; }
    Window Id() const { return mWindow; }
    void* Handle() const { return reinterpret_cast<void*>(mWindow); }

    // The window's children once the server has done every request so far.
    std::vector<Window> Children()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XSync(mDisplay, False);
        std::vector<Window> result;
        if (XQueryTree(mDisplay, mWindow, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            result.assign(children, children + count);
            XFree(children);
        }
        return result;
    }
    // Maps or unmaps the window, as a host hides its plug-in window.
    void SetMapped(bool mapped)
    {
        if (mapped)
        {
            XMapWindow(mDisplay, mWindow);
        }
        else
        {
            XUnmapWindow(mDisplay, mWindow);
        }
        XSync(mDisplay, False);
    }

protected:
    Display* mDisplay = nullptr;
    Window mWindow = 0;
};

} // namespace Vantrel::Testing
