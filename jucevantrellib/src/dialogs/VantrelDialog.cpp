#include "dialogs/VantrelDialog.h"

#include "DeclarativeUI/IModalRunner.h"
#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::UILog;

namespace
{

constexpr const char* kUnit = "jucevantrellib/src/dialogs/VantrelDialog";

juce::String Utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

std::string Std(const juce::String& text)
{
    return text.toStdString();
}

} // namespace

VantrelDialog::TempDialog::TempDialog(juce::Colour background, VantrelDialog& owner, bool alwaysOnTop)
    : juce::DialogWindow({}, background, true, true), mOwner(owner)
{
    if (alwaysOnTop)
    {
        setAlwaysOnTop(true);
    }
}

VantrelDialog::TempDialog::~TempDialog() = default;

void VantrelDialog::TempDialog::paint(juce::Graphics& g)
{
    juce::ResizableWindow::paint(g);
    const juce::Rectangle<int> bar = getTitleBarArea();
    if (bar.isEmpty())
    {
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(bar.getPosition());
    getLookAndFeel().drawDocumentWindowTitleBar(*this, g, bar.getWidth(), bar.getHeight(), 6,
                                                std::max(1, bar.getWidth() - 12), nullptr, true);
}

void VantrelDialog::TempDialog::closeButtonPressed()
{
    mOwner.CloseComponent({});
}

VantrelDialog::VantrelDialog(const std::string& name, int width, int height, juce::Component* centreAround,
                             bool alwaysOnTop)
    : SmartComponent(name), mAlwaysOnTop(alwaysOnTop), mWindowTitle(name), mBaseWidth(width),
      mBaseHeight(height), mDescription("DialogDescription", {}), mCentreAround(centreAround),
      mTransparentPanel(name + "_TransparentPanel")
{
    addAndMakeVisible(mDescription);
    mTransparentPanel.setVisible(false);
    RegisterSignal<void()>("ButtonClosePressed", DeclarativeUI::e_void_void, &mCloseSignal);
    setSize(width, height);
}

VantrelDialog::~VantrelDialog()
{
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        mWindow->clearContentComponent();
        mWindow.reset();
    }
    if (juce::Component* parent = mTransparentPanel.getParentComponent())
    {
        parent->removeChildComponent(&mTransparentPanel);
    }
    for (auto& entry : mTextEditors)
    {
        entry.first->removeListener(this);
    }
    for (auto& box : mComboBoxes)
    {
        box->removeListener(this);
    }
    for (auto& entry : mToggles)
    {
        entry.first->removeListener(this);
    }
    for (auto& entry : mTextButtons)
    {
        entry.first->removeListener(this);
    }
}

VantrelDialog* VantrelDialog::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const std::string title =
        DeclarativeUI::GetRequiredStringAttribute("window-title", node, nullptr, shared.mStringConstants, "");
    auto dialog = std::make_unique<VantrelDialog>(name, 0, 0, shared.mRootView, !shared.mStandalone);
    dialog->mWindowTitle = title;
    if (const auto* padding = node->first_attribute("padding-w"))
    {
        dialog->mPaddingW = std::atoi(padding->value());
    }
    if (const auto* length = node->first_attribute("edit-length"))
    {
        dialog->mEditLength = std::atoi(length->value());
    }
    if (const auto* darkening = node->first_attribute("darkening-parent"))
    {
        dialog->SetDarkeningParent(DeclarativeUI::GetAttributeBoolValueResolved(
            darkening, name, shared.mNumericConstants, shared.mStringConstants));
    }
    if (const auto* modal = node->first_attribute("modal"))
    {
        dialog->mModal = DeclarativeUI::GetAttributeBoolValueResolved(modal, name, shared.mNumericConstants,
                                                                      shared.mStringConstants);
    }
    return dialog.release();
}

void VantrelDialog::visibilityChanged()
{
    if (mCustomComponent != nullptr)
    {
        mCustomComponent->setVisible(isVisible());
    }
    repaint();
}

void VantrelDialog::childBoundsChanged(juce::Component* child)
{
    if (child != nullptr && child == mCustomComponent)
    {
        setSize(getWidth(), mCustomComponent->getHeight() + (mTextButtons.empty() ? 0 : 30));
    }
}

void VantrelDialog::UpdateAfterChildrenLoading()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
    {
        throw CException("The parent component of toplevel " + GetName() + " should be a smartcomponent",
                         kUnit, __LINE__);
    }
    mParentComponent = parent;
    parent->addChildComponent(mTransparentPanel);
    mTransparentPanel.toFront(false);
}

