/*
 * Reads an XML description of a user interface and turns it into a tree of components under the
 * view, plus the actions that listen to them. StartUIFactories registers the creators for the
 * element keywords once per process, at the latest in the first constructor. BuildUI then works
 * through the nodes in a fixed order and ends with two initialisation passes. The steps meet in
 * mShared, where components, actions and constants are found by name. Ownership lies elsewhere:
 * with the parent components, mOwnedActions and mShares, which the destructor empties in order.
 */
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

#include "DeclarativeUI/ParameterUICreators.h"
#include "DeclarativeUI/SmartComponentMouseGroup.h"
#include "DeclarativeUI/SmartComponentOver.h"
#include "actions/ActionCreators.h"
#include "actions/ParameterActionCreators.h"
#include "dialogs/DialogCreators.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "widgets/BrowserWidgetCreators.h"
#include "widgets/CableWidgetCreators.h"
#include "widgets/ConcertWidgetCreators.h"
#include "widgets/CurveViewCreators.h"
#include "widgets/EffectWidgetCreators.h"
#include "widgets/EnvelopeCreators.h"
#include "widgets/KeyboardsAndMetersCreators.h"
#include "widgets/ParameterControlCreators.h"
#include "widgets/SampleWidgetCreators.h"
#include "widgets/StoreWidgetCreators.h"
#include "widgets/WidgetBaseCreators.h"

#include "basictools/timing/CTiming.h"
#include "basictools/xml_tools/XMLReader.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

constexpr const char* kUnit = "UIBuilder.cpp";
using Vantrel::WrapperLib::CTiming;

std::map<std::string, SharedComponentCreator>& SharedCreators()
{
    static std::map<std::string, SharedComponentCreator> creators;
    return creators;
}

struct SSliderFactory
{
    std::function<bool(const std::string&)> mIsSlider;
    ComponentCreator mCreator;
};

SSliderFactory& SliderFactory()
{
    static SSliderFactory factory;
    return factory;
}

// The creators that this library registers itself: the plain components.
void RegisterUIBuilderCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    const ComponentCreator plain = [](const SCreationContext& context)
    { return new SmartComponent(context.mName); };
    registry.RegisterComponent("smartcomponent", plain);
    registry.RegisterComponent("label", plain);
    registry.RegisterComponent("smartcomponentover", [](const SCreationContext& context)
                               { return new SmartComponentOver(context.mName); });
    registry.RegisterComponent("smartcomponentmousegroup", [](const SCreationContext& context)
                               { return new SmartComponentMouseGroup(context.mName); });
}

} // namespace

// Registers a creator under the name, replacing an earlier one. An empty function takes the name
// out instead, so FindSharedComponentCreator never hands out a creator that can't be called.
void RegisterSharedComponentCreator(const std::string& name, SharedComponentCreator creator)
{
    if (creator)
    {
        SharedCreators()[name] = std::move(creator);
    }
    else
    {
        SharedCreators().erase(name);
    }
}

// The pointer leads into the map itself. It survives other registrations, since a map does not
// move its entries, but not the removal of this name; registering the name again changes the
// function behind it. Null means the name is unknown.
const SharedComponentCreator* FindSharedComponentCreator(const std::string& name)
{
    const auto it = SharedCreators().find(name);
    return it != SharedCreators().end() ? &it->second : nullptr;
}

void RegisterSliderFactory(std::function<bool(const std::string&)> isSlider, ComponentCreator creator)
{
    SliderFactory() = {std::move(isSlider), std::move(creator)};
}

void StartUIFactories()
{
    // The flag is set before the registrations, so a nested call returns at once; later builders
    // in the same process find the factories filled.
    static bool started = false;
    if (started)
    {
        return;
    }
    started = true;
    // One registration function per subsystem, called here in order.
    RegisterUIBuilderCreators();
    RegisterLayoutCreators();
    RegisterParameterUICreators();
    RegisterDialogCreators();
    RegisterKeyboardsAndMetersCreators();
    RegisterEnvelopeCreators();
    RegisterCurveViewCreators();
    RegisterEffectWidgetCreators();
    RegisterSampleWidgetCreators();
    RegisterCableWidgetCreators();
    RegisterWidgetBaseCreators();
    RegisterParameterControlCreators();
    RegisterBrowserWidgetCreators();
    RegisterStoreWidgetCreators();
    RegisterConcertWidgetCreators();
    RegisterViewActionCreators();
    RegisterParameterActionCreators();
    RegisterSliderCreators();
}

