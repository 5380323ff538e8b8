// The actions section: the action factory, the tabbed-group wiring, the
// connections, and the builder's operations on the built interface.
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SignalConnector.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/TabbedGroup.h"

#include "basictools/timing/CTiming.h"
#include "basictools/xml_tools/XMLWriter.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

// Unit name given to the exceptions and XML checks below; the line number passed beside it is that
// of the call that reports.
constexpr const char* kUnit = "UIBuilder.cpp";
using Vantrel::WrapperLib::CTiming;

// Signal sources that are not wired up when mSlotIndex is not 0. The names are compared exactly,
// case included, with the source after its aliases are replaced, so a renamed widget must be
// renamed here too.
const char* const kSlotPlaceholderSources[] = {"Smart_preset_browser", "Toolbar_Preset_Lib",
                                               "Toolbar_MidiConfig_AssignOn"};

bool IsSlotPlaceholderSource(const std::string& name)
{
    return std::find_if(std::begin(kSlotPlaceholderSources), std::end(kSlotPlaceholderSources),
                        [&](const char* source)
                        { return name == source; }) != std::end(kSlotPlaceholderSources);
}

} // namespace

// Looks a signal source up by name, components first and actions second. The result is null both
// for an unknown name and for an action that does not emit signals, because the dynamic_cast gives
// null in either case. Callers therefore report the two with one message.
Signals* UIBuilder::FindSignals(const std::string& name) const
{
    if (SmartComponent* component = GetComponent(name))
    {
        return component;
    }
    return dynamic_cast<Signals*>(GetAction(name));
}

// Receiving counterpart of FindSignals, with the same precedence: a component hides an action of
// the same name. BuildActionsNode refuses an action whose name a component already has, which
// keeps this lookup unambiguous.
Slots* UIBuilder::FindSlots(const std::string& name) const
{
    if (SmartComponent* component = GetComponent(name))
    {
        return component;
    }
    return dynamic_cast<Slots*>(GetAction(name));
}

// Builds the actions in document order, so a connect node can reach components and the actions
// declared before it. Each node is created or connected first and entered in the name maps
// afterwards. An exception leaves the loop at the failing node, and the entries made before it
// stay.
bool UIBuilder::BuildActionsNode(const XmlNode* element)
{
    // Held in a std::function rather than a plain lambda because the body passes itself on for
    // nested actions nodes.
    std::function<void(const XmlNode*)> callback = [&](const XmlNode* node)
    {
        std::string keyword = NameOf(node);
        if (keyword == "actions")
        {
            // A nested actions node is only a grouping: its children go through the same callback,
            // and it needs no title of its own.
            ForEachChildNode(node, mShared, callback, kMacroDefineNumeric);
            return;
        }
        if (mShared.mRecordUsage)
        {
            // Recorded before the keyword may be swapped below, so the usage list holds the name
            // as written in the description.
            mShared.mUsedNames.insert(keyword);
        }
        const int64_t start = NowMicros();
        // In a slot named Quillane the sliding variant is built as a plain tabbed group. From here
        // on the creator lookup, the log and the build times see the replaced keyword.
        if (mShared.mSlotIndex != 0 && mSlotName == "Quillane" && keyword == "sliding_tabbed_group")
        {
            keyword = "tabbed_group";
        }
        const XmlAttribute* title = node->first_attribute("title");
        // The title is required for connect and multi_connect as well, since they too are entered
        // in mActions under it.
        XmlRequireAttribute(title, kUnit, __LINE__, "title", std::string());
        const std::string name = ReplaceAliases(Text(title), mShared.mStringConstants);
        UILog("gui", 2, "[XML] Add actions ", keyword, " (", name, ")");
        std::unique_ptr<ISmartComponentListener> action;
        try
        {
            if (keyword == "connect")
            {
                BuildConnectNode(node);
            }
            else if (keyword == "multi_connect")
            {
                BuildMultiConnectNode(node);
            }
            else
            {
                // CreateAction hands over ownership, and the unique_ptr takes it at once, so the
                // action is freed if a later check throws.
                action.reset(CreateAction(node, keyword, name));
                if (action == nullptr)
                {
                    throw CException("Actions - Node not existing " + keyword + " title = " + name,
                                     "operator()", __LINE__);
                }
            }
        }
        catch (const std::exception& error)
        {
            // Without a browser, actions that reach its widgets (stand-ins,
            // or not built under one) have nothing to connect.
            if (mBrowserStandIns.empty())
            {
                // mBrowserStandIns is filled by CreateComponent when a widget could not get its
                // preset browser. While it is empty a failure is a real error in the description
                // and must reach the caller.
                throw;
            }
            UILog("gui", 3, "[XML] ", keyword, " (", name,
                  ") left out without a preset browser: ", error.what());
            // Leaves before the registration below, so the name stays free and no build time is
            // counted for the action left out.
            return;
        }
        AddMicros(mActionBuildTimes, keyword, NowMicros() - start);
        if (mShared.mComponents.count(name) != 0)
        {
            // Components and actions share one name space, because FindSignals and FindSlots
            // search both by the same name.
            throw CException("Name already used for component " + name + ".", kUnit, __LINE__);
        }
        if (mShared.mActions.count(name) != 0)
        {
            throw CException("ComponentListener " + name + " already found.", kUnit, __LINE__);
        }
        // The raw pointer must be taken before the move on the next line, which empties the
        // unique_ptr. mActions serves lookups and mOwnedActions owns the object. For connect and
        // multi_connect both entries hold null, which still makes a second node with that title
        // fail.
        mShared.mActions[name] = action.get();
        mOwnedActions[name] = std::move(action);
    };
    ForEachChildNode(element, mShared, callback, kMacroDefineNumeric);
    return true;
}

