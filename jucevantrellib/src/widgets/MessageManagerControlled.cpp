/*
 * Fetches a description for the displayed parameter and decides how it shares the label and popup
 * with messages posted by other widgets. SetDisplayedParameter starts a short timer, timerCallback
 * writes the id into the request parameter, and UpdateViewFromModel stores and shows the answer.
 * While an id is displayed, its text can block, absorb or precede what ShowNotification and
 * ShowPopup receive. The mode from GetShowDescription selects among these for the label.
 */
#include "widgets/MessageManagerControlled.h"

#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include "basictools/xml_tools/CException.h"

#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
// A trailing '@' marks an answer that is not shown alone: it is held until a notification or popup
// arrives to complete it.
bool EndsWithAt(const std::string& text)
{
    return !text.empty() && text.back() == '@';
}
} // namespace

MessageManagerControlled::MessageManagerControlled(const std::string& name,
                                                   IParameterControllerGenerator* generator,
                                                   const std::vector<uint32_t>& paramIds)
    : MessageManager(name), IViewControlled(generator, paramIds, this),
      mRequestParamId(paramIds.size() > 0 ? paramIds[0] : kInvalidId),
      mDescriptionParamId(paramIds.size() > 1 ? paramIds[1] : kInvalidId)
{
    // The id travels as four bytes: a float loses ids with bit 31 set.
    IParameterController& request = GetParameterController(mRequestParamId);
    // The size must match exactly, because timerCallback writes an int32_t. The description id is
    // not checked: without it UpdateViewFromModel ignores every update.
    if (mRequestParamId == kInvalidId || !request.IsDataParameter() ||
        request.GetData().mSize != sizeof(int32_t))
    {
        throw CException(name +
                             ": the request parameter of a message manager must be a 4-byte data parameter",
                         "MessageManagerControlled", __LINE__);
    }
}

MessageManagerControlled::~MessageManagerControlled()
{
    stopTimer();
}

void MessageManagerControlled::SetDisplayedParameter(IViewControlled* binding)
{
    if (binding != nullptr)
    {
        const uint32_t id = binding->GetParameterController(binding->GetTooltipParamId()).GetParamId();
        // Staying on the same parameter neither restarts the timer nor asks again. A different id
        // restarts the countdown, so crossing several controls within the delay sends just the
        // last one.
        if (id == mDisplayedParamId)
        {
            return;
        }
        mDisplayedParamId = id;
        // This non-empty text already blocks foreign popups, and foreign notifications too unless
        // the mode is 1.
        mDisplayedText = kWaiting;
        mDisplayedName = binding->GetTooltipName(kInvalidId);
        startTimer(kQueryDelayMs);
        return;
    }
    // Cleared before ShowNotification runs below, which would otherwise treat the parameter as
    // still displayed and could drop the empty text meant to clear the line.
    mDisplayedParamId = kInvalidId;
    mDisplayedText.clear();
    if (IsPopupActive() || IsTextPopupActive())
    {
        HideAll();
    }
    else
    {
        ShowNotification(std::string());
    }
    stopTimer();
}

void MessageManagerControlled::timerCallback()
{
    // One request per displayed id: the processor answers through the
    // description parameter, asking again would only repeat the answer.
    stopTimer();
    // SendQuery can get here with nothing displayed, and then no request is written.
    if (!ParamDisplayed())
    {
        return;
    }
    const int32_t id = static_cast<int32_t>(mDisplayedParamId);
    unsigned char bytes[sizeof(id)];
    std::memcpy(bytes, &id, sizeof(id));
    GetParameterController(mRequestParamId).SetData(SDataBlock{bytes, sizeof(bytes)}, false);
}

void MessageManagerControlled::UpdateViewFromModel(uint32_t paramId)
{
    if (!ParamDisplayed() || paramId != mDescriptionParamId || mDescriptionParamId == kInvalidId)
    {
        return;
    }
    // Bytes from the processor: valid UTF-8 within the block, at most 1024 bytes.
    const SDataBlock block = GetParameterController(mDescriptionParamId).GetData();
    mDisplayedText = Widgets::MakeDisplayText(
        std::string_view(static_cast<const char*>(block.mData), block.mData != nullptr ? block.mSize : 0));
    // An empty answer shows nothing and lets foreign messages through again.
    if (mDisplayedText.empty() || EndsWithAt(mDisplayedText))
    {
        return;
    }
    if (!IsPopupActive() && !IsTextPopupActive())
    {
        if (GetShowDescription() == 0)
        {
            ShowNotificationText(mDisplayedName + ": " + mDisplayedText, true);
        }
        return;
    }
    STooltipEntry entry;
    entry.mParamId = static_cast<int32_t>(mDisplayedParamId);
    entry.mName = mDisplayedName;
    entry.mValue = mDisplayedText;
    // The base version is called by name, since the override below returns without showing
    // anything while a description is displayed.
    MessageManager::ShowPopup({entry});
    if (GetShowDescription() == 0)
    {
        ShowNotificationText(mDisplayedName, true);
    }
}

void MessageManagerControlled::ShowNotification(const std::string& text)
{
    const int mode = GetShowDescription();
    if (mode == 2 && !mDisplayedText.empty() && mDisplayedText != kWaiting)
    {
        // Name "Gain", description "Output level" and notification "3 dB" give "Gain: Output level
        // [3 dB]".
        ShowNotificationText(mDisplayedName + ": " + mDisplayedText + (text.empty() ? "" : " [" + text + "]"),
                             true);
        return;
    }
    if (mode == 0 && EndsWithAt(mDisplayedText))
    {
        // The held-back answer is completed by this notification.
        mDisplayedText.back() = text.empty() ? ' ' : ',';
        mDisplayedText += " " + text;
        MessageManager::ShowNotification(mDisplayedText);
        return;
    }
    // The description keeps the line and the notification is dropped; mode 1 lets notifications
    // pass.
    if (ParamDisplayed() && !mDisplayedText.empty() && mode != 1)
    {
        return;
    }
    MessageManager::ShowNotification(text);
}

void MessageManagerControlled::ShowPopup(const std::vector<STooltipEntry>& entries)
{
    if (EndsWithAt(mDisplayedText))
    {
        std::vector<STooltipEntry> all;
        STooltipEntry held;
        held.mParamId = static_cast<int32_t>(mDisplayedParamId);
        held.mName = mDisplayedName;
        // The '@' is cut from the copy alone, so the stored answer stays held and joins the next
        // popup as well. Being first in the list, it is the entry shown when none is flagged.
        held.mValue = mDisplayedText.substr(0, mDisplayedText.size() - 1);
        all.push_back(std::move(held));
        all.insert(all.end(), entries.begin(), entries.end());
        MessageManager::ShowPopup(all);
        return;
    }
    if (ParamDisplayed() && !mDisplayedText.empty())
    {
        return;
    }
    MessageManager::ShowPopup(entries);
}

} // namespace Vantrel::JuceVantrelLib
