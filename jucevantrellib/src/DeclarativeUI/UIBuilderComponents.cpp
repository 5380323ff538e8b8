// The components, resolutions, predefined-styles and shared-components
// sections and the included description files.
#include "jucevantrellib/DeclarativeUI/UIBuilder.h"

#include "DeclarativeUI/BrowserStandIn.h"
#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include "basictools/timing/CTiming.h"
#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

// Unit name given to exceptions, XML checks and log entries below, together with the line of the
// reporting call.
constexpr const char* kUnit = "UIBuilder.cpp";
using Vantrel::WrapperLib::CTiming;

// Description files whose actions are not built when mSlotIndex is not 0.
// BuildXMLFileComponentNode compares them with the filename attribute as written after alias
// replacement, not with the resolved path, so the folder and spelling must match exactly.
const char* const kSharedFiles[] = {
    "gui_xml/gui-preset-info-generated.xml",
    "gui_xml/gui-about-generated.xml",
    "gui_xml/gui-preset-browser-generated.xml",
    "gui_xml/gui-preset-browser-common-generated.xml",
    "gui_xml/gui-preset-browser-with-info-generated.xml",
    "gui_xml/gui-toolbar-generated.xml",
    "gui_xml/gui-bottom-toolbar-generated.xml",
    "gui_xml/gui-preset-browser-common-overriden.xml",
    "gui_xml/gui-preset-browser-with-info-overriden.xml",
    "gui_xml/gui-preset-info-overriden.xml",
    "gui_xml/Kestal-tutorial-generated.xml",
};

// Callers use the returned attribute without a null test, so they depend on XmlRequireAttribute
// not returning when it is missing.
const XmlAttribute* Required(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, std::string());
    return attribute;
}

// The percentage of a resolution name ("90%" gives 90); false when the text
// without its last character is no number.
bool Percentage(const std::string& name, int& value)
{
    // Without this test, size() - 1 would wrap around for an empty name.
    if (name.empty())
    {
        return false;
    }
    try
    {
        // The last character is dropped without checking that it is a percent sign, so "90%" gives
        // 90 but "100" gives 10. stoi also stops at the first character that is no digit: "90.5%"
        // gives 90.
        value = std::stoi(name.substr(0, name.size() - 1));
        return true;
    }
    catch (const std::logic_error&)
    {
        // Covers both exceptions of stoi, invalid_argument for text without a number and
        // out_of_range for one too large; value is left unchanged.
        return false;
    }
}

