#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Where the MIDI assignment dialog goes beside a control: its top-left
// corner relative to the control's top-level component, and the side it
// ended on. A coordinate without room on either side is 0 and keeps the
// previous side (xFallback / yFallback tell it).
struct SMidiDialogPlacement
{
    int x = 0;
    int y = 0;
    bool placedLeft = true;
    bool placedAbove = true;
    bool xFallback = false;
    bool yFallback = false;
};

// control and top in screen coordinates; the dialog is 310 x 120 and keeps
// 20 pixels from the control.
SMidiDialogPlacement ComputeMidiDialogPlacement(juce::Rectangle<int> control, juce::Rectangle<int> top,
                                                bool placedLeft, bool placedAbove);

// The callout of the dialog in its 310 x 120 area, the ear at the corner
// nearest the control.
juce::Path MidiDialogOutline(bool placedLeft, bool placedAbove);

// The small floating panel of MIDI learn: the clicked control's parameter,
// its controller and channel (or "Aftertouch", "Pitch-bend", "UNASSIGNED"),
// and the unassign button, relative toggle and range sliders. It works only
// through the MIDI-learn model and its two bound parameters
// ("ParamIdMidiAssignmentChanged" and "MIDI Assign").
class ParamMidiAssignDialog : public OpenGLRenderedSmartComponent,
                              public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public juce::Button::Listener,
                              public juce::Slider::Listener
{
public:
    static constexpr int kWidth = 310;
    static constexpr int kHeight = 120;

    ParamMidiAssignDialog(IMidiAssignmentManager& manager,
                          DeclarativeUI::IParameterControllerGenerator* generator);
    ~ParamMidiAssignDialog() override;

    // The "dialog_midi_assign" element of the shared components.
    static ParamMidiAssignDialog* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         IMidiAssignmentManager& manager, DeclarativeUI::SShared& shared);

    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void SetParamId(int32_t paramId) { mParamId = paramId; }
    int32_t GetParamId() const { return mParamId; }
    void UpdateAssignmentDisplay();
    void PlaceNextToComponent(juce::Component& control);

    juce::Label& GetParamNameLabel() { return *mParamNameLabel; }
    juce::Label& GetStatusLabel() { return *mStatusLabel; }
    juce::Label& GetAssignmentLabel() { return *mAssignmentLabel; }
    juce::Label& GetMinLabel() { return *mMinLabel; }
    juce::Label& GetMaxLabel() { return *mMaxLabel; }
    juce::TextButton& GetUnassignButton() { return *mUnassignButton; }
    juce::ToggleButton& GetRelativeToggle() { return *mRelativeToggle; }
    juce::Slider& GetMinSlider() { return *mMinSlider; }
    juce::Slider& GetMaxSlider() { return *mMaxSlider; }
    Button& GetCloseButton() { return *mCloseButton; }
    const std::string& GetBubbleText() const { return mBubbleText; }
    bool IsPlacedLeft() const { return mPlacedLeft; }
    bool IsPlacedAbove() const { return mPlacedAbove; }
    int32_t GetCC() const { return mCC; }
    int32_t GetChannel() const { return mChannel; }

private:
    std::unique_ptr<juce::Label> mTitleLabel;
    std::unique_ptr<Button> mCloseButton;
    juce::BubbleMessageComponent mValueBubble;
    std::unique_ptr<juce::Label> mParamNameLabel;
    std::unique_ptr<juce::Label> mLearningLabel;
    std::unique_ptr<juce::Label> mStatusLabel;
    std::unique_ptr<juce::Label> mAssignmentLabel;
    std::unique_ptr<juce::Label> mMinLabel;
    std::unique_ptr<juce::Label> mMaxLabel;
    std::unique_ptr<juce::TextButton> mUnassignButton;
    std::unique_ptr<juce::ToggleButton> mRelativeToggle;
    std::unique_ptr<juce::Slider> mMinSlider;
    std::unique_ptr<juce::Slider> mMaxSlider;
    juce::Component mBackground;
    IMidiAssignmentManager* mMidiAssignmentManager;
    int32_t mParamId = -1;
    int32_t mCC = -1;
    int32_t mChannel = -1;
    bool mPlacedLeft = true;
    bool mPlacedAbove = true;
    std::string mBubbleText;
    bool mLoggedBadRecord = false;
};

} // namespace Vantrel::JuceVantrelLib
