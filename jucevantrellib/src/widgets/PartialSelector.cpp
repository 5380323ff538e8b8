#include "widgets/PartialSelector.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/ComponentFlasher.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using WidgetModels::EPartialLook;
using ERole = WidgetModels::SPartialLayout::ERole;

namespace
{

constexpr const char* kUnit = "PartialSelector";
const juce::Colour kTransparentWhite(0x00FFFFFFu);

bool ReadBool(const XmlAttribute* attribute, const std::string& name, const char* key, bool fallback)
{
    return attribute != nullptr ? xml_tools::ParseBoolAttribute(attribute->value(), name, key) : fallback;
}

} // namespace

PartialSelector::PartialSelector(const std::string& name, IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds, bool imageMode, bool usesAlphas,
                                 uint32_t partialCount)
    : SCList(name, false), IViewControlled(generator, paramIds, this),
      mParamIds(paramIds), mLayout{partialCount}, mImageMode(imageMode), mUsesAlphas(usesAlphas),
      mPartialCount(partialCount)
{
    if (mUsesAlphas)
    {
        mSavedFgColours.assign(partialCount, juce::Colour(0x00000000u));
        mSavedBgColours.assign(partialCount, juce::Colour(0x00000000u));
    }
    RegisterSignal("PartialSelect_ItemStatus", e_void_int_int, &mItemStatusSignal);
    RegisterSignal("PartialSelect_LastActiveSignal", e_void_int, &mPartialSignal);
    RegisterSlot("PartialSelect_LastActive", e_void_string_int,
                 std::function<void(const std::string&, int)>([this](const std::string&, int index)
                                                              { SelectPartial(index); }));
    RegisterSlot("PartialSelect_UpdateItemStatus", e_void_int_int,
                 std::function<void(int, int)>([this](int index, int) { UpdateItemStatus(index); }));
    RegisterSlot("PartialSelect_SendAllStatus", e_void_void,
                 std::function<void()>(
                     [this]()
                     {
                         for (uint32_t i = 0; i < mPartialCount; ++i)
                         {
                             UpdateItemStatus(static_cast<int>(i));
                         }
                     }));
    RegisterSlot(
        "PartialSelect_Blink", e_void_int,
        std::function<void(int)>([this](int index) { StartBlink(index, kBlinkMs, kBlinkPeriodMs); }));
    RegisterSlot("PartialSelect_BlinkActive", e_void_void,
                 std::function<void()>(
                     [this]() { StartBlink(CurrentIndex() - 1, kBlinkActiveMs, kBlinkActivePeriodMs); }));
}

PartialSelector::~PartialSelector()
{
    stopTimer();
}

PartialSelector* PartialSelector::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto text = [&](const char* key, const std::string& fallback)
    { return GetStringAttribute(key, node, style, fallback, shared.mStringConstants); };
    const auto flag = [&](const char* key, bool fallback)
    { return ReadBool(GetAttribute(key, node, style), name, key, fallback); };

    const XmlAttribute* folder = GetAttribute("partial-img-path", node, style);
    const bool imageMode = folder != nullptr;
    const XmlAttribute* count = GetAttribute("nb-partial", node, style);
    const int partials = count != nullptr ? std::atoi(count->value()) : 12;
    std::vector<uint32_t> ids = parameters.mParamIds;
    if (ids.empty())
    {
        ids.push_back(parameters.mParamId);
    }
    auto selector = std::make_unique<PartialSelector>(name, shared.mParameterControllerGenerator, ids,
                                                      imageMode, flag("uses-alphas", false),
                                                      static_cast<uint32_t>(std::max(partials, 0)));
    if (imageMode)
    {
        const std::string normal = text("partial-default-img", std::string());
        if (normal.empty())
        {
            throw CException("Partial Editor - Missing default image suffix", kUnit, __LINE__);
        }
        selector->SetImages(text("partial-img-path", std::string()), normal,
                            text("partial-selected-img", normal), text("partial-disabled-img", normal),
                            text("partial-active-img", normal));
    }
    else
    {
        const auto colour = [&](const char* key)
        {
            const XmlAttribute* attribute = GetAttribute(key, node, style);
            return attribute != nullptr ? GetColourFromAttribute(attribute, shared)
                                        : juce::Colour(0x00000000u);
        };
        selector->SetColours(colour("partial-default-color"), colour("partial-hover-color"),
                             colour("partial-selected-color"), colour("partial-active-color"));
    }
    selector->SetAllowEmptySelection(flag("allow-empty-selection", true));
    selector->SetAllowMultipleSelection(
        ReadBool(node->first_attribute("allow-multiple-selection"), name, "allow-multiple-selection", true));
    // The list's own reading of the attribute: "1" keeps the click order.
    selector->SetSelectionOrderMode(flag("multi-select-order", true) ? 0 : 1);
    selector->SetFlashPartial(flag("flash-partial", false));
    return selector.release();
}

