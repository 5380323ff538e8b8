/*
 * Builds actions from small XML snippets on a bare root component and lets a test look up, delete
 * or rebuild the results. The builder's shared state maps names to plain pointers, while mOwned
 * keeps the components given to Own alive. Build parses, lets the builder create the actions, then
 * runs the late initialisation hooks, with mInitialised preventing a second run for the same
 * object. Failures come back as false plus a text that is split into message and location.
 */
#include "testsupport/ui/ActionsSnippet.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "testsupport/ui/ActionProbes.h"

#include <stdexcept>

namespace Vantrel::TestSupport::Ui
{

ActionsSnippet::ActionsSnippet(FakeParamModel& model)
    : mModel(model), mRoot(std::make_unique<SmartComponent>("View Component"))
{
    mRoot->setSize(800, 600);
    // A hook the test installed beforehand is kept.
    if (!mModel.mOnViewUpdate)
    {
        DeliverUpdatesToViews(mModel);
    }
    mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
}

ActionsSnippet::~ActionsSnippet()
{
    // The builder refers to the components by pointer, so it goes before they do.
    mBuilder.reset();
    mOwned.clear();
}

// Takes ownership and adds the component to the root without making it visible. The name is the
// key in both maps, and the reference stays good because moving the unique_ptr does not move the
// object.
SmartComponent& ActionsSnippet::Own(std::unique_ptr<SmartComponent> component)
{
    SmartComponent& added = *component;
    const std::string name = added.getName().toStdString();
    mRoot->addChildComponent(added);
    Register(added);
    mOwned[name] = std::move(component);
    return added;
}

SmartComponent& ActionsSnippet::Register(SmartComponent& component)
{
    Shared().mComponents[component.getName().toStdString()] = &component;
    return component;
}

// The address leaves mInitialised too, as a later component may be allocated at the same place and
// would otherwise miss its hook. The component itself is destroyed last, and just when it is in
// mOwned.
void ActionsSnippet::Delete(const std::string& name)
{
    const auto it = Shared().mComponents.find(name);
    if (it != Shared().mComponents.end())
    {
        mInitialised.erase(it->second);
    }
    Shared().mComponents.erase(name);
    mOwned.erase(name);
}

ActionsSnippet& ActionsSnippet::Constant(const std::string& name, double value)
{
    Shared().mNumericConstants[name] = value;
    return *this;
}

ActionsSnippet& ActionsSnippet::String(const std::string& name, const std::string& value)
{
    Shared().mStringConstants[name] = value;
    return *this;
}

// May be called repeatedly; results add up in the same builder. On failure, whatever was created
// before the exception stays.
bool ActionsSnippet::Build(const std::string& xml)
{
    mError.clear();
    // The parser works in place and its nodes point into the text, so both text and document are
    // kept as members.
    mTexts.push_back(xml);
    std::string& text = mTexts.back();
    mDocuments.emplace_back();
    WrapperLib::XmlDocument& document = mDocuments.back();
    try
    {
        document.parse<0>(&text[0]);
        const XmlNode* actions = document.first_node();
        if (actions == nullptr)
        {
            throw std::invalid_argument("no element in the snippet");
        }
        mBuilder->BuildActionsNode(actions);
        SShared& shared = Shared();
        // Copies: a hook may register or remove entries.
        const auto components = shared.mComponents;
        for (const auto& [name, component] : components)
        {
            // The pointer is entered before its hook runs: a component known by two names is
            // initialised once, and a hook that throws is not tried again by the next Build.
            if (component != nullptr && mInitialised.insert(component).second)
            {
                component->InitAfterAllGUILoaded(mRoot.get());
            }
        }
        // Taken after the component hooks, so actions they registered are included. Those an
        // action hook adds wait for the next Build.
        const auto actionMap = shared.mActions;
        for (const auto& [name, action] : actionMap)
        {
            if (action != nullptr && mInitialised.insert(action).second)
            {
                action->InitAfterAllGUILoaded();
            }
        }
    }
    catch (const std::exception& error)
    {
        mError = error.what();
        return false;
    }
    return true;
}

std::string ActionsSnippet::ErrorMessage() const
{
    return SplitExceptionText(mError).first;
}

std::string ActionsSnippet::ErrorLocation() const
{
    return SplitExceptionText(mError).second;
}

ISmartComponentListener* ActionsSnippet::Get(const std::string& name) const
{
    const auto& actions = mBuilder->GetShared().mActions;
    const auto it = actions.find(name);
    return it != actions.end() ? it->second : nullptr;
}

SmartComponent* ActionsSnippet::Component(const std::string& name) const
{
    const auto& components = mBuilder->GetShared().mComponents;
    const auto it = components.find(name);
    return it != components.end() ? it->second : nullptr;
}

std::vector<std::string> ActionsSnippet::ActionNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, action] : mBuilder->GetShared().mActions)
    {
        names.push_back(name);
    }
    return names;
}

void ActionsSnippet::DestroyActions()
{
    mInitialised.clear();
    // Ends the old builder before the new one is constructed; the assignment alone would let both
    // exist for a moment.
    mBuilder.reset();
    mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
    // Components that were passed just to Register are not entered again here.
    for (const auto& [name, component] : mOwned)
    {
        Register(*component);
    }
}

SShared& ActionsSnippet::Shared()
{
    return mBuilder->GetShared();
}

std::pair<std::string, std::string> SplitExceptionText(const std::string& text)
{
    const size_t line = text.rfind("::Line ");
    if (line == std::string::npos)
    {
        return {text, std::string()};
    }
    const std::string head = text.substr(0, line);
    // A lambda's function name has brackets of its own. For "Bad value(operator()" the search for
    // the last '(' would give "Bad value(operator" and ")", so this ending is cut off as a whole.
    static const std::string kOperator = "(operator()";
    if (head.size() >= kOperator.size() &&
        head.compare(head.size() - kOperator.size(), kOperator.size(), kOperator) == 0)
    {
        return {head.substr(0, head.size() - kOperator.size()), "operator()"};
    }
    const size_t open = head.rfind('(');
    if (open == std::string::npos)
    {
        return {text, std::string()};
    }
    return {head.substr(0, open), head.substr(open + 1)};
}

} // namespace Vantrel::TestSupport::Ui
