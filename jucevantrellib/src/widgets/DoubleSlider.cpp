/*
 * Lets one slider edit two parameters by switching the current one at the start of a gesture and
 * back to index 0 at its end. Create binds the parameters and leaves the first one current. A
 * press with Shift or the right button selects index 1 before the base class sees it, and the
 * release is handled by the base class before the switch back.
 */
#include "widgets/DoubleSlider.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kLocation = "widgets/DoubleSlider";
} // namespace

DoubleSlider* DoubleSlider::Create(const XmlNode* node, const std::string& name,
                                   IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SSliderAttribute attributes = ReadSliderAttributes(node, name, shared);
    // Owned by the unique_ptr until the release below, so an exception from the image, the binding
    // or the selection frees the slider.
    auto slider = std::make_unique<DoubleSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                 parameters.mParamId);
    RegisterSliderImage(*slider, attributes, name, " for double slider ", kLocation);
    slider->SetSizeFromImage("image");
    BindSlider(*slider, node, name, midiAssignmentManager, shared, parameters);
    // Only the current parameter is written.
    slider->SelectParameter(0);
    return slider.release();
}

void DoubleSlider::SelectParameter(int index)
{
    SwitchParam(index);
    // Follows the switch because the count is that of the parameter now current.
    UpdateDiscreteCount(kLocation);
}

void DoubleSlider::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
    {
        GetParameterController().SelectForAssignment(true, false);
        SelectParameter(1);
    }
    else if (event.mods.isShiftDown())
    {
        SelectParameter(1);
        GetParameterController().SelectForAssignment(event.mods.isRightButtonDown(), false);
    }
    // Comes after the selection, so that the gesture the base class starts belongs to the chosen
    // parameter.
    Slider::mouseDown(event);
}

void DoubleSlider::mouseUp(const juce::MouseEvent& event)
{
    // The release of the parameter the gesture edited (its edit gesture,
    // the pointer, the reset), then back to the first one.
    Slider::mouseUp(event);
    SelectParameter(0);
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    // Every bound parameter back to its default, each inside a gesture.
    for (const SParameterBinding& binding : GetBindings())
    {
        if (binding.mController != nullptr)
        {
            binding.mController->BeginEdit();
        }
    }
    ResetParamsToDefault(true);
    for (const SParameterBinding& binding : GetBindings())
    {
        if (binding.mController != nullptr)
        {
            binding.mController->EndEdit();
        }
    }
}

float DoubleSlider::GetDragSensitivity(const juce::MouseEvent& event)
{
    // Without Ctrl the fine mode is cleared and the normal travel applies, so Shift alone, which
    // picks the second parameter, does not change the sensitivity.
    if (!event.mods.isCtrlDown())
    {
        mFineMode = false;
        return KnobFader::kNormalPixels;
    }
    return Slider::GetDragSensitivity(event);
}

} // namespace Vantrel::JuceVantrelLib
