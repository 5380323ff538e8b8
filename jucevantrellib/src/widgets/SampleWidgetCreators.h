#pragma once

namespace Vantrel::JuceVantrelLib
{

// The sample widgets' elements.
void RegisterSampleWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
