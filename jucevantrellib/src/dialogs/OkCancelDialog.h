#pragma once

#include "dialogs/VantrelDialog.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The form dialog with three fixed buttons ("Don't show this again", hidden
// unless asked for, "Cancel" and "Ok", positions 0 to 2) that checks the
// typed names before the Ok callback runs: a failing name shows its reason in
// bold red and disables Ok until the text changes. Return presses Ok, Escape
// presses Cancel.
class OkCancelDialog : public VantrelDialog
{
public:
    OkCancelDialog(const std::string& name, const std::string& description, Callback okCallback,
                   const std::string& okText = {}, const std::string& cancelText = {},
                   bool showDontShowAgain = false, Callback dontShowAgainCallback = {},
                   const std::string& dontShowAgainText = {});
    ~OkCancelDialog() override;

    // The "okcanceldialog" element.
    static OkCancelDialog* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void ShowError(const std::string& text, bool acceptEnabled) override;
    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    void SetOkEnabled(bool enabled);
    void SetCancelVisible(bool visible);
    bool CheckName(const std::string& text);
    bool CheckTextEditors();

    static constexpr size_t kDontShowButton = 0;
    static constexpr size_t kCancelButton = 1;
    static constexpr size_t kOkButton = 2;
};

} // namespace Vantrel::JuceVantrelLib