// Cuts the fraction towards zero: 639.9 gives 639. The condition is written as a negation so that
// NaN, which fails both comparisons, also ends in the 0 branch. Values outside the range give 0
// because casting them to int would be undefined.
int Truncated(double value)
{
    if (!(value > -2147483648.0 && value < 2147483648.0))
    {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

// Walks the children of a node and builds a component for each, with macros expanded on the way.
// It and BuildComponentNode call each other, and depth grows by one for each component level.
bool UIBuilder::BuildComponentsNode(const XmlNode* element, SmartComponent* parent, int depth)
{
    std::function<void(const XmlNode*)> child = [&](const XmlNode* node)
    {
        const std::string keyword = NameOf(node);
        if (keyword == "components")
        {
            // A nested components node groups without adding a level: its children get the same
            // parent and depth.
            ForEachChildNode(node, mShared, child, kMacroDefineNumeric | kMacroTiming);
        }
        else if (keyword != "params")
        {
            BuildComponentNode(node, parent, depth);
        }
    };
    ForEachChildNode(element, mShared, child, kMacroDefineNumeric | kMacroTiming);
    return true;
}

// Builds one component and then its subtree. The order matters: the component is created, attached
// to its parent, given its children, and only then told through UpdateAfterChildrenLoading that
// they exist. It throws when the title is missing or no component can be created.
void UIBuilder::BuildComponentNode(const XmlNode* element, SmartComponent* parent, int depth)
{
    const std::string keyword = NameOf(element);
    if (mShared.mRecordUsage)
    {
        mShared.mUsedNames.insert(keyword);
    }
    // These nodes describe data of the component around them and are no components themselves.
    // They are still recorded as used above.
    if (keyword == "graphics" || keyword == "multiple_params" || keyword == "input-submenu" ||
        keyword == "output-submenu" || keyword == "submenu")
    {
        return;
    }
    // An included file brings its own components, so it has its own path and skips the creation
    // and timing below.
    if (keyword == "xmlfile_component")
    {
        BuildXMLFileComponentNode(parent, depth, element);
        return;
    }
    const int64_t start = NowMicros();
    const XmlAttribute* title = element->first_attribute("title");
    if (title == nullptr)
    {
        // The parent is named to help find the node, so it must not be null here.
        throw CException(keyword + ": Attribute (" + "title" + ") required not defined." +
                             " Parent: " + parent->getName().toStdString(),
                         kUnit, __LINE__);
    }
    const std::string name = ReplaceAliases(Text(title), mShared.mStringConstants);
    bool buildChildren = true;
    SmartComponent* component = CreateComponent(element, keyword, name, buildChildren);
    if (component == nullptr)
    {
        // The message is indented by 4 spaces for each level, so depth 2 gives 8. The max keeps a
        // negative depth from turning into a huge size_t.
        throw CException("[XML] " + std::string(static_cast<size_t>(std::max(depth, 0)) * 4, ' ') + "(" +
                             std::to_string(depth) + ") Node not existing " + keyword + " title = " + name,
                         "BuildComponentNode", __LINE__);
    }
    AddComponent(parent, component, element);
    // Covers creating and attaching only. Children record their own time, and the hook below is
    // timed separately, so a parent is not charged for its subtree.
    AddMicros(mComponentBuildTimes, keyword, NowMicros() - start);
    if (buildChildren)
    {
        BuildComponentsNode(element, component, depth + 1);
    }
    const int64_t hookStart = NowMicros();
    component->UpdateAfterChildrenLoading();
    AddMicros(mComponentBuildTimes, keyword, NowMicros() - hookStart);
}

SmartComponent* UIBuilder::CreateComponent(const XmlNode* element, const std::string& keyword,
                                           const std::string& name, bool& buildChildren)
{
    const SComponentRow* row = FindComponentRow(keyword);
    if (row == nullptr)
    {
        SmartComponent* slider = nullptr;
        // Sliders are tried before custom components. When this returns true the keyword is
        // settled, even if the slider were null.
        if (CreateSliderComponent(slider, element, keyword, name))
        {
            buildChildren = false;
            return slider;
        }
        return CreateCustomComponent(element, name);
    }
    const bool inSlot = mShared.mSlotIndex != 0;
    const bool quillane = inSlot && mSlotName == "Quillane";
    // The rule of the row decides: some widgets are replaced in any slot other than 0, others only
    // in a slot named Quillane. The empty component keeps the name, so the node still has an
    // object in the tree, but its children are dropped.
    if ((row->mSlotRule == ESlotRule::kPlaceholderInSlot && inSlot) ||
        (row->mSlotRule == ESlotRule::kPlaceholderInQuillaneSlot && quillane))
    {
        buildChildren = false;
        return new SmartComponent(name);
    }
    const ComponentCreator* creator = FactoryRegistry::Get().FindComponentCreator(keyword);
    if (creator == nullptr)
    {
        return nullptr;
    }
    SCreationContext context = Context(element, name, buildChildren);
    context.mDeprecatedVariant = row->mSlotRule == ESlotRule::kDeprecatedInQuillaneSlot && quillane;
    SmartComponent* component = nullptr;
    try
    {
        component = (*creator)(context);
    }
    catch (const PresetBrowserUnavailable&)
    {
        // The editor builds whole without a browser: the widget stands inert
        // in its place, saying why, and its children are not built.
        buildChildren = false;
        // Besides marking the widget, this entry makes BuildActionsNode tolerate failing actions,
        // since that method tests whether the set is empty.
        mBrowserStandIns.insert(name);
        UILog("gui", 3, "[XML] ", keyword, " (", name, ") stands inert: no preset browser");
        return new BrowserStandIn(name, mPresetManager.GetPresetBrowserUnavailableReason());
    }
    // Applied after the creator has run, so the table overrides a creator that would have its
    // children built.
    if (row->mChildrenNotBuilt || (row->mSlotRule == ESlotRule::kNoChildrenInSlot && inSlot))
    {
        buildChildren = false;
    }
    if (keyword == "sample-missing-popup" && component != nullptr)
    {
        mSampleMissingPopup = component;
    }
    return component;
}

// Creates the controller of the size parameter at first use and reuses it afterwards. The result
// is null when mSizeParamId is -1, meaning there is no such parameter, or when creation failed; in
// the latter case the next call tries again. Callers test for null.
IParameterController* UIBuilder::EnsureSizeController()
{
    if (mSizeController == nullptr && mShared.mSizeParamId != -1)
    {
        mSizeController.reset(
            CreateParameterController(static_cast<uint32_t>(mShared.mSizeParamId), nullptr, nullptr));
    }
    return mSizeController.get();
}

// Reads the list of resolutions and checks it against the size parameter. The order of the list
// carries meaning: the last entry is the reference for scaling, and an entry's index is also its
// index in the parameter. Without a node the list stays empty.
bool UIBuilder::BuildResolutionsNode(const XmlNode* element)
{
    mShared.mResolutions.clear();
    if (element == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        SResolution resolution;
        resolution.mName = Text(Required(child, "name"));
        const XmlAttribute* path = child->first_attribute("path");
        // Without a path attribute the images are looked up under the name of the resolution
        // itself.
        resolution.mPath = path != nullptr ? Text(path) : resolution.mName;
        // Width and height are expressions, so the numeric constants they use must be defined
        // before this section is read.
        resolution.mWidth =
            Truncated(EvaluateExpression(Text(Required(child, "w")), mShared.mNumericConstants));
        resolution.mHeight =
            Truncated(EvaluateExpression(Text(Required(child, "h")), mShared.mNumericConstants));
        mShared.mResolutions.push_back(resolution);
    }
    if (mShared.mSizeParamId == -1)
    {
        return true;
    }
    EnsureSizeController();
    if (mSizeController == nullptr)
    {
        return true;
    }
    const std::vector<std::string> names = mSizeController->GetTextArray();
    if (!mShared.mResolutions.empty())
    {
        // Images start at the last resolution, the reference size, until UpdateImageSize picks a
        // set for the current one.
        VantrelImageManager::GetInstance()->SetSize(mShared.mResolutions.back().mPath);
    }
    // Number and names must agree one by one, because SetResolution derives the parameter value
    // from the index in this list. A different order would select the wrong item.
    if (names.size() != mShared.mResolutions.size())
    {
        throw CException("The resolutions node doesn't match the size parameter: The number of resolutions "
                         "is not the same.",
                         kUnit, __LINE__);
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] != mShared.mResolutions[i].mName)
        {
            throw CException("The resolutions node doesn't match the size parameter: Got \"" + names[i] +
                                 "\" in param, \"" + mShared.mResolutions[i].mName + "\" in resolution node.",
                             kUnit, __LINE__);
        }
    }
    return true;
}

