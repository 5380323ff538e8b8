#pragma once

// The test host's own connection to the X server: screenshots of a window
// with its children, keys, clicks and pointer motion through XTest, and the
// window tree. X types stay out of this header (JUCE and Xlib macros clash).
#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

struct _XDisplay;

namespace Vantrel::TestSupport::Host
{

struct SXWindow
{
    unsigned long mId = 0;
    int mDepth = 0; // below the listed top window
    juce::Rectangle<int> mScreenBounds;
    bool mViewable = false;
    std::string mName;
};

class XSession
{
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    bool HasXTest() const { return mXTest; }
    juce::Rectangle<int> ScreenSize() const;

    // The window's contents as the screen shows them, children included;
    // an invalid image when the window cannot be read.
    juce::Image Screenshot(unsigned long window) const;
    juce::Rectangle<int> ScreenBounds(unsigned long window) const;
    // The window and everything below it, depth first.
    std::vector<SXWindow> Tree(unsigned long top) const;
    // The screen's root window (its tree holds the menus' own windows).
    unsigned long Root() const;
    static std::string Format(const std::vector<SXWindow>& tree);

    // Keys by X key-symbol name ("a", "x", "KP_Add", "KP_Subtract",
    // "Control_L", "Shift_L"); false when the server has no such key.
    bool Key(const std::string& keysym, bool down);
    void MoveTo(juce::Point<int> screen);
    // Relative motion goes through the server's pointer acceleration.
    void MoveBy(int dx, int dy);
    // Turns the server's pointer acceleration off, so that relative motion
    // moves exactly as far as asked. It is a setting of the whole server:
    // for virtual displays of tests only.
    void DisablePointerAcceleration();
    void Button(int button, bool down);
    void Click(juce::Point<int> screen);
    // Gives the keyboard focus to the window.
    void Focus(unsigned long window);
    void Flush();

private:
    _XDisplay* mDisplay = nullptr;
    bool mXTest = false;
};

// Writes a PNG; false when the file cannot be written.
bool SavePng(const juce::Image& image, const juce::File& file);

} // namespace Vantrel::TestSupport::Host
