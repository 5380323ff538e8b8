/*
 * Plays the toolbar commands' surroundings in memory, so that a test runs them without a window, a
 * dialog or a real timer. A test first fills the public members that act as script or state, then
 * calls the commands, which reach these objects through their interfaces, and finally reads the
 * same members back. Scripted answers are used up from the front, and an empty script counts as a
 * cancelled choice. Records pile up for the life of an object unless something clears them.
 * Nothing is locked, so test and commands are expected to share one thread.
 */
#pragma once

// Stand-ins for what the preset toolbar commands drive, so that their tests
// script the user's choices and read back what the toolbar was told.

#include "PresetBrowser/PresetToolbarCommands.h"
#include "QuietFilterFamilyView.h"
#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/IUrlOpener.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ToolbarFakes
{

using Vantrel::JuceVantrelLib::EToolbarButton;
using Vantrel::JuceVantrelLib::PresetDataId;
using Vantrel::JuceVantrelLib::SMenuAnchor;
using Vantrel::JuceVantrelLib::SToolbarResolution;
using Vantrel::JuceVantrelLib::WidgetModels::SMenuTree;
using Vantrel::JuceVantrelLib::WidgetModels::SMenuTreeItem;

// Answers each menu with the next scripted number (0 once the script is
// used up) and keeps every menu it was shown.
class ScriptedMenuPresenter : public Vantrel::JuceVantrelLib::IMenuPresenter
{
public:
    // Used from the front: {5, 7} answers 5, then 7, then 0 for each later menu.
    std::deque<int32_t> mAnswers;
    // When set, answers from the menu itself (the scripted numbers wait).
    std::function<int32_t(const SMenuTree&)> mChooser;
    // Holds copies, so a menu can be examined after the commands have dropped theirs.
    std::vector<SMenuTree> mShown;
    std::vector<SMenuAnchor> mAnchors;

    int32_t Show(const SMenuTree& menu, const SMenuAnchor& anchor) override
    {
        // Recorded before the answer is chosen, so a cancelled menu is kept too and a chooser can
        // already use FindInLast on the menu it is asked about.
        mShown.push_back(menu);
        mAnchors.push_back(anchor);
        if (mChooser)
        {
            return mChooser(menu);
        }
        if (mAnswers.empty())
        {
            return 0;
        }
        const int32_t answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }

    // The item numbered id in the last menu shown, looking into sub-menus.
    const SMenuTreeItem* FindInLast(int32_t id) const
    {
        // The pointer leads into mShown and may dangle after the next Show, which can move the
        // stored menus.
        return mShown.empty() ? nullptr : Find(mShown.back(), id);
    }

    // The number of the item with the text inside the sub-menu with that
    // text (anywhere in the tree), 0 when there is none.
    static int32_t FindIn(const SMenuTree& menu, const std::string& subMenu, const std::string& text)
    {
        for (const SMenuTreeItem& item : menu)
        {
            // Only sub-menus can hold a match; a plain item at this level is passed over even if
            // its text fits.
            if (item.mKind != SMenuTreeItem::EKind::kSubMenu)
            {
                continue;
            }
            if (item.mText == subMenu)
            {
                // Only direct children count here. With a sub-menu "Type" that holds the item
                // "Keys" numbered 12, FindIn(menu, "Type", "Keys") gives 12.
                for (const SMenuTreeItem& child : item.mChildren)
                {
                    if (child.mKind == SMenuTreeItem::EKind::kItem && child.mText == text)
                    {
                        return child.mId;
                    }
                }
            }
            // Also goes into a sub-menu that had the right name but not the item, since a deeper
            // one may bear the same name. A result of 0 reads as "not found", so an item numbered
            // 0 cannot be told from none.
            if (const int32_t found = FindIn(item.mChildren, subMenu, text))
            {
                return found;
            }
        }
        return 0;
    }

    // Searches depth first and gives the first match, or null. The pointer leads into the menu
    // passed in and lives no longer than that does.
    static const SMenuTreeItem* Find(const SMenuTree& menu, int32_t id)
    {
        for (const SMenuTreeItem& item : menu)
        {
            // The kind is checked as well, so that a sub-menu or other entry with an equal number
            // is not taken for a choice.
            if (item.mKind == SMenuTreeItem::EKind::kItem && item.mId == id)
            {
                return &item;
            }
            if (const SMenuTreeItem* found = Find(item.mChildren, id))
            {
                return found;
            }
        }
        return nullptr;
    }
};

// Records what the commands did with the message popup; a test clicks its
// buttons.
class FakeMessagePopup : public Vantrel::JuceVantrelLib::IToolbarMessagePopup
{
public:
    struct SButton
    {
        std::string mText;
        // May be empty; Click then only handles the closing.
        Action mOnClick;
        bool mVisible = false;
        bool mCloseOnClick = true;
    };

    // The names of the calls in order, for tests of the sequence. Reset adds to it and does not
    // clear it.
    std::vector<std::string> mCalls;
    std::string mTitle;
    std::string mMessage;
    // Keyed by position, so setting a position again replaces its button, and Click looks through
    // them in ascending order.
    std::map<std::size_t, SButton> mButtons;
    bool mShowing = false;

    void Reset() override
    {
        // Clears what the popup shows but not whether it is showing; only Open, Close and a
        // closing click change that.
        mCalls.push_back("Reset");
        mTitle.clear();
        mMessage.clear();
        mButtons.clear();
    }
    void SetTitle(const std::string& text) override
    {
        mCalls.push_back("SetTitle");
        mTitle = text;
    }
    void SetMessage(const std::string& text) override
    {
        mCalls.push_back("SetMessage");
        mMessage = text;
    }
    void SetButton(std::size_t index, const std::string& text, Action onClick, bool visible,
                   bool closeOnClick) override
    {
        mCalls.push_back("SetButton");
        mButtons[index] = {text, std::move(onClick), visible, closeOnClick};
    }
    void Open() override
    {
        mCalls.push_back("Open");
        // Returns at once without waiting for a choice; the test makes the choice later with
        // Click.
        mShowing = true;
    }
    void Close() override
    {
        mCalls.push_back("Close");
        mShowing = false;
    }
    bool IsShowing() const override { return mShowing; }

    // Clicks the button with this text; false when there is none.
    bool Click(const std::string& text)
    {
        for (auto& [index, button] : mButtons)
        {
            // Goes by the text alone; neither mVisible nor mShowing is looked at. The first button
            // with the text wins.
            if (button.mText == text)
            {
                if (button.mOnClick)
                {
                    // Runs before the closing below, so a popup that the action opens again ends
                    // up closed unless the button has mCloseOnClick off.
                    button.mOnClick();
                }
                if (button.mCloseOnClick)
                {
                    // Sets the flag directly, so a "Close" in mCalls comes only from a call of
                    // Close itself.
                    mShowing = false;
                }
                return true;
            }
        }
        return false;
    }
};

// A toolbar that records every call of the commands.
class RecordingToolbarHost : public Vantrel::JuceVantrelLib::IToolbarCommandHost
{
public:
    // A key present means that the toolbar has the button, its value whether the button is
    // switched on. A test erases a key to play a toolbar without that button.
    std::map<EToolbarButton, bool> mButtons{{EToolbarButton::kPrevious, false},
                                            {EToolbarButton::kNext, false},
                                            {EToolbarButton::kType, false},
                                            {EToolbarButton::kSettings, false},
                                            {EToolbarButton::kPresetName, false}};
    std::map<EToolbarButton, std::string> mTexts;
    // Keeps each text in order, where mTexts has just the latest, so a text shown only briefly can
    // still be checked.
    std::map<EToolbarButton, std::vector<std::string>> mTextHistory;
    std::map<EToolbarButton, std::vector<bool>> mToggles;
    std::map<EToolbarButton, int32_t> mWidths;
    std::map<std::string, std::string> mAttributes;
    // The optional tells a signal without a value from one sent with 0.
    std::vector<std::pair<std::string, std::optional<int32_t>>> mSignals;
    // No time passes here: the flag and period only note what was asked, and a test has to trigger
    // the reload itself.
    bool mTimerRunning = false;
    int32_t mTimerPeriod = 0;
    int32_t mTimerStarts = 0;
    uint32_t mSlot = 0;
    bool mHasSavePopup = true;
    bool mSavePopupShowing = false;
    std::vector<std::pair<PresetDataId, int32_t>> mSavePopupOpens;
    FakeMessagePopup mPopup;
    bool mHasMessagePopup = true;
    std::string mLastFolder = "/tmp";
    bool mAudioSettings = false;
    std::vector<SToolbarResolution> mResolutions;
    std::string mCurrentResolution;
    std::vector<std::string> mResolutionsSet;
    bool mNewPresetLoaded = false;

    bool HasButton(EToolbarButton button) const override { return mButtons.count(button) != 0; }
    void SetButtonToggle(EToolbarButton button, bool on) override
    {
        // The check has to come first, because operator[] would insert a missing button and make
        // HasButton true from then on.
        if (HasButton(button))
        {
            mButtons[button] = on;
            mToggles[button].push_back(on);
        }
    }
    void SetButtonText(EToolbarButton button, const std::string& text) override
    {
        // Guarded for the same reason as the toggle: a text for an absent button leaves no trace.
        if (HasButton(button))
        {
            mTexts[button] = text;
            mTextHistory[button].push_back(text);
        }
    }
    SMenuAnchor GetMenuAnchor(EToolbarButton button) const override
    {
        // A button without an entry in mWidths gets width 0; the lookup uses find because this
        // method is const.
        const auto width = mWidths.find(button);
        return {nullptr, width == mWidths.end() ? 0 : width->second};
    }
    std::string GetAttribute(const std::string& name, const std::string& fallback) const override
    {
        const auto found = mAttributes.find(name);
        return found == mAttributes.end() ? fallback : found->second;
    }
    void EmitSignal(const std::string& name) override { mSignals.emplace_back(name, std::nullopt); }
    void EmitSignal(const std::string& name, int32_t value) override { mSignals.emplace_back(name, value); }
    void StartReloadTimer(int32_t milliseconds) override
    {
        mTimerRunning = true;
        mTimerPeriod = milliseconds;
        // Counts a start while the timer already runs as well, so a test can see a restart that
        // mTimerRunning alone would hide.
        ++mTimerStarts;
    }
    void StopReloadTimer() override { mTimerRunning = false; }
    bool IsReloadTimerRunning() const override { return mTimerRunning; }
    uint32_t GetToolbarSlot() const override { return mSlot; }
    bool HasSavePopup() const override { return mHasSavePopup; }
    bool IsSavePopupShowing() const override { return mSavePopupShowing; }
    bool OpenSavePopup(const PresetDataId& id, int32_t slot) override
    {
        // Without a popup the request is refused and not recorded, so mSavePopupOpens lists only
        // those that opened.
        if (!mHasSavePopup)
        {
            return false;
        }
        mSavePopupOpens.emplace_back(id, slot);
        // Stays set until the test clears it, as nothing here closes the save popup.
        mSavePopupShowing = true;
        return true;
    }
    Vantrel::JuceVantrelLib::IToolbarMessagePopup* GetMessagePopup() override
    {
        // The popup stays the host's own member; null plays a toolbar that has none.
        return mHasMessagePopup ? &mPopup : nullptr;
    }
    std::string GetLastUsedFolder() const override { return mLastFolder; }
    void SetLastUsedFolder(const std::string& folder) override { mLastFolder = folder; }
    bool IsAudioSettingsEnabled() const override { return mAudioSettings; }
    std::vector<SToolbarResolution> GetResolutions() const override { return mResolutions; }
    std::string GetCurrentResolution() const override { return mCurrentResolution; }
    // Only notes the request; mCurrentResolution keeps its value until the test changes it.
    void SetResolution(const std::string& name) override { mResolutionsSet.push_back(name); }
    void SetNewPresetLoaded(bool loaded) override { mNewPresetLoaded = loaded; }

    // How often the signal was emitted.
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const auto& signal : mSignals)
        {
            // Compares names only, so signals with and without a value are counted together.
            count += signal.first == name ? 1 : 0;
        }
        return count;
    }
};