// Finds the first resolution with exactly this name, or gives -1, which the callers use for an
// unknown current resolution.
int UIBuilder::ResolutionIndex(const std::string& name) const
{
    const auto& resolutions = mShared.mResolutions;
    for (size_t i = 0; i < resolutions.size(); ++i)
    {
        if (resolutions[i].mName == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Makes a resolution current: it sets the size parameter, chooses the images and then resizes the
// view. A name that is not in the list is logged, and the view takes the size of the last
// resolution.
void UIBuilder::SetResolution(const std::string& name)
{
    // Changing the parameter or the view may lead back into this method. Such a nested call is
    // dropped, which prevents endless recursion.
    if (mInSetResolution)
    {
        return;
    }
    mInSetResolution = true;
    // Stored before the updates below, as UpdateImageSize and UpdateRootCompSize read it from
    // here. An unknown name is stored as well.
    mShared.mCurrentResolution = name;
    const int index = ResolutionIndex(name);
    if (index < 0)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Resolution ", name, " not found in UIBuilder");
        if (!mShared.mResolutions.empty() && mViewComponent != nullptr)
        {
            mViewComponent->setSize(mShared.mResolutions.back().mWidth, mShared.mResolutions.back().mHeight);
        }
    }
    else
    {
        if (mShared.mSizeParamId != -1)
        {
            EnsureSizeController();
            if (mSizeController != nullptr)
            {
                const int32_t count = mSizeController->GetNbItems();
                // Maps the index to the range 0 to 1: with 5 items, index 2 gives 2 / 4 = 0.5. A
                // single item would divide by 0 and is given 0 instead.
                const float target =
                    count == 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
                // A parameter that already has the value is not set again. The comparison is
                // exact, so any rounding difference leads to a write.
                if (mSizeController->GetValue() != target)
                {
                    mSizeController->SetValue(false, target);
                }
            }
        }
        UpdateImageSize();
        UpdateRootCompSize();
    }
    mInSetResolution = false;
}

// Derives the scale from the current name and the last one in the list, then applies it to the
// view and the menu font. With "75%" current and "150%" last, mScale becomes 0.5. Names that are
// no percentage leave everything as it was.
void UIBuilder::UpdateRootCompSize()
{
    const int index = ResolutionIndex(mShared.mCurrentResolution);
    if (index < 0)
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Resolution ", mShared.mCurrentResolution,
              " not found in UIBuilder");
        return;
    }
    const SResolution& current = mShared.mResolutions[static_cast<size_t>(index)];
    int percentage = 0;
    int reference = 0;
    if (!Percentage(current.mName, percentage) || !Percentage(mShared.mResolutions.back().mName, reference))
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Resolution ", current.mName,
              " Invalid name, should be of type 90% ");
        return;
    }
    // In a slot other than 0 nothing is resized here, and mScale, the view and the menu font keep
    // their values.
    if (mShared.mSlotIndex != 0)
    {
        return;
    }
    const float scale = static_cast<float>(percentage) / static_cast<float>(reference);
    mShared.mScale = scale;
    if (mViewComponent != nullptr)
    {
        if (OpenGLRenderState* state = mViewComponent->GetRenderState())
        {
            state->SetResolutionScale(scale);
        }
        mViewComponent->SetSize(current.mWidth, current.mHeight);
    }
    ALookAndFeel* lookAndFeel = ALookAndFeel::GetInstance();
    // Starts from the default font each time, so repeated changes of resolution do not multiply
    // their scales.
    juce::Font font = lookAndFeel->GetDefaultMenuFont();
    font.setHeight(font.getHeight() * scale);
    lookAndFeel->SetMenuFont(font);
}

