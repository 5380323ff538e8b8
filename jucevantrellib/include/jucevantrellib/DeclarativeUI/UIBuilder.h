#pragma once

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/DeclarativeUI/ConstantsSection.h"
#include "jucevantrellib/DeclarativeUI/DescriptionFiles.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IPresetManager;
class IMidiAssignmentManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;
class ISmartComponentListener;

// What a shared-component creator hands over; the builder owns all of it.
struct SSharedParts
{
    // "messagemanager": the manager, its component face and the two tooltip
    // managers working on it.
    std::shared_ptr<MessageManager> mMessageManager;
    SmartComponent* mMessageManagerComponent = nullptr;
    std::shared_ptr<ParamTooltipManager> mParamTooltipManager;
    // "text_tooltip" (with its window) or the message manager's.
    std::shared_ptr<TextTooltipManager> mTextTooltipManager;
    std::unique_ptr<juce::Component> mTooltipWindow;
    // Registers a component whose tooltip text is not empty.
    std::function<void(SmartComponent*)> mRegisterTooltip;
    // "dialog_midi_assign", "color_selector" and the like.
    std::unique_ptr<juce::Component> mComponent;
};

using SharedComponentCreator = std::function<SSharedParts(const SCreationContext&)>;

// Registers the creator of a shared component ("text_tooltip",
// "messagemanager", "dialog_midi_assign", "color_selector"); null removes it.
void RegisterSharedComponentCreator(const std::string& name, SharedComponentCreator creator);
const SharedComponentCreator* FindSharedComponentCreator(const std::string& name);
// The slider factory: whether a keyword is a slider keyword, and its creator.
void RegisterSliderFactory(std::function<bool(const std::string&)> isSlider, ComponentCreator creator);

// The layouts', animators' and animations' creators ("layout", "animated-layout",
// "component-animator", "ms-component-animator", "animation").
void RegisterLayoutCreators();
// Registers the creators of every subsystem once (the UI library's start).
void StartUIFactories();

// Turns a user-interface description into a tree of components under a root
// view plus its actions and connections. The plug-in's builder derives from
// it and creates the parameter controllers. Message thread only.
class UIBuilder : public IParameterControllerGenerator
{
public:
    struct SFlags
    {
        bool mFirst = false;
        // Strict parameters: read by derived builders and the tabbed groups.
        bool mStrictParams = false;
        bool mControllerBuild = false;
    };

    // Throws CException when the MIDI-assignment manager does not have 16
    // channels of 130 controllers.
    UIBuilder(IPresetManager& presetManager, IMidiAssignmentManager& midiAssignmentManager,
              SmartComponent* viewComponent, int32_t slotIndex);
    ~UIBuilder() override;
    UIBuilder(const UIBuilder&) = delete;
    UIBuilder& operator=(const UIBuilder&) = delete;

    virtual void DumpParameterInfos(int) {}
    // Never throws; false with GetLastError () set when the build failed
    // (what was built before the failure stays).
    virtual bool BuildUI(const std::string& path, const std::string& slotName, bool addResourceFolders);
    virtual void UpdateRootCompSize();
    virtual void SetResolution(const std::string& name);
    virtual void UpdateImageSize();
    virtual bool AcceptUnknownSharedComponent(const XmlNode* element);
    virtual SmartComponent* CreateCustomComponent(const XmlNode* element, const std::string& name);
    virtual ISmartComponentListener* CreateCustomAction(const XmlNode* element, const std::string& name);
    // The parameter name read as a decimal integer (std::stoi; its errors
    // propagate); the internal flag is left unchanged.
    virtual uint32_t GetParamIdFromName(const std::string& componentName, const std::string& paramName,
                                        bool& internal) const;
    virtual bool CreateSliderComponent(SmartComponent*& out, const XmlNode* element,
                                       const std::string& keyword, const std::string& name);
    virtual bool InitLookAndFeel(const XmlNode* element);

    // Switches set before the build.
    void SetHosted(bool hosted) { mShared.mHosted = hosted; }
    void SetStandalone(bool standalone) { mShared.mStandalone = standalone; }
    void SetControllerFlag(bool on) { mShared.mControllerFlag = on; }
    bool GetControllerFlag() const { return mShared.mControllerFlag; }
    void SetBoundsChecking(bool on) { mShared.mBoundsChecking = on; }
    void SetResourcesFolder(const std::string& folder) { mShared.mResourcesFolder = folder; }
    void SetHostContext(void* context) { mShared.mHostContext = context; }
    void SetRootView(SmartComponent* view);
    void AddNumericConstants(const std::map<std::string, double>& constants);
    void AddColourConstants(const std::map<std::string, uint32_t>& constants);
    void AddStringConstants(const std::map<std::string, std::string>& constants);
    void ResetLayoutConstants();
    const std::string& GetCurrentResolution() const { return mShared.mCurrentResolution; }
    std::vector<SResolution> GetResolutions() const { return mShared.mResolutions; }
    // Production uses JUCE's display list; tests inject theirs (not owned).
    void SetDisplayInfo(const IDisplayInfo* displays) { mDisplays = displays; }
    // The injected display list; null: JUCE's.
    const IDisplayInfo* GetDisplayInfo() const { return mDisplays; }
    // The component whose position the developer tool bar saves.
    void SetCurrentComponentSource(std::function<SmartComponent*()> source)
    {
        mCurrentComponent = std::move(source);
    }

    // The listener every registered component reports to (the developer
    // toolbar's mover); the previous one is removed from them first.
    void SetComponentsListener(ISmartComponentListener* listener);
    ISmartComponentListener* GetComponentsListener() const { return mComponentsListener; }

