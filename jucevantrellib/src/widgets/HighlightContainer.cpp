/*
 * Wraps a component so that a tip region can be shown on it and edited with a bulb button. Four
 * parameters drive it: on, edit, hover and the region data, and UpdateViewFromModel refreshes
 * background, button, target and label when one of them changes. Clicks on the button write or
 * clear the region. Create needs the overlay component to exist already;
 * UpdateAfterChildrenLoading then resolves the target, and InitAfterAllGUILoaded resolves the
 * label, which may lie outside the container. Mouse tracking decides whether the button shows on a
 * component without a tip.
 */
#include "jucevantrellib/widgets/HighlightContainer.h"

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "jucevantrellib/widgets/sliders/Highlightable.h"

#include "basictools/xml_tools/CException.h"

#include <climits>
#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;
namespace Tip = Widgets::TipLogic;

namespace
{

constexpr const char* kUnit = "widgets/HighlightContainer";
constexpr const char* kBulbImage = "bitmap/predefined/Bulb.svg";
// Alpha 0, so a border of this colour is present but invisible.
const juce::Colour kUnset(0x00FFFFFFu);
// The base class receives these names as the role list, so their order must agree with the indices
// kOn, kEdit, kHover and kRegion.
const std::vector<std::string> kRoleNames = {"highlight-on", "highlight-edit", "highlight-hover",
                                             "highlighted-region"};

bool HasChild(const XmlNode* node, const char* name)
{
    return node != nullptr && node->first_node(name) != nullptr;
}

// Removes each " bg" and searches again from the start: "Cutoff bg" becomes "Cutoff" and "Osc bg
// 1" becomes "Osc 1". The match is case sensitive and also hits the start of a longer word.
std::string WithoutBg(std::string name)
{
    for (size_t at = name.find(" bg"); at != std::string::npos; at = name.find(" bg"))
    {
        name.erase(at, 3);
    }
    return name;
}

// Visits the tree depth first, each component before its children, and passes through children
// that are not SmartComponents. The starting component is not visited. The callback must not add
// or remove children, since the child list is being iterated.
void ForEachDescendant(juce::Component& component, const std::function<void(SmartComponent&)>& f)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            f(*smart);
        }
        ForEachDescendant(*child, f);
    }
}

} // namespace

TipBulbButton::TipBulbButton(const std::string& name) : Button(name, true) {}

void TipBulbButton::DrawContent(juce::Graphics& g)
{
    juce::Drawable* bulb = VantrelImageManager::GetInstance()->GetDrawable(kBulbImage);
    if (bulb == nullptr)
    {
        Button::DrawContent(g);
        return;
    }
    // The copy keeps the recolouring away from the drawable handed out by the image manager. Only
    // the black parts take the text colour. Without the image the plain button is drawn.
    std::unique_ptr<juce::Drawable> tinted = bulb->createCopy();
    tinted->replaceColour(juce::Colours::black, GetEnabledTextColour());
    tinted->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

HighlightContainer* HighlightContainer::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    // The node's own parameters win over those of the predefined style; with neither a parameter
    // list nor a style there is nothing to bind, and creation fails.
    const XmlNode* paramsNode = HasChild(node, "multiple_params") ? node : style;
    if (paramsNode == nullptr)
    {
        throw CException("highlightcontainer " + name + ": needs multiple_params or a predefined-style",
                         kUnit, __LINE__);
    }
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(paramsNode, name, shared);
    // Defaults come from the container's name: "Cutoff bg" looks for the component "Cutoff" and
    // the label "Cutoff Text".
    const std::string componentName =
        DeclarativeUI::GetStringAttribute("comp", node, style, WithoutBg(name), shared.mStringConstants);
    const std::string labelName = DeclarativeUI::GetStringAttribute(
        "label", node, style, componentName + " Text", shared.mStringConstants);
    auto container = std::make_unique<HighlightContainer>(name, componentName, labelName,
                                                          shared.mParameterControllerGenerator, parameters);
    // May throw. The overlay learns of the container only as its last step, so a container freed
    // by such a throw was never registered there.
    container->SetHighlightAttributes(node, style, name, shared);
    return container.release();
}

HighlightContainer::HighlightContainer(const std::string& name, const std::string& componentName,
                                       const std::string& labelName,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const SParameterAttribute& parameters)
    : SmartComponent(name),
      IViewControlledWithParamList(generator, this, static_cast<unsigned>(kRoleNames.size()), kRoleNames,
                                   parameters.mParamIds, parameters.mParamTitles),
      ISmartComponentListener(name), mComponentName(componentName), mLabelName(labelName),
      mEditButton(name + " Edit")
{
    CheckRequiredParams(name, kOn, kEdit, kHover, kRegion);
    mEditButton.SetBoundsOnlyHitTest(true);
    SetHighlightColour(mHighlightColour);
}

