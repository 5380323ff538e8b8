/*
 * Provides a slot that takes a preset dragged from the browser's result list and emits its file
 * path with the slot number. Each drag callback asks isInterestedInDragSource again, which gathers
 * facts about the dragged rows and leaves the decision to AcceptsPresetDrop. In drag-only mode the
 * component merely signals that a drag has entered and never loads or changes colour. A timer
 * flashes the slot on request, and a drag that enters, leaves or drops ends the flash.
 */
#include "widgets/DropPresetComponent.h"

#include "WidgetModels/BrowserListMaths.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/PresetBrowserResultList.h"

#include "basictools/logger/CLog.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace WM = WidgetModels;

namespace
{

// The browser's result row behind a list's single dragged row, or null.
const SPresetResultRow* DraggedPreset(IPresetManager& presetManager, const PresetBrowserResultList& list)
{
    // Dragging several rows counts as no single preset, as does the absence of a browser
    // controller.
    if (list.GetDraggedRows().size() != 1 || !presetManager.HasPresetBrowserController())
    {
        return nullptr;
    }
    auto* controller = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    if (controller == nullptr)
    {
        return nullptr;
    }
    const PresetBrowserModel& model = controller->GetModel();
    const int32_t row = list.GetDraggedRows().front();
    // The row number comes from the list, so it is checked against the model's current results
    // before it is used as an index.
    if (row < 0 || static_cast<std::size_t>(row) >= model.GetResultCount())
    {
        return nullptr;
    }
    // Rows are read on demand, so the half-open range [row, row + 1) is loaded before indexing.
    // The returned pointer refers to the model's own storage and is meant for immediate use.
    model.EnsureRows(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1);
    return &model.GetRowsReadSoFar()[static_cast<std::size_t>(row)];
}

} // namespace

DropPresetComponent::DropPresetComponent(const std::string& name, unsigned int slot,
                                         IPresetManager& presetManager, bool dragOnly)
    : SmartComponent(name), mPresetManager(presetManager), mSlot(slot), mDragOnly(dragOnly)
{
    RegisterSignal<void(const std::string&, int)>("SlotToLoad", e_void_string_int, &mSlotToLoad);
    RegisterSignal<void(int)>("DragEnteredOnDragOnly", e_void_int, &mDragEnteredOnDragOnly);
    RegisterSlot("StartDraggingPreset", e_void_int,
                 std::function<void(int)>(
                     [this](int multi)
                     {
                         if (WM::StartsFlash(mDragOnly, multi, mSlot))
                         {
                             StartFlash();
                         }
                     }));
}

DropPresetComponent::~DropPresetComponent()
{
    stopTimer();
}

DropPresetComponent* DropPresetComponent::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared, IPresetManager& presetManager)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const unsigned int slot =
        GetBoundedAttribute<unsigned int>("slot", node, nullptr, 0u, shared.mNumericConstants, 4294967295u);
    // Its presence alone switches the mode on, whatever its value.
    const bool dragOnly = GetAttribute("drag_only", node, style) != nullptr;
    auto component = std::make_unique<DropPresetComponent>(name, slot, presetManager, dragOnly);
    // Without the attribute the component keeps the drag colour it was built with.
    if (GetAttribute("fg_drag_color", node, style) != nullptr)
    {
        component->SetDragColour(
            GetColourAttribute("fg_drag_color", node, style, juce::Colour(0x00FFFFFFu), shared));
    }
    return component.release();
}

void DropPresetComponent::UpdateAfterChildrenLoading()
{
    if (!mDragOnly)
    {
        // Remembers the background to return to after a drag. Drag-only components never change
        // colour, so they need no copy.
        mNormalColour = GetBgColour();
    }
}

void DropPresetComponent::ShowColour(juce::Colour colour)
{
    SetBgColour(colour);
    repaint();
}

void DropPresetComponent::StartFlash()
{
    // Ten steps: the first comes after 10 ms and the others 100 ms apart, with the counter going
    // from 10 down to 1, so the flash lasts about a second.
    mFlashCounter = 10;
    startTimer(10);
}

void DropPresetComponent::StopFlash()
{
    stopTimer();
}

void DropPresetComponent::timerCallback()
{
    // Each tick is a single shot that starts the next one itself, so the chain ends when the
    // counter reaches 0.
    stopTimer();
    if (mFlashCounter == 0 || mDragOnly)
    {
        return;
    }
    ShowColour(mDragColour.withAlpha(WM::FlashAlpha(mDragColour.getAlpha(), mFlashCounter)));
    --mFlashCounter;
    startTimer(100);
}

bool DropPresetComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const auto* list = dynamic_cast<const PresetBrowserResultList*>(details.sourceComponent.get());
    WM::SDropRequest request;
    request.mPresetRowDrag = details.description.toString() == PresetBrowserResultList::kRowDragDescription;
    request.mFromResultList = list != nullptr;
    if (list != nullptr)
    {
        request.mRowCount = static_cast<int32_t>(list->GetDraggedRows().size());
        // When the row cannot be resolved, the request keeps its default values for the two preset
        // fields.
        if (const SPresetResultRow* preset = DraggedPreset(mPresetManager, *list))
        {
            request.mRowKnown = true;
            request.mMultiInstrumentPreset = preset->mId.mInstrumentId == 1;
        }
    }
    return WM::AcceptsPresetDrop(request, mDragOnly, mSlot);
}

void DropPresetComponent::itemDragEnter(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
    {
        return;
    }
    // A flash tick still pending would otherwise paint over the drag colour.
    StopFlash();
    if (mDragOnly)
    {
        mDragEnteredOnDragOnly(1);
        return;
    }
    ShowColour(mDragColour);
}

void DropPresetComponent::itemDragExit(const SourceDetails& details)
{
    if (!isInterestedInDragSource(details))
    {
        return;
    }
    StopFlash();
    if (!mDragOnly)
    {
        ShowColour(mNormalColour);
    }
}

void DropPresetComponent::itemDropped(const SourceDetails& details)
{
    if (mDragOnly || !isInterestedInDragSource(details))
    {
        return;
    }
    StopFlash();
    // JUCE may not call itemDragExit after a drop, so the normal colour is restored here, before
    // the early return below.
    ShowColour(mNormalColour);
    const auto* list = dynamic_cast<const PresetBrowserResultList*>(details.sourceComponent.get());
    const SPresetResultRow* preset = list != nullptr ? DraggedPreset(mPresetManager, *list) : nullptr;
    if (preset == nullptr)
    {
        return;
    }
    // Copied first: the load that the signal starts may refill the rows.
    const PresetDataId id = preset->mId;
    CLog::GetInstance()->Log("gui", 2, "drop on slot ", mSlot, " preset ", id.ToString());
    // The reference cast would throw on another controller type, but a non-null preset already
    // shows that the same cast succeeded in DraggedPreset.
    auto& controller = dynamic_cast<PresetBrowserController&>(mPresetManager.GetPresetBrowserController());
    mSlotToLoad(controller.GetFilePathOfPreset(id), static_cast<int>(mSlot));
}

} // namespace Vantrel::JuceVantrelLib