void VantrelDialog::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mCustomComponent != nullptr)
    {
        setSize(mBaseWidth, mBaseHeight + mCustomComponent->getHeight());
    }
    const int w = getWidth();
    const int h = getHeight();
    const int n = static_cast<int>(mTextButtons.size());
    if (n > 0)
    {
        const int width = (mButtonSpacing + 80) * n > w ? w / n - mButtonSpacing : 80;
        for (int k = 0; k < n; ++k)
        {
            mTextButtons[static_cast<size_t>(k)].first->setBounds(w - (width + mButtonSpacing) * (n - k),
                                                                  h - mButtonRowHeight + mGap, width,
                                                                  mButtonRowHeight - 2 * mGap);
        }
    }
    int y = mDescription.getY() + mDescription.getHeight() + mGap;
    for (juce::Component* row : mRows)
    {
        row->setBounds(mPaddingW, y, w - 2 * mPaddingW, row->getHeight());
        y += mGap + row->getHeight();
    }
    if (mCustomComponent != nullptr)
    {
        mCustomComponent->setTopLeftPosition(mMargin, y);
    }
    if (juce::Component* parent = getParentComponent())
    {
        if (parent != mWindow.get() && (mWindow == nullptr || parent != mWindow->getContentComponent()))
        {
            setCentrePosition(parent->getWidth() / 2, parent->getHeight() / 2);
        }
    }
}

void VantrelDialog::OpenComponent(const std::string&)
{
    if (mModal)
    {
        ShowModal();
    }
    else
    {
        ShowNonModal();
    }
}

void VantrelDialog::CloseComponent(const std::string&)
{
    setVisible(false);
    mCloseSignal();
    if (mModal)
    {
        EndModal(-1);
    }
    else if (mWindow != nullptr)
    {
        mWindow->setVisible(false);
        setVisible(false);
    }
}

void VantrelDialog::SetDescription(const std::string& text, int height)
{
    mDescription.setText(Utf8(text), juce::dontSendNotification);
    if (text.empty())
    {
        mDescription.setBounds(mMargin, mGap, 0, 0);
    }
    else
    {
        mDescription.setBounds(mMargin, mGap, getWidth() - 2 * mMargin,
                               height == -1 ? getHeight() - mGap - mButtonRowHeight : height);
    }
    LayoutChildren();
}

void VantrelDialog::ShowError(const std::string& text, bool)
{
    SetDescription(text, 30);
    mDescription.setFont(mDescription.getFont().boldened());
    mDescription.setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
    mDescription.setVisible(true);
}

void VantrelDialog::Run(const Callback& callback, VantrelDialog* dialog)
{
    if (callback)
    {
        callback(dialog);
    }
}

void VantrelDialog::buttonClicked(juce::Button* button)
{
    for (auto& entry : mToggles)
    {
        if (entry.first.get() == button)
        {
            Run(entry.second, this);
        }
    }
    for (size_t k = 0; k < mTextButtons.size(); ++k)
    {
        if (mTextButtons[k].first.get() != button)
        {
            continue;
        }
        const Callback& callback = mTextButtons[k].second;
        if (!callback || callback(this))
        {
            EndModal(static_cast<int>(k));
        }
        return;
    }
}

void VantrelDialog::OnTextEditorEvent(juce::TextEditor& editor)
{
    for (auto& entry : mTextEditors)
    {
        if (entry.first.get() == &editor)
        {
            Run(entry.second, this);
        }
    }
}

void VantrelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VantrelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VantrelDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    OnTextEditorEvent(editor);
}

void VantrelDialog::componentVisibilityChanged(juce::Component& component)
{
    if (mModal || mWindow == nullptr || &component != mWindow.get() || component.isVisible())
    {
        return;
    }
    CollectValues();
    postMessage(new CloseNonModalMessage());
}

void VantrelDialog::handleMessage(const juce::Message& message)
{
    if (dynamic_cast<const CloseNonModalMessage*>(&message) != nullptr && mWindow != nullptr)
    {
        DestroyWindow();
        if (mIsNotVisible)
        {
            (*mIsNotVisible)();
        }
    }
}

void VantrelDialog::AddButton(const std::string& text, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(Utf8(text));
    button->addListener(this);
    addAndMakeVisible(*button);
    mTextButtons.emplace_back(std::move(button), std::move(callback));
    LayoutChildren();
}

void VantrelDialog::AddTextEditor(const std::string& fieldName, const std::string& labelText,
                                  const std::string& initialText, int height, int maxLength,
                                  Callback callback, bool skipNameCheck)
{
    auto editor = std::make_unique<juce::TextEditor>(Utf8(fieldName));
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    mEditLength = maxLength;
    editor->setInputRestrictions(maxLength);
    editor->addListener(this);
    editor->setText(Utf8(initialText), true);
    editor->setSize(getWidth() - 2 * mPaddingW, height);
    editor->setSelectAllWhenFocused(true);
    auto label = std::make_unique<juce::Label>(Utf8(labelText), Utf8(labelText));
    label->attachToComponent(editor.get(), true);
    addAndMakeVisible(*label);
    mEditorLabels.push_back(std::move(label));
    mRows.push_back(editor.get());
    mTextEditors.emplace_back(std::move(editor), std::move(callback));
    mSkipNameCheck.push_back(skipNameCheck);
    LayoutChildren();
}

void VantrelDialog::AddToggle(const std::string& fieldName, const std::string& text, bool initialState,
                              int height, Callback callback)
{
    auto toggle = std::make_unique<juce::ToggleButton>(Utf8(text));
    toggle->setName(Utf8(fieldName));
    toggle->setToggleState(initialState, juce::dontSendNotification);
    addAndMakeVisible(*toggle);
    toggle->addListener(this);
    toggle->setSize(getWidth() - 2 * mPaddingW, height);
    mRows.push_back(toggle.get());
    mToggles.emplace_back(std::move(toggle), std::move(callback));
    LayoutChildren();
}