// Listeners are removed first, while the children still exist. The edit button is then taken out
// of both child lists before the base class is destroyed.
HighlightContainer::~HighlightContainer()
{
    if (mGlobalListener)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    }
    ForEachDescendant(*this, [this](SmartComponent& child) { child.RemoveListener(this); });
    // A member, not the child list's to delete.
    if (mEditButtonAdded)
    {
        ReleaseChild(&mEditButton);
    }
    removeChildComponent(&mEditButton);
}

void HighlightContainer::SetHighlightColour(juce::Colour colour)
{
    mHighlightColour = colour;
    // The off state uses the same colour at half its alpha, so the bulb looks dimmed without a
    // tip.
    mEditButton.SetTextColoursOnOff(colour, colour.withMultipliedAlpha(0.5f));
}

void HighlightContainer::SetHighlightAttributes(const XmlNode* node, const XmlNode* style,
                                                const std::string& name, DeclarativeUI::SShared& shared)
{
    SetHighlightColour(GetColourAttribute("highlight-color", node, style, mHighlightColour, shared));
    // Maps a word to its index in the list, which is then used as the method constant, so the
    // order of the words matters. A missing or empty attribute gives 0, the first word; an unknown
    // word throws.
    const auto method = [&](const char* attribute, const std::vector<std::string>& words)
    {
        const std::string value =
            DeclarativeUI::GetStringAttribute(attribute, node, style, "", shared.mStringConstants);
        if (value.empty())
        {
            return 0;
        }
        for (size_t i = 0; i < words.size(); ++i)
        {
            if (value == words[i])
            {
                return static_cast<int>(i);
            }
        }
        throw CException(name + ": highlight-method unknown: " + value, kUnit, __LINE__);
    };
    mMethod = method("highlight-method", {"knob", "border", "none"});
    mLabelMethod = method("label-highlight-method", {"text-colour", "toggle", "open-close"});
    mHoverOnly = DeclarativeUI::GetBoolAttribute("hover-only", node, style, false, shared.mNumericConstants);
    const auto bound = [&](const char* attribute)
    {
        // -1 stands for not given, and PlaceEditButton replaces it with a default.
        return DeclarativeUI::GetBoundedAttribute<int>(attribute, node, style, -1, shared.mNumericConstants,
                                                       INT_MAX);
    };
    mEditX = bound("enable-x");
    mEditY = bound("enable-y");
    mEditW = bound("enable-w");
    mEditH = bound("enable-h");
    // Before the container has a size, placing is left to UpdateAfterChildrenLoading.
    if (getWidth() > 0 && getHeight() > 0)
    {
        PlaceEditButton();
    }
    const std::string overlayName = "Highlight Overlay";
    // The overlay must already be in the component map, so it has to be created before the
    // containers that use it. A second name is tried when the first is absent.
    auto found = shared.mComponents.find(overlayName);
    if (found == shared.mComponents.end())
    {
        found = shared.mComponents.find("Preset Tips Overlay");
    }
    if (found == shared.mComponents.end() || found->second == nullptr)
    {
        throw CException("highlightcontainer: can't find component \"" + overlayName + "\"", kUnit, __LINE__);
    }
    auto* overlay = dynamic_cast<HighlightOverlay*>(found->second);
    if (overlay == nullptr)
    {
        throw CException("highlightcontainer: component \"" + overlayName + "\" doesn't have the right type.",
                         kUnit, __LINE__);
    }
    overlay->AddHighlightContainer(this);
    mOverlay = overlay;
}

void HighlightContainer::SetEditButtonBounds(int x, int y, int w, int h)
{
    mEditX = x;
    mEditY = y;
    mEditW = w;
    mEditH = h;
    if (getWidth() > 0 && getHeight() > 0)
    {
        PlaceEditButton();
    }
}

void HighlightContainer::PlaceEditButton()
{
    // Each coordinate falls back on its own: with only enable-x set to 40 the button sits at 40, 8
    // and measures 20 by 30.
    const int x = mEditX == -1 ? 8 : mEditX;
    const int y = mEditY == -1 ? 8 : mEditY;
    const int w = mEditW == -1 ? 20 : mEditW;
    const int h = mEditH == -1 ? 30 : mEditH;
    // Once the button is in the container's own child list, its bounds go through SetChildBounds;
    // before that it is placed directly.
    if (mEditButtonAdded)
    {
        SetChildBounds(&mEditButton, x, y, w, h);
    }
    else
    {
        mEditButton.setBounds(x, y, w, h);
    }
}

