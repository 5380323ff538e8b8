/*
 * Runs a reusable message popup whose parts are looked up by name once the children are loaded. A
 * user calls Reset, fills in title, message, buttons and checkbox, and opens it; a click then runs
 * the stored callbacks and usually closes it. Each change of the message resizes the popup through
 * FitToMessage, which relies on mVerticalMargin, the height not taken by the message.
 * LayoutChildren renews that margin after an ordinary layout.
 */
#include "dialogs/MessagePopup.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;

namespace
{

constexpr const char* kUnit = "jucevantrellib/src/dialogs/MessagePopup";
constexpr const char* kPopupName = "MessagePopup";

// Default callback for buttons and checkbox. The click handler ignores the result of an action, so
// returning true has no effect there.
bool DoNothing()
{
    return true;
}

} // namespace

const char* const MessagePopup::kInfoGlyph = "\xEE\xA4\x8E";

MessagePopup::MessagePopup(const std::string& name, bool darkeningParent)
    : ATopLevelComponent(name, true, false, darkeningParent, true, true)
{
    // The text before the last "MessagePopup" becomes the prefix for finding the children: "Save
    // MessagePopup" gives "Save ", and the title is then looked up as "Save MessagePopup Title".
    const size_t at = name.rfind(kPopupName);
    if (at == std::string::npos)
    {
        throw CException(std::string("Popup title must have the format \"<some optional string> ") +
                             kPopupName + "\"",
                         kUnit, __LINE__);
    }
    mPrefix = name.substr(0, at);
}

// Undoes the AddListener calls made after loading, so that no button keeps a pointer to a
// destroyed popup.
MessagePopup::~MessagePopup()
{
    for (ButtonEntry& entry : mButtons)
    {
        if (entry.button != nullptr)
        {
            entry.button->RemoveListener(this);
        }
    }
}

MessagePopup* MessagePopup::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared&)
{
    bool darkening = true;
    if (const auto* attribute = node->first_attribute("darkening-parent"))
    {
        // The parent is darkened unless the attribute says otherwise. The value is copied with its
        // explicit size, so it need not end in a NUL.
        darkening = xml_tools::ParseBoolAttribute(std::string(attribute->value(), attribute->value_size()),
                                                  name, "darkening-parent");
    }
    return new MessagePopup(name, darkening);
}

// Title and message are mandatory and their absence throws. The buttons and the checkbox parts may
// be missing, which is why the other methods test them for null.
void MessagePopup::UpdateAfterChildrenLoading()
{
    InsertTransparentPanel();
    mTitle = dynamic_cast<Button*>(GetChildByName(mPrefix + "MessagePopup Title", true));
    mMessage = GetChildByName(mPrefix + "MessagePopup Message", true);
    if (mTitle == nullptr || mMessage == nullptr)
    {
        throw CException("Missing mandatory button in MessagePopup", kUnit, __LINE__);
    }
    // With a popup 200 high and a message 80 high the margin is 120. It must be set before the
    // Reset below, which already lays out the popup with it.
    mVerticalMargin = getHeight() - mMessage->getHeight();
    mCheckbox.checkbox = dynamic_cast<Button*>(GetChildByName(mPrefix + "MessagePopup Checkbox", true));
    mCheckbox.text = GetChildByName(mPrefix + "MessagePopup Checkbox Text", true);
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        mButtons[i].button = dynamic_cast<Button*>(
            GetChildByName(mPrefix + "MessagePopup Buttons " + std::to_string(i + 1), true));
        if (mButtons[i].button != nullptr)
        {
            mButtons[i].button->AddListener(this);
        }
    }
    Reset();
}

void MessagePopup::OpenMessageWhenFree(const std::string& title, const std::string& text, bool okButton)
{
    if (isVisible())
    {
        constexpr int kRetryMs = 50;
        // Becomes null if the popup is deleted during the delay, in which case the message is
        // dropped.
        juce::Component::SafePointer<MessagePopup> self(this);
        ++mWaitingMessages;
        juce::Timer::callAfterDelay(kRetryMs,
                                    [self, title, text, okButton]
                                    {
                                        if (self != nullptr)
                                        {
                                            // Taken back before the retry, which counts itself
                                            // again if the popup is still visible, so a waiting
                                            // message is counted once.
                                            --self->mWaitingMessages;
                                            self->OpenMessageWhenFree(title, text, okButton);
                                        }
                                    });
        return;
    }
    Reset();
    SetTitle(title);
    SetMessage(text);
    if (okButton)
    {
        SetButton(
            0, "Ok", [] { return true; }, true, true);
    }
    OpenComponent("");
}