    // Lookups.
    SmartComponent* GetComponent(const std::string& name) const;
    ISmartComponentListener* GetAction(const std::string& name) const;
    SmartComponent* GetComponentFromAttribute(const XmlAttribute* attribute, const std::string& attributeName,
                                              const std::string& nodeName, bool required) const;
    const std::string& GetLastError() const { return mLastError; }
    const std::string& GetXmlPath() const { return mXmlPath; }
    SShared& GetShared() { return mShared; }
    SmartComponent* GetSampleMissingPopup() const { return mSampleMissingPopup; }
    // The "dialog_midi_assign" component of the build, or null.
    juce::Component* GetMidiAssignDialog() const { return mMidiAssignDialog.mComponent.get(); }
    IParameterController* GetSizeController() const { return mSizeController.get(); }

    // Sections and elements.
    bool BuildConstantsAndMacrosNode(const XmlNode* element, bool reset);
    bool BuildComponentsNode(const XmlNode* element, SmartComponent* parent, int depth);
    bool BuildActionsNode(const XmlNode* element);
    void AddComponent(SmartComponent* parent, SmartComponent* component, const XmlNode* element);
    void BuildComponentNode(const XmlNode* element, SmartComponent* parent, int depth);
    SmartComponent* CreateComponent(const XmlNode* element, const std::string& keyword,
                                    const std::string& name, bool& buildChildren);
    ISmartComponentListener* CreateAction(const XmlNode* element, const std::string& keyword,
                                          const std::string& name);
    void BuildTabbedGroupActions(ISmartComponentListener* action, const XmlNode* element,
                                 const std::string& name);
    bool BuildConnectNode(const XmlNode* element);
    bool BuildMultiConnectNode(const XmlNode* element);
    ISmartComponentListener* BuildDiscreteConverter(const XmlNode* element, const std::string& name,
                                                    bool paramConverter);
    void WriteUsedComponents();

    // Resolutions.
    bool BuildResolutionsNode(const XmlNode* element);
    bool SetNextResolution();
    bool SetPreviousResolution();
    void FitResolutionToScreen();
    void SelectResolutionForArea(int32_t width, int32_t height, float displayScale);

    // Styles, shared components and included files.
    bool BuildPredefinedStylesNode(const XmlNode* element);
    void AddPredefinedStyle(const XmlNode* element);
    void ReadPredefinedStylesFile(const XmlNode* element);
    void ExpandPredefinedStylesArray(const XmlNode* element);
    bool BuildSharedComponentsNode(const XmlNode* element);
    void BuildXMLFileComponentNode(SmartComponent* parent, int depth, const XmlNode* element);

    // Development aid: writes a component's position back into the file.
    bool SaveComponentBoundsInFile(SmartComponent* component, const std::string& path);
    bool SaveCurrentComponentPosition();
    void OpenAboutBox();
    void FocusSearchBar();
    void OpenSoundStore();
    // The Escape key: the store page closes when there is one.
    void CloseSoundStore();
    // An editor window shows the interface again: its store page binds to
    // the store controller when no page is bound.
    void BindSoundStore();

    SFlags mFlags;

    // The widgets that stand inert for want of a preset browser.
    std::set<std::string> mBrowserStandIns;
    // Accumulated build times in microseconds, by keyword.
    std::map<std::string, int32_t> mComponentBuildTimes;
    std::map<std::string, int32_t> mActionBuildTimes;

    // The report of the build times that BuildUI logs at its end.
    void LogBuildTimes() const;

protected:
    IPresetManager& mPresetManager;
    IMidiAssignmentManager& mMidiAssignmentManager;
    SmartComponent* mViewComponent;
    SShared mShared;
    std::string mXmlPath;
    std::string mSlotName;
    std::string mLastError;
    ISmartComponentListener* mComponentsListener = nullptr;

private:
    void DestroySharedComponents();
    // The size parameter's controller, made on first use; null without one.
    IParameterController* EnsureSizeController();
    // Reads and parses a description; null (and logged) when it cannot be
    // read; a parse error is thrown as a plain standard exception.
    const XmlNode* ReadDescription(const std::string& path, WrapperLib::XmlDocument& document,
                                   std::string& text, bool keepAllNodes) const;
    float DisplayScaleAt(juce::Point<int> point) const;
    Signals* FindSignals(const std::string& name) const;
    Slots* FindSlots(const std::string& name) const;
    std::string NameOf(const XmlNode* node) const;
    SCreationContext Context(const XmlNode* element, const std::string& name, bool& buildChildren);
    int ResolutionIndex(const std::string& name) const;
    void CleanPredefinedStyles(const std::vector<std::string>& titles);

    std::unique_ptr<IParameterController> mSizeController;
    DescriptionFileStack mFiles;
    ConstantsReader mConstants;
    SSharedParts mShares;
    SSharedParts mMidiAssignDialog;
    SSharedParts mColorSelector;
    std::string mMessageManagerParent;
    SmartComponent* mSampleMissingPopup = nullptr;
    // Owned actions by name; connections take a name without an action.
    std::map<std::string, std::unique_ptr<ISmartComponentListener>> mOwnedActions;
    // The macro copies of the styles sections and the documents of the style
    // files read during a build.
    WrapperLib::XmlDocument mMacroDocument;
    std::list<SParsedDescription> mSubDocuments;
    // The styles each included file adds (innermost last), removed after it.
    std::vector<std::vector<std::string>> mStyleRecords;
    bool mInSetResolution = false;
    const IDisplayInfo* mDisplays = nullptr;
    std::unique_ptr<IDisplayInfo> mOwnDisplays;
    std::function<SmartComponent*()> mCurrentComponent;
};

// The folder of a path: trailing separators removed, then everything from
// the last "/" (empty when none is left).
std::string GetParentFolder(const std::string& path);

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
