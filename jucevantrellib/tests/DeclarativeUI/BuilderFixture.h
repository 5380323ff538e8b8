/*
 * Builds user interfaces from short XML descriptions for GoogleTest tests, with fake model, preset
 * and MIDI objects behind them. SetUp registers test creators and makes an 800 by 600 root;
 * Build() then passes the sections through WithBounds(), writes them to a file and has a builder
 * read that file into the root. A test looks at the tree through Get(), or gives the builder's
 * last error and mPath to ErrorText() to compare the bare message. TearDown removes the builder
 * before the root and puts the registry's own creator back.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/widgets/Button.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/TabbedGroup.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace BuilderTest
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// An action with a recording slot "Hear" (void(int)) and a signal "Tell".
class ProbeAction : public ISmartComponentListener, public Signals, public Slots
{
public:
    explicit ProbeAction(const std::string& name) : ISmartComponentListener(name)
    {
        // The signal goes in by the address of the member and the slot captures this, so both
        // refer to this very object.
        RegisterSignal("Tell", e_void_int, &mTell);
        RegisterSlot("Hear", e_void_int, std::function<void(int)>([this](int v) { mHeard.push_back(v); }));
    }
    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override { ++mInitialised; }

    boost::signals2::signal<void(int)> mTell;
    std::vector<int> mHeard;
    int mInitialised = 0;
};

// Gives every element of the components section without "x" the bounds
// (0, 0, 10, 10), and the section itself the root's size.
inline std::string WithBounds(const std::string& sections)
{
    const size_t begin = sections.find("<components");
    const size_t end = sections.rfind("</components>");
    if (begin == std::string::npos)
    {
        return sections;
    }
    // Text before the section is copied unchanged, so styles and shared components keep just the
    // attributes the test gave them.
    std::string out = sections.substr(0, begin);
    size_t at = begin;
    // A self-closing components element has no end tag; the scan then runs to the end of the text.
    const size_t stop = end == std::string::npos ? sections.size() : end;
    while (at < stop)
    {
        const size_t open = sections.find('<', at);
        if (open == std::string::npos || open >= stop)
        {
            break;
        }
        const size_t close = sections.find('>', open);
        out += sections.substr(at, open - at);
        std::string tag = sections.substr(open, close - open + 1);
        const bool element = tag.size() > 1 && tag[1] != '/' && tag[1] != '!' && tag[1] != '?';
        const bool isSection = tag.rfind("<components", 0) == 0;
        if (element && (isSection || tag.find(" title=") != std::string::npos) &&
            tag.find(" x=") == std::string::npos)
        {
            // The attributes go in before the end of the tag: at size - 2 if it closes itself, at
            // size - 1 otherwise. A self-closing components tag of 13 characters gets them at 11,
            // in front of its slash.
            const size_t insert = tag.size() - (tag[tag.size() - 2] == '/' ? 2 : 1);
            tag.insert(insert, isSection ? " x=\"0\" y=\"0\" w=\"PW\" h=\"PH\""
                                         : " x=\"0\" y=\"0\" w=\"10\" h=\"10\"");
        }
        out += tag;
        at = close + 1;
    }
    out += sections.substr(at);
    return out;
}

// The builder's own creators plus test ones on real rows: "knob" a probe
// component and "layout" a probe action.
class BuilderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side from sharing one file.
        const std::string conf = "/tmp/corvana-uibuilder-tests-" + std::to_string(::getpid()) + ".conf";
        {
            std::ofstream file(conf);
            file << "gui debug\ngui_event debug\ndescription debug\ntiming debug\ninit debug\n";
        }
        CLog::GetInstance()->LoadConf(conf);
        std::remove(conf.c_str());
        StartUIFactories();
        FactoryRegistry& registry = FactoryRegistry::Get();
        registry.RegisterComponent("knob",
                                   [](const SCreationContext& c) { return new ProbeComponent(c.mName); });
        if (const ActionCreator* real = registry.FindActionCreator("layout"))
        {
            // Copied by value before the next registration takes the name over, so that TearDown
            // can register it again.
            mRealLayout = *real;
        }
        registry.RegisterAction("layout", [](const SCreationContext& c) { return new ProbeAction(c.mName); });
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        // Messages logged during set-up could otherwise satisfy a test's Contains() check.
        Log().Clear();
    }

    void TearDown() override
    {
        // The builder was given a plain pointer to the root, so it goes first.
        mBuilder.reset();
        mRoot.reset();
        FactoryRegistry& registry = FactoryRegistry::Get();
        registry.UnregisterComponent("knob");
        registry.UnregisterAction("layout");
        if (mRealLayout)
        {
            registry.RegisterAction("layout", mRealLayout);
        }
    }

    TestUIBuilder& MakeBuilder(int32_t slot = 0)
    {
        // Without this reset, make_unique would construct the new builder while the old one was
        // still alive.
        mBuilder.reset();
        mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get(), slot);
        return *mBuilder;
    }

    // A new root and builder: a builder leaves its tree in the root.
    TestUIBuilder& Fresh()
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        return MakeBuilder();
    }

    // Builds a description of those sections (a fresh builder unless one
    // was made for this build).
    bool Build(const std::string& sections, const std::string& name = "product_gui.xml", bool fresh = true)
    {
        if (fresh || mBuilder == nullptr)
        {
            MakeBuilder();
        }
        // mPath is kept after a failed build too, since ErrorText() needs it to recognise the
        // message.
        mPath = mFiles.WriteDescription(name, WithBounds(sections));
        return mBuilder->BuildUI(mPath, "", false);
    }

    SmartComponent* Get(const std::string& name) const { return mBuilder->GetComponent(name); }

    DescriptionFixture mFiles;
    FakeParamModel mModel;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUIBuilder> mBuilder;
    std::string mPath;
    ActionCreator mRealLayout;
};

// Returns the message between the parse-error prefix for this path and the source location at its
// end. Text that starts differently comes back marked, so a comparison fails and still shows what
// was reported.
inline std::string ErrorText(const std::string& lastError, const std::string& path)
{
    const std::string prefix = "[XML] Error on parse file " + path + " : ";
    if (lastError.compare(0, prefix.size(), prefix) != 0)
    {
        return "(no parse error) " + lastError;
    }
    std::string text = lastError.substr(prefix.size());
    // The location that the exception appends.
    const size_t line = text.rfind("::Line ");
    const size_t location = line == std::string::npos ? std::string::npos : text.rfind('(', line);
    if (location != std::string::npos && text.compare(location, 10, "(operator(") == 0 && location > 0)
    {
        return text.substr(0, location);
    }
    if (line != std::string::npos)
    {
        // "(operator()::Line": the opening parenthesis before "operator".
        const size_t op = text.rfind("(operator()", line);
        // The searched string has 11 characters, so this holds only if it ends exactly where
        // "::Line " begins.
        if (op != std::string::npos && op + 11 == line)
        {
            return text.substr(0, op);
        }
    }
    return location == std::string::npos ? text : text.substr(0, location);
}

} // namespace BuilderTest