std::optional<SDisplay> JuceDisplayInfo::DisplayAt(juce::Point<int> point) const
{
    const juce::Displays& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
    {
        return std::nullopt;
    }
    const juce::Displays::Display* display = displays.getDisplayForPoint(point);
    if (display == nullptr)
    {
        return std::nullopt;
    }
    return SDisplay{static_cast<float>(display->scale), display->userArea};
}

// Fallback for display sources that can only answer for a point: asks for the origin and returns
// one entry, or none if DisplayAt finds nothing. JuceDisplayInfo has its own version with the full
// list.
std::vector<SDisplay> IDisplayInfo::AllDisplays() const
{
    std::vector<SDisplay> all;
    if (const std::optional<SDisplay> display = DisplayAt({0, 0}))
    {
        all.push_back(*display);
    }
    return all;
}

std::vector<SDisplay> JuceDisplayInfo::AllDisplays() const
{
    std::vector<SDisplay> all;
    for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        all.push_back(SDisplay{static_cast<float>(display.scale), display.userArea});
    }
    return all;
}

std::string GetParentFolder(const std::string& path)
{
    return Vantrel::ParentFolder(path);
}

// The callbacks set here capture this, so the builder must stay at its address as long as mShared
// or mConstants can call them. A throw from the body leaves no builder, and its destructor does
// not run.
UIBuilder::UIBuilder(IPresetManager& presetManager, IMidiAssignmentManager& midiAssignmentManager,
                     SmartComponent* viewComponent, int32_t slotIndex)
    : mPresetManager(presetManager), mMidiAssignmentManager(midiAssignmentManager),
      mViewComponent(viewComponent), mShared(slotIndex, viewComponent),
      mConstants(mShared, *this, mSizeController, mFiles)
{
    StartUIFactories();
    ResetLayoutConstants();
    if (Resources::GetInstance()->GetResourcesFolder().empty())
    {
        UILog("description", 4, "Resources Folder not yet defined");
    }
    mShared.mParameterControllerGenerator = this;
    mShared.mGetParamId = [this](const std::string& component, const std::string& param, bool& internal)
    { return GetParamIdFromName(component, param, internal); };
    mShared.mStrictParams = mFlags.mStrictParams;
    mShared.mStandalone = juce::JUCEApplicationBase::isStandaloneApp();
    // Both sides must agree on 16 channels with 130 controllers per channel; a manager that does
    // not support this layout stops the construction here.
    if (!mMidiAssignmentManager.IsMIDIConfigLayoutSupported(16, 130))
    {
        throw CException(
            "MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to values on VST3 side",
            "UIBuilder", __LINE__);
    }
    mShared.mComponents.clear();
    // The view is entered like any other component, so it can be looked up by name. It may be
    // null, which is one reason why loops over mComponents test each pointer.
    mShared.mComponents[SShared::kRootViewName] = viewComponent;

    mConstants.mInstrumentList = [this](std::vector<std::string>& ids)
    {
        if (!mPresetManager.HasPresetBrowserController())
        {
            return false;
        }
        ids = mPresetManager.GetPresetBrowserController().GetInstrumentList();
        return true;
    };
    mConstants.mSoundDesignMode = [this] { return mPresetManager.IsSoundDesignMode(); };
    mConstants.mColourFromText = [this](const std::string& text)
    { return GetColourFromString(mShared, text).getARGB(); };
    mConstants.mSetSkin = [](const std::string& skin) { VantrelImageManager::GetInstance()->SetSkin(skin); };
}

UIBuilder::~UIBuilder()
{
    for (auto& [name, action] : mOwnedActions)
    {
        // mShared.mActions refers to the same actions without owning them, so each entry is nulled
        // as soon as its owner has freed the action; an action destroyed later then finds null
        // under that name instead of a freed object.
        action.reset();
        mShared.mActions[name] = nullptr;
    }
    mOwnedActions.clear();
    mSubDocuments.clear();
    mSizeController.reset();
    mColorSelector = SSharedParts();
    mMidiAssignDialog = SSharedParts();
    DestroySharedComponents();
}

