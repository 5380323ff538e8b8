#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the actions that route signals and position,
// link and group views with the UI builder's factory.
void RegisterViewActionCreators();

} // namespace Vantrel::JuceVantrelLib
