/*
 * Shows a form whose Ok click is passed on to VantrelDialog only after the entered names pass
 * CheckConfigName. A click on Ok goes through buttonClicked, which collects the values, checks the
 * text editors and then the combo boxes, and stops at the first name that fails. A failed check
 * ends in ShowError, which disables Ok; a later non-empty edit or a valid combo box choice enables
 * it again, and the next click repeats the checks.
 */
#include "dialogs/OkCancelDialog.h"

#include "dialogs/CheckConfigName.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

namespace Vantrel::JuceVantrelLib
{

OkCancelDialog::OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                               const std::string& okText, const std::string& cancelText,
                               bool showDontShowAgain, Callback dontShowAgainCallback,
                               const std::string& dontShowAgainText)
    : VantrelDialog(name, 400, 200, nullptr, true)
{
    SetDescription(description, -1);
    // The buttons are reached by position later, so this order must match kDontShowButton,
    // kCancelButton and kOkButton. The first one is added even when it is not wanted and then
    // hidden, which keeps the other two at 1 and 2.
    AddButton(dontShowAgainText.empty() ? "Don't show this again" : dontShowAgainText,
              std::move(dontShowAgainCallback));
    AddButton(cancelText.empty() ? "Cancel" : cancelText, [](VantrelDialog*) { return true; });
    AddButton(okText.empty() ? "Ok" : okText, std::move(okCallback));
    GetButton(kDontShowButton)->setVisible(showDontShowAgain);
}

OkCancelDialog::~OkCancelDialog() = default;

OkCancelDialog* OkCancelDialog::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const std::string title =
        DeclarativeUI::GetRequiredStringAttribute("window-title", node, nullptr, shared.mStringConstants, "");
    const std::string label =
        DeclarativeUI::GetStringAttribute("label", node, nullptr, std::string(), shared.mStringConstants);
    auto* dialog = new OkCancelDialog(name, label, [](VantrelDialog*) { return true; });
    dialog->SetWindowTitle(title);
    return dialog;
}

void OkCancelDialog::ShowError(const std::string& text, bool acceptEnabled)
{
    SetOkEnabled(acceptEnabled);
    VantrelDialog::ShowError(text, acceptEnabled);
}

void OkCancelDialog::buttonClicked(juce::Button* button)
{
    if (button != GetButton(kOkButton))
    {
        VantrelDialog::buttonClicked(button);
        return;
    }
    CollectValues();
    bool passed = CheckTextEditors();
    // The loop condition includes passed, so combo boxes are not checked after a failing text
    // editor and the first message stays on display.
    for (size_t i = 0; passed && i < ComboBoxes().size(); ++i)
    {
        passed = CheckName(ComboBoxes()[i]->getText().toStdString());
    }
    if (passed)
    {
        VantrelDialog::buttonClicked(button);
    }
    if (CustomComponent() != nullptr && CustomCallback())
    {
        CustomCallback()();
    }
}

void OkCancelDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    if (editor.getText().isNotEmpty())
    {
        SetOkEnabled(true);
    }
}

void OkCancelDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (editor.getText().isNotEmpty())
    {
        // A disabled button ignores triggerClick, so Ok has to be enabled first; the click it
        // causes then checks the names again.
        SetOkEnabled(true);
        GetButton(kOkButton)->triggerClick();
    }
}

void OkCancelDialog::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GetButton(kCancelButton)->triggerClick();
}

void OkCancelDialog::comboBoxChanged(juce::ComboBox* box)
{
    if (box != nullptr && CheckName(box->getText().toStdString()))
    {
        SetOkEnabled(true);
    }
}

void OkCancelDialog::SetOkEnabled(bool enabled)
{
    GetButton(kOkButton)->setEnabled(enabled);
}

void OkCancelDialog::SetCancelVisible(bool visible)
{
    GetButton(kCancelButton)->setVisible(visible);
}

bool OkCancelDialog::CheckName(const std::string& text)
{
    std::string message;
    if (!CheckConfigName(text, mEditLength, message))
    {
        ShowError(message, false);
        return false;
    }
    return true;
}

bool OkCancelDialog::CheckTextEditors()
{
    const std::vector<juce::TextEditor*> editors = TextEditors();
    for (size_t i = 0; i < editors.size(); ++i)
    {
        // SkipNameCheck is read with the editor's index, so both lists must keep the same order.
        if (!SkipNameCheck()[i] && !CheckName(editors[i]->getText().toStdString()))
        {
            return false;
        }
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
