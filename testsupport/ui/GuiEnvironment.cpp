/*
 * Brings up and takes down what GUI tests share: private user folders, a virtual display, the JUCE
 * library and a log kept in memory. The log gathers text under a lock, and tests search copies of
 * it. Dispatch helpers let queued JUCE messages run between a test's steps. Set-up and tear-down
 * depend on their order, since images have to be released while JUCE is still running.
 */
#include "testsupport/ui/GuiEnvironment.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/ui/VirtualDisplay.h"

#include "basictools/Resources.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace Vantrel::TestSupport::Ui
{

namespace
{

std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& Library()
{
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> library;
    return library;
}

} // namespace

void UiLog::Write(const std::string& line)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mText += line;
}

std::string UiLog::Text() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mText;
}

bool UiLog::Contains(const std::string& part) const
{
    // Text locks and returns a copy, so this must not be called with the mutex held.
    return Text().find(part) != std::string::npos;
}

// Counts matching lines, not occurrences: a line containing the part twice adds one.
int UiLog::Count(const std::string& part) const
{
    std::istringstream lines(Text());
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.find(part) != std::string::npos)
        {
            ++count;
        }
    }
    return count;
}

void UiLog::Clear()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mText.clear();
}

UiLog& Log()
{
    static UiLog log;
    return log;
}

void GuiTestEnvironment::SetUp()
{
    // Folders and display come first, so JUCE starts with both in place.
    UsePrivateUserFolders();
    PrepareVirtualDisplay();
    Library() = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    const std::string conf = "/tmp/corvana-ui-tests-" + std::to_string(::getpid()) + ".conf";
    {
        // The inner block closes the file, and so flushes it, before LoadConf reads it.
        std::ofstream file(conf);
        file << "gui debug\ngui_event debug\ndescription debug\n";
    }
    CLog::GetInstance()->LoadConf(conf);
    std::remove(conf.c_str());
    CLog::GetInstance()->SetOutput(&Log());
}

void GuiTestEnvironment::TearDown()
{
    CLog::GetInstance()->SetOutput(nullptr);
    // The manager goes before the cache is purged, because JUCE's cache releases only images
    // nobody else references.
    JuceVantrelLib::VantrelImageManager::DestroyInstance();
    juce::ImageCache::releaseUnusedImages();
    Library().reset();
}

void RunDispatchLoop(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool RunDispatchLoopUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    const juce::uint32 end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMilliseconds);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
        {
            // Asked once more at the deadline, so a condition met during the last dispatch still
            // counts.
            return done();
        }
        RunDispatchLoop(5);
    }
    return true;
}

std::string UiResourcesFolder()
{
    return CORVANA_UI_RESOURCES;
}

void UseUiResources()
{
    // Images loaded earlier are dropped first, so the new folder, skin and size apply to fresh
    // ones.
    JuceVantrelLib::VantrelImageManager::DestroyInstance();
    juce::ImageCache::releaseUnusedImages();
    Resources::GetInstance()->SetResourcesFolder(UiResourcesFolder());
    JuceVantrelLib::VantrelImageManager::GetInstance()->SetSkin("Dark");
    JuceVantrelLib::VantrelImageManager::GetInstance()->SetSize("100%");
}

} // namespace Vantrel::TestSupport::Ui