// Returns a new action owned by the caller, or null, which BuildActionsNode turns into an
// exception. Keywords without a row in the action table go to CreateCustomAction; the row's kind
// decides what must be prepared before the registered creator runs or wired up after it.
ISmartComponentListener* UIBuilder::CreateAction(const XmlNode* element, const std::string& keyword,
                                                 const std::string& name)
{
    const SActionRow* row = FindActionRow(keyword);
    if (row == nullptr)
    {
        return CreateCustomAction(element, name);
    }
    if (row->mKind == EActionKind::kSignalConverter || row->mKind == EActionKind::kParamConverter)
    {
        // The converters have a creator type of their own, so they branch off before the general
        // creator lookup.
        return BuildDiscreteConverter(element, name, row->mKind == EActionKind::kParamConverter);
    }
    // Needed to fill the context but not read afterwards: the children of an action are not built
    // as components.
    bool buildChildren = false;
    SCreationContext context = Context(element, name, buildChildren);
    if (row->mKind == EActionKind::kNeedsComponent)
    {
        // The component is resolved before the creator is called, so the creator finds it in the
        // context.
        context.mComponent =
            GetComponentFromAttribute(element->first_attribute("component"), "component", keyword, true);
    }
    const ActionCreator* creator = FactoryRegistry::Get().FindActionCreator(keyword);
    if (creator == nullptr)
    {
        return nullptr;
    }
    // Held in a unique_ptr until the end because BuildTabbedGroupActions can throw, which would
    // otherwise leak the action.
    std::unique_ptr<ISmartComponentListener> action((*creator)(context));
    if (action != nullptr && row->mKind == EActionKind::kTabbedGroup)
    {
        BuildTabbedGroupActions(action.get(), element, name);
    }
    return action.release();
}