void HighlightContainer::UpdateAfterChildrenLoading()
{
    mTarget = GetChildByName(mComponentName, true, 1);
    if (mTarget == nullptr)
    {
        throw CException("HighlightContainer: can't find component '" + mComponentName + "'", kUnit,
                         __LINE__);
    }
    if (mMethod == kKnob)
    {
        mHighlightable = dynamic_cast<Highlightable*>(mTarget.getComponent());
        if (mHighlightable == nullptr)
        {
            throw CException("HighlightContainer: comp '" + mComponentName + "' is not highlightable.", kUnit,
                             __LINE__);
        }
        // With the knob method the region parameter is the one named by the target itself,
        // replacing what the description bound to that role. The explicit OnParamIdChanged call
        // brings mRoleParamIds in line with it.
        const uint32_t id = mHighlightable->GetHighlightParamId();
        SetParamIdForIndex(GetRoleEntryIndex(kRegion), id);
        OnParamIdChanged(static_cast<int>(GetRoleEntryIndex(kRegion)), id);
    }
    else if (mMethod == kBorder)
    {
        // An existing border keeps its colour as the resting state. Otherwise a transparent one is
        // added, 2 thick if it had no thickness, so that ApplyHighlight only has to change a
        // colour.
        if (mTarget->GetBorder())
        {
            mSavedBorderColour = mTarget->GetBorderColour();
        }
        else
        {
            mTarget->SetBorder(true);
            if (mTarget->GetBorderThickness() == 0.0f)
            {
                mTarget->SetBorderThickness(2.0f);
            }
            mTarget->SetBorderColour(kUnset);
            mSavedBorderColour = kUnset;
        }
    }
    // addChildComponent does not make the button visible; UpdateEditButton at the end decides
    // that.
    addChildComponent(mEditButton);
    PlaceEditButton();
    mEditButton.UpdateAfterChildrenLoading();
    mEditButton.SetTextColoursOnOff(mHighlightColour, mHighlightColour.withMultipliedAlpha(0.5f));
    mEditButton.toFront(false);
    AddChild(&mEditButton);
    mEditButtonAdded = true;
    // Runs after the button was added so that it is included; its clicks reach
    // onSmartComponentClicked this way.
    ForEachDescendant(*this, [this](SmartComponent& child) { child.AddListener(this); });
    UpdateEditButton();
}

juce::Colour HighlightContainer::LabelColour(bool active) const
{
    // The active colour is 80 percent highlight and 20 percent of the label's own colour.
    return active ? mHighlightColour.interpolatedWith(mSavedLabelColour, 0.2f) : mSavedLabelColour;
}

// On a button only the off colour changes and the on colour is handed back as it was; other
// components have a single text colour.
void HighlightContainer::ColourLabel(juce::Colour colour)
{
    if (auto* button = dynamic_cast<Button*>(mLabel.getComponent()))
    {
        button->SetTextColoursOnOff(button->GetTextColourOn(), colour);
    }
    else if (mLabel != nullptr)
    {
        mLabel->SetTextColor(colour);
    }
}

void HighlightContainer::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    if (mLabelName.empty() || root == nullptr)
    {
        return;
    }
    mLabel = root->GetChildByName(mLabelName, true, 1);
    if (mLabel == nullptr)
    {
        return;
    }
    auto* button = dynamic_cast<Button*>(mLabel.getComponent());
    // Saved before the first tint, otherwise the tinted colour would later be restored as the
    // original.
    mSavedLabelColour = button != nullptr ? button->GetTextColourOff() : mLabel->GetEnabledTextColour();
    ColourLabel(LabelColour(IsActive()));
}

// An unbound role reads as 0.
float HighlightContainer::RoleValue(size_t role)
{
    const uint32_t id = GetRoleParamId(role);
    return id == kInvalidId ? 0.0f : GetParameterController(id).GetValue();
}

Tip::SRoles HighlightContainer::Roles()
{
    return {RoleValue(kOn), RoleValue(kEdit), RoleValue(kHover)};
}

bool HighlightContainer::HasHighlightedRegion()
{
    const uint32_t id = GetRoleParamId(kRegion);
    if (id == kInvalidId)
    {
        return false;
    }
    const SDataBlock block = GetParameterController(id).GetData();
    return Tip::RegionSet(block.mData, block.mSize);
}

