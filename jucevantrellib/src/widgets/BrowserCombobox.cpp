/*
 * Joins a text box and a button into one selector whose names come from the browser controller.
 * UpdateAfterChildrenLoading has to find both children before the selector is usable and throws if
 * one is missing. RefreshNames refills mNames according to the item type, and mCurrentIndex is a
 * position in that list. A menu choice is written to the text box and then reported the way typed
 * text is, so the owner has one notification to handle. SetEllipsis and SetNoEllipsis shift width
 * between the two children, with mNarrowed as their shared guard.
 */
#include "widgets/BrowserCombobox.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

BrowserCombobox* BrowserCombobox::Create(const XmlNode* node, const std::string& name,
                                         IPresetManager& presetManager, SShared& shared)
{
    IPresetBrowserController& controller = presetManager.GetPresetBrowserController();
    // Held by a unique_ptr until the end, so that an exception from the attribute lookup does not
    // leak the component; the caller then owns the raw pointer.
    auto combobox = std::make_unique<BrowserCombobox>(name, controller);
    const std::string type =
        GetRequiredStringAttribute("item-type", node, nullptr, shared.mStringConstants, name);
    // The comparison is exact, case included: any text but "Types" and "Packs" gives kNone, for
    // which RefreshNames fetches nothing.
    combobox->mItemType = type == "Types" ? kTypes : (type == "Packs" ? kPacks : kNone);
    return combobox.release();
}

BrowserCombobox::BrowserCombobox(const std::string& name, IPresetBrowserController& controller)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mController(controller)
{
    RegisterSlot("SetEllipsis", e_void_void, std::function<void()>([this] { SetEllipsis(); }));
    RegisterSlot("SetNoEllipsis", e_void_void, std::function<void()>([this] { SetNoEllipsis(); }));
}

BrowserCombobox::~BrowserCombobox()
{
    // The children hold this object as a listener and must let go of it before it is gone.
    if (mTextBox != nullptr)
    {
        mTextBox->RemoveListener(this);
    }
    if (mButton != nullptr)
    {
        mButton->RemoveListener(this);
    }
}

void BrowserCombobox::UpdateAfterChildrenLoading()
{
    for (int i = 0; i < GetNumChildEntries(); ++i)
    {
        SmartComponent* child = GetChild(i);
        if (child == nullptr)
        {
            continue;
        }
        const std::string childName = child->getName().toStdString();
        // Children are told apart by a part of their name. "text" is tested first, so a child
        // named "text_button" has to be a TextBox.
        if (childName.find("text") != std::string::npos)
        {
            auto* box = dynamic_cast<TextBox*>(child);
            if (box == nullptr)
            {
                // A matching name on the wrong type stops the loading instead of leaving the
                // selector half connected.
                throw std::runtime_error("TextBox is nullptr");
            }
            mTextBox = box;
            mTextBox->SetInputRestrictions(0, juce::String(WidgetModels::kBrowserNameCharacters));
            mTextBox->manageKeyboardFocus = false;
            mTextBox->setEnabled(true);
            mTextBox->AddListener(this);
        }
        else if (childName.find("button") != std::string::npos)
        {
            auto* button = dynamic_cast<Button*>(child);
            if (button == nullptr)
            {
                throw std::runtime_error("button is nullptr");
            }
            mButton = button;
            mButton->AddListener(this);
        }
    }
    // Every later operation needs both children.
    if (mTextBox == nullptr)
    {
        throw std::runtime_error("TextBox is nullptr");
    }
    if (mButton == nullptr)
    {
        throw std::runtime_error("button is nullptr");
    }
}

void BrowserCombobox::RefreshNames()
{
    if (mItemType == kPacks)
    {
        // The controller takes 2 to list all packs and 1 otherwise.
        mNames = mController.ListPackNames(mController.GetShowAllPacks() ? 2 : 1);
    }
    else if (mItemType == kTypes)
    {
        mNames = mController.ListTypeNames(mCategory);
    }
}

std::string BrowserCombobox::GetItemText(int32_t index) const
{
    // The sign is tested before the cast: -1, the index before a first choice, would become a huge
    // size_t. An index outside the list gives an empty string.
    return index >= 0 && static_cast<size_t>(index) < mNames.size() ? mNames[static_cast<size_t>(index)]
                                                                    : std::string();
}

std::string BrowserCombobox::GetText() const
{
    return mTextBox != nullptr ? mTextBox->GetText() : std::string();
}