float UIBuilder::DisplayScaleAt(juce::Point<int> point) const
{
    const IDisplayInfo* displays = mDisplays;
    // Declared outside the if block because displays may point to it until the end of the method.
    JuceDisplayInfo juceDisplays;
    if (displays == nullptr)
    {
        displays = &juceDisplays;
    }
    const std::optional<SDisplay> display = displays->DisplayAt(point);
    // A point on no known display counts as scale 1.
    return display ? display->mScale : 1.0f;
}

// Chooses the first image set whose percentage, divided by the display scale, is at least the
// current percentage. On a display of scale 2 at "100%", paths of 50%, 100% and 200% give 25, 50
// and 100, so the 200% set is taken. The list has to run from small to large for this to be the
// smallest sufficient set.
void UIBuilder::UpdateImageSize()
{
    const int index = ResolutionIndex(mShared.mCurrentResolution);
    int percentage = 0;
    if (index < 0 || !Percentage(mShared.mResolutions[static_cast<size_t>(index)].mName, percentage))
    {
        return;
    }
    const juce::Point<int> position =
        mViewComponent != nullptr ? mViewComponent->getScreenPosition() : juce::Point<int>();
    const float scale = DisplayScaleAt(position);
    for (const SResolution& resolution : mShared.mResolutions)
    {
        int pathPercentage = 0;
        // Paths that are no percentage are passed over. If no set is large enough, the images stay
        // as they are.
        if (Percentage(resolution.mPath, pathPercentage) &&
            static_cast<float>(pathPercentage) / scale >= static_cast<float>(percentage))
        {
            VantrelImageManager::GetInstance()->SetSize(resolution.mPath);
            return;
        }
    }
}

// Moves one step up the list. It returns false at the last entry, for an empty list and for an
// unknown current resolution.
bool UIBuilder::SetNextResolution()
{
    const int count = static_cast<int>(mShared.mResolutions.size());
    int index = ResolutionIndex(mShared.mCurrentResolution);
    if (index < 0)
    {
        // An unknown resolution counts as lying past the end, so there is no next one.
        index = count;
    }
    if (index >= count - 1)
    {
        return false;
    }
    SetResolution(mShared.mResolutions[static_cast<size_t>(index + 1)].mName);
    return true;
}

