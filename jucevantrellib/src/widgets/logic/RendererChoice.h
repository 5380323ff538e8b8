#pragma once

#include <string_view>

namespace Vantrel::JuceVantrelLib::Widgets
{

// Whether the editor draws through OpenGL or paints in software. A software
// OpenGL renderer (Mesa's llvmpipe, softpipe or swrast: what a machine
// without GPU drivers, a virtual machine or a remote desktop gives) is slower
// than painting in software, so it is used only when the user forces it.
namespace RendererChoice
{

enum class ESetting
{
    kOff,       // CORVANA_OPENGL=0
    kAutomatic, // unset or any other value
    kForced     // CORVANA_OPENGL=1
};

// The setting from the value of CORVANA_OPENGL (null when unset).
ESetting ParseSetting(const char* value);
// Whether the renderer string (GL_RENDERER) names a software renderer.
bool IsSoftwareRenderer(std::string_view renderer);
// Whether the editor draws through OpenGL on that renderer.
bool UsesOpenGL(ESetting setting, std::string_view renderer);

} // namespace RendererChoice
} // namespace Vantrel::JuceVantrelLib::Widgets
