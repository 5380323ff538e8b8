#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "testsupport/ui/BuilderSupport.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::TestSupport::Ui
{

using JuceVantrelLib::DeclarativeUI::ISmartComponentListener;
using JuceVantrelLib::DeclarativeUI::SShared;
using JuceVantrelLib::DeclarativeUI::XmlNode;

// Builds an "actions" section with the real builder against named
// components, as the builder does after the components section:
// BuildActionsNode, then InitAfterAllGUILoaded on every component and on
// every action, in name order (once each, at the first Build that finds
// them). The model is made to deliver its updates to
// the views (DeliverUpdatesToViews) unless a test set its own hook.
//
//   FakeParamModel model;
//   ActionsSnippet snippet (model);
//   ProbeComponent& a = snippet.Add<ProbeComponent> ("A");
//   ASSERT_TRUE (snippet.Build (R"(<actions><signal_dispatcher title="D" .../></actions>)")) << snippet.Error
//   (); auto* dispatcher = snippet.Action<SignalDispatcher> ("D");
//
// The snippet's builder is destroyed (deleting every action) before the
// components it owns.
class ActionsSnippet
{
public:
    explicit ActionsSnippet(FakeParamModel& model);
    ~ActionsSnippet();
    ActionsSnippet(const ActionsSnippet&) = delete;
    ActionsSnippet& operator=(const ActionsSnippet&) = delete;

    // A component owned by the snippet, a child of its root, registered
    // under its name.
    template <class T, class... Args> T& Add(const std::string& name, Args&&... args)
    {
        auto component = std::make_unique<T>(name, std::forward<Args>(args)...);
        T& added = *component;
        Own(std::move(component));
        return added;
    }
    // Takes over a component made elsewhere (a quarantined one, say).
    SmartComponent& Own(std::unique_ptr<SmartComponent> component);
    // Registers a component the caller keeps, under its name.
    SmartComponent& Register(SmartComponent& component);
    // Deletes an owned component (its listeners hear of it) and removes it
    // from the build context.
    void Delete(const std::string& name);

    ActionsSnippet& Constant(const std::string& name, double value);
    ActionsSnippet& String(const std::string& name, const std::string& value);

    // Builds the "actions" element of the text; false with Error () set
    // when the build threw (the actions made before stay).
    bool Build(const std::string& xml);
    // The exception's whole text, its message and its location (the part
    // before "(location::Line n)" and the location itself).
    const std::string& Error() const { return mError; }
    std::string ErrorMessage() const;
    std::string ErrorLocation() const;

    ISmartComponentListener* Get(const std::string& name) const;
    template <class T> T* Action(const std::string& name) const { return dynamic_cast<T*>(Get(name)); }
    SmartComponent* Component(const std::string& name) const;
    // Calls the slot of that action (else component) with exactly that
    // signature; false when there is no such slot.
    template <typename Sig, typename... Args>
    bool CallSlot(const std::string& name, const std::string& slot, Args&&... args)
    {
        JuceVantrelLib::DeclarativeUI::Slots* slots =
            dynamic_cast<JuceVantrelLib::DeclarativeUI::Slots*>(Get(name));
        if (slots == nullptr)
        {
            slots = Component(name);
        }
        JuceVantrelLib::DeclarativeUI::SFunctionInfo info;
        if (slots == nullptr || !slots->GetSlot(slot, info))
        {
            return false;
        }
        const auto* function = boost::any_cast<std::function<Sig>>(&info.mFunction);
        if (function == nullptr || !*function)
        {
            return false;
        }
        (*function)(std::forward<Args>(args)...);
        return true;
    }
    // The names of the action map, in its order.
    std::vector<std::string> ActionNames() const;
    // Deletes every action as the builder's destructor does.
    void DestroyActions();

    TestUIBuilder& Builder() { return *mBuilder; }
    SShared& Shared();
    SmartComponent& Root() { return *mRoot; }

    FakeParamModel& mModel;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;

private:
    std::unique_ptr<SmartComponent> mRoot;
    std::map<std::string, std::unique_ptr<SmartComponent>> mOwned;
    std::unique_ptr<TestUIBuilder> mBuilder;
    std::list<std::string> mTexts;
    std::list<WrapperLib::XmlDocument> mDocuments;
    std::string mError;
    // Components and actions whose hook ran (once each, at the first build
    // after they were added).
    std::set<const void*> mInitialised;
};

// The message and the location of a CException text ("message(location::Line n)").
std::pair<std::string, std::string> SplitExceptionText(const std::string& text);

} // namespace Vantrel::TestSupport::Ui