bool UIBuilder::SetPreviousResolution()
{
    int index = ResolutionIndex(mShared.mCurrentResolution);
    if (index < 0)
    {
        // Also counted as past the end, which here means that the step back lands on the last
        // resolution. With an empty list the index is 0 and the test below returns false.
        index = static_cast<int>(mShared.mResolutions.size());
    }
    if (index < 1)
    {
        return false;
    }
    SetResolution(mShared.mResolutions[static_cast<size_t>(index - 1)].mName);
    return true;
}

// Uses the display under the top left corner of the view, or under the point 0, 0 when there is no
// view. Without a display the current resolution is kept.
void UIBuilder::FitResolutionToScreen()
{
    const IDisplayInfo* displays = mDisplays;
    JuceDisplayInfo juceDisplays;
    if (displays == nullptr)
    {
        displays = &juceDisplays;
    }
    const juce::Point<int> corner =
        mViewComponent != nullptr ? mViewComponent->getScreenPosition() : juce::Point<int>();
    const std::optional<SDisplay> display = displays->DisplayAt(corner);
    if (!display)
    {
        return;
    }
    SelectResolutionForArea(display->mUserArea.getWidth(), display->mUserArea.getHeight(), display->mScale);
}

// Prefers the resolution held by the size parameter if it fits the area, and otherwise searches
// the list. Either way the choice goes through SetResolution; an empty list changes nothing.
void UIBuilder::SelectResolutionForArea(int32_t width, int32_t height, float displayScale)
{
    const auto& resolutions = mShared.mResolutions;
    if (resolutions.empty())
    {
        return;
    }
    if (mShared.mSizeParamId != -1)
    {
        EnsureSizeController();
        if (mSizeController != nullptr)
        {
            const int32_t candidate = mSizeController->GetItemIndex();
            // The index comes from the parameter and is checked against the list before use. The
            // comparison is strict: a resolution exactly as large as the area does not fit.
            if (candidate >= 0 && static_cast<size_t>(candidate) < resolutions.size() &&
                resolutions[static_cast<size_t>(candidate)].mWidth < width &&
                resolutions[static_cast<size_t>(candidate)].mHeight < height)
            {
                SetResolution(resolutions[static_cast<size_t>(candidate)].mName);
                return;
            }
        }
    }
    // Used when nothing fits. In the loop a later match replaces an earlier one, so the last
    // fitting entry wins: at a display scale of 1, an area of 1000 x 700 with entries of 800 x
    // 600, 960 x 680 and 1200 x 900 selects the second.
    std::string chosen = resolutions.front().mName;
    for (const SResolution& resolution : resolutions)
    {
        if (static_cast<float>(width) * displayScale > static_cast<float>(resolution.mWidth) &&
            resolution.mHeight < height)
        {
            chosen = resolution.mName;
        }
    }
    SetResolution(chosen);
}

// Registers the styles below a node and calls itself for included files, arrays and loops. The
// name of the node passed in is not checked, which is why the copy of a for node can be handed
// over directly. Null is accepted as an empty section.
bool UIBuilder::BuildPredefinedStylesNode(const XmlNode* element)
{
    if (element == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string keyword = NameOf(child);
        if (keyword == "predef-xml-file")
        {
            ReadPredefinedStylesFile(child);
        }
        else if (keyword == "predefined-style")
        {
            AddPredefinedStyle(child);
        }
        else if (keyword == "array")
        {
            ExpandPredefinedStylesArray(child);
        }
        else if (keyword == "for")
        {
            std::vector<ForLoopVariable> variables = ParseForNode(child, mShared.mNumericConstants);
            int64_t rounds = 0;
            for (;;)
            {
                bool more = true;
                for (ForLoopVariable& variable : variables)
                {
                    // NextForValue stands before the && so that each variable advances even after
                    // another has run out. The variables move in step, and the shortest one ends
                    // the loop: 3 and 2 values give 2 rounds.
                    more = NextForValue(variable, mShared.mStringConstants, nullptr) && more;
                }
                if (!more)
                {
                    break;
                }
                // Bounds the number of copies, so a loop with a huge range ends in an exception
                // instead of filling memory.
                if (++rounds > kMaxMacroValues)
                {
                    throw CException("predefined-styles    - too many loop values", kUnit, __LINE__);
                }
                std::map<std::string, std::string> aliases;
                for (const auto& [name, value] : mShared.mStringConstants)
                {
                    aliases[name] = value;
                }
                // The copy is made in mMacroDocument because AddPredefinedStyle keeps pointers to
                // its nodes, which must outlive this round.
                XmlNode* copy =
                    CloneNodeWithConstants(mMacroDocument, NameOf(child), nullptr, child, aliases);
                BuildPredefinedStylesNode(copy);
            }
        }
        else
        {
            throw CException("predefined-styles    - Node not existing    " + keyword, kUnit, __LINE__);
        }
    }
    return true;
}

