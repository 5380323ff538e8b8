#pragma once

#include <string>

namespace Vantrel::WrapperLib
{

// Shows a text on the hardware controller's display. The hardware MIDI
// output provides it.
class IHardwareTextSink
{
public:
    virtual ~IHardwareTextSink() = default;
    virtual void ShowText(const std::string& text) = 0;
};

} // namespace Vantrel::WrapperLib
