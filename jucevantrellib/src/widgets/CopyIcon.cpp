/*
 * Draws a round icon whose text and circle colours follow a status number, and flashes it on a
 * timer. The status comes in through the "UpdateStatus" slot or SetStatus, and ApplyStatusColours
 * turns it into the drawn colours and stores the same pair as the resting colours. Hovering
 * changes the drawn circle alone, while the flash ramps from the resting pair towards the active
 * pair and puts the resting pair back at the end. A status change in mid-flash is therefore picked
 * up at the next tick.
 */
#include "widgets/CopyIcon.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
const std::string kUpdateStatus = "UpdateStatus";
constexpr float kRampStep = 0.04f;
} // namespace

CopyIcon* CopyIcon::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const juce::Colour none(0x00000000u);
    const juce::Colour defaultColour = GetColourAttribute("default-color", node, style, none, shared);
    const juce::Colour selected = GetColourAttribute("selected-color", node, style, none, shared);
    const juce::Colour active = GetColourAttribute("active-color", node, style, none, shared);
    const juce::Colour defaultCircle = GetColourAttribute("default-circle-color", node, style, none, shared);
    const juce::Colour activeCircle = GetColourAttribute("active-circle-color", node, style, none, shared);
    // On only for the integer 1 ("true" is off).
    const auto on = [&](const char* attribute) {
        return std::atoi(GetStringAttribute(attribute, node, style, "0", shared.mStringConstants).c_str()) ==
               1;
    };
    const bool hover = on("hover");
    const bool showOnCopy = on("show-on-copy");
    uint64_t index = 1;
    const std::pair<bool, double> given = GetNumberAttribute("index", node, style, shared.mNumericConstants);
    if (given.first)
    {
        // The detour through a signed type keeps a negative value defined, since a negative double
        // must not be converted straight to an unsigned type. Fractions are cut: 2.9 gives 2.
        index = static_cast<uint64_t>(static_cast<int64_t>(given.second));
    }
    auto icon = std::make_unique<CopyIcon>(name, index, hover, showOnCopy);
    icon->SetColours(defaultColour, selected, active, defaultCircle, activeCircle);
    // The caller receives a raw pointer and with it the ownership.
    return icon.release();
}

CopyIcon::CopyIcon(const std::string& name, uint64_t index, bool hover, bool showOnCopy)
    : SmartComponent(name), mIndex(index), mHover(hover), mShowOnCopy(showOnCopy)
{
    RegisterSlot(kUpdateStatus, e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int item, int status)
                     {
                         // Item 2 matches the icon with index 3. Widening before the addition
                         // keeps the largest int from overflowing.
                         if (static_cast<uint64_t>(static_cast<int64_t>(item) + 1) == mIndex)
                         {
                             SetStatus(status);
                         }
                     }));
}

CopyIcon::~CopyIcon()
{
    stopTimer();
}

// Stores the palette only; the drawn and resting colours follow at the next ApplyStatusColours.
void CopyIcon::SetColours(juce::Colour defaultColour, juce::Colour selected, juce::Colour active,
                          juce::Colour defaultCircle, juce::Colour activeCircle)
{
    mDefault = defaultColour;
    mSelected = selected;
    mActive = active;
    mDefaultCircle = defaultCircle;
    mSelectedCircle = activeCircle.darker(0.3f);
    mActiveCircle = mSelectedCircle;
}

void CopyIcon::SetStatus(int status)
{
    // Compares the new status with the old one, so it must run before mStatus is assigned. Going
    // from 0 to 1 leaves the visibility alone.
    if (mShowOnCopy)
    {
        if (status == 3 && mStatus != 3)
        {
            setVisible(true);
        }
        else if (status != 3 && mStatus == 3 && mCopyMode != 1)
        {
            setVisible(false);
        }
    }
    mStatus = status;
    ApplyStatusColours();
    repaint();
}

void CopyIcon::ApplyStatusColours()
{
    juce::Colour text(0x00000000u);
    juce::Colour circle(0x00000000u);
    switch (mStatus)
    {
    case 0:
        text = mDefault;
        circle = mDefaultCircle;
        break;
    case 1:
        text = mSelected;
        circle = mSelectedCircle;
        break;
    case 2:
        text = mDefault;
        circle = mHover ? GetHoverColour() : mDefaultCircle;
        break;
    case 3:
        text = mActive;
        circle = mActiveCircle;
        break;
    // An unknown status leaves text and circle fully transparent.
    default:
        break;
    }
    SetTextColor(text);
    SetBgColour(circle);
    mRestingText = text;
    mRestingCircle = circle;
}

// A call during a flash does not start over: the frame and pulse counts are kept and the ramp goes
// on.
void CopyIcon::StartFlash()
{
    mAnimating = true;
    startTimer(kFlashIntervalMs);
}

void CopyIcon::mouseEnter(const juce::MouseEvent& event)
{
    if (mHover)
    {
        ApplyStatusColours();
        // Shown only: the resting colours stay.
        SetBgColour(GetHoverColour());
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void CopyIcon::mouseExit(const juce::MouseEvent& event)
{
    if (mHover)
    {
        ApplyStatusColours();
        repaint();
    }
    SmartComponent::mouseExit(event);
}

void CopyIcon::timerCallback()
{
    if (!mAnimating)
    {
        stopTimer();
        return;
    }
    float t = static_cast<float>(mFrame) * kRampStep;
    ++mFrame;
    if (t >= 1.0f)
    {
        mFrame = 0;
        ++mPulses;
        t = 1.0f;
    }
    // In status 3 the resting colours already are the active ones, so the text ramps from the
    // selected colour to stay noticeable. Both circle colours are equal there and the circle keeps
    // still.
    const juce::Colour startText = mStatus == 3 ? mSelected : mRestingText;
    const juce::Colour startCircle = mStatus == 3 ? mSelectedCircle : mRestingCircle;
    SetTextColor(startText.interpolatedWith(mActive, t));
    SetBgColour(startCircle.interpolatedWith(mActiveCircle, t));
    if (mPulses >= kFlashPulses)
    {
        stopTimer();
        mPulses = 0;
        SetTextColor(mRestingText);
        SetBgColour(mRestingCircle);
        // A show-on-copy icon was visible just for the flash, unless it is active or a paste is
        // awaited.
        if (mShowOnCopy && mStatus != 3 && mCopyMode != 1)
        {
            setVisible(false);
        }
    }
    repaint();
}

void CopyIcon::DrawContent(juce::Graphics& g)
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setColour(GetBgColour());
    // A 40 pixel wide icon gets a circle 30 wide with 5 pixels free on either side.
    g.fillEllipse(0.125f * w, 0.125f * h, 0.75f * w, 0.75f * h);
    DrawText(g, true);
}

} // namespace Vantrel::JuceVantrelLib
