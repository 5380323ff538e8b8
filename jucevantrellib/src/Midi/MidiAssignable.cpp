/*
 * Tracks which MIDI controller is assigned to one bound parameter and shows that state on a parent
 * component, through a small label, the parent's text or an overlay. Init stores the parent and
 * must come before a useful BindParameter, which reads the parameter's abilities into flags. Those
 * flags decide which mode and selection setters take effect; the others return without a change.
 * Accepted changes repaint the parent, and the paint methods turn the stored modes into colours.
 */
#include "jucevantrellib/Midi/MidiAssignable.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/style/ColourAlpha.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr int kLabelHeight = 15;
constexpr float kLabelFontHeight = 10.0f;

juce::Colour Red(float alpha)
{
    return WithAlphaOf(juce::Colours::red, alpha);
}
juce::Colour DarkCyan(float alpha)
{
    return WithAlphaOf(juce::Colours::darkcyan, alpha);
}
juce::Colour BlueViolet(float alpha)
{
    return WithAlphaOf(juce::Colours::blueviolet, alpha);
}
} // namespace

int32_t SlotIndexOf(int32_t cc, int32_t channel)
{
    return MidiAssignmentConfig::SlotIndexOf(cc, channel);
}

MidiAssignable::~MidiAssignable()
{
    // Asks the label for its parent instead of using mParent: a JUCE component destroyed first
    // detaches its children, so the label then reports null and the dead parent isn't touched.
    if (mLabel != nullptr && mLabel->getParentComponent() != nullptr)
    {
        mLabel->getParentComponent()->removeChildComponent(mLabel.get());
    }
}

// A null parent throws before anything is stored. The parent is set ahead of BindParameter because
// the label takes its size from it. With a null controller nothing is bound yet.
void MidiAssignable::Init(IMidiAssignmentManager* manager, DeclarativeUI::SmartComponent* parent,
                          IParameterController* controller)
{
    if (parent == nullptr)
    {
        throw CException("Cannot have a parent null", "Init", __LINE__);
    }
    mManager = manager;
    mParent = parent;
    if (controller != nullptr)
    {
        BindParameter(controller);
    }
}

// Can be called again for another parameter: the label is made once, at the first assignable one,
// then reused and hidden on later calls. Current target and selection are reset each time.
void MidiAssignable::BindParameter(IParameterController* controller)
{
    mAssignable = controller != nullptr && mParent != nullptr && controller->IsMidiAssignable();
    if (mAssignable && mLabel == nullptr)
    {
        mLabel = std::make_unique<DeclarativeUI::SmartComponent>("MidiCCLabel");
        juce::Font font = mLabel->GetFont();
        font.setHeight(kLabelFontHeight);
        mLabel->SetFont(font);
        mLabel->SetTextJustification(juce::Justification::centred);
        mLabel->SetEnabledTextColour(juce::Colours::black);
        mLabel->setColour(juce::Label::textColourId, juce::Colours::black);
        // A strip along the parent's bottom edge: a parent 60 high puts it at y = 45. The size is
        // taken once, when the label is made.
        mLabel->setBounds(0, mParent->getHeight() - kLabelHeight, mParent->getWidth(), kLabelHeight);
        // Clicks pass through the label, so the control beneath stays usable.
        mLabel->setInterceptsMouseClicks(false, false);
        mParent->addAndMakeVisible(mLabel.get(), -1);
    }
    else
    {
        if (mLabel == nullptr)
        {
            mIsMappingParam = controller != nullptr && controller->IsMappingParam();
            mIsAutomatable = controller != nullptr && controller->IsAutomatable();
            mIsCurrentTarget = false;
            mSelected = false;
            return;
        }
        mLabel->setVisible(false);
    }
    // -1 means no controller assigned, and stays so without a manager or a controller.
    int32_t cc = -1;
    int32_t channel = -1;
    if (mManager != nullptr && controller != nullptr)
    {
        mManager->FindCCForParam(static_cast<int32_t>(controller->GetParamId()), cc, channel, false);
    }
    // Stored here too because SetAssignment returns early for a parameter that isn't assignable,
    // which would leave the previous parameter's numbers in place.
    mCC = cc;
    mChannel = channel;
    SetAssignment(cc, channel);
    mIsMappingParam = controller != nullptr && controller->IsMappingParam();
    mIsAutomatable = controller != nullptr && controller->IsAutomatable();
    mIsCurrentTarget = false;
    mSelected = false;
}

void MidiAssignable::SetAssignment(int32_t cc, int32_t channel)
{
    if (!mAssignable)
    {
        return;
    }
    mCC = cc;
    mChannel = channel;
    if (mLabel != nullptr)
    {
        // Channels are stored from zero and shown from one: cc 7 on channel 0 reads "7[1]". No
        // assignment gives an empty label.
        mLabel->SetText(cc == -1 ? std::string()
                                 : std::to_string(cc) + "[" + std::to_string(channel + 1) + "]");
        mLabel->repaint();
    }
    if (mShowCcOnComponent && mParent != nullptr)
    {
        mParent->SetText(cc == -1 ? std::string("---") : "CC" + std::to_string(cc));
    }
    RepaintParent();
}

