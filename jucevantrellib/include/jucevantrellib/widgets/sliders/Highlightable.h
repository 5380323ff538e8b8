#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// A knob that can show a highlighted region of its travel for another
// component (the tips overlay binds its own entry to the region parameter).
class Highlightable
{
public:
    virtual ~Highlightable() = default;

    virtual uint32_t GetHighlightParamId() = 0;
    // Shows a default region around the knob's value when it has none.
    virtual void ShowHighlight() = 0;
    virtual void RemoveHighlight() = 0;
};

} // namespace Vantrel::JuceVantrelLib