void UIBuilder::DestroySharedComponents()
{
    // The text tooltip manager goes before its window, the managers before
    // the message manager they work on.
    mShared.mTextTooltipManager = nullptr;
    mShared.mParamTooltipManager = nullptr;
    mShared.mMessageManager = nullptr;
    mShares.mRegisterTooltip = nullptr;
    mShares.mTextTooltipManager.reset();
    mShares.mTooltipWindow.reset();
    mShares.mParamTooltipManager.reset();
    if (mShares.mMessageManagerComponent != nullptr)
    {
        const auto it = mShared.mComponents.find("Message Manager");
        // Erases the entry only if it still leads to the component about to be freed; another
        // component registered under this name stays.
        if (it != mShared.mComponents.end() && it->second == mShares.mMessageManagerComponent)
        {
            mShared.mComponents.erase(it);
        }
    }
    mShares.mMessageManagerComponent = nullptr;
    mShares.mMessageManager.reset();
    mShares.mComponent.reset();
}

std::string UIBuilder::NameOf(const XmlNode* node) const
{
    return std::string(node->name(), node->name_size());
}

SCreationContext UIBuilder::Context(const XmlNode* element, const std::string& name, bool& buildChildren)
{
    return SCreationContext{element, name,         mShared, mPresetManager, mMidiAssignmentManager,
                            *this,   buildChildren};
}

// Changes only what the root name resolves to. mViewComponent, the parent that BuildUI fills,
// stays the one given to the constructor.
void UIBuilder::SetRootView(SmartComponent* view)
{
    mShared.mComponents[SShared::kRootViewName] = view;
}

// First takes the old listener off the known components, then adds the new one; null just
// detaches. Passing the current listener returns early, so no component gets it twice. The loops
// reach the components registered at this moment, not those added later.
void UIBuilder::SetComponentsListener(ISmartComponentListener* listener)
{
    if (listener == mComponentsListener)
    {
        return;
    }
    for (const auto& entry : mShared.mComponents)
    {
        if (entry.second != nullptr && mComponentsListener != nullptr)
        {
            entry.second->RemoveListener(mComponentsListener);
        }
    }
    mComponentsListener = listener;
    for (const auto& entry : mShared.mComponents)
    {
        if (entry.second != nullptr && listener != nullptr)
        {
            entry.second->AddListener(listener);
        }
    }
}

// insert keeps a value that is already there: with PW at 800, adding PW = 1024 changes nothing.
// The colour and string versions below follow the same rule.
void UIBuilder::AddNumericConstants(const std::map<std::string, double>& constants)
{
    mShared.mNumericConstants.insert(constants.begin(), constants.end());
}

void UIBuilder::AddColourConstants(const std::map<std::string, uint32_t>& constants)
{
    mShared.mColourConstants.insert(constants.begin(), constants.end());
}

void UIBuilder::AddStringConstants(const std::map<std::string, std::string>& constants)
{
    mShared.mStringConstants.insert(constants.begin(), constants.end());
}

// Unlike the Add methods, this overwrites. AddComponent calls it before reading a component's
// attributes, so a layout value left by one component does not leak into the next.
void UIBuilder::ResetLayoutConstants()
{
    for (const char* name : kLayoutConstantNames)
    {
        mShared.mNumericConstants[name] = 0.0;
    }
}

SmartComponent* UIBuilder::GetComponent(const std::string& name) const
{
    return mShared.GetSharedComponent(name);
}

ISmartComponentListener* UIBuilder::GetAction(const std::string& name) const
{
    return mShared.GetSharedAction(name);
}

// The attribute's text goes through ReplaceAliases before the lookup, so it may be written with
// string constants. An absent optional attribute gives null; a name that is present but unknown
// throws even when the attribute is optional, so a misspelt name is reported rather than ignored.
SmartComponent* UIBuilder::GetComponentFromAttribute(const XmlAttribute* attribute,
                                                     const std::string& attributeName,
                                                     const std::string& nodeName, bool required) const
{
    if (required)
    {
        XmlRequireAttribute(attribute, kUnit, __LINE__, attributeName, std::string());
    }
    if (attribute == nullptr)
    {
        return nullptr;
    }
    const std::string name =
        ReplaceAliases(std::string(attribute->value(), attribute->value_size()), mShared.mStringConstants);
    SmartComponent* component = GetComponent(name);
    if (component == nullptr)
    {
        throw CException("Widget (" + name + ") not found on node " + nodeName, kUnit, __LINE__);
    }
    return component;
}

