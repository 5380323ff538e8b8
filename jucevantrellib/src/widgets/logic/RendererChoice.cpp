/*
 * Decides between OpenGL and software painting: an explicit setting wins, and otherwise the
 * renderer's name settles it.
 */
#include "widgets/logic/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace Vantrel::JuceVantrelLib::Widgets::RendererChoice
{

ESetting ParseSetting(const char* value)
{
    if (value == nullptr)
    {
        return ESetting::kAutomatic;
    }
    // The whole text must match, so "true" or "1 " with a trailing space ends up automatic.
    if (std::strcmp(value, "0") == 0)
    {
        return ESetting::kOff;
    }
    return std::strcmp(value, "1") == 0 ? ESetting::kForced : ESetting::kAutomatic;
}

bool IsSoftwareRenderer(std::string_view renderer)
{
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    {
        if (lower.find(name) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

bool UsesOpenGL(ESetting setting, std::string_view renderer)
{
    switch (setting)
    {
    case ESetting::kOff:
        return false;
    case ESetting::kForced:
        return true;
    case ESetting::kAutomatic:
        break;
    }
    // An empty or unknown renderer name matches none of the software names, so automatic then
    // picks OpenGL.
    return !IsSoftwareRenderer(renderer);
}

} // namespace Vantrel::JuceVantrelLib::Widgets::RendererChoice