void PartialSelector::SetColours(juce::Colour normal, juce::Colour hover, juce::Colour selected,
                                 juce::Colour active)
{
    mLookNormal = normal;
    mLookHover = hover;
    mLookSelected = selected;
    mLookActive = active;
}

void PartialSelector::SetImages(const std::string& folder, const std::string& normal,
                                const std::string& selected, const std::string& disabled,
                                const std::string& active)
{
    mImageFolder = folder;
    mNormalSuffix = normal;
    mSelectedSuffix = selected;
    mDisabledSuffix = disabled;
    mActiveSuffix = active;
}

uint32_t PartialSelector::IdAt(size_t index) const
{
    return index < mParamIds.size() ? mParamIds[index] : kInvalidParamId;
}

float PartialSelector::ValueAt(size_t index)
{
    return index < mParamIds.size() ? GetParameterController(mParamIds[index]).GetValue() : 0.0f;
}

int PartialSelector::CurrentIndex()
{
    return mParamIds.empty() ? 0 : GetParameterController(mParamIds.front()).GetItemIndex();
}

void PartialSelector::RefreshAnyExclusive()
{
    std::vector<float> exclusives;
    for (uint32_t i = 0; i < mPartialCount; ++i)
    {
        exclusives.push_back(ValueAt(mLayout.Exclusive(i)));
    }
    mAnyExclusive = WidgetModels::AnyExclusive(exclusives);
}

void PartialSelector::SelectPartial(int index)
{
    if (index < -1 || index >= static_cast<int>(mPartialCount))
    {
        return;
    }
    mPartialSignal(index);
    if (mParamIds.empty())
    {
        return;
    }
    SetDiscreteIndexOf(mParamIds.front(), index + 1, true);
    const std::vector<int32_t> selection = GetSelection();
    for (uint32_t i = 0; i < mPartialCount; ++i)
    {
        const uint32_t id = IdAt(mLayout.Selection(i));
        if (id != kInvalidParamId)
        {
            const bool selected =
                std::find(selection.begin(), selection.end(), static_cast<int32_t>(i)) != selection.end();
            SetValueOf(id, true, selected ? 1.0f : 0.0f);
        }
    }
}

void PartialSelector::ShowImage(SmartComponent* item, int index, const std::string& suffix)
{
    const std::string path = mImageFolder + "/" + std::to_string(index + 1) + suffix + ".png";
    if (!item->SetBackgroundImage(path, true))
    {
        UILog("gui", 3, VANTREL_UI_WHERE(kUnit), getName().toStdString(), ": no partial image ", path);
    }
}

void PartialSelector::UpdateItemStatus(int index)
{
    if (index < 0 || index >= GetItemCount())
    {
        return;
    }
    SmartComponent* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    const auto i = static_cast<size_t>(index);
    WidgetModels::SPartialInputs inputs;
    inputs.mCurrent = CurrentIndex();
    inputs.mSelection = ValueAt(mLayout.Selection(i));
    inputs.mDisable = ValueAt(mLayout.Disable(i));
    inputs.mExclusive = ValueAt(mLayout.Exclusive(i));
    inputs.mAnyExclusive = mAnyExclusive;
    inputs.mHovered = item->isMouseOver(false);
    const EPartialLook look = WidgetModels::DecidePartialLook(index, inputs);
    const bool saved = mUsesAlphas && i < mSavedFgColours.size();

    juce::Colour colour = mLookNormal;
    std::string suffix = mNormalSuffix;
    if (saved && look != EPartialLook::kActive)
    {
        item->SetFgColour(kTransparentWhite);
        item->SetFgGradient(false);
    }
    switch (look)
    {
    case EPartialLook::kActive:
        if (saved)
        {
            const juce::Colour own = mSavedFgColours[i];
            item->SetFgColour(own);
            item->SetFgGradient(true);
            item->SetGradient(ADrawable::kGradientDown, true, own.withMultipliedAlpha(0.75f), 1.0f, false);
            item->SetGradientVerticalOutline(false);
        }
        else
        {
            colour = mLookActive;
            suffix = mActiveSuffix;
        }
        break;
    case EPartialLook::kSelected:
        colour = saved ? mSavedBgColours[i] : mLookSelected;
        suffix = mSelectedSuffix;
        break;
    case EPartialLook::kDisabled:
        suffix = mDisabledSuffix;
        break;
    case EPartialLook::kHovered:
        colour = mLookHover;
        break;
    case EPartialLook::kNormal:
        break;
    }
    mItemStatusSignal(index, WidgetModels::PartialStatus(look));
    if (mImageMode)
    {
        ShowImage(item, index, suffix);
    }
    else
    {
        item->SetBgColour(colour);
    }
    item->repaint();
}

