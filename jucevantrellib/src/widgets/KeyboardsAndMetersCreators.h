#pragma once

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class FactoryRegistry;
}

// The playable keyboards, the range selector and the note editors.
void RegisterKeyboardCreators(DeclarativeUI::FactoryRegistry& registry);

// Registers the creators of the keyboard, meter, scope and ruler keywords in
// the UI builder's factory.
void RegisterKeyboardsAndMetersCreators();

} // namespace Vantrel::JuceVantrelLib
