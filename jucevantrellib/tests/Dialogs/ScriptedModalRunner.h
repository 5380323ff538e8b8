#pragma once

#include "DeclarativeUI/IModalRunner.h"

#include "testsupport/ui/UiTestSupport.h"

#include <deque>
#include <functional>

// A modal runner that installs itself while it lives: instead of waiting for
// the user, each loop runs the next scripted action (a click, a key) and
// returns the value the dialog ended its loop with, or -1 after half a second
// of dispatching without an end.
class ScriptedModalRunner : public Vantrel::JuceVantrelLib::DeclarativeUI::IModalRunner
{
public:
    ScriptedModalRunner() { Install(this); }
    ~ScriptedModalRunner() override { Install(nullptr); }
    ScriptedModalRunner(const ScriptedModalRunner&) = delete;
    ScriptedModalRunner& operator=(const ScriptedModalRunner&) = delete;

    void Then(std::function<void()> action) { mScript.push_back(std::move(action)); }

    int RunModalLoop(juce::Component& window) override
    {
        ++mLoops;
        mWindow = &window;
        mEnded = false;
        while (!mEnded && !mScript.empty())
        {
            const std::function<void()> action = mScript.front();
            mScript.pop_front();
            action();
        }
        if (!mEnded)
        {
            Vantrel::TestSupport::Ui::RunDispatchLoopUntil([this] { return mEnded; }, 500);
        }
        return mEnded ? mResult : -1;
    }

    void EndModalLoop(juce::Component& window, int result) override
    {
        mEnded = true;
        mResult = result;
        window.exitModalState(result);
    }

    int mLoops = 0;
    juce::Component* mWindow = nullptr;

private:
    std::deque<std::function<void()>> mScript;
    bool mEnded = false;
    int mResult = -1;
};
