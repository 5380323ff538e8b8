/*
 * Lets the user see and edit the MIDI assignment of one parameter: its controller and channel, its
 * range and its relative flag. UpdateAssignmentDisplay reads the state from the assignment manager
 * into mCC, mChannel and the widgets; the slider and button handlers write changes back under that
 * same pair, where -1 means no assignment. UpdateViewFromModel refreshes or closes the dialog when
 * the model reports a change. Placement is worked out separately, and the two side flags it leaves
 * behind decide which corner of the drawn outline points at the control.
 */
#include "jucevantrellib/dialogs/ParamMidiAssignDialog.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kUnit = "ParamMidiAssignDialog";
constexpr int kGap = 20;
const juce::Colour kGrey(0xFF808080u);

// The label lets mouse events through, so it does not block what lies beneath it.
std::unique_ptr<juce::Label> MakeLabel(const std::string& text)
{
    auto label = std::make_unique<juce::Label>(juce::String(), juce::String(text));
    label->setInterceptsMouseClicks(false, false);
    return label;
}

} // namespace

// Finds a place for the dialog beside the control, relative to the top-left corner of top. The
// axes are decided independently, left before right and above before below, so the dialog ends up
// diagonal to the control. The flags passed in survive only on an axis where neither side has
// room.
SMidiDialogPlacement ComputeMidiDialogPlacement(juce::Rectangle<int> control, juce::Rectangle<int> top,
                                                bool placedLeft, bool placedAbove)
{
    SMidiDialogPlacement placement;
    placement.placedLeft = placedLeft;
    placement.placedAbove = placedAbove;
    const int spaceLeft = control.getX() - top.getX();
    const int spaceRight = top.getRight() - control.getRight();
    const int spaceAbove = control.getY() - top.getY();
    const int spaceBelow = top.getBottom() - control.getBottom();
    // The extra pixel keeps the dialog off the window's edge: with spaceLeft exactly equal to
    // needX, x becomes 1.
    const int needX = ParamMidiAssignDialog::kWidth + kGap + 1;
    const int needY = ParamMidiAssignDialog::kHeight + kGap + 1;
    if (spaceLeft >= needX)
    {
        placement.x = spaceLeft - (ParamMidiAssignDialog::kWidth + kGap);
        placement.placedLeft = true;
    }
    else if (spaceRight >= needX)
    {
        // Width minus spaceRight is the control's right edge inside the window. In a window 1000
        // wide with 800 free on the right, that edge is at 200 and x becomes 220.
        placement.x = top.getWidth() - spaceRight + kGap;
        placement.placedLeft = false;
    }
    else
    {
        // x is not written here, so it keeps the default of SMidiDialogPlacement; the caller
        // learns of this through the flag.
        placement.xFallback = true;
    }
    if (spaceAbove >= needY)
    {
        placement.y = spaceAbove - (ParamMidiAssignDialog::kHeight + kGap);
        placement.placedAbove = true;
    }
    else if (spaceBelow >= needY)
    {
        placement.y = top.getHeight() - spaceBelow + kGap;
        placement.placedAbove = false;
    }
    else
    {
        placement.yFallback = true;
    }
    return placement;
}

