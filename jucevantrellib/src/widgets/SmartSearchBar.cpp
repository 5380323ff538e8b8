/*
 * A text box that turns typing into delayed search notifications, plus a preset browser version
 * that also drives a result dialog. Text changes and key presses restart one countdown; when it
 * runs out, timerCallback emits both search signals, so a burst of typing gives one notification.
 * mSilent suppresses the restart during programmatic clearing. The browser version updates the
 * dialog at once on each text change, routes navigation keys to it, and applies a chosen result
 * before clearing the text. InitAfterAllGUILoaded must run first, since it finds the dialog and
 * result list by name.
 */
#include "widgets/SmartSearchBar.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/SearchFilters.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SearchResultDialog.h"

#include "basictools/logger/CLog.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

// Characters outside this set are refused by the editor: accented letters, commas and slashes
// cannot be typed.
const char* const SmartSearchBar::kAllowedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

SmartSearchBar::SmartSearchBar(const std::string& name, const STextBoxAttribute& attributes)
    : TextBox(name, attributes)
{
    RegisterSignal<void()>("SearchChanged", e_void_void, &mSearchChanged);
    RegisterSignal<void(const std::string&)>("SearchChangedString", e_void_string, &mSearchChangedString);
    RegisterSlot("ClearSearchBar", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         // Silences the restart that the text change would cause; the explicit
                         // RestartCountdown below then runs even if the bar was already empty, so
                         // listeners are still told.
                         mSilent = true;
                         SetText("");
                         mSilent = false;
                         RestartCountdown();
                     }));
    SetInputRestrictions(kMaxLength, kAllowedCharacters);
    // The inner editor holds the keyboard focus while typing, so its keys reach this class through
    // the listener interface.
    mEditor.addKeyListener(this);
}

SmartSearchBar::~SmartSearchBar()
{
    // Both steps undo links that would otherwise call into this object during teardown: a pending
    // timer tick, and the editor, which belongs to the base class and outlives this part.
    stopTimer();
    mEditor.removeKeyListener(this);
}

TextBox::STextBoxAttribute SmartSearchBar::ReadAttributes(const XmlNode* node, SShared& shared)
{
    STextBoxAttribute attributes = GetTextBoxAttribute(node, shared);
    // Set after reading the markup, so a search bar accepts typing whatever its element or style
    // says.
    attributes.mEditable = true;
    return attributes;
}

int SmartSearchBar::ReadRefreshDelay(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    return GetBoundedAttribute<int>("refresh-delay", node, style, kDefaultRefreshDelay,
                                    shared.mNumericConstants, 60000);
}

SmartSearchBar* SmartSearchBar::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    auto bar = std::make_unique<SmartSearchBar>(name, ReadAttributes(node, shared));
    bar->SetRefreshDelay(ReadRefreshDelay(node, shared));
    return bar.release();
}

// Empties the bar without starting a countdown, unlike the "ClearSearchBar" slot, which does
// announce the change. A countdown already running is left alone and will still fire.
void SmartSearchBar::ClearSearch()
{
    mSilent = true;
    SetText("");
    mSilent = false;
}

// JUCE timers repeat, so this sets up a single shot together with timerCallback, which stops the
// timer first. With a delay of 300, keys at 0, 100 and 200 ms lead to one announcement at about
// 500 ms.
void SmartSearchBar::RestartCountdown()
{
    stopTimer();
    // A zero delay announces at the next tick of the message loop.
    startTimer(mRefreshDelay > 0 ? mRefreshDelay : 1);
}

// Returns false so the key goes on to the editor, which still has to insert the character.
bool SmartSearchBar::keyPressed(const juce::KeyPress&)
{
    RestartCountdown();
    return false;
}

// Listener entry for keys typed in the editor. It forwards to the virtual one-argument overload,
// so a derived class's override handles these keys too.
bool SmartSearchBar::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return keyPressed(key);
}

void SmartSearchBar::timerCallback()
{
    stopTimer();
    // A listener of the first signal may delete this bar; the guard keeps the second signal from
    // being emitted on a destroyed object.
    const juce::Component::SafePointer<juce::Component> alive(this);
    mSearchChanged();
    if (alive != nullptr)
    {
        mSearchChangedString(GetText());
    }
}

void SmartSearchBar::OnTextChanged()
{
    TextBox::OnTextChanged();
    if (!mSilent)
    {
        RestartCountdown();
    }
}

SmartSearchBarPresetBrowser::SmartSearchBarPresetBrowser(const std::string& name,
                                                         const STextBoxAttribute& attributes,
                                                         SmartComponent* root,
                                                         PresetBrowserController* browser,
                                                         SoundStoreController* store)
    : SmartSearchBar(name, attributes), mRoot(root), mBrowser(browser), mStore(store)
{
}

SmartSearchBarPresetBrowser::~SmartSearchBarPresetBrowser()
{
    // The dialog may outlive the bar, so its back pointer is cleared. GetDialog gives null if the
    // dialog was destroyed first.
    if (SearchResultDialog* dialog = GetDialog())
    {
        dialog->SetOwner(nullptr);
    }
}

