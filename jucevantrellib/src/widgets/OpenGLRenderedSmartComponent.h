#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Interim: the base of the widgets whose subtree the editor draws into a
// cached OpenGL image. Until the widget base builds that cache, they paint
// in software like any smart component (the editor's no-OpenGL path). The
// issue that builds the widget base replaces it under this name.
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name) {}
};

} // namespace Vantrel::JuceVantrelLib