void PartialSelector::UpdateViewFromModel(uint32_t paramId)
{
    const auto found = std::find(mParamIds.begin(), mParamIds.end(), paramId);
    if (found == mParamIds.end())
    {
        return;
    }
    size_t partial = 0;
    switch (mLayout.RoleOf(static_cast<size_t>(found - mParamIds.begin()), partial))
    {
    case ERole::kCurrent:
        // Every item: the one that was active shows its own look again.
        for (int i = 0; i < GetItemCount(); ++i)
        {
            UpdateItemStatus(i);
        }
        break;
    case ERole::kSelection:
        UpdateItemStatus(static_cast<int>(partial));
        break;
    default:
        RefreshAnyExclusive();
        for (uint32_t i = 0; i < mPartialCount; ++i)
        {
            UpdateItemStatus(static_cast<int>(i));
        }
        break;
    }
    repaint();
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    if (mUsesAlphas)
    {
        for (int i = 0; i < GetItemCount() && static_cast<size_t>(i) < mSavedFgColours.size(); ++i)
        {
            SmartComponent* item = GetItem(i);
            mSavedFgColours[static_cast<size_t>(i)] = item->GetFgColour();
            mSavedBgColours[static_cast<size_t>(i)] = item->GetBgColour();
            item->SetFgColour(kTransparentWhite);
        }
    }
    if (mFlashPartial)
    {
        ComponentFlasherAttributes attributes;
        attributes.mFlashColour = juce::Colours::white;
        attributes.mFlashAlpha = 1.0f;
        attributes.mFadeInSteps = 2;
        attributes.mFadeOutSteps = 4;
        attributes.mRefreshRate = 20;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + getName().toStdString(), attributes);
        for (int i = 0; i < GetItemCount(); ++i)
        {
            mFlasher->AddComponentToFlash(GetItem(i), ComponentFlasher::kBackground, kTransparentWhite);
        }
    }
}

void PartialSelector::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    const int current = CurrentIndex();
    SetLastActive(current - 1, true);
    SelectPartial(current - 1);
    // A preset may open with a partial already exclusive.
    RefreshAnyExclusive();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        UpdateItemStatus(i);
    }
}

void PartialSelector::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::onSmartComponentMouseEnter(component, event);
    const int index = IndexOfItem(component);
    if (index >= 0 && index != GetLastActive())
    {
        UpdateItemStatus(index);
    }
}

void PartialSelector::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    SCList::onSmartComponentMouseExit(component, event);
    const int index = IndexOfItem(component);
    if (index >= 0 && index != GetLastActive())
    {
        UpdateItemStatus(index);
    }
}

void PartialSelector::StartBlink(int index, int32_t ms, int32_t period)
{
    if (mBlinks.Start(index, ms) && !isTimerRunning())
    {
        startTimer(period);
    }
}

void PartialSelector::timerCallback()
{
    const int32_t period = getTimerInterval();
    bool anyRunning = false;
    const int count = std::min(GetItemCount(), static_cast<int>(WidgetModels::PartialBlinks::kItems));
    for (int i = 0; i < count; ++i)
    {
        const auto index = static_cast<size_t>(i);
        if (mBlinks.CounterOf(index) <= 0)
        {
            UpdateItemStatus(i);
            continue;
        }
        anyRunning = true;
        SmartComponent* item = GetItem(i);
        if (mFlasher != nullptr)
        {
            mFlasher->FlashComponent(item);
        }
        const WidgetModels::PartialBlinks::EFrame frame = mBlinks.Tick(index, period);
        if (mImageMode && item != nullptr)
        {
            ShowImage(item, i,
                      frame == WidgetModels::PartialBlinks::EFrame::kActive ? mActiveSuffix
                                                                            : mDisabledSuffix);
        }
        if (item != nullptr)
        {
            item->repaint();
        }
    }
    if (!anyRunning)
    {
        stopTimer();
    }
}

} // namespace Vantrel::JuceVantrelLib