SmartSearchBarPresetBrowser* SmartSearchBarPresetBrowser::Create(const XmlNode* node, const std::string& name,
                                                                 IPresetManager& presetManager,
                                                                 SShared& shared)
{
    // A controller of another type gives null here. The bar is still built, and the methods that
    // use the browser test for null.
    auto* browser = dynamic_cast<PresetBrowserController*>(&presetManager.GetPresetBrowserController());
    auto* store = dynamic_cast<SoundStoreController*>(presetManager.GetSoundStoreController());
    auto bar = std::make_unique<SmartSearchBarPresetBrowser>(name, ReadAttributes(node, shared),
                                                             shared.mRootView, browser, store);
    bar->SetRefreshDelay(ReadRefreshDelay(node, shared));
    return bar.release();
}

SearchResultDialog* SmartSearchBarPresetBrowser::GetDialog() const
{
    return mDialog.getComponent();
}

// Connects the bar to components that exist once the whole interface is loaded. A root passed to
// the constructor wins over the argument. Throws if the dialog cannot be found, as it does when
// there is no root at all.
void SmartSearchBarPresetBrowser::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartSearchBar::InitAfterAllGUILoaded(root);
    if (root != nullptr && mRoot == nullptr)
    {
        mRoot = root;
    }
    mFilterState = std::make_unique<SearchFilterState>(mBrowser, mStore);
    const std::string dialogName = "SearchResultDialog";
    auto* dialog = mRoot != nullptr
                       ? dynamic_cast<SearchResultDialog*>(mRoot->GetChildByName(dialogName, true))
                       : nullptr;
    if (dialog == nullptr)
    {
        throw std::runtime_error("Mandatory component " + dialogName + " not found.");
    }
    mDialog = dialog;
    // The dialog is moved directly under the root because SearchUnderBar passes positions in root
    // coordinates. Its visibility is saved and put back around the move.
    if (dialog->getParentComponent() != mRoot.getComponent())
    {
        const bool visible = dialog->isVisible();
        mRoot->addChildComponent(dialog);
        dialog->setVisible(visible);
    }
    dialog->toFront(false);
    dialog->SetOwner(this);
    if (mResultList == nullptr)
    {
        // May stay null without an error here; keyPressed then logs the gap and handles no keys.
        mResultList = mRoot->GetChildByName("PRL Body", true);
    }
    LayoutChildren();
}

// Collapses the playlist filter so it does not stay open while the user searches. Button state and
// panel visibility are set separately, and each part is skipped if its component is absent.
void SmartSearchBarPresetBrowser::FoldPlaylistFilter()
{
    if (mBrowser == nullptr)
    {
        return;
    }
    auto* view = dynamic_cast<SmartComponent*>(mBrowser->GetPlaylists().GetListView());
    if (view == nullptr)
    {
        return;
    }
    if (auto* fold = dynamic_cast<Button*>(view->GetChildByName("Fold Playlists Filter", true)))
    {
        fold->SetToggleState(false);
    }
    if (SmartComponent* zoomable = view->GetChildByName("Playlists Zoomable", true))
    {
        zoomable->setVisible(false);
    }
}

void SmartSearchBarPresetBrowser::FocusEditor()
{
    FoldPlaylistFilter();
    ShowEditor(true);
    mEditor.grabKeyboardFocus();
}

// Closing just hides the editor: the filter stays as it is and the focus is not grabbed.
void SmartSearchBarPresetBrowser::OpenEditor(bool open)
{
    if (open)
    {
        FoldPlaylistFilter();
    }
    ShowEditor(open);
    if (open)
    {
        mEditor.grabKeyboardFocus();
    }
}

void SmartSearchBarPresetBrowser::CloseDialog()
{
    if (SearchResultDialog* dialog = GetDialog())
    {
        dialog->Close();
    }
}

void SmartSearchBarPresetBrowser::SearchUnderBar()
{
    SearchResultDialog* dialog = GetDialog();
    if (dialog == nullptr)
    {
        return;
    }
    // The bar's own corner in its parent, read as a point of the bar.
    juce::Point<int> corner(getX(), getBottom());
    if (mRoot != nullptr)
    {
        corner = mRoot->getLocalPoint(this, corner);
    }
    dialog->Search(GetText(), corner.x, corner.y, getWidth());
}

void SmartSearchBarPresetBrowser::OnTextChanged()
{
    // Calls TextBox directly, not SmartSearchBar, whose version would restart the countdown before
    // the dialog is updated. The dialog follows the text even when mSilent is set; just the
    // announcement is held back.
    TextBox::OnTextChanged();
    if (!GetText().empty())
    {
        SearchUnderBar();
    }
    else
    {
        CloseDialog();
    }
    if (!mSilent)
    {
        RestartCountdown();
    }
}