bool HighlightContainer::IsShown()
{
    return Tip::IsShown(Roles(), mHoverOnly);
}

bool HighlightContainer::IsEditing()
{
    return Tip::IsEditing(Roles(), mHoverOnly);
}

bool HighlightContainer::IsActive()
{
    return Tip::IsActive(Roles(), mHoverOnly, HasHighlightedRegion());
}

// The region is stored as two raw floats, start then end, and HasHighlightedRegion reads the same
// block back.
void HighlightContainer::WriteRegion(float start, float end)
{
    const float values[2] = {start, end};
    SetDataOf(GetRoleParamId(kRegion), SDataBlock{values, sizeof(values)}, true);
    repaint();
}

void HighlightContainer::SetHighlightedRegion(float start, float end)
{
    WriteRegion(start, end);
}

// Clearing writes the pair -1, -1 instead of an empty block, so the parameter keeps its layout.
void HighlightContainer::RemoveHighlight()
{
    WriteRegion(-1.0f, -1.0f);
}

// A knob starts its own highlight editing; with the other methods there is no range to choose, so
// the region covers the whole span from 0 to 1.
void HighlightContainer::StartHighlightEdit()
{
    if (mMethod == kKnob && mHighlightable != nullptr)
    {
        mHighlightable->ShowHighlight();
    }
    else
    {
        WriteRegion(0.0f, 1.0f);
    }
}

void HighlightContainer::UpdateBackground()
{
    if (Tip::HoverBackground(Roles(), HasHighlightedRegion()))
    {
        // Black at alpha 0x90, 144 of 255 or about 56 percent, dims the component; the other
        // branch makes the background fully transparent.
        SetBgColour(juce::Colour(0x90000000u));
        SetRoundedCorners(0);
    }
    else
    {
        SetBgColour(juce::Colour(0x00000000u));
        SetRoundedCorners(kCornerAll);
    }
    repaint();
}

void HighlightContainer::UpdateEditButton()
{
    // While editing, a component with a tip keeps its button; one without shows it only under the
    // pointer.
    mEditButton.setVisible(IsEditing() && (HasHighlightedRegion() || mMouseInside));
    repaint();
}

void HighlightContainer::ApplyHighlight()
{
    const bool active = IsActive();
    if (mMethod == kBorder && mTarget != nullptr)
    {
        // Inactive restores the colour saved in UpdateAfterChildrenLoading, which is transparent
        // where the border was added for this purpose.
        mTarget->SetBorderColour(active ? mHighlightColour : mSavedBorderColour);
        mTarget->repaint();
    }
    if (mLabel == nullptr)
    {
        return;
    }
    auto* button = dynamic_cast<Button*>(mLabel.getComponent());
    switch (mLabelMethod)
    {
    case kOpenClose:
        mLabel->OpenOrClose(active ? 1 : 0);
        break;
    case kToggle:
        if (button != nullptr)
        {
            button->SetToggleState(active);
        }
        break;
    default:
        ColourLabel(LabelColour(active));
        break;
    }
    mLabel->repaint();
}

// Reacts to the four bound parameters and ignores other ids. A change of on, edit or hover
// refreshes the look; a region change also updates the button's toggle and the overlay.
void HighlightContainer::UpdateViewFromModel(uint32_t paramId)
{
    const bool shared = paramId == GetRoleParamId(kOn) || paramId == GetRoleParamId(kEdit) ||
                        paramId == GetRoleParamId(kHover);
    const bool region = paramId == GetRoleParamId(kRegion);
    if (!shared && !region)
    {
        return;
    }
    if (shared)
    {
        // After a mode change the pointer has to enter again before a component without a tip
        // shows its button.
        mMouseInside = false;
        UpdateBackground();
        UpdateEditButton();
        // A change of the edit role alone reaches the target and label only in hover-only mode.
        if (paramId != GetRoleParamId(kEdit) || mHoverOnly)
        {
            ApplyHighlight();
        }
    }
    else
    {
        UpdateBackground();
        UpdateEditButton();
        // Keeps the toggle equal to the stored state, since the click handler reads it. A tip
        // cleared through the RemoveHighlight slot thus switches the button off, and the next
        // click starts a new edit.
        mEditButton.SetToggleState(HasHighlightedRegion());
        ApplyHighlight();
        // The open veil keeps its picture (a texture with OpenGL) until it is
        // asked to redraw: a tip set or cleared opens or closes its hole.
        if (mOverlay != nullptr && mOverlay->isVisible())
        {
            mOverlay->repaint(mOverlay->getLocalArea(this, getLocalBounds()));
        }
    }
    const bool has = Tip::HasHighlight(Roles(), HasHighlightedRegion());
    // The signal fires only when the state flips, with 1 or 0, not on each parameter change.
    if (has != mHasHighlight)
    {
        mHasHighlight = has;
        if (mHasHighlightSignal != nullptr)
        {
            (*mHasHighlightSignal)(has ? 1 : 0);
        }
    }
}