void VantrelDialog::SetCustomComponent(juce::Component* component, std::function<void()> callback)
{
    if (component != nullptr && mCustomComponent == nullptr)
    {
        mBaseWidth = getWidth();
        mBaseHeight = getHeight();
    }
    mCustomComponent = component;
    mCustomCallback = std::move(callback);
    if (component != nullptr)
    {
        const int room = getWidth() - 2 * mMargin;
        if (component->getWidth() < 1 || component->getWidth() > room)
        {
            component->setSize(room, component->getHeight());
        }
        addAndMakeVisible(*component);
        LayoutChildren();
    }
}

void VantrelDialog::SetDarkeningParent(bool darkening)
{
    mTransparentPanel.SetBgColour(darkening ? juce::Colours::black.withAlpha(0.5f)
                                            : juce::Colours::transparentBlack);
    mTransparentPanel.repaint();
}

std::string VantrelDialog::GetAttributeValue(const std::string& fieldName) const
{
    const auto found = mValues.find(fieldName);
    if (found == mValues.end())
    {
        UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Attribute ", fieldName, " not found for dialog ",
              GetName());
        return {};
    }
    return found->second;
}

void VantrelDialog::OpenWindow(bool modal)
{
    if (mParentComponent != nullptr)
    {
        mTransparentPanel.setBounds(mParentComponent->getLocalBounds());
        mTransparentPanel.setVisible(true);
        mTransparentPanel.toFront(false);
    }
    const juce::Colour background =
        modal ? juce::Colour(39, 39, 45) : AColour::GetInstance()->GetColour("window-bg");
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        mWindow->clearContentComponent();
    }
    mWindow = std::make_unique<TempDialog>(background, *this, mAlwaysOnTop);
    mWindow->addComponentListener(this);
    setVisible(true);
    mWindow->setContentNonOwned(this, true);
    mWindow->setName(Utf8(mWindowTitle));
    mWindow->centreAroundComponent(mCentreAround, mWindow->getWidth(), mWindow->getHeight());
    if (!mWindow->isOnDesktop())
    {
        mWindow->addToDesktop();
    }
    if (modal)
    {
        mWindow->setVisible(true);
        mWindow->enterModalState(true, nullptr, false);
    }
    else
    {
        mWindow->setVisible(true);
    }
    if (mIsVisible)
    {
        (*mIsVisible)();
    }
    if (!mTextEditors.empty() && isShowing())
    {
        grabKeyboardFocus();
    }
}

int VantrelDialog::ShowModal()
{
    mModal = true;
    OpenWindow(true);
    const int result = DeclarativeUI::IModalRunner::Get().RunModalLoop(*mWindow);
    if (mWindow != nullptr && mWindow->isCurrentlyModal(false))
    {
        mWindow->exitModalState(result);
    }
    CollectValues();
    DestroyWindow();
    if (mIsNotVisible)
    {
        (*mIsNotVisible)();
    }
    return result;
}

void VantrelDialog::ShowNonModal()
{
    OpenWindow(false);
}

void VantrelDialog::EndModal(int result)
{
    if (mWindow != nullptr && mModal)
    {
        DeclarativeUI::IModalRunner::Get().EndModalLoop(*mWindow, result);
    }
}

void VantrelDialog::CollectValues()
{
    for (auto& entry : mToggles)
    {
        mValues[Std(entry.first->getName())] = entry.first->getToggleState() ? "1" : "0";
    }
    for (auto& box : mComboBoxes)
    {
        mValues[Std(box->getName())] = Std(box->getText());
    }
    for (auto& entry : mTextEditors)
    {
        mValues[Std(entry.first->getName())] = Std(entry.first->getText());
    }
}

void VantrelDialog::DestroyWindow()
{
    if (mWindow == nullptr)
    {
        return;
    }
    mWindow->removeFromDesktop();
    mWindow->removeComponentListener(this);
    mWindow->clearContentComponent();
    mTransparentPanel.setVisible(false);
    setVisible(false);
    mWindow.reset();
}

juce::TextButton* VantrelDialog::GetButton(size_t index) const
{
    return index < mTextButtons.size() ? mTextButtons[index].first.get() : nullptr;
}

juce::TextEditor* VantrelDialog::GetTextEditor(size_t index) const
{
    return index < mTextEditors.size() ? mTextEditors[index].first.get() : nullptr;
}

juce::ToggleButton* VantrelDialog::GetToggle(size_t index) const
{
    return index < mToggles.size() ? mToggles[index].first.get() : nullptr;
}

std::vector<juce::TextEditor*> VantrelDialog::TextEditors() const
{
    std::vector<juce::TextEditor*> editors;
    for (const auto& entry : mTextEditors)
    {
        editors.push_back(entry.first.get());
    }
    return editors;
}

} // namespace Vantrel::JuceVantrelLib