void MessagePopup::Reset()
{
    if (mTitle != nullptr)
    {
        mTitle->SetText("Info");
        mTitle->SetIconText(kInfoGlyph);
    }
    if (mMessage != nullptr)
    {
        mMessage->SetTextFitted(true, mMessage->GetFittedMaxLines());
        mMessage->SetText("");
        FitToMessage("");
    }
    SetButton(0, "Ok", DoNothing, true, true);
    SetButton(1, "", DoNothing, true, true);
    SetButton(2, "", DoNothing, true, true);
    mCheckbox.inUse = false;
    if (mCheckbox.checkbox != nullptr)
    {
        mCheckbox.checkbox->setVisible(false);
    }
    if (mCheckbox.text != nullptr)
    {
        mCheckbox.text->setVisible(false);
        mCheckbox.text->SetText("");
    }
    mCheckbox.onConfirmed = DoNothing;
    mCheckbox.buttonIndexes.clear();
    // Leaves only the first existing button open. This has to follow the SetButton calls above,
    // because they open each button they touch.
    bool first = true;
    for (ButtonEntry& entry : mButtons)
    {
        if (entry.button == nullptr)
        {
            continue;
        }
        if (!first)
        {
            entry.button->CloseComponent({});
        }
        first = false;
    }
}

void MessagePopup::SetTitle(const std::string& text)
{
    if (mTitle != nullptr)
    {
        mTitle->SetText(text);
    }
}

void MessagePopup::SetTitleIcon(const std::string& glyph)
{
    if (mTitle != nullptr)
    {
        mTitle->SetIconText(glyph);
    }
}

void MessagePopup::SetMessage(const std::string& text)
{
    if (mMessage == nullptr)
    {
        return;
    }
    mMessage->SetTextFitted(true, mMessage->GetFittedMaxLines());
    mMessage->SetText(text);
    FitToMessage(text);
}

// A button absent from the description is skipped silently, so callers need not know which ones
// exist.
void MessagePopup::SetButton(size_t index, const std::string& text, Action onClick, bool visible,
                             bool closeOnClick)
{
    ButtonEntry& entry = mButtons.at(index);
    if (entry.button == nullptr)
    {
        return;
    }
    entry.button->SetText(text);
    entry.button->OpenComponent({});
    // Comes after OpenComponent so that the caller's flag has the last word on visibility.
    entry.button->setVisible(visible);
    entry.onClick = std::move(onClick);
    entry.closeOnClick = closeOnClick;
}

Button* MessagePopup::GetButton(size_t index) const
{
    return mButtons.at(index).button;
}

void MessagePopup::SetCheckbox(const std::string& text, Action onConfirmed,
                               const std::vector<int>& buttonIndexes, bool ticked)
{
    // Both parts are needed; with either missing, the request is logged and the checkbox stays
    // unused, so onConfirmed will not run.
    if (mCheckbox.checkbox == nullptr || mCheckbox.text == nullptr)
    {
        DeclarativeUI::UILog("gui", 3, "Trying to use a checkbox in a popup that does not have it.");
        return;
    }
    mCheckbox.inUse = true;
    mCheckbox.text->SetText(text);
    mCheckbox.onConfirmed = std::move(onConfirmed);
    mCheckbox.buttonIndexes = buttonIndexes;
    mCheckbox.checkbox->setVisible(true);
    mCheckbox.text->setVisible(true);
    mCheckbox.checkbox->SetToggleState(ticked);
}

float MessagePopup::MeasureMessageHeight(const std::string& text) const
{
    if (mMessage == nullptr || text.empty())
    {
        return 0.0f;
    }
    juce::GlyphArrangement arrangement;
    arrangement.addJustifiedText(
        mMessage->GetFont(), juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())), 0.0f, 0.0f,
        static_cast<float>(mMessage->getWidth()), juce::Justification(mMessage->GetTextJustification()));
    // The range 0, -1 takes in all glyphs, so the height covers every line of the text.
    return arrangement.getBoundingBox(0, -1, true).getHeight();
}