bool UIBuilder::AcceptUnknownSharedComponent(const XmlNode*)
{
    return true;
}

SmartComponent* UIBuilder::CreateCustomComponent(const XmlNode*, const std::string&)
{
    return nullptr;
}

ISmartComponentListener* UIBuilder::CreateCustomAction(const XmlNode*, const std::string&)
{
    return nullptr;
}

// Reads the name as a decimal number and leaves the flag alone: "42" gives 42. A name that does
// not start with a number, or one beyond the range of int, makes stoi throw.
uint32_t UIBuilder::GetParamIdFromName(const std::string&, const std::string& paramName, bool&) const
{
    return static_cast<uint32_t>(std::stoi(paramName));
}

// Answers false, with out untouched, when no slider factory is registered or the factory does not
// claim the keyword, so the caller can tell that the element is still unhandled.
bool UIBuilder::CreateSliderComponent(SmartComponent*& out, const XmlNode* element,
                                      const std::string& keyword, const std::string& name)
{
    const SSliderFactory& factory = SliderFactory();
    if (!factory.mIsSlider || !factory.mCreator || !factory.mIsSlider(keyword))
    {
        return false;
    }
    bool buildChildren = false;
    out = factory.mCreator(Context(element, name, buildChildren));
    return true;
}

bool UIBuilder::InitLookAndFeel(const XmlNode* element)
{
    return ALookAndFeel::GetInstance()->InitFromXML(element, mShared);
}

bool UIBuilder::BuildConstantsAndMacrosNode(const XmlNode* element, bool reset)
{
    return mConstants.Read(element, reset);
}

// The node returned lives in document, so the caller has to keep document and text while using it.
// Null means that the file could not be read or has no rootnode; a parse error leaves as an
// exception.
const XmlNode* UIBuilder::ReadDescription(const std::string& path, WrapperLib::XmlDocument& document,
                                          std::string& text, bool keepAllNodes) const
{
    bool read = false;
    try
    {
        read = ReadXMLFile(path, document, text, keepAllNodes);
    }
    catch (const std::exception& error)
    {
        if (std::string(error.what()).find("with message: \"expected element name\"") != std::string::npos)
        {
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit),
                  " Error parsing the XML document, you might have too many closing brackets ", path);
        }
        // Thrown for each exception caught here, whether the hint was logged or not. The parser's
        // own text is not passed on, so mLastError in BuildUI gets the path and a generic reason.
        throw std::exception();
    }
    if (!read)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), " Error on opening XML document ", path);
        return nullptr;
    }
    return document.first_node("rootnode");
}