// Returning true consumes a key, so the editor does not see it and no countdown starts. Keys that
// fall through to the end restart the countdown and go on to the editor.
bool SmartSearchBarPresetBrowser::keyPressed(const juce::KeyPress& key)
{
    SearchResultDialog* dialog = GetDialog();
    juce::Component* resultList = GetResultList();
    if (mBrowser == nullptr || resultList == nullptr || dialog == nullptr)
    {
        CLog::GetInstance()->Log("gui", 4, "Missing components in SmartSearchBarPresetBrowser::keyPressed.");
        return false;
    }
    const bool open = dialog->IsOpen();
    // A highlight of -1 means no result is marked. Left and right then fall through and move the
    // text caret as usual.
    const bool highlighted = dialog->GetHighlight() != -1;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::downKey)
    {
        dialog->NextGroup();
        return true;
    }
    if (code == juce::KeyPress::rightKey && highlighted)
    {
        if (open)
        {
            dialog->NextResult();
        }
        return true;
    }
    if (code == juce::KeyPress::leftKey && highlighted)
    {
        if (open)
        {
            dialog->PreviousResult();
        }
        return true;
    }
    if (code == juce::KeyPress::upKey)
    {
        if (open)
        {
            dialog->PreviousGroup();
            // Moving up past the first group drops the highlight, and the focus returns to the
            // text.
            if (dialog->GetHighlight() == -1)
            {
                FocusEditor();
            }
        }
        return true;
    }
    // Works in two stages: the first Escape closes the dialog and returns to the text, the next
    // one moves the focus to the result list.
    if (code == juce::KeyPress::escapeKey)
    {
        if (open)
        {
            dialog->Close();
            FocusEditor();
        }
        else
        {
            resultList->grabKeyboardFocus();
        }
        return true;
    }
    const juce::ModifierKeys modifiers = key.getModifiers();
    // Accepts Tab alone or with Shift and nothing else, so Ctrl+Tab or Alt+Tab is not consumed
    // here.
    if (code == juce::KeyPress::tabKey &&
        (!modifiers.isAnyModifierKeyDown() || (modifiers.isShiftDown() && !modifiers.isCommandDown() &&
                                               !modifiers.isAltDown() && !modifiers.isCtrlDown())))
    {
        resultList->grabKeyboardFocus();
        dialog->Close();
        return true;
    }
    // An open dialog claims Return: without a highlighted result nothing is loaded. With the
    // dialog closed, Return loads the browser's first result.
    if (code == juce::KeyPress::returnKey)
    {
        if (open)
        {
            if (dialog->GetHighlightedResult() != nullptr)
            {
                ApplyHighlightedResult();
            }
        }
        else
        {
            mBrowser->LoadFirstResult();
        }
    }
    RestartCountdown();
    return false;
}

void SmartSearchBarPresetBrowser::mouseDown(const juce::MouseEvent& event)
{
    FoldPlaylistFilter();
    // Clicking a bar that still holds text brings its results back without any typing.
    if (!GetText().empty())
    {
        SearchUnderBar();
    }
    TextBox::mouseDown(event);
}

void SmartSearchBarPresetBrowser::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    CloseDialog();
    TextBox::textEditorEscapeKeyPressed(editor);
}

void SmartSearchBarPresetBrowser::textEditorFocusLost(juce::TextEditor& editor)
{
    CloseDialog();
    TextBox::textEditorFocusLost(editor);
}

// Carries out a chosen result: the dialog closes, the record's action runs, the matching filter is
// toggled, and the search text is cleared. Null results are ignored.
void SmartSearchBarPresetBrowser::ApplyResult(SearchResultComponent* result)
{
    SearchResultDialog* dialog = GetDialog();
    if (result == nullptr || dialog == nullptr)
    {
        return;
    }
    dialog->SetHighlight(-1);
    dialog->RedrawHighlight();
    dialog->Close();
    // The copy outlives the result, which the next search deletes.
    const SSearchResultRecord record = result->GetRecord();
    RunSearchResultAction(record);
    if (mFilterState != nullptr)
    {
        mFilterState->Toggle(record);
    }
    // Clearing the text comes after the record is copied, because the text change reaches the
    // dialog. Calling timerCallback directly cancels any countdown this started and announces the
    // empty search at once, with the new filter state already in place.
    SetText("");
    timerCallback();
}

// Returns false when there is no dialog or it has no result at that index, so callers can tell
// that nothing was applied.
bool SmartSearchBarPresetBrowser::ApplyResultAt(int index)
{
    SearchResultDialog* dialog = GetDialog();
    SearchResultComponent* result = dialog != nullptr ? dialog->GetResultAt(index) : nullptr;
    if (result == nullptr)
    {
        return false;
    }
    ApplyResult(result);
    return true;
}

bool SmartSearchBarPresetBrowser::ApplyHighlightedResult()
{
    SearchResultDialog* dialog = GetDialog();
    return dialog != nullptr && ApplyResultAt(dialog->GetHighlight());
}

} // namespace Vantrel::JuceVantrelLib