void HighlightContainer::OnParamIdChanged(int index, uint32_t newId)
{
    IViewControlledWithParamList::OnParamIdChanged(index, newId);
    // Copies the new id to the role whose entry has this index. The size check guards against a
    // role that has an entry index but no id slot.
    for (size_t role = 0; role < mRoleEntryIndices.size(); ++role)
    {
        if (static_cast<int>(mRoleEntryIndices[role]) == index && role < mRoleParamIds.size())
        {
            mRoleParamIds[role] = newId;
        }
    }
}

bool HighlightContainer::RegisterSignalImpl(const std::string& name)
{
    if (name == "HasHighlight")
    {
        // Created on registration; until then UpdateViewFromModel finds a null pointer and sends
        // nothing.
        mHasHighlightSignal = std::make_unique<IntSignal>();
        RegisterSignal<void(int)>(name, DeclarativeUI::e_void_int, mHasHighlightSignal.get());
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool HighlightContainer::RegisterSlotImpl(const std::string& name)
{
    if (name == "RemoveHighlight")
    {
        RegisterSlot<void()>(name, DeclarativeUI::e_void_void, [this] { RemoveHighlight(); });
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

void HighlightContainer::SetMouseInside(bool inside)
{
    if (inside == mMouseInside)
    {
        return;
    }
    mMouseInside = inside;
    // While inside, the container hears the whole desktop so that it sees the
    // pointer leave even over children that take the events.
    if (inside && !mGlobalListener)
    {
        // mGlobalListener records the registration, so it is made once and the destructor can undo
        // it if the pointer is still inside.
        juce::Desktop::getInstance().addGlobalMouseListener(this);
        mGlobalListener = true;
    }
    else if (!inside && mGlobalListener)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mGlobalListener = false;
    }
    UpdateEditButton();
}

void HighlightContainer::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != &mEditButton)
    {
        return;
    }
    // On means a tip is wanted, so editing starts; off removes the stored one.
    if (mEditButton.GetToggleState())
    {
        StartHighlightEdit();
    }
    else
    {
        RemoveHighlight();
    }
    repaint();
}

void HighlightContainer::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    // Entering a child counts as being inside the container, as children cover it and take the
    // event.
    SetMouseInside(true);
}

void HighlightContainer::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& event)
{
    // Leaving a child may just mean moving to another part of the container, so the position is
    // converted and tested. The border pixel counts as outside: in a 100 wide container, x 0 and x
    // 99 are out and 1 to 98 are in.
    const juce::Rectangle<int> inner = getLocalBounds().reduced(1);
    SetMouseInside(inner.contains(event.getEventRelativeTo(this).getPosition()));
}

void HighlightContainer::mouseEnter(const juce::MouseEvent& event)
{
    SetMouseInside(mMouseInside ? getLocalBounds().contains(event.getPosition()) : true);
    // Enter events of other components also arrive while the desktop is being heard; they may
    // update the inside state but are not passed to the base class.
    if (event.eventComponent == this)
    {
        SmartComponent::mouseEnter(event);
    }
}

void HighlightContainer::mouseExit(const juce::MouseEvent& event)
{
    const juce::Rectangle<int> bounds = mMouseInside ? getLocalBounds() : getLocalBounds().reduced(1);
    SetMouseInside(bounds.contains(event.getPosition()));
    if (event.eventComponent == this)
    {
        SmartComponent::mouseExit(event);
    }
}

// Events heard only as the desktop's listener are not the container's.
void HighlightContainer::mouseMove(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseMove(event);
    }
}

void HighlightContainer::mouseDown(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseDown(event);
    }
}

void HighlightContainer::mouseDrag(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseDrag(event);
    }
}

void HighlightContainer::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseUp(event);
    }
}

void HighlightContainer::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseDoubleClick(event);
    }
}

void HighlightContainer::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (event.eventComponent == this)
    {
        SmartComponent::mouseWheelMove(event, wheel);
    }
}

} // namespace Vantrel::JuceVantrelLib
