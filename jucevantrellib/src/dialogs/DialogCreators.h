#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the dialog elements with the component factory.
void RegisterDialogCreators();

} // namespace Vantrel::JuceVantrelLib