// The two parameter ids handed to IViewControlled are the ones UpdateViewFromModel tells apart, so
// a further id needs a branch there. The controls stay in their start state until
// UpdateAssignmentDisplay fills them.
ParamMidiAssignDialog::ParamMidiAssignDialog(IMidiAssignmentManager& manager,
                                             DeclarativeUI::IParameterControllerGenerator* generator)
    : OpenGLRenderedSmartComponent("Midi_Assignment_Dialog"),
      ISmartComponentListener("Midi_Assignment_Dialog_Listener"),
      IViewControlled(
          generator,
          std::vector<uint32_t>{manager.GetMIDIAssignmentChangedParamId(), manager.GetMIDIAssignParamId()},
          this),
      mValueBubble(150), mMidiAssignmentManager(&manager)
{
    setAlwaysOnTop(true);
    // The dialog itself takes no clicks, but its children do.
    setInterceptsMouseClicks(false, true);
    SetAlphaHitTestThreshold(0.1f);

    mTitleLabel = MakeLabel("MIDI Control Setup");
    mCloseButton = std::make_unique<Button>("MidiAssignDialog_Quit");
    mCloseButton->AddImage("img-on", "bitmap/predefined/CrossBtn_Pressed.png", false);
    mCloseButton->AddImage("img-off", "bitmap/predefined/CrossBtn_Inactive.png", false);
    mParamNameLabel = MakeLabel("");
    mLearningLabel = MakeLabel("Learning...");
    mStatusLabel = MakeLabel("");
    mAssignmentLabel = MakeLabel("");
    mMinLabel = MakeLabel("MIN");
    mMaxLabel = MakeLabel("MAX");
    mUnassignButton = std::make_unique<juce::TextButton>("UNASSIGN");
    mMinSlider = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    mMaxSlider = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    mRelativeToggle = std::make_unique<juce::ToggleButton>("Is Relative");
    // Named so that what the dialog shows can be found by name.
    mParamNameLabel->setName("MidiAssignDialog_ParamName");
    mStatusLabel->setName("MidiAssignDialog_Status");
    mAssignmentLabel->setName("MidiAssignDialog_Assignment");
    mUnassignButton->setName("MidiAssignDialog_Unassign");
    mRelativeToggle->setName("MidiAssignDialog_Relative");
    mMinSlider->setName("MidiAssignDialog_Min");
    mMaxSlider->setName("MidiAssignDialog_Max");

    mBackground.setInterceptsMouseClicks(false, false);
    // Children added later lie in front of earlier ones, so mBackground has to come first or it
    // would cover the rest.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &mBackground, mTitleLabel.get(), mCloseButton.get(), mParamNameLabel.get(), mLearningLabel.get(),
             mStatusLabel.get(), mAssignmentLabel.get(), mMinLabel.get(), mMaxLabel.get(),
             mUnassignButton.get(), mMinSlider.get(), mMaxSlider.get(), mRelativeToggle.get()})
    {
        addAndMakeVisible(child);
    }
    // The state flips before the click is reported, so buttonClicked reads the new value from
    // getToggleState.
    mRelativeToggle->setClickingTogglesState(true);
    mRelativeToggle->setColour(juce::ToggleButton::textColourId,
                               getLookAndFeel().findColour(juce::Label::textColourId));
    mRelativeToggle->setEnabled(false);
    for (juce::Slider* slider : {mMinSlider.get(), mMaxSlider.get()})
    {
        // An interval of 0 makes the slider continuous instead of moving in steps.
        slider->setRange(0.0, 1.0, 0.0);
        slider->addListener(this);
    }
    mCloseButton->AddListener(this);
    mUnassignButton->addListener(this);
    mRelativeToggle->addListener(this);
    // Added without being made visible; sliderValueChanged brings it up when there is a value to
    // show.
    addChildComponent(mValueBubble);
    mValueBubble.setAlwaysOnTop(true);
    setSize(kWidth, kHeight);
    LayoutChildren();
}

ParamMidiAssignDialog::~ParamMidiAssignDialog()
{
    mCloseButton->RemoveListener(this);
    mUnassignButton->removeListener(this);
    mRelativeToggle->removeListener(this);
    mMinSlider->removeListener(this);
    mMaxSlider->removeListener(this);
}

// The node and the name are not used: the component name is fixed in the constructor.
ParamMidiAssignDialog* ParamMidiAssignDialog::Create(const DeclarativeUI::XmlNode*, const std::string&,
                                                     IMidiAssignmentManager& manager,
                                                     DeclarativeUI::SShared& shared)
{
    return new ParamMidiAssignDialog(manager, shared.mParameterControllerGenerator);
}

