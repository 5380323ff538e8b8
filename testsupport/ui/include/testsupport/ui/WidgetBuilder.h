#pragma once

#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/SharedBuilder.h"

#include <boost/signals2/signal.hpp>

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vantrel::TestSupport::Ui
{

// Calls the timer's callback n times, as its timer would.
void DriveTimer(juce::Timer& timer, int ticks);

// A component's named slot (empty when it has none) and named signal (null
// when it has none), to drive them as a connection of the description would.
template <typename Sig>
std::function<Sig> SlotOf(JuceVantrelLib::DeclarativeUI::Slots& owner, const std::string& name)
{
    JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
    return owner.GetSlot(name, info) ? boost::any_cast<std::function<Sig>>(info.mFunction)
                                     : std::function<Sig>();
}
template <typename Sig>
boost::signals2::signal<Sig>* SignalOf(JuceVantrelLib::DeclarativeUI::Signals& owner, const std::string& name)
{
    JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
    return owner.GetSignal(name, info) ? boost::any_cast<boost::signals2::signal<Sig>*>(info.mFunction)
                                       : nullptr;
}

// A "message-popup" element with every child the popup looks up, placed
// after a widget that needs the shared popup.
extern const char* const kMessagePopupXml;

// The text editor among the component's direct children (a text box's
// editor), or null.
juce::TextEditor* TextEditorIn(juce::Component* parent);

// Makes widgets from one-element description snippets over a fake parameter
// model, either through the real UI builder (the element inside the
// components section of a fresh 800 x 600 root, with hooks and connections)
// or through the widget's own Create with a shared context that hands out
// the model's controllers.
//
//   WidgetBuilder widgets (model);
//   auto* meter = widgets.BuildAs<VuMeter> (R"(<vumeter title="M" x="0" y="0" w="20" h="100"
//   param="Level"/>)", "M"); auto own = widgets.Create<VuMeter> (xml, "M", &VuMeter::Create);
class WidgetBuilder
{
public:
    explicit WidgetBuilder(FakeParamModel& model);
    ~WidgetBuilder();

    // The component of that title, or null with LastError () set. extra goes
    // after the element (siblings); actions into the actions section.
    SmartComponent* Build(const std::string& elementXml, const std::string& title,
                          const std::string& actions = "");
    template <typename T>
    T* BuildAs(const std::string& elementXml, const std::string& title, const std::string& actions = "")
    {
        return dynamic_cast<T*>(Build(elementXml, title, actions));
    }

    // create (node, title, shared); the caller owns the widget. Exceptions pass.
    template <typename T, typename F>
    std::unique_ptr<T> Create(const std::string& elementXml, const std::string& title, F create)
    {
        return std::unique_ptr<T>(create(mShared.Parse(elementXml), title, mShared.Get()));
    }

    // The samples manager the next builds hand to their sample widgets (not
    // owned; null: none), as the editor hands its slot's manager.
    void SetSamplesManager(JuceVantrelLib::ISamplesManager* manager);

    const std::string& LastError() const;
    TestUIBuilder* Builder() const { return mBuilder.get(); }
    SmartComponent& Root() const { return *mRoot; }
    SharedBuilder& Shared() { return mShared; }
    DescriptionFixture& Files() { return mFiles; }
    // The preset manager the built widgets are given.
    FakePresetManager& Presets() { return mPresets; }

private:
    FakeParamModel& mModel;
    DescriptionFixture mFiles;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;
    SharedBuilder mShared;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUIBuilder> mBuilder;
    JuceVantrelLib::ISamplesManager* mSamplesManager = nullptr;
    std::string mError;
};

// A whole description file (a gallery) built by the real builder into an
// 800 x 600 root, over the model, with the assembled resources searched
// after the copy's own folder (call UseUiResources first).
//
//   GalleryBuild gallery (model);
//   ASSERT_TRUE (gallery.Build (CORVANA_WIDGET_GALLERY_2)) << gallery.Error ();
//   gallery.Builder ().GetComponent ("Page");
class GalleryBuild
{
public:
    explicit GalleryBuild(FakeParamModel& model);
    ~GalleryBuild();

    // False with Error () set when the file cannot be read or the build failed.
    bool Build(const std::string& descriptionPath, bool strict = true);
    // As WidgetBuilder's.
    void SetSamplesManager(JuceVantrelLib::ISamplesManager* manager) { mSamplesManager = manager; }
    const std::string& Error() const { return mError; }
    TestUIBuilder& Builder() { return *mBuilder; }
    SmartComponent& Root() { return mRoot; }

private:
    FakeParamModel& mModel;
    DescriptionFixture mFiles;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;
    SmartComponent mRoot{"View Component"};
    std::unique_ptr<TestUIBuilder> mBuilder;
    JuceVantrelLib::ISamplesManager* mSamplesManager = nullptr;
    std::string mError;
};

} // namespace Vantrel::TestSupport::Ui