// Wires the controller children of a tabbed group to the group, then picks the tab that is active
// at first. The connections have to exist before the default is set, since SetActiveByComponent is
// given one of the connected components and SetActive an index.
void UIBuilder::BuildTabbedGroupActions(ISmartComponentListener* action, const XmlNode* element,
                                        const std::string& name)
{
    auto* group = dynamic_cast<TabbedGroup*>(action);
    if (group == nullptr)
    {
        return;
    }
    const XmlNode* defaultNode = element->first_node("default");
    ForEachChildNodeImpl(
        element, mShared, "controller",
        [&](const XmlNode* controller)
        {
            SmartComponent* control =
                GetComponentFromAttribute(controller->first_attribute("control"), "control", name, false);
            SmartComponent* component =
                GetComponentFromAttribute(controller->first_attribute("component"), "component", name, false);
            SmartComponent* off = GetComponentFromAttribute(controller->first_attribute("component_off"),
                                                            "component_off", name, false);
            // A controller may lack its control, and then a null button is passed on. A control
            // that exists but is not a Button is refused.
            auto* button = dynamic_cast<Button*>(control);
            if (control != nullptr && button == nullptr)
            {
                throw CException("Controller (" + control->getName().toStdString() + ") on group " + name +
                                     " should be a toggle button",
                                 kUnit, __LINE__);
            }
            group->AddConnection(button, component, off);
        },
        0);
    if (defaultNode != nullptr)
    {
        // A component attribute on the default node wins over idx. The index is used only when
        // IsSetActiveOnShow is true: idx="2" gives SetActive(2, false), and a default node without
        // idx gives SetActive(-1, false). Text that is no number counts as 0 through atoi.
        if (const XmlAttribute* component = defaultNode->first_attribute("component"))
        {
            group->SetActiveByComponent(GetComponentFromAttribute(component, "component", name, true));
        }
        else if (group->IsSetActiveOnShow())
        {
            const XmlAttribute* idx = defaultNode->first_attribute("idx");
            group->SetActive(idx != nullptr ? std::atoi(Text(idx).c_str()) : -1, false);
        }
    }
    // Checked last, when the controllers and the default are in place.
    if (mFlags.mStrictParams)
    {
        group->ValidateConnections();
    }
}

// Connects one signal to one destination, or to many when dest is "*" or subname is a number above
// 0. A single destination has to exist and accept the connection, otherwise this throws. True is
// returned in the other cases, including the one where nothing was connected.
bool UIBuilder::BuildConnectNode(const XmlNode* element)
{
    // Reads an attribute that must be present and replaces the string constants in it, so names
    // may be built from aliases.
    auto required = [&](const char* attribute)
    {
        const XmlAttribute* found = element->first_attribute(attribute);
        XmlRequireAttribute(found, kUnit, __LINE__, attribute, std::string());
        return ReplaceAliases(Text(found), mShared.mStringConstants);
    };
    const std::string source = required("src");
    Signals* signals = FindSignals(source);
    // Tested before the null check and before signal, slot and dest are read, so such a node
    // passes in a slot even when its source does not exist there.
    if (mShared.mSlotIndex != 0 && IsSlotPlaceholderSource(source))
    {
        return true;
    }
    if (signals == nullptr)
    {
        throw CException("Connector src (" + source + ") not found on component or listener", kUnit,
                         __LINE__);
    }
    const std::string signal = required("signal");
    const std::string slot = required("slot");
    const std::string destination = required("dest");
    const XmlAttribute* subname = element->first_attribute("subname");
    // With subname="1" and dest="Osc", titles such as "Osc 1" and "My Osc" match, as the text may
    // stand anywhere in the title. With subname="0", or without it, dest must be the full name.
    const bool partial = subname != nullptr && std::atoi(Text(subname).c_str()) > 0;
    auto failure = [&](const std::string& target)
    {
        return CException("Cannot connect signal " + signal + " from component  (" + source + ") to slot " +
                              slot + " for component (" + target + ")",
                          kUnit, __LINE__);
    };
    if (destination != "*" && !partial)
    {
        Slots* slots = FindSlots(destination);
        if (slots == nullptr)
        {
            throw CException("Component dest (" + destination + ") not found on component or listener", kUnit,
                             __LINE__);
        }
        if (!SignalConnector(signals, slots).Connect(signal, slot))
        {
            throw failure(destination);
        }
        return true;
    }
    auto matches = [&](const std::string& title)
    { return destination == "*" || title.find(destination) != std::string::npos; };
    // The loop runs over a copy of the map, so an entry added or removed while connecting cannot
    // invalidate the iteration. The same holds for the actions below.
    const auto components = mShared.mComponents;
    for (const auto& [title, component] : components)
    {
        // A matching component that refuses the connection ends the whole node with an exception,
        // while connections made earlier in the loop remain. The source itself is not left out, so
        // "*" also tries to connect a component to itself.
        if (component != nullptr && matches(title) &&
            !SignalConnector(signals, component).Connect(signal, slot))
        {
            throw failure(title);
        }
    }
    const auto actions = mShared.mActions;
    for (const auto& [title, action] : actions)
    {
        auto* slots = dynamic_cast<Slots*>(action);
        // Actions are treated more leniently than components: those without the slot are passed
        // over. The null test also skips the entries that connect nodes leave in mActions.
        if (slots != nullptr && matches(title) && slots->HasSlot(slot))
        {
            SignalConnector(signals, slots).Connect(signal, slot);
        }
    }
    return true;
}

