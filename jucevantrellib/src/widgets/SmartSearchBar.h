#pragma once

#include "jucevantrellib/widgets/TextBox.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PresetBrowserController;
class SearchFilterState;
class SearchResultComponent;
class SearchResultDialog;
class SoundStoreController;

// The one-line search field: it announces its text through "SearchChanged"
// and "SearchChangedString" once the user has stopped typing for the refresh
// delay. Message thread only.
class SmartSearchBar : public TextBox, public juce::Timer, public juce::KeyListener
{
public:
    static constexpr int kDefaultRefreshDelay = 250;
    static constexpr int kMaxLength = 32;
    static const char* const kAllowedCharacters;

    SmartSearchBar(const std::string& name, const STextBoxAttribute& attributes);
    ~SmartSearchBar() override;

    // "smartsearchbar": the text box's attributes, always editable, and
    // "refresh-delay" (milliseconds, 250 when absent).
    static SmartSearchBar* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);
    static STextBoxAttribute ReadAttributes(const DeclarativeUI::XmlNode* node,
                                            DeclarativeUI::SShared& shared);
    static int ReadRefreshDelay(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);

    // Empties the field without announcing it.
    void ClearSearch();
    void SetRefreshDelay(int milliseconds) { mRefreshDelay = milliseconds < 0 ? 0 : milliseconds; }
    int GetRefreshDelay() const { return mRefreshDelay; }
    bool IsCountingDown() const { return isTimerRunning(); }

    using TextBox::keyPressed;
    bool keyPressed(const juce::KeyPress& key) override;
    // As the key listener of the embedded editor.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;

protected:
    void OnTextChanged() override;
    void RestartCountdown();

    // Set while the text changes without a countdown.
    bool mSilent = false;

private:
    int mRefreshDelay = kDefaultRefreshDelay;
    boost::signals2::signal<void()> mSearchChanged;
    boost::signals2::signal<void(const std::string&)> mSearchChangedString;
};

// The preset browser's search field: it also drives the search result dialog
// under it, walked with the arrow keys, and passes the focus to the result
// list and back.
class SmartSearchBarPresetBrowser : public SmartSearchBar
{
public:
    SmartSearchBarPresetBrowser(const std::string& name, const STextBoxAttribute& attributes,
                                DeclarativeUI::SmartComponent* root, PresetBrowserController* browser,
                                SoundStoreController* store);
    ~SmartSearchBarPresetBrowser() override;

    // "smartsearchbarpresetbrowser": as "smartsearchbar", with the shared
    // context's root and the preset manager's browser controller.
    static SmartSearchBarPresetBrowser* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                               IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    void OpenEditor(bool open);
    void ApplyResult(SearchResultComponent* result);
    bool ApplyResultAt(int index);
    bool ApplyHighlightedResult();
    // Closes the playlist section of the browser's playlist view.
    void FoldPlaylistFilter();

    SearchResultDialog* GetDialog() const;
    SearchFilterState* GetSearchFilterState() const { return mFilterState.get(); }
    PresetBrowserController* GetBrowser() const { return mBrowser; }
    // The browser window's result list, which takes the focus from here.
    void SetResultList(juce::Component* list) { mResultList = list; }
    juce::Component* GetResultList() const { return mResultList.getComponent(); }

    using SmartSearchBar::keyPressed;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

protected:
    void OnTextChanged() override;

private:
    void SearchUnderBar();
    void CloseDialog();
    void FocusEditor();

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mRoot;
    PresetBrowserController* mBrowser;
    SoundStoreController* mStore;
    juce::Component::SafePointer<SearchResultDialog> mDialog;
    juce::Component::SafePointer<juce::Component> mResultList;
    std::unique_ptr<SearchFilterState> mFilterState;
};

} // namespace Vantrel::JuceVantrelLib
