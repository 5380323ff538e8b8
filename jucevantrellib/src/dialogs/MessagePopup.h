#pragma once

#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/Button.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The one general message box of the editor: a title, a message that may
// take several lines (the popup grows and shrinks with it), up to three
// buttons and an optional checkbox, over a darkened parent. Its children come
// from the description under the names prefix + "MessagePopup Title",
// "... Message", "... Buttons 1" to "... Buttons 3", "... Checkbox" and
// "... Checkbox Text". Every user resets it, fills it and opens it; a click on
// a button or outside the popup runs the user's callback and closes it.
class MessagePopup : public ATopLevelComponent
{
public:
    using Action = std::function<bool()>;

    struct ButtonEntry
    {
        Button* button = nullptr;
        Action onClick;
        bool closeOnClick = true;
    };

    struct Checkbox
    {
        bool inUse = false;
        Button* checkbox = nullptr;
        DeclarativeUI::SmartComponent* text = nullptr;
        Action onConfirmed;
        // 0 to 2 the buttons, 3 a click outside the popup.
        std::vector<int> buttonIndexes;
    };

    MessagePopup(const std::string& name, bool darkeningParent);
    ~MessagePopup() override;

    // The "message-popup" element.
    static MessagePopup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    void Reset();
    void SetTitle(const std::string& text);
    void SetTitleIcon(const std::string& glyph);
    void SetMessage(const std::string& text);
    // index 0 to 2, else std::out_of_range.
    void SetButton(size_t index, const std::string& text, Action onClick, bool visible, bool closeOnClick);
    Button* GetButton(size_t index) const;
    // Opens a plain message (with an "Ok" button when asked) now, or, when
    // asked while the popup still shows (from a confirmation's button, after
    // which the popup closes itself), once it has closed.
    void OpenMessageWhenFree(const std::string& title, const std::string& text, bool okButton);
    // Whether such a message still waits for the popup to close.
    bool IsMessageWaiting() const { return mWaitingMessages > 0; }
    void SetCheckbox(const std::string& text, Action onConfirmed, const std::vector<int>& buttonIndexes,
                     bool ticked);

    Button* GetTitle() const { return mTitle; }
    DeclarativeUI::SmartComponent* GetMessage() const { return mMessage; }
    const Checkbox& GetCheckbox() const { return mCheckbox; }
    const std::string& GetPrefix() const { return mPrefix; }
    int GetVerticalMargin() const { return mVerticalMargin; }

    // The height of the text laid out in the message's width, font and
    // justification (0 for an empty text).
    float MeasureMessageHeight(const std::string& text) const;
    void FitToMessage(const std::string& text);

    // U+E90E of the icon font: the "info" glyph of the default title.
    static const char* const kInfoGlyph;

private:
    Button* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mMessage = nullptr;
    std::array<ButtonEntry, 3> mButtons;
    Checkbox mCheckbox;
    bool mLayingOut = false;
    int mVerticalMargin = 0;
    int mWaitingMessages = 0;
    std::string mPrefix;
};

} // namespace Vantrel::JuceVantrelLib