// Registers a style under its title; a title already present is an error. Only the pointer to the
// node is stored, so the document holding it must live until the style is removed.
void UIBuilder::AddPredefinedStyle(const XmlNode* element)
{
    const std::string title = ReplaceAliases(Text(Required(element, "title")), mShared.mStringConstants);
    if (mShared.mPredefinedStyles.count(title) != 0)
    {
        throw CException("Style    " + title + " already found    in predefined styles", kUnit, __LINE__);
    }
    mShared.mPredefinedStyles[title] = element;
    // While a file is being read, its titles are noted in the topmost record, so that the file's
    // styles can be removed again. With no record open the style stays.
    if (!mStyleRecords.empty())
    {
        mStyleRecords.back().push_back(title);
    }
}

// Reads a file that contains styles only. A path that resolves to nothing is skipped, whereas
// BuildXMLFileComponentNode throws in that case.
void UIBuilder::ReadPredefinedStylesFile(const XmlNode* element)
{
    const std::string path = ResolveDescriptionFile(Text(Required(element, "filename")));
    UILog("gui", 1, "Read xmlfilecomponent ", path);
    if (path.empty())
    {
        return;
    }
    ScopedDescriptionFile inclusion(mFiles, path);
    // The parsed file is kept in a member because the registered styles point into it after this
    // method has returned.
    mSubDocuments.emplace_back();
    SParsedDescription& file = mSubDocuments.back();
    ReadSubDescription(path, file);
    // The styles of a style file stay after an included file that reads it.
    mStyleRecords.emplace_back();
    try
    {
        BuildPredefinedStylesNode(file.mRoot->first_node("predefined-styles"));
    }
    catch (...)
    {
        // The record is removed on failure too, so that the enclosing file finds its own record on
        // top again.
        mStyleRecords.pop_back();
        throw;
    }
    mStyleRecords.pop_back();
}

// Expands an array node into one copy of its predefined-styles section per alias entry and reads
// each copy as a section of its own. An entry without that section is an error.
void UIBuilder::ExpandPredefinedStylesArray(const XmlNode* element)
{
    for (const AliasCopy& entry : ReplaceNodeGetListOfAliasMap(element, mShared.mNumericConstants))
    {
        CheckConstantsDefined(entry.mAliases, mShared.mStringConstants);
        const XmlNode* styles =
            entry.mHost != nullptr ? entry.mHost->first_node("predefined-styles") : nullptr;
        XmlRequireNode(styles, kUnit, __LINE__, "predefined-styles", std::string());
        std::map<std::string, std::string> aliases(mShared.mStringConstants.begin(),
                                                   mShared.mStringConstants.end());
        XmlNode* copy = CloneNodeWithConstants(mMacroDocument, "predefined-styles", nullptr, styles, aliases);
        BuildPredefinedStylesNode(copy);
    }
}

// Removes styles by title; a title that is not registered is ignored. The nodes themselves belong
// to their documents.
void UIBuilder::CleanPredefinedStyles(const std::vector<std::string>& titles)
{
    for (const std::string& title : titles)
    {
        mShared.mPredefinedStyles.erase(title);
    }
}