// Brings every widget in line with what the manager holds for mParamId. All values are set with
// dontSendNotification, because a notification from a slider would come back through
// sliderValueChanged and write the range to the manager again.
void ParamMidiAssignDialog::UpdateAssignmentDisplay()
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    mParamNameLabel->setText(manager.GetParamName(static_cast<uint32_t>(mParamId)),
                             juce::dontSendNotification);
    // Refreshes mCC and mChannel, which the slider and button handlers rely on afterwards.
    manager.FindCCForParam(mParamId, mCC, mChannel, false);
    if (mCC == -1)
    {
        mStatusLabel->setText("UNASSIGNED", juce::dontSendNotification);
        mAssignmentLabel->setText("", juce::dontSendNotification);
        for (juce::Label* label : {mStatusLabel.get(), mMinLabel.get(), mMaxLabel.get()})
        {
            label->setColour(juce::Label::textColourId, kGrey);
        }
        mUnassignButton->setEnabled(false);
        // Without an assignment the disabled sliders show the full range, 0 to 1, and not the
        // values of the previous one.
        mMinSlider->setValue(0.0, juce::dontSendNotification);
        mMinSlider->setEnabled(false);
        mMaxSlider->setValue(1.0, juce::dontSendNotification);
        mMaxSlider->setEnabled(false);
        mRelativeToggle->setEnabled(false);
        mRelativeToggle->setToggleState(true, juce::dontSendNotification);
        repaint();
        return;
    }
    mStatusLabel->setText("ASSIGNED TO:", juce::dontSendNotification);
    std::string assignment;
    if (mCC >= 0 && mCC <= 127)
    {
        // Channels are counted from 0 internally and from 1 on screen: controller 7 on channel 0
        // reads "CC# 7, Ch 1".
        assignment = "CC# " + std::to_string(mCC) + ", Ch " + std::to_string(mChannel + 1);
    }
    else if (manager.IsAftertouchController(mCC))
    {
        assignment = "Aftertouch";
    }
    else if (manager.IsPitchBendController(mCC))
    {
        assignment = "Pitch-bend";
    }
    else
    {
        CLog::GetInstance()->SoftAssert(false, "false", __LINE__, kUnit, "gui");
    }
    mAssignmentLabel->setText(assignment, juce::dontSendNotification);
    mUnassignButton->setEnabled(true);
    const juce::Colour text = getLookAndFeel().findColour(juce::Label::textColourId);
    for (juce::Label* label : {mStatusLabel.get(), mMinLabel.get(), mMaxLabel.get()})
    {
        label->setColour(juce::Label::textColourId, text);
    }
    // These values stay in place when there is no current configuration or its slot is not marked
    // as assigned.
    double minimum = 0.0;
    double maximum = 1.0;
    bool relative = false;
    if (const MidiAssignmentConfig* config = manager.GetCurrentMIDIConfig(false))
    {
        const SMidiAssignment& slot = config->mAssignments[MidiAssignmentConfig::SlotIndexOf(mCC, mChannel)];
        if (slot.mAssigned != 0)
        {
            // The slot keeps its range in steps of 127 while the sliders run from 0 to 1, so a
            // stored 64 shows as about 0.504. Dividing by a floating-point 127.0 keeps the
            // fraction.
            minimum = slot.mMin / 127.0;
            maximum = slot.mMax / 127.0;
            relative = slot.mIsRelative == 1;
        }
    }
    mMinSlider->setValue(minimum, juce::dontSendNotification);
    mMaxSlider->setValue(maximum, juce::dontSendNotification);
    mMinSlider->setEnabled(true);
    mMaxSlider->setEnabled(true);
    mRelativeToggle->setEnabled(true);
    mRelativeToggle->setToggleState(relative, juce::dontSendNotification);
    repaint();
}

// Moves the dialog next to control and remembers the sides for DrawContent. When an axis has no
// room the dialog is still placed and the case is only logged.
void ParamMidiAssignDialog::PlaceNextToComponent(juce::Component& control)
{
    juce::Component* top = control.getTopLevelComponent();
    if (top == nullptr)
    {
        return;
    }
    const SMidiDialogPlacement placement = ComputeMidiDialogPlacement(
        control.getScreenBounds(), top->getScreenBounds(), mPlacedLeft, mPlacedAbove);
    if (placement.xFallback)
    {
        DeclarativeUI::UILog("gui", 4, std::string(kUnit) + ":213 [ PlaceNextToComponent ] ");
    }
    if (placement.yFallback)
    {
        DeclarativeUI::UILog("gui", 4, std::string(kUnit) + ":225 [ PlaceNextToComponent ] ");
    }
    mPlacedLeft = placement.placedLeft;
    mPlacedAbove = placement.placedAbove;
    // The placement is relative to the top-level window, but setTopLeftPosition expects parent
    // coordinates. Going through screen positions converts between them; without a parent, the
    // screen position is used as it is.
    juce::Point<int> origin = top->getScreenPosition();
    if (juce::Component* parent = getParentComponent())
    {
        origin -= parent->getScreenPosition();
    }
    setTopLeftPosition(placement.x + origin.x, placement.y + origin.y);
    // The ear may have changed corners even if the position did not, so the outline has to be
    // drawn again.
    repaint();
}