// Gives the message the measured height plus 15 % of the margin, then sizes the popup around it.
// With a margin of 120 and a text 40 high, the message becomes 58 and the popup 178.
void MessagePopup::FitToMessage(const std::string& text)
{
    if (mMessage == nullptr)
    {
        return;
    }
    // While this is set LayoutChildren returns at once, so the resizing below cannot recompute the
    // margin from half-updated heights.
    mLayingOut = true;
    const float measured = MeasureMessageHeight(text);
    const int messageHeight = static_cast<int>(static_cast<float>(mVerticalMargin) * 0.15f + measured);
    // Kept across the height change, so the text is shown in the font it was measured with.
    const juce::Font font = mMessage->GetFont();
    mMessage->SetHeight(messageHeight);
    mMessage->SetFont(font);
    // Distances from the bottom edge, taken while the popup still has its old height. A button at
    // 150 in a popup 200 high is 50 from the bottom and moves to 128 when the height becomes 178.
    std::array<int, 3> distances{};
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        if (mButtons[i].button != nullptr)
        {
            distances[i] = getHeight() - mButtons[i].button->getY();
        }
    }
    // The checkbox row sits beside the buttons: it keeps its distance from
    // the bottom too, or a short message would leave it below the popup.
    std::array<SmartComponent*, 2> checkboxRow{mCheckbox.checkbox, mCheckbox.text};
    std::array<int, 2> checkboxDistances{};
    for (size_t i = 0; i < checkboxRow.size(); ++i)
    {
        if (checkboxRow[i] != nullptr)
        {
            checkboxDistances[i] = getHeight() - checkboxRow[i]->getY();
        }
    }
    const int popupHeight = messageHeight + mVerticalMargin;
    setSize(getWidth(), popupHeight);
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
    {
        parent->SetChildBounds(this, getX(), getY(), getWidth(), popupHeight);
    }
    UpdateDrawablesSize();
    SetChildBounds(mMessage, mMessage->getX(), mMessage->getY(), mMessage->getWidth(), messageHeight);
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        if (Button* button = mButtons[i].button)
        {
            button->setTopLeftPosition(button->getX(), popupHeight - distances[i]);
            SetChildBounds(button, button->getX(), button->getY(), button->getWidth(), button->getHeight());
        }
    }
    for (size_t i = 0; i < checkboxRow.size(); ++i)
    {
        if (SmartComponent* part = checkboxRow[i])
        {
            part->setTopLeftPosition(part->getX(), popupHeight - checkboxDistances[i]);
            SetChildBounds(part, part->getX(), part->getY(), part->getWidth(), part->getHeight());
        }
    }
    // Guards the division, since the popup may not have a width yet.
    if (getWidth() > 0)
    {
        SetHeightToWidthRatio(static_cast<float>(popupHeight) / static_cast<float>(getWidth()));
    }
    mLayingOut = false;
    repaint();
}

void MessagePopup::LayoutChildren()
{
    if (mLayingOut)
    {
        return;
    }
    ATopLevelComponent::LayoutChildren();
    if (mMessage != nullptr)
    {
        // After a layout at another size the old margin would no longer fit, and the next message
        // would get a wrong height.
        mVerticalMargin = getHeight() - mMessage->getHeight();
    }
}

// Finds the clicked button by pointer. If none matches, position ends at 3, the index that stands
// for a click outside, and the popup closes.
void MessagePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    bool closeAfter = true;
    int position = 0;
    for (ButtonEntry& entry : mButtons)
    {
        if (entry.button != nullptr && entry.button == component)
        {
            // A copy: the callback may refill the popup.
            const Action action = entry.onClick;
            // Read before the action runs, so an action that refills the popup does not change
            // whether this click closes it. Such an action shows a follow-up through
            // OpenMessageWhenFree, as the popup is still visible here.
            closeAfter = entry.closeOnClick;
            if (action)
            {
                action();
            }
            break;
        }
        ++position;
    }
    // Evaluated after the button's action, on the current state: if that action called Reset,
    // inUse is false and the confirmation does not run.
    if (mCheckbox.inUse && mCheckbox.checkbox != nullptr && mCheckbox.checkbox->GetToggleState() &&
        std::find(mCheckbox.buttonIndexes.begin(), mCheckbox.buttonIndexes.end(), position) !=
            mCheckbox.buttonIndexes.end())
    {
        const Action confirmed = mCheckbox.onConfirmed;
        if (confirmed)
        {
            confirmed();
        }
    }
    if (closeAfter)
    {
        CloseComponent({});
    }
}

} // namespace Vantrel::JuceVantrelLib
