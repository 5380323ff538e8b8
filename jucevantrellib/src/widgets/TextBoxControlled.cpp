/*
 * Ties a text box to a parameter in both directions. UpdateViewFromModel turns the parameter's
 * bytes or item index into text, and OnTextChanged parses committed text and writes it back
 * between BeginEdit and EndEdit. The two directions stay apart because a model update sets the
 * text without passing through ApplyText.
 */
#include "widgets/TextBoxControlled.h"

#include "jucevantrellib/widgets/logic/ComboboxOrder.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/TextBox";

} // namespace

TextBoxControlled::TextBoxControlled(const std::string& name, const STextBoxAttribute& attributes,
                                     uint32_t paramId, IParameterControllerGenerator* generator)
    : TextBox(name, attributes), IViewControlled(generator, paramId, this)
{
    IParameterController& controller = GetParameterController();
    // A data parameter works with any data type; a discrete one shows a number, so it needs dec or
    // hex.
    if (!controller.IsDataParameter())
    {
        if (!controller.IsDiscrete())
        {
            throw CException(name + ": TextBox parameter must be data or discrete.", kUnit, __LINE__);
        }
        if (mDataType != DataType::kDec && mDataType != DataType::kHex)
        {
            throw CException(
                name + ": TextBox with discrete param must have data-type=\"dec\" or data-type=\"hex\".",
                kUnit, __LINE__);
        }
    }
    // Fills in the initial text from the parameter, after the checks above have passed.
    UpdateViewFromModel(kInvalidId);
}

void TextBoxControlled::UpdateViewFromModel(uint32_t paramId)
{
    IParameterController& controller = GetParameterController(paramId);
    std::string text;
    if (controller.IsDataParameter())
    {
        const SDataBlock block = controller.GetData();
        text = Widgets::DecodeDataText(static_cast<const uint8_t*>(block.mData), block.mSize, mDataType);
    }
    else
    {
        const int32_t index = Widgets::ComboItemIndex(controller.GetValue(), controller.GetNbItems());
        text = Widgets::DiscreteItemText(index, mDiscreteOffset, mDataType);
    }
    if (text == GetText())
    {
        return;
    }
    // Bypasses ApplyText on purpose: that would call OnTextChanged and write the value just read
    // back to the parameter.
    ADrawable::SetText(text);
    mEditor.setText(juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())), false);
    ApplyHideEditorRule(text);
    repaint();
}

void TextBoxControlled::OnTextChanged()
{
    TextBox::OnTextChanged();
    IParameterController& controller = GetParameterController();
    if (controller.IsDataParameter())
    {
        const std::vector<uint8_t> bytes =
            Widgets::EncodeDataText(GetText(), mDataType, controller.GetData().mSize, IsPassword());
        controller.BeginEdit();
        // The block points into the local vector, which stays alive until the call returns.
        SetData(SDataBlock{bytes.data(), bytes.size()}, true);
        controller.EndEdit();
        return;
    }
    const Widgets::SDiscreteWrite write =
        Widgets::ParseDiscreteText(GetText(), mDataType, mDiscreteOffset, controller.GetNbItems());
    if (!write.mWrite)
    {
        // Text that gives no value to write is replaced by the parameter's current one, and no
        // edit is opened.
        UpdateViewFromModel(controller.GetParamId());
        return;
    }
    controller.BeginEdit();
    SetValue(write.mCorrected, write.mValue);
    controller.EndEdit();
}

} // namespace Vantrel::JuceVantrelLib