// Builds the dialog's frame with one corner pulled out towards the control. The coordinates are
// literals and do not follow kWidth and kHeight, so a change of size has to be made here too.
juce::Path MidiDialogOutline(bool placedLeft, bool placedAbove)
{
    // Clockwise from the top-left corner; the corner nearest the control is
    // an ear that reaches the area's corner.
    std::vector<juce::Point<float>> points;
    auto corner =
        [&points](bool ear, std::initializer_list<juce::Point<float>> earPoints, juce::Point<float> plain)
    {
        if (ear)
        {
            points.insert(points.end(), earPoints);
        }
        else
        {
            points.push_back(plain);
        }
    };
    // The four conditions exclude each other, so exactly one corner gives three points and the
    // path has six. A dialog placed left and above has its control at the lower right, and there
    // the outline runs (300, 100), (310, 120), (290, 110).
    corner(!placedLeft && !placedAbove, {{10, 20}, {0, 0}, {20, 10}}, {10, 10});
    corner(placedLeft && !placedAbove, {{290, 10}, {310, 0}, {300, 20}}, {300, 10});
    corner(placedLeft && placedAbove, {{300, 100}, {310, 120}, {290, 110}}, {300, 110});
    corner(!placedLeft && placedAbove, {{20, 110}, {0, 120}, {10, 100}}, {10, 110});
    juce::Path outline;
    outline.startNewSubPath(points.front());
    for (size_t i = 1; i < points.size(); ++i)
    {
        outline.lineTo(points[i]);
    }
    outline.closeSubPath();
    return outline;
}

void ParamMidiAssignDialog::DrawContent(juce::Graphics& g)
{
    const juce::Path outline = MidiDialogOutline(mPlacedLeft, mPlacedAbove);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xE8323232u), 0.0f, 10.0f, juce::Colour(0xE8252525u),
                                           0.0f, 100.0f, false));
    g.fillPath(outline);
    {
        // Filling the same outline under a clip gives the title strip the frame's shape, including
        // an ear at the top. The saved state ends the clip with this block; otherwise the line and
        // the border below would be cut off as well.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(juce::Rectangle<int>(0, 0, kWidth, 29));
        g.setColour(juce::Colour(0xE82A2F39u));
        g.fillPath(outline);
    }
    g.setColour(juce::Colours::black);
    g.drawHorizontalLine(29, 10.0f, 300.0f);
    g.setColour(juce::Colour(0xFF323232u));
    g.strokePath(outline, juce::PathStrokeType(1.0f));
}

void ParamMidiAssignDialog::LayoutChildren()
{
    mBackground.setBounds(10, 10, 290, 100);
    mCloseButton->setBounds(279, 11, 18, 18);
    mTitleLabel->setBounds(12, 10, 286, 16);
    mLearningLabel->setBounds(12, 32, 94, 20);
    mParamNameLabel->setBounds(110, 32, 94, 20);
    mMinLabel->setBounds(230, 32, 45, 20);
    mMaxLabel->setBounds(262, 32, 45, 20);
    mStatusLabel->setBounds(12, 55, 114, 20);
    mAssignmentLabel->setBounds(110, 55, 114, 20);
    mUnassignButton->setBounds(110, 75, 80, 20);
    // The two sliders overlap by 12 pixels: this one spans x 223 to 268 and the next starts at
    // 256. In the shared strip mMaxSlider gets the mouse, as it was added later.
    mMinSlider->setBounds(223, 58, 45, 50);
    mMaxSlider->setBounds(256, 58, 45, 50);
    mRelativeToggle->setBounds(12, 80, 100, 20);
}