void MidiAssignable::RepaintParent()
{
    if (mParent != nullptr)
    {
        mParent->repaint();
    }
}

void MidiAssignable::SetSelected(bool v)
{
    if (mAssignable || mIsMappingParam)
    {
        mSelected = v;
        RepaintParent();
    }
}

// The number moves from the label to the parent's own text, so the label is hidden. Running
// SetAssignment again with the stored values writes "CC7" or "---" at once when v is true.
void MidiAssignable::SetShowCcOnComponent(bool v)
{
    if (!mAssignable)
    {
        return;
    }
    mShowCcOnComponent = v;
    if (mLabel != nullptr)
    {
        mLabel->setVisible(false);
    }
    SetAssignment(mCC, mChannel);
}

void MidiAssignable::SetMidiAssignMode(bool v)
{
    if (!mAssignable)
    {
        return;
    }
    mMidiAssignMode = v;
    if (mLabel != nullptr)
    {
        mLabel->setVisible(v);
    }
    RepaintParent();
}

// Automatable parameters are accepted as well as mappable ones, since GetOverlayColour can mark
// them as targets in this mode while picking is on.
void MidiAssignable::SetMapAssignMode(bool v)
{
    if (mIsMappingParam || mIsAutomatable)
    {
        mMapAssignMode = v;
        RepaintParent();
    }
}

// Picking follows this mode in both directions, so switching it off also ends picking started
// through SetPickingTarget.
void MidiAssignable::SetMacroAssignMode(bool v)
{
    if (mIsAutomatable)
    {
        mMacroAssignMode = v;
        mPickingTarget = v;
        RepaintParent();
    }
}

void MidiAssignable::SetPickingTarget(bool v)
{
    if (mIsAutomatable)
    {
        mPickingTarget = v;
        RepaintParent();
    }
}

void MidiAssignable::SetCurrentTarget(bool v)
{
    if (mIsAutomatable)
    {
        mIsCurrentTarget = v;
        RepaintParent();
    }
}

bool MidiAssignable::IsSelectedInAssignMode() const
{
    return mSelected && IsHighlighted() && mParent != nullptr && mParent->isEnabled();
}

// Later checks win. A selected mapping parameter in map mode gives red, but if MIDI assign mode is
// also on and no CC is assigned, the result is blue violet. Transparent white comes back when no
// case applies.
juce::Colour MidiAssignable::GetOverlayColour() const
{
    juce::Colour colour = WithAlphaOf(juce::Colours::white, 0.0f);
    if (!IsHighlighted() || mParent == nullptr || !mParent->isEnabled())
    {
        return colour;
    }
    if (mIsMappingParam && mMapAssignMode)
    {
        colour = mSelected ? Red(0.5f) : DarkCyan(0.85f);
    }
    else if (mIsAutomatable && (mMapAssignMode || mMacroAssignMode) && mPickingTarget)
    {
        colour = mIsCurrentTarget ? Red(0.5f) : DarkCyan(0.5f);
    }
    if (mAssignable && mMidiAssignMode)
    {
        colour = mCC != -1 ? Red(0.5f) : BlueViolet(0.5f);
    }
    return colour;
}

// The caller must have checked mParent and set the colour. The 2 pixel stroke is centred on a
// rectangle inset by 1, so in a parent 100 wide it reaches from 0 to 100 without being cut.
void MidiAssignable::DrawFrame(juce::Graphics& g) const
{
    g.drawRoundedRectangle(1.0f, 1.0f, static_cast<float>(mParent->getWidth() - 2),
                           static_cast<float>(mParent->getHeight() - 2), 1.0f, 2.0f);
}

// Fills nothing itself: true tells the caller that the overlay colour is now set in g.
bool MidiAssignable::PaintOverlay(juce::Graphics& g)
{
    if (mManager == nullptr || mParent == nullptr || mShowCcOnComponent || !IsHighlighted() ||
        !mParent->isEnabled())
    {
        return false;
    }
    if (mSelected)
    {
        g.setColour(juce::Colours::black);
        DrawFrame(g);
    }
    // Set after the frame, which needs black; the other way round g would be left black for a
    // selected control.
    g.setColour(GetOverlayColour());
    return true;
}

// The result is true whether or not a frame was drawn.
bool MidiAssignable::PaintCcDisplayFrame(juce::Graphics& g)
{
    if (mShowCcOnComponent && mMidiAssignMode && mParent != nullptr)
    {
        g.setColour(BlueViolet(0.5f));
        DrawFrame(g);
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
