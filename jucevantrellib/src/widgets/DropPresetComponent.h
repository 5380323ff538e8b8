#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// A slot of the instrument's window onto which a single preset row of the
// browser's result list is dropped to load it into that part: it lights up
// while such a drag is over it, flashes when the list starts dragging one,
// and announces "SlotToLoad" (path, slot) on a drop. In drag-only mode it
// only reports that a drag entered. Message thread only.
class DropPresetComponent : public DeclarativeUI::SmartComponent,
                            public juce::DragAndDropTarget,
                            public juce::Timer
{
public:
    DropPresetComponent(const std::string& name, unsigned int slot, IPresetManager& presetManager,
                        bool dragOnly);
    ~DropPresetComponent() override;

    // "droppresetcomponent": "slot" (element only), "drag_only" (present at
    // all, on the element or its style) and "fg_drag_color".
    static DropPresetComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared, IPresetManager& presetManager);

    void SetDragColour(juce::Colour colour) { mDragColour = colour; }
    juce::Colour GetDragColour() const { return mDragColour; }
    juce::Colour GetNormalColour() const { return mNormalColour; }
    unsigned int GetSlot() const { return mSlot; }
    bool IsDragOnly() const { return mDragOnly; }
    int GetFlashCounter() const { return mFlashCounter; }
    void StartFlash();

    void UpdateAfterChildrenLoading() override;
    void timerCallback() override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void StopFlash();
    void ShowColour(juce::Colour colour);

    IPresetManager& mPresetManager;
    unsigned int mSlot;
    int mFlashCounter = 10;
    bool mDragOnly;
    juce::Colour mDragColour{0x00FFFFFFu};
    juce::Colour mNormalColour{0x00FFFFFFu};
    boost::signals2::signal<void(const std::string&, int)> mSlotToLoad;
    boost::signals2::signal<void(int)> mDragEnteredOnDragOnly;
};

} // namespace Vantrel::JuceVantrelLib
