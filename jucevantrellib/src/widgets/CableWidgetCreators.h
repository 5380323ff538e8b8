#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the patch-cable manager and its jacks in the UI builder's factory.
void RegisterCableWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