// Connects one signal of each src child to one slot of each dest child, so 2 sources and 3
// destinations give 6 connections. Names are matched in full here; there is no wildcard or partial
// match as in BuildConnectNode.
bool UIBuilder::BuildMultiConnectNode(const XmlNode* element)
{
    auto required = [&](const char* attribute)
    {
        const XmlAttribute* found = element->first_attribute(attribute);
        XmlRequireAttribute(found, kUnit, __LINE__, attribute, std::string());
        return ReplaceAliases(Text(found), mShared.mStringConstants);
    };
    const std::string signal = required("signal");
    const std::string slot = required("slot");
    // Connecting a name to itself is allowed unless self_connection says otherwise. With A and B
    // listed as both src and dest, false leaves A to B and B to A out of the 4 pairs.
    bool selfConnection = true;
    if (const XmlAttribute* self = GetAttribute("self_connection", element, nullptr))
    {
        selfConnection = GetAttributeBoolValueResolved(self, NameOf(element), mShared.mNumericConstants, {});
    }
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string kind = NameOf(child);
        const XmlAttribute* name = child->first_attribute("name");
        // Any child other than a named src or dest is an error, so a misspelt node is noticed
        // instead of being skipped.
        if ((kind != "src" && kind != "dest") || name == nullptr)
        {
            throw CException("[multi_connect] Unknown node " + kind + ", or missing name attribute", kUnit,
                             __LINE__);
        }
        (kind == "src" ? sources : destinations)
            .push_back(ReplaceAliases(Text(name), mShared.mStringConstants));
    }
    if (sources.empty() || destinations.empty())
    {
        throw CException("[multi_connect] Missing sources or destinations", kUnit, __LINE__);
    }
    for (const std::string& source : sources)
    {
        for (const std::string& destination : destinations)
        {
            if (!selfConnection && source == destination)
            {
                continue;
            }
            Signals* signals = FindSignals(source);
            if (mShared.mSlotIndex != 0 && IsSlotPlaceholderSource(source))
            {
                return true;
            }
            if (signals == nullptr)
            {
                throw CException("[multi_connect] Connector src (" + source +
                                     ") not found on component or listener",
                                 kUnit, __LINE__);
            }
            Slots* slots = FindSlots(destination);
            if (slots == nullptr)
            {
                throw CException("[multi_connect] Component dest (" + destination +
                                     ") not found on component or listener",
                                 kUnit, __LINE__);
            }
            if (!SignalConnector(signals, slots).Connect(signal, slot))
            {
                throw CException("[multi_connect] Cannot connect signal " + signal + " from component  (" +
                                     source + ") to slot " + slot + " for component (" + destination + ")",
                                 kUnit, __LINE__);
            }
        }
    }
    return true;
}