// Answers each chooser with the next scripted path (cancelled once the
// script is used up) and records what it was asked.
class ScriptedFilePicker : public Vantrel::JuceVantrelLib::DeclarativeUI::IFilePicker
{
public:
    struct SRequest
    {
        bool mSave = false;
        std::string mTitle;
        std::string mStart;
        std::string mPatterns;
        bool mWarnOverwrite = false;
    };
    // An empty optional within the script cancels that one chooser and leaves the later answers in
    // place.
    std::deque<std::optional<std::string>> mAnswers;
    std::vector<SRequest> mRequests;

    std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                            const std::string& patterns) override
    {
        // The last false stands in for the overwrite warning, which opening a file does not have.
        mRequests.push_back({false, title, start, patterns, false});
        return Next();
    }
    std::optional<std::string> BrowseToSave(const std::string& title, const std::string& start,
                                            const std::string& patterns, bool warnOverwrite) override
    {
        mRequests.push_back({true, title, start, patterns, warnOverwrite});
        return Next();
    }

private:
    // Shared by both choosers, so the script follows the order of the calls, whether they open or
    // save.
    std::optional<std::string> Next()
    {
        if (mAnswers.empty())
        {
            return std::nullopt;
        }
        std::optional<std::string> answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
};

// Keeps every address it was asked to open.
class RecordingUrlOpener : public Vantrel::JuceVantrelLib::DeclarativeUI::IUrlOpener
{
public:
    std::vector<std::string> mOpened;
    void OpenUrl(const std::string& url) override { mOpened.push_back(url); }
};

