#pragma once

#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/Midi/IParameterController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

// The index of a (controller, channel) slot in a MIDI configuration.
int32_t SlotIndexOf(int32_t cc, int32_t channel);

// The widget-side face of MIDI learn and of macro / hardware mapping for one
// bound parameter: its "MidiCCLabel" strip and the overlay colours of the
// assign modes. A widget that shows its assignment itself gets the text
// through SmartComponent::SetText. Message thread only.
class MidiAssignable
{
public:
    MidiAssignable() = default;
    virtual ~MidiAssignable();
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;
    // The label moves with it (it stays the parent's child).
    MidiAssignable(MidiAssignable&& other) noexcept = default;
    MidiAssignable& operator=(MidiAssignable&&) = delete;

    // Throws Vantrel::CException "Cannot have a parent null".
    void Init(IMidiAssignmentManager* manager, DeclarativeUI::SmartComponent* parent,
              IParameterController* controller);
    void BindParameter(IParameterController* controller);
    void SetAssignment(int32_t cc, int32_t channel);

    void SetSelected(bool v);
    void SetShowCcOnComponent(bool v);
    void SetMidiAssignMode(bool v);
    void SetMapAssignMode(bool v);
    void SetMacroAssignMode(bool v);
    void SetPickingTarget(bool v);
    void SetCurrentTarget(bool v);

    bool IsHighlighted() const { return mMidiAssignMode || mMapAssignMode || mMacroAssignMode; }
    bool IsSelectedInAssignMode() const;
    juce::Colour GetOverlayColour() const;
    // True when the widget should fill its overlay with the colour left in g.
    bool PaintOverlay(juce::Graphics& g);
    bool PaintCcDisplayFrame(juce::Graphics& g);

    // The "MidiCCLabel" strip, none until the parameter is assignable.
    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel.get(); }
    int32_t GetCC() const { return mCC; }
    int32_t GetChannel() const { return mChannel; }

private:
    void DrawFrame(juce::Graphics& g) const;
    void RepaintParent();

    bool mShowCcOnComponent = false;
    bool mAssignable = false;
    bool mIsMappingParam = false;
    bool mIsAutomatable = false;
    bool mPickingTarget = false;
    bool mIsCurrentTarget = false;
    IMidiAssignmentManager* mManager = nullptr;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    bool mSelected = false;
    bool mMidiAssignMode = false;
    bool mMapAssignMode = false;
    bool mMacroAssignMode = false;
    std::unique_ptr<DeclarativeUI::SmartComponent> mLabel;
    int32_t mCC = -1;
    int32_t mChannel = -1;
};

} // namespace Vantrel::JuceVantrelLib