// Creates a discrete converter and optionally connects its input and its output. Each side is
// described by a pair of attributes that must come together, and both pairs may be absent. The
// caller owns the result; null means that no converter could be created.
ISmartComponentListener* UIBuilder::BuildDiscreteConverter(const XmlNode* element, const std::string& name,
                                                           bool paramConverter)
{
    const char* keyword = paramConverter ? "discrete_param_converter" : "discrete_signal_converter";
    const DiscreteConverterCreator* creator = FactoryRegistry::Get().FindDiscreteConverterCreator(keyword);
    if (creator == nullptr)
    {
        return nullptr;
    }
    bool buildChildren = false;
    std::unique_ptr<IDiscreteConverter> converter((*creator)(Context(element, name, buildChildren)));
    if (converter == nullptr)
    {
        return nullptr;
    }
    const XmlAttribute* src = element->first_attribute("src");
    const XmlAttribute* signal = element->first_attribute("signal");
    // True when just one of the two is given: src without signal compares false with true and
    // throws, as does signal without src. Past this test, src alone tells whether both exist.
    if ((src == nullptr) != (signal == nullptr))
    {
        throw CException("[discrete converter] can't have attribute src without attribute signal.", kUnit,
                         __LINE__);
    }
    if (src != nullptr)
    {
        const std::string source = ReplaceAliases(Text(src), mShared.mStringConstants);
        const std::string signalName = ReplaceAliases(Text(signal), mShared.mStringConstants);
        Signals* signals = FindSignals(source);
        if (signals == nullptr)
        {
            throw CException("Connector src (" + source + ") not found on component or listener", kUnit,
                             __LINE__);
        }
        if (!converter->ConnectInput(*signals, signalName))
        {
            throw CException("Cannot connect signal " + signalName + " from component  (" + source +
                                 ") to discrete converter (" + name + ")",
                             kUnit, __LINE__);
        }
    }
    const XmlAttribute* dest = element->first_attribute("dest");
    const XmlAttribute* slot = element->first_attribute("slot");
    // Same pairing rule for the output side, which is connected after the input.
    if ((dest == nullptr) != (slot == nullptr))
    {
        throw CException("[discrete converter] can't have attribute dest without attribute slot.", kUnit,
                         __LINE__);
    }
    if (dest != nullptr)
    {
        const std::string destination = ReplaceAliases(Text(dest), mShared.mStringConstants);
        const std::string slotName = ReplaceAliases(Text(slot), mShared.mStringConstants);
        Slots* slots = FindSlots(destination);
        if (slots == nullptr)
        {
            throw CException("Connector dest (" + destination + ") not found on component or listener", kUnit,
                             __LINE__);
        }
        if (!converter->ConnectOutput(*slots, slotName))
        {
            throw CException("Cannot connect discrete converter (" + name + ") to slot " + slotName +
                                 " for component (" + destination + ")",
                             kUnit, __LINE__);
        }
    }
    // Ownership is given up only here, after the last point that can throw, so a failed connection
    // frees the converter.
    return converter.release();
}

namespace
{

// Searches the descendants of a node depth first and returns the first one with that title; the
// node itself is not tested. Titles are compared as they stand in the file, with no alias
// replacement.
const XmlNode* FindComponentNode(const XmlNode* node, const std::string& name)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        const XmlAttribute* title = child->first_attribute("title");
        if (title != nullptr && Text(title) == name)
        {
            return child;
        }
        if (const XmlNode* found = FindComponentNode(child, name))
        {
            return found;
        }
    }
    return nullptr;
}

// Gathers the paths of the files included below a node, in document order. It does not open them:
// SaveComponentBoundsInFile does so, and collects their own includes in turn.
void CollectXMLFileComponents(const XmlNode* node, std::vector<std::string>& files)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) == "xmlfile_component")
        {
            const XmlAttribute* file = child->first_attribute("filename");
            XmlRequireAttribute(file, kUnit, __LINE__, "filename", std::string());
            const std::string name = Text(file);
            std::string resolved;
            try
            {
                // A file that cannot be resolved is handled like an empty result: it is logged and
                // left out, so the search goes on with the remaining files.
                resolved = ResolveDescriptionFile(name);
            }
            catch (const CException&)
            {
            }
            if (resolved.empty())
            {
                UILog("gui", 4, "Could not get xml file: ", name);
            }
            else
            {
                files.push_back(resolved);
            }
        }
        CollectXMLFileComponents(child, files);
    }
}

} // namespace

