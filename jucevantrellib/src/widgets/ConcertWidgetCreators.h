#pragma once

namespace Vantrel::JuceVantrelLib
{

// "project-panel", "project-list", "project-save-popup",
// "project-draganddrop" and "playlist-workflow-enhancer".
void RegisterConcertWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