// Rebuilds the shared parts: the old ones are destroyed first, even when there is no new section.
// mShares and the two dialog members own the parts, while mShared holds plain pointers for the
// rest of the builder, so both must be changed together.
bool UIBuilder::BuildSharedComponentsNode(const XmlNode* element)
{
    CTiming timing("BuildSharedComponentsNode", 2);
    DestroySharedComponents();
    mColorSelector = SSharedParts();
    mMidiAssignDialog = SSharedParts();
    mMessageManagerParent.clear();
    if (element == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        const std::string name = NameOf(child);
        if (mShared.mRecordUsage)
        {
            mShared.mUsedNames.insert(name);
        }
        if (name == "debugtoolbar")
        {
            // SaveCurrentComponentPosition does nothing unless this flag is set.
            mShared.mDebugToolbar = true;
            continue;
        }
        if (name == "predefined-style")
        {
            AddPredefinedStyle(child);
            continue;
        }
        // A message manager after a bubble is refused (the message manager
        // brings its own text tooltip manager, so a second one is no conflict).
        if (name == "messagemanager" && mShares.mTooltipWindow != nullptr)
        {
            throw CException("Can't have both \"text_tooltip\" and \"messagemanager\".", kUnit, __LINE__);
        }
        const SharedComponentCreator* creator = FindSharedComponentCreator(name);
        // Both conditions are needed: a creator registered under another name is not used here,
        // since there would be no member to take its parts. Such nodes get a last chance in
        // AcceptUnknownSharedComponent.
        const bool known = name == "text_tooltip" || name == "messagemanager" ||
                           name == "dialog_midi_assign" || name == "color_selector";
        if (!known || creator == nullptr)
        {
            if (known)
            {
                UILog("gui", 3, "shared component not available: ", name);
            }
            if (!AcceptUnknownSharedComponent(child))
            {
                throw CException("sharedcomponent - Node not existing " + name, kUnit, __LINE__);
            }
            continue;
        }
        bool buildChildren = false;
        const std::string componentName = name == "messagemanager"       ? "Message Manager"
                                          : name == "dialog_midi_assign" ? "ParamMidiAssignDialog"
                                                                         : name;
        SSharedParts parts = (*creator)(Context(child, componentName, buildChildren));
        if (name == "text_tooltip")
        {
            // The earlier manager goes before its window.
            mShares.mTextTooltipManager.reset();
            mShares.mTooltipWindow.reset();
            mShares.mTextTooltipManager = std::move(parts.mTextTooltipManager);
            mShares.mTooltipWindow = std::move(parts.mTooltipWindow);
            mShares.mRegisterTooltip = std::move(parts.mRegisterTooltip);
            mShared.mTextTooltipManager = mShares.mTextTooltipManager.get();
        }
        else if (name == "messagemanager")
        {
            // The earlier managers go before the message manager they show on.
            mShared.mParamTooltipManager = nullptr;
            mShared.mTextTooltipManager = nullptr;
            mShares.mRegisterTooltip = nullptr;
            mShares.mParamTooltipManager.reset();
            mShares.mTextTooltipManager.reset();
            mShares.mMessageManager = std::move(parts.mMessageManager);
            mShares.mMessageManagerComponent = parts.mMessageManagerComponent;
            mShares.mComponent = std::move(parts.mComponent);
            mShares.mParamTooltipManager = std::move(parts.mParamTooltipManager);
            mShares.mTextTooltipManager = std::move(parts.mTextTooltipManager);
            mShares.mRegisterTooltip = std::move(parts.mRegisterTooltip);
            mShared.mMessageManager = mShares.mMessageManager.get();
            mShared.mParamTooltipManager = mShares.mParamTooltipManager.get();
            mShared.mTextTooltipManager = mShares.mTextTooltipManager.get();
            if (SmartComponent* component = mShares.mMessageManagerComponent)
            {
                // Set before the component is added to a parent; without a view there is no render
                // state to share.
                component->SetRenderState(mViewComponent != nullptr ? mViewComponent->GetRenderState()
                                                                    : nullptr);
                // A manager read again replaces the earlier one under the name.
                mShared.mComponents.insert_or_assign("Message Manager", component);
                if (const XmlAttribute* parent = child->first_attribute("parent"))
                {
                    // Only the name is kept at this point, and the component is not added to the
                    // view. Without the attribute it goes straight onto the view.
                    mMessageManagerParent = Text(parent);
                }
                else if (mViewComponent != nullptr)
                {
                    mViewComponent->addAndMakeVisible(component, -1);
                }
            }
        }
        else
        {
            SSharedParts& target = name == "dialog_midi_assign" ? mMidiAssignDialog : mColorSelector;
            target = std::move(parts);
            if (name == "dialog_midi_assign" && target.mComponent != nullptr && mViewComponent != nullptr)
            {
                // Added without being made visible, unlike the message manager above, so the
                // dialog stays hidden until it is shown. A color selector is only stored and not
                // attached here.
                mViewComponent->addChildComponent(target.mComponent.get(), -1);
                if (auto* smart = dynamic_cast<SmartComponent*>(target.mComponent.get()))
                {
                    smart->SetRenderState(mViewComponent->GetRenderState());
                }
            }
        }
    }
    return true;
}

