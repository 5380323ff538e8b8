/*
 * Declares a name selector that is a component, the listener of its own two children and the
 * IInfoNameSelector through which others read and set the choice. The children come from the
 * description, so both child pointers stay null until UpdateAfterChildrenLoading has run. The
 * current choice is a position in a list that is fetched again on SetText and when the menu opens.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetBrowserController;
class IPresetManager;
class TextBox;

// The compact selector of one preset type or one pack: a text box of the
// description shows the choice and a button of the description opens a menu
// of the names the browser controller lists.
class BrowserCombobox : public DeclarativeUI::SmartComponent,
                        public DeclarativeUI::ISmartComponentListener,
                        public IInfoNameSelector
{
public:
    // Decides which list is asked of the controller; with kNone neither is.
    enum EItemType : int
    {
        kTypes = 0,
        kPacks = 1,
        kNone = 2
    };

    BrowserCombobox(const std::string& name, IPresetBrowserController& controller);
    ~BrowserCombobox() override;

    // "browsercombobox": "item-type" is required.
    static BrowserCombobox* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    // Takes effect at the next SetText or menu opening; the present list is not fetched again
    // here.
    void SetItemType(int type) { mItemType = type; }
    int GetItemType() const { return mItemType; }
    void SetCategory(int category) { mCategory = category; }
    bool IsNarrowed() const { return mNarrowed; }
    TextBox* GetTextBox() const { return mTextBox; }
    Button* GetButton() const { return mButton; }
    const std::vector<std::string>& GetNames() const { return mNames; }

    // Forwarded to the text box.
    void ShowEditor();
    void CloseEditor();
    void SetEmptyText(const std::string& text);
    void SetInputRestrictions(int maxLength, const std::string& allowedCharacters);

    // IInfoNameSelector
    int32_t GetCurrentIndex() const override { return mCurrentIndex; }
    // Gives an empty string for an index outside the list, -1 included.
    std::string GetItemText(int32_t index) const override;
    std::string GetText() const override;
    // For kTypes and kPacks this list lasts until the next SetText or menu opening replaces it.
    void SetItems(const std::vector<std::string>& items) override { mNames = items; }
    void SetText(const std::string& text) override;
    int32_t GetInstrumentCategory() const override { return mCategory; }

    void enablementChanged() override;
    void UpdateAfterChildrenLoading() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* child,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* child,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentEditEnded(DeclarativeUI::SmartComponent* child, bool accepted) override;

    void SetEllipsis();
    void SetNoEllipsis();

private:
    void RefreshNames();
    void OpenMenu();
    // Needs both children; the text box changes by the given delta, the button becomes as wide as
    // the selector is high.
    void ResizeForButton(int textBoxDelta);

    // Found among the children and not owned through these pointers.
    TextBox* mTextBox = nullptr;
    Button* mButton = nullptr;
    // Keeps SetEllipsis and SetNoEllipsis from taking or giving back the width twice in a row.
    bool mNarrowed = false;
    // Counts from 0; -1 until a name has been found or chosen.
    int32_t mCurrentIndex = -1;
    // Held by reference, so the controller must outlive the selector.
    IPresetBrowserController& mController;
    std::vector<std::string> mNames;
    int mItemType = kNone;
    // Used for the type list; the pack list does not depend on it.
    int mCategory = 0;
};

} // namespace Vantrel::JuceVantrelLib
