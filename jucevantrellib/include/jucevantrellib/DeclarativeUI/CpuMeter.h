#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

struct SCreationContext;

// The component "cpumeter": the processing load of its parameter as a row
// of bars, one more than the level (the value in tenths, rounded).
class CpuMeter : public SmartComponent, public IViewControlled
{
public:
    static CpuMeter* Create(const SCreationContext& context);

    CpuMeter(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId);

    void UpdateViewFromModel(uint32_t paramId) override;
    void DrawContent(juce::Graphics& g) override;
    int32_t GetLevel() const { return mLevel; }

private:
    int32_t mLevel = 0;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