// Serves both sliders: it shows the moved one's value in a bubble and sends the whole range to the
// manager. It runs during a drag too, so the commit is left to sliderDragEnded.
void ParamMidiAssignDialog::sliderValueChanged(juce::Slider* slider)
{
    if (mParamId == -1 || slider == nullptr)
    {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", slider->getValue());
    mBubbleText = text;
    juce::AttributedString bubble;
    bubble.append(mBubbleText, juce::Font(13.0f), juce::Colours::white);
    bubble.setJustification(juce::Justification::centred);
    if (isShowing())
    {
        // Shown for 1000 ms or until a click. The last argument keeps the bubble from deleting
        // itself, which matters because it is a member.
        mValueBubble.showAt(slider, bubble, 1000, true, false);
    }
    if (mCC != -1 && mChannel != -1)
    {
        // Both ends are sent whichever slider moved, since the call takes the complete range.
        mMidiAssignmentManager->SetMIDICCRange(mCC, mChannel, false,
                                               static_cast<float>(mMinSlider->getValue()),
                                               static_cast<float>(mMaxSlider->getValue()));
    }
}

void ParamMidiAssignDialog::sliderDragEnded(juce::Slider*)
{
    // The range moved on every step of the drag; the user's file takes its
    // end.
    mMidiAssignmentManager->CommitMIDIConfigEdits();
}

void ParamMidiAssignDialog::buttonClicked(juce::Button* button)
{
    if (button == mUnassignButton.get())
    {
        // Cleared before the manager is called, so a handler running in the meantime finds no
        // assignment to write to.
        mCC = -1;
        mChannel = -1;
        // The controller's override posts the removal record itself; a float
        // written into the record parameter would be a record of 4 bytes.
        mMidiAssignmentManager->SetMIDICCAssigned(mParamId, -1, -1, false);
        // Reads the state back from the manager, so the display shows what it actually holds.
        UpdateAssignmentDisplay();
    }
    else if (button == mRelativeToggle.get() && mCC != -1 && mChannel != -1)
    {
        mMidiAssignmentManager->SetMIDICCRelative(mRelativeToggle->getToggleState(), mCC, mChannel, false);
    }
}

void ParamMidiAssignDialog::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mCloseButton.get())
    {
        // Edits are committed before closing, here and when the model closes the dialog.
        mMidiAssignmentManager->CommitMIDIConfigEdits();
        CloseComponent({});
    }
}

// Handles the two subscribed parameters: one carries a record describing a changed assignment, the
// other closes the dialog when its value drops to 0.
void ParamMidiAssignDialog::UpdateViewFromModel(uint32_t paramId)
{
    IMidiAssignmentManager& manager = *mMidiAssignmentManager;
    if (paramId == manager.GetMIDIAssignmentChangedParamId())
    {
        if (mParamId == -1)
        {
            return;
        }
        const SDataBlock block = GetParameterController(paramId).GetData();
        SMidiAssignmentInfo info{};
        // The size must match exactly before the record is decoded. A record that does not fit is
        // dropped, and only the first one is logged, so that a repeated fault does not fill the
        // log.
        if (block.mSize != sizeof(SMidiAssignmentInfo) ||
            !ReadMidiAssignmentInfo(block.mData, static_cast<uint32_t>(block.mSize), info))
        {
            if (!mLoggedBadRecord)
            {
                DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "MIDI assignment record of ",
                                     block.mSize, " bytes ignored");
                mLoggedBadRecord = true;
            }
            return;
        }
        // A record with parameter id -1 concerns every parameter. With parameter 12 on display,
        // records for 12 and -1 refresh it and one for 13 does not.
        if (info.mParamId == -1 || info.mParamId == mParamId)
        {
            UpdateAssignmentDisplay();
        }
    }
    else if (paramId == manager.GetMIDIAssignParamId())
    {
        // The visibility test keeps a dialog that is already hidden from committing and closing
        // again.
        if (GetParameterController(paramId).GetValue() == 0.0f && isVisible())
        {
            manager.CommitMIDIConfigEdits();
            CloseComponent({});
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
