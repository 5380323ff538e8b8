#pragma once

#include "wrapperlib/Midi/IHardwareDisplayOwner.h"
#include "wrapperlib/Params/IHardwareTextSink.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

// Puts texts on a hardware controller's two-line display by setting the
// "Hardware Display" parameter, whose lcd action sends them. Parameter
// changes are composed here and shown by a one-shot 100 ms timer, so a burst
// of changes updates the display at most once per 100 ms.
class OutputHWDisplay : public juce::MultiTimer, public IHardwareTextSink
{
public:
    static constexpr int kDisplayTimerId = 1;
    static constexpr int kDisplayTimerMs = 100;
    // Single-link mappings followed at most this far (a cycle shows "Unassigned").
    static constexpr int kMaxMappingSteps = 8;

    explicit OutputHWDisplay(IHardwareDisplayOwner* owner) : mOwner(owner) {}
    ~OutputHWDisplay() override { stopTimer(kDisplayTimerId); }

    void ShowText(const std::string& text) override;
    void FormatParamForDisplay(int32_t paramId, float value);
    static std::string FormatTitleAndValue(const std::string& title, const std::string& value);
    void timerCallback(int timerId) override;

    const std::string& GetPendingText() const { return mPendingText; }
    const std::string& GetLastParamText() const { return mLastParamText; }

    // The value text of a continuous parameter (exposed for the edit controller's views).
    static std::string FormatValue(const SDisplayParamInfo& info, float value);

private:
    void Arm();

    IHardwareDisplayOwner* mOwner;
    std::string mPendingText;
    std::string mLastParamText;
};

} // namespace Vantrel::WrapperLib