// Builds an included description file in place of the node. Constants come first because styles
// and components use them, then styles, then components, and the actions last because they look
// components up by name. A file that cannot be found or lacks a components section is an error.
void UIBuilder::BuildXMLFileComponentNode(SmartComponent* parent, int depth, const XmlNode* element)
{
    const std::string title = ReplaceAliases(Text(Required(element, "title")), mShared.mStringConstants);
    if (element->first_node() != nullptr)
    {
        throw CException("XML File component " + title + " Should not have children",
                         "BuildXMLFileComponentNode", __LINE__);
    }
    CTiming timing("XML File component " + title, 1);
    const std::string fileName =
        GetStringAttribute("filename", element, nullptr, "", mShared.mStringConstants);
    const std::string path = ResolveDescriptionFile(fileName);
    UILog("gui", 1, "Read xmlfilecomponent ", path);
    if (path.empty())
    {
        throw CException("File not found " + path, "BuildXMLFileComponentNode", __LINE__);
    }
    ScopedDescriptionFile inclusion(mFiles, path);
    // The parsed file lives only as long as this call, so no registered style may point into it
    // afterwards.
    SParsedDescription file;
    ReadSubDescription(path, file);
    if (const XmlNode* constants = file.mRoot->first_node("constants"))
    {
        BuildConstantsAndMacrosNode(constants, false);
    }
    const XmlNode* styles = file.mRoot->first_node("predefined-styles");
    // Opens a record for the styles of this file, which AddPredefinedStyle fills.
    mStyleRecords.emplace_back();
    try
    {
        if (styles != nullptr)
        {
            BuildPredefinedStylesNode(styles);
        }
        const XmlNode* components = file.mRoot->first_node("components");
        XmlRequireNode(components, kUnit, __LINE__, "components in file " + path, std::string());
        // Attributes on the components node need a component to carry them, so a holder with the
        // title of the include is put between. Without attributes the components go directly under
        // the parent.
        if (components->first_attribute() != nullptr)
        {
            auto* holder = new SmartComponent(title);
            AddComponent(parent, holder, components);
            BuildComponentsNode(components, holder, depth);
            holder->UpdateAfterChildrenLoading();
        }
        else
        {
            BuildComponentsNode(components, parent, depth);
        }
    }
    catch (...)
    {
        // The styles must go on failure as well, otherwise the map would keep pointers into a
        // document about to be destroyed.
        CleanPredefinedStyles(mStyleRecords.back());
        mStyleRecords.pop_back();
        throw;
    }
    CleanPredefinedStyles(mStyleRecords.back());
    mStyleRecords.pop_back();
    if (const XmlNode* actions = file.mRoot->first_node("actions"))
    {
        const bool shared =
            std::find_if(std::begin(kSharedFiles), std::end(kSharedFiles),
                         [&](const char* name) { return fileName == name; }) != std::end(kSharedFiles);
        // In slot 0 the actions are built for any file, in other slots only for files outside
        // kSharedFiles. For example, the toolbar file in slot 1 gets the empty component below
        // instead of its actions.
        if (mShared.mSlotIndex == 0 || !shared)
        {
            BuildActionsNode(actions);
        }
        else
        {
            auto* placeholder = new SmartComponent(title);
            // addChildComponent puts the placeholder into the parent without showing it; AddChild
            // then enters it among the parent's own children.
            parent->addChildComponent(placeholder);
            parent->AddChild(placeholder);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