// Writes the position of a component into the description file that declares it. The file at the
// given path is searched first, then the files it includes, recursively, until one save succeeds.
// False means the component was null, was not found or could not be saved.
bool UIBuilder::SaveComponentBoundsInFile(SmartComponent* component, const std::string& path)
{
    if (component == nullptr)
    {
        return false;
    }
    ScopedDescriptionFile inclusion(mFiles, path);
    WrapperLib::XmlDocument document;
    std::string text;
    const XmlNode* root = ReadDescription(path, document, text, true);
    XmlRequireNode(root, kUnit, __LINE__, "rootnode", std::string());
    const XmlNode* components = root->first_node("components");
    XmlRequireNode(components, kUnit, __LINE__, "components", std::string());
    CTiming timing("BuildComponentsNode", 2);
    const std::string name = component->getName().toStdString();
    if (const XmlNode* found = FindComponentNode(components, name))
    {
        // Turns positions on screen back into those of the unscaled description. With a display
        // scale of 1 and an mScale of 0.5, a component at x = 120 is written as 120 * 1 / 0.5 =
        // 240.
        const float factor = DisplayScaleAt(mViewComponent != nullptr ? mViewComponent->getScreenPosition()
                                                                      : juce::Point<int>()) /
                             mShared.mScale;
        auto write = [&](const char* attributeName, int position)
        {
            // Only attributes already in the file are changed; a missing x or y is not added.
            if (XmlAttribute* attribute = found->first_attribute(attributeName))
            {
                const double scaled = static_cast<double>(position) * static_cast<double>(factor);
                // The fraction is cut off, so 133.33 becomes 133. A result that is not finite or
                // is too large is written as 0, as converting it to an integer would be undefined.
                const long long value = std::isfinite(scaled) && std::fabs(scaled) < 2147483648.0
                                            ? static_cast<long long>(scaled)
                                            : 0;
                // The number is copied into memory of the document, because the temporary string
                // is gone after this statement while the attribute is needed until the save.
                attribute->value(document.allocate_string(std::to_string(value).c_str()));
            }
        };
        write("x", component->getX());
        write("y", component->getY());
        if (!WrapperLib::SaveXMLDocument(path, &document))
        {
            UILog("gui", 4, "Could not save the component's position in ", path);
            return false;
        }
        return true;
    }
    std::vector<std::string> files;
    CollectXMLFileComponents(components, files);
    for (const std::string& file : files)
    {
        if (SaveComponentBoundsInFile(component, file))
        {
            return true;
        }
    }
    return false;
}

// Saves the position of the component chosen by the mCurrentComponent callback, starting at the
// main description. It works only when the debugtoolbar node was read. Exceptions from reading or
// searching end here as a log entry and false.
bool UIBuilder::SaveCurrentComponentPosition()
{
    if (!mShared.mDebugToolbar)
    {
        return false;
    }
    // The callback itself may be unset, which counts the same as having no current component.
    SmartComponent* component = mCurrentComponent ? mCurrentComponent() : nullptr;
    if (component == nullptr)
    {
        UILog("gui", 4, "Could not save the current component's position since no current component is set");
        return false;
    }
    try
    {
        return SaveComponentBoundsInFile(component, mXmlPath);
    }
    catch (const std::exception& error)
    {
        UILog("gui", 4, "Could not save the current component's position: ", error.what());
        return false;
    }
}

// Opens the panel only if it exists and implements IAboutPanel. A component of another kind under
// that name, such as a plain placeholder, leads to the same log entry as a missing one.
void UIBuilder::OpenAboutBox()
{
    SmartComponent* panel = GetComponent("AboutPanel");
    if (panel != nullptr && dynamic_cast<IAboutPanel*>(panel) != nullptr)
    {
        panel->OpenComponent(std::string());
        return;
    }
    UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "No component called AboutPanel");
}

void UIBuilder::FocusSearchBar()
{
    SmartComponent* bar = GetComponent("searchbar");
    if (bar == nullptr)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "No component called searchbar");
        return;
    }
    // A search bar without this interface is passed over silently, unlike a missing one. The
    // editing state is entered before the keyboard focus is taken.
    if (auto* focus = dynamic_cast<ISearchBarFocus*>(bar))
    {
        focus->EnterEditingState();
        focus->TakeKeyboardFocus();
    }
}

void UIBuilder::OpenSoundStore()
{
    // GetComponent may return null, and the dynamic_cast then gives null too, so a missing store
    // and a component of another kind are both ignored. The two methods below rely on the same
    // behaviour.
    if (auto* store = dynamic_cast<ISoundStoreOpener*>(GetComponent("Sound Store")))
    {
        store->OpenSoundStore();
    }
}

void UIBuilder::CloseSoundStore()
{
    if (auto* store = dynamic_cast<ISoundStoreOpener*>(GetComponent("Sound Store")))
    {
        store->CloseSoundStore();
    }
}

void UIBuilder::BindSoundStore()
{
    if (auto* store = dynamic_cast<ISoundStoreOpener*>(GetComponent("Sound Store")))
    {
        store->BindSoundStore(mViewComponent);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