// Builds the whole interface from one file. Exceptions from reading and building are caught here
// and come back as false with the text in mLastError; what was built before the failure stays in
// place. The order of the nodes matters: later ones refer to names that earlier ones put into
// mShared, so constants come first and actions after the components.
bool UIBuilder::BuildUI(const std::string& path, const std::string& slotName, bool addResourceFolders)
{
    CTiming timing("BuildUI", 2);
    mXmlPath = path;
    mSlotName = slotName;
    bool result = false;
    std::string text;
    WrapperLib::XmlDocument document;
    if (std::FILE* file = std::fopen(path.c_str(), "r"))
    {
        std::fclose(file);
        UILog("gui", 2, "[XML] Parse file ", path);
        if (addResourceFolders)
        {
            if (!slotName.empty())
            {
                // Goes up three levels: /a/b/c/ui.xml gives /a, so the shared path for a slot
                // named Piano is /a/Piano/resources. For a data folder the instrument path is the
                // same one; otherwise it starts from the parent of the normalised folder.
                const std::string folder = GetParentFolder(GetParentFolder(GetParentFolder(path)));
                std::string normalised;
                const bool data = IsDataFolder(folder, normalised);
                const std::string shared = folder + "/" + slotName + "/" + "resources";
                const std::string instrument =
                    data ? shared : GetParentFolder(normalised) + "/" + slotName + "/" + "resources";
                UILog("init", 2, "[BuildUI Slot] Sonvista : instrument_resources_path : ", instrument);
                Resources::GetInstance()->AddNewResourcesPath(instrument);
                Resources::GetInstance()->AddNewResourcesPath(shared);
            }
            else
            {
                Resources::GetInstance()->AddNewResourcesPath(GetParentFolder(path));
            }
        }
        try
        {
            ScopedDescriptionFile inclusion(mFiles, path);
            const XmlNode* root = ReadDescription(path, document, text, false);
            XmlRequireNode(root, kUnit, __LINE__, "rootnode", std::string());
            // The look and feel is a single instance shared by the slots, so only slot 0 loads it;
            // for the others the step counts as successful.
            const bool lookAndFeel =
                mShared.mSlotIndex == 0 ? InitLookAndFeel(root->first_node("lookandfeel")) : true;
            const bool constants = BuildConstantsAndMacrosNode(root->first_node("constants"), true);
            BuildResolutionsNode(root->first_node("resolutions"));
            BuildPredefinedStylesNode(root->first_node("predefined-styles"));
            BuildSharedComponentsNode(root->first_node("sharedcomponents"));
            {
                CTiming componentsTiming("BuildComponentsNode", 2);
                const XmlNode* components = root->first_node("components");
                XmlRequireNode(components, kUnit, __LINE__, "components", std::string());
                if (mViewComponent != nullptr)
                {
                    // A view inside a parent leaves PW and PH alone. A zero dimension is skipped
                    // on its own: a view of 800 x 0 sets PW to 800 and keeps the old PH.
                    if (mViewComponent->getParentComponent() == nullptr)
                    {
                        if (mViewComponent->getWidth() != 0)
                        {
                            mShared.mNumericConstants["PW"] = mViewComponent->getWidth();
                        }
                        if (mViewComponent->getHeight() != 0)
                        {
                            mShared.mNumericConstants["PH"] = mViewComponent->getHeight();
                        }
                    }
                    GetSmartComponentAttribute(components, mViewComponent, mShared);
                    BuildComponentsNode(components, mViewComponent, 0);
                }
            }
            result = lookAndFeel && constants;
            if (const XmlNode* actions = root->first_node("actions"))
            {
                // The call stands before result, so the actions are built even when the look and
                // feel or the constants reported failure.
                result = BuildActionsNode(actions) && result;
            }
            // Attached only now because its parent may be a component from the description, which
            // did not exist earlier. Index -1 puts it in front of the children the parent has at
            // this point.
            if (mShares.mMessageManagerComponent != nullptr)
            {
                if (!mMessageManagerParent.empty())
                {
                    SmartComponent* parent = GetComponent(mMessageManagerParent);
                    if (parent == nullptr)
                    {
                        throw CException("Couldn't find component " + mMessageManagerParent +
                                             " (parent of messagemanager)",
                                         "BuildUI", __LINE__);
                    }
                    parent->addAndMakeVisible(mShares.mMessageManagerComponent, -1);
                }
                mShares.mMessageManagerComponent->UpdateAfterChildrenLoading();
            }
            {
                CTiming initTiming("InitAfterAllGUILoaded", 2);
                // Copies: a pass may register or remove entries.
                const auto components = mShared.mComponents;
                for (const auto& [name, component] : components)
                {
                    if (component != nullptr)
                    {
                        component->InitAfterAllGUILoaded(mViewComponent);
                    }
                }
                // Taken after the component pass, so actions registered during that pass are
                // initialised too.
                const auto actions = mShared.mActions;
                for (const auto& [name, action] : actions)
                {
                    if (action != nullptr)
                    {
                        action->InitAfterAllGUILoaded();
                    }
                }
            }
            {
                CTiming asyncTiming("InitAsynchronouslyAtTheEnd (not asynchronous for now)", 2);
                // A new copy, so components registered during the first pass are included. This
                // pass starts only when the components and actions have been through the first
                // one.
                const auto components = mShared.mComponents;
                for (const auto& [name, component] : components)
                {
                    if (component != nullptr)
                    {
                        component->InitAsynchronouslyAtTheEnd();
                    }
                }
            }
            LogBuildTimes();
        }
        catch (const std::exception& error)
        {
            mLastError = "[XML] Error on parse file " + path + " : " + error.what();
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit), mLastError);
            result = false;
        }
        catch (...)
        {
            mLastError = "[XML] Error on parse file " + path;
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit), mLastError);
            result = false;
        }
    }
    else
    {
        mLastError = "[XML] File not existing " + path;
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), mLastError);
    }
    // The styles point into the documents freed here.
    mShared.mPredefinedStyles.clear();
    mStyleRecords.clear();
    document.clear();
    // Reached on success and on failure alike. A problem with the usage file is logged and leaves
    // result unchanged.
    try
    {
        WriteUsedComponents();
    }
    catch (const std::exception& error)
    {
        UILog("description", 3, "Usage file not written: ", error.what());
    }
    mSubDocuments.clear();
    return result;
}