void BrowserCombobox::SetText(const std::string& text)
{
    // Fetched again first, so that the index found below fits the list GetItemText reads from.
    RefreshNames();
    const auto found = std::find(mNames.begin(), mNames.end(), text);
    // A text that is not in the list is still shown, while mCurrentIndex keeps its value.
    if (found != mNames.end())
    {
        mCurrentIndex = static_cast<int32_t>(found - mNames.begin());
    }
    if (mTextBox != nullptr)
    {
        mTextBox->SetText(text);
        mTextBox->repaint();
    }
}

void BrowserCombobox::ShowEditor()
{
    if (mTextBox != nullptr)
    {
        mTextBox->ShowEditor(true);
    }
}

void BrowserCombobox::CloseEditor()
{
    if (mTextBox != nullptr)
    {
        mTextBox->CloseEditor();
    }
}

void BrowserCombobox::SetEmptyText(const std::string& text)
{
    if (mTextBox != nullptr)
    {
        mTextBox->SetEmptyText(text);
    }
}

void BrowserCombobox::SetInputRestrictions(int maxLength, const std::string& allowedCharacters)
{
    if (mTextBox != nullptr)
    {
        mTextBox->SetInputRestrictions(maxLength, juce::String(allowedCharacters));
    }
}

void BrowserCombobox::OpenMenu()
{
    // Cleared because RefreshNames leaves the list alone for kNone; old names would otherwise
    // reappear in the menu.
    mNames.clear();
    RefreshNames();
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    for (size_t i = 0; i < mNames.size(); ++i)
    {
        // Item ids start at 1 because a JUCE menu returns 0 when it is dismissed: the name at
        // index 2 has id 3, and the code below takes the 1 off again.
        menu.addItem(static_cast<int>(i) + 1, juce::String(mNames[i]), true,
                     static_cast<int32_t>(i) == mCurrentIndex);
    }
    const juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                                 .withTargetComponent(this)
                                                 .withMinimumWidth(getWidth())
                                                 .withMaximumNumColumns(1);
    const int chosen = IMenuRunner::Get().Show(menu, options);
    if (chosen <= 0 || static_cast<size_t>(chosen) > mNames.size() || mTextBox == nullptr)
    {
        return;
    }
    mCurrentIndex = chosen - 1;
    mTextBox->SetText(mNames[static_cast<size_t>(mCurrentIndex)]);
    // Sends the choice down the path of typed text, ending in onSmartComponentEditEnded.
    mTextBox->NotifyEditingEnded(true);
}

void BrowserCombobox::onSmartComponentClicked(SmartComponent* child, const juce::MouseEvent& event)
{
    // The position is converted to this component's coordinates, so the base class can treat a
    // click on a child as one on the selector.
    SmartComponent::mouseUp(event.getEventRelativeTo(this));
    if (child != nullptr && child == mButton)
    {
        OpenMenu();
    }
}

void BrowserCombobox::onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event.getEventRelativeTo(this));
}

void BrowserCombobox::onSmartComponentEditEnded(SmartComponent*, bool accepted)
{
    // The owner hears one notification, from the menu or from typing.
    ForEachListener([this, accepted](ISmartComponentListener* l)
                    { l->onSmartComponentEditEnded(this, accepted); });
}

void BrowserCombobox::ResizeForButton(int textBoxDelta)
{
    // Both children must exist; the callers test for that. With a height of 20 and a delta of -20,
    // a text box 100 wide becomes 80 and the button gets a width of 20.
    mTextBox->setSize(mTextBox->getWidth() + textBoxDelta, mTextBox->getHeight());
    mButton->setSize(getHeight(), mButton->getHeight());
}

void BrowserCombobox::SetEllipsis()
{
    // Without the mNarrowed test each repeated call would take another getHeight() off the text
    // box.
    if (mTextBox != nullptr && mButton != nullptr && !mNarrowed && mTextBox->GetEllipsize())
    {
        mNarrowed = true;
        ResizeForButton(-getHeight());
    }
}

void BrowserCombobox::SetNoEllipsis()
{
    if (mTextBox != nullptr && mButton != nullptr && mNarrowed && mTextBox->GetEllipsize())
    {
        mNarrowed = false;
        ResizeForButton(getHeight());
    }
}

void BrowserCombobox::enablementChanged()
{
    if (mTextBox != nullptr && mButton != nullptr)
    {
        const bool enabled = isEnabled();
        mTextBox->setEnabled(enabled);
        mTextBox->ShowEditor(enabled);
        mButton->setEnabled(enabled);
        mButton->setVisible(enabled);
        if (mTextBox->GetEllipsize())
        {
            // A disabled selector hides its button, so the text box takes over that width;
            // enabling gives it back.
            ResizeForButton(enabled ? -getHeight() : getHeight());
            mNarrowed = mTextBox->IsTextShortened();
        }
    }
    SmartComponent::enablementChanged();
}

} // namespace Vantrel::JuceVantrelLib
