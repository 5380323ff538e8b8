#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/widgets/TextBox.h"

namespace Vantrel::JuceVantrelLib
{

// A text box bound to one parameter: a data parameter holds the text (or a
// 32-bit number) as a block of bytes, a discrete parameter its item index as
// a decimal or hexadecimal number shifted by the discrete offset. Every
// committed text is written back inside one edit gesture.
class TextBoxControlled : public TextBox, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter is neither data nor discrete, or
    // discrete with a text type.
    TextBoxControlled(const std::string& name, const STextBoxAttribute& attributes, uint32_t paramId,
                      DeclarativeUI::IParameterControllerGenerator* generator);

    void UpdateViewFromModel(uint32_t paramId) override;

protected:
    void OnTextChanged() override;
};

} // namespace Vantrel::JuceVantrelLib