// Times are kept in microseconds and divided only for printing, so the total can exceed the sum of
// the printed lines: three entries of 600 print as 0 ms each, but add up to 1800 and print as 1
// ms. The constants have their own line and are not in the total.
void UIBuilder::LogBuildTimes() const
{
    int64_t total = 0;
    for (const auto* times : {&mComponentBuildTimes, &mActionBuildTimes})
    {
        for (const auto& [keyword, micros] : *times)
        {
            UILog("timing", 1, "[", keyword, "] BuildUI Loading time : ", micros / 1000, " ms.");
            total += micros;
        }
    }
    UILog("timing", 1, "[CONSTANTS] BuildUI Loading time : ", mConstants.mTimeMicros / 1000, " ms.");
    UILog("timing", 1, "[COMPONENTS+ACTIONS] BuildUI Loading time : ", total / 1000, " ms.");
    UILog("timing", 2,
          "[IMAGES] BuildUI Loading time : ", VantrelImageManager::GetInstance()->GetLoadingTimeMs(), " ms.");
    UILog("timing", 2, "[XML] Parse file OK. (", mShared.mComponents.size(), " Components)");
}

void UIBuilder::WriteUsedComponents()
{
    if (!mShared.mRecordUsage)
    {
        return;
    }
    // For /ui/main.view.xml the base is main.view.xml, cut at the last dot to main.view, and the
    // file becomes /ui/usedcomponents_main.view.csv. Without a slash the whole path serves as the
    // base.
    const size_t slash = mXmlPath.find_last_of('/');
    std::string base = slash == std::string::npos ? mXmlPath : mXmlPath.substr(slash + 1);
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos)
    {
        base.resize(dot);
    }
    const std::string file = GetParentFolder(mXmlPath) + "/" + "usedcomponents_" + base + ".csv";
    UILog("description", 2, "Record all used components on file ", file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
    {
        return;
    }
    for (const std::string& name : mShared.mUsedNames)
    {
        out << name << ',';
    }
}

// Takes ownership of component from the call on. owned holds it until AddChild hands it to the
// parent, so a throw while the attributes are read frees it.
void UIBuilder::AddComponent(SmartComponent* parent, SmartComponent* component, const XmlNode* element)
{
    std::unique_ptr<SmartComponent> owned(component);
    parent->addAndMakeVisible(component, -1);
    try
    {
        component->AttachOpenGLContext();
        ResetLayoutConstants();
        GetSmartComponentAttribute(element, component, mShared);
        if (mShares.mRegisterTooltip && !component->GetTooltip().empty())
        {
            mShares.mRegisterTooltip(component);
        }
    }
    catch (...)
    {
        // addAndMakeVisible does not take ownership, so the component is taken out of the parent's
        // child list before owned deletes it.
        parent->removeChildComponent(component);
        throw;
    }
    parent->AddChild(owned.release());
    const std::string name = component->getName().toStdString();
    // Names must be unique across the whole interface, not just under one parent. By now the
    // component has been handed to the parent, so the throw does not free it here, and the map
    // keeps the first one.
    if (mShared.mComponents.count(name) != 0)
    {
        throw CException("Component " + name + " already found.", kUnit, __LINE__);
    }
    mShared.mComponents[name] = parent->GetChildByName(name, false, 1);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
