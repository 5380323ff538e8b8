/*
 * Shows a parameter's value as a row of vertical bars. Create binds the meter to its parameter and
 * pulls the first value; later updates turn the value into a whole level, and DrawContent paints
 * from that level alone.
 */
#include "jucevantrellib/DeclarativeUI/CpuMeter.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

CpuMeter* CpuMeter::Create(const SCreationContext& context)
{
    const SParameterAttribute attributes =
        GetParametersAttributes(context.mNode, context.mName, context.mShared);
    // Owned here until the setup calls have succeeded, then released to the caller.
    auto meter = std::make_unique<CpuMeter>(context.mName, context.mShared.mParameterControllerGenerator,
                                            attributes.mParamId);
    SetViewControlledAttributes(context.mNode, context.mName, context.mShared, attributes, *meter, true);
    RegisterParamTooltip(meter.get(), meter.get(), context.mShared.mParamTooltipManager, attributes);
    meter->UpdateViewFromModel(attributes.mParamId);
    return meter.release();
}

CpuMeter::CpuMeter(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

void CpuMeter::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    // An id that names no parameter leaves the meter as it is.
    if (!controller.IsValid())
    {
        return;
    }
    // Rounds to the nearest tenth: 0.47 gives 5.2, cut to 5. Repainting only on a changed level
    // spares redraws for tiny movements.
    const auto level = static_cast<int32_t>(controller.GetValue() * 10.0f + 0.5f);
    if (level != mLevel)
    {
        mLevel = level;
        repaint();
    }
}

void CpuMeter::DrawContent(juce::Graphics& g)
{
    g.fillAll(GetBgColour());
    // A negative level means no value to show, so just the background appears.
    if (mLevel < 0)
    {
        return;
    }
    g.setColour(GetFgColour());
    // Bar and gap are both b wide. A width of 303 gives b = 10 and bars at x = 11, 31, 51; level 5
    // draws six, since level 0 already has one. Below a width of 33, b is 0 and no bar shows.
    const int b = (getWidth() - 3) / 30;
    const int height = getHeight() - 2 * b - 2;
    for (int i = 0; i <= mLevel; ++i)
    {
        g.fillRect(b + 1 + 2 * b * i, b + 1, b, height);
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
