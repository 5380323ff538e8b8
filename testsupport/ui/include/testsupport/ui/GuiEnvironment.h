#pragma once

#include "basictools/logger/CLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

namespace Vantrel::TestSupport::Ui
{

// Every log line of the process while the GUI environment runs. The
// environment lets the categories "gui", "gui_event" and "description"
// through at every level (others at their defaults).
class UiLog : public CLog::Output
{
public:
    void Write(const std::string& line) override;
    std::string Text() const;
    bool Contains(const std::string& part) const;
    // Lines that contain the part.
    int Count(const std::string& part) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::string mText;
};

// The GoogleTest environment of a user-interface test binary: starts JUCE's
// GUI library on the test's main thread (which becomes the message thread),
// gives the process private user folders, prepares the display for top-level
// windows (PrepareVirtualDisplay), loads the log configuration above
// and installs the log capture. Including this header registers it once.
class GuiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

inline ::testing::Environment* const kGuiTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);

// The capture installed by the environment.
UiLog& Log();

// Runs JUCE's dispatch loop for the given time (asynchronous updates, timers,
// posted messages). Message thread only.
void RunDispatchLoop(int milliseconds);
// Runs the loop in short slices until done answers true or the time is up;
// the last answer of done.
bool RunDispatchLoopUntil(const std::function<bool()>& done, int timeoutMilliseconds);

// The resources assembled by the build (description, skins, fonts, images).
std::string UiResourcesFolder();
// Points the resource finder and the image manager (skin "Dark", size
// "100%", a fresh cache) at those resources.
void UseUiResources();

} // namespace Vantrel::TestSupport::Ui