// Records what a filter family asks of its list.
class RecordingList : public Vantrel::JuceVantrelLib::Testing::QuietFilterFamilyView
{
public:
    void FillWithNames(const std::vector<std::string>& names, bool keep, bool clear) override
    {
        // Keeps the number of names, not the names: three names with keep set and clear unset give
        // "fill 3 keep".
        mCalls.push_back("fill " + std::to_string(names.size()) + (keep ? " keep" : "") +
                         (clear ? " clear" : ""));
    }
    void UpdateItems() override { mCalls.push_back("title colour"); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        // Swapping hands the calls over and empties the record in one step, so the next Take
        // returns only what came after this one.
        calls.swap(mCalls);
        return calls;
    }
    std::vector<std::string> mCalls;
};

// Parameters of one value map ("Volume" at the value given), enough for a
// real save.
class OneValueWrapper : public Vantrel::JuceVantrelLib::IPresetParamWrapper
{
public:
    OneValueWrapper(Vantrel::JuceVantrelLib::IPresetManager* manager, float volume)
        : IPresetParamWrapper(manager), mVolume(volume)
    {
    }
    // Discards the preset, so a load never changes the volume that the next read reports.
    void ApplyPresetToSlot(const Vantrel::JuceVantrelLib::PresetData&, uint32_t) override {}
    void ReadSlotIntoPreset(Vantrel::JuceVantrelLib::PresetData& preset, uint32_t) override
    {
        // Sets this one entry and leaves any other value in the preset as it is.
        preset.mParamValues["Volume"] = mVolume;
    }
    std::string GetSlotName(uint32_t) override { return "slot"; }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    // Names slot 0 whatever the argument, so there is one slot to handle.
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override { return {0}; }

private:
    float mVolume;
};

// The preset bar as the controller sees it: the messages it is asked to show.
class MessageView : public Vantrel::JuceVantrelLib::IPresetToolbarView
{
public:
    bool IsPopupShowing() const override { return false; }
    void ShowLoadResult(int32_t) override {}
    void RefreshAfterPresetLoad() override {}
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        // Joined into one text so that a test can search title and message together: "Save" and
        // "Failed" give "Save | Failed".
        mMessages.push_back(title + " | " + message);
    }
    std::vector<std::string> mMessages;
};

} // namespace ToolbarFakes
