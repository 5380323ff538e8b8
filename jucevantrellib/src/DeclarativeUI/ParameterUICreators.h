#pragma once

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Registers the parameter-driven components and actions of this library
// ("cpumeter", "aboutpanel", "function-generator", "knob-mover") and the
// shared component "color_selector".
void RegisterParameterUICreators();

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
