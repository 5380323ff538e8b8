/*
 * Builds and draws a lamp that follows one parameter. CreateLed resolves the parameter and the
 * optional image, UpdateViewFromModel only notes that a value has come and asks for a repaint, and
 * DrawContent then reads the current value from the controller.
 */
#include "widgets/Led.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/ColourAlpha.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

Led* CreateLed(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::string path;
    // The element's own attribute only: a style's "image" is not the lamp's.
    if (const XmlAttribute* image = node->first_attribute("image"))
    {
        path = ReplaceAliases(std::string(image->value(), image->value_size()), shared.mStringConstants);
    }
    auto led = std::make_unique<Led>(name, shared.mParameterControllerGenerator, parameters.mParamId);
    // A missing attribute is allowed and gives the drawn disc, but a path that fails to load stops
    // the build. The unique_ptr frees the lamp when this throws.
    if (!path.empty() && !led->AddImage("image", path, false))
    {
        throw CException("Can't find image " + path + " for Led " + name, "Create", __LINE__);
    }
    return led.release();
}

Led::Led(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

Led::~Led() = default;

void Led::UpdateViewFromModel(uint32_t)
{
    mValueReceived = true;
    repaint();
}

void Led::DrawContent(juce::Graphics& g)
{
    if (!mValueReceived)
    {
        return;
    }
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    IParameterController& controller = GetParameterController();
    // Without a valid controller the lamp is drawn as fully off.
    const float value = controller.IsValid() ? controller.GetValue() : 0.0f;
    if (HasImage("image"))
    {
        SmartComponent::DrawContent(g);
        if (juce::Image* image = FindImage("image"); image != nullptr && image->isValid())
        {
            // Opacity has to lie between 0 and 1, so a value of 1.3 draws as 1.
            g.setOpacity(std::clamp(value, 0.0f, 1.0f));
            g.drawImage(*image, juce::Rectangle<float>(0.0f, 0.0f, w, h),
                        juce::RectanglePlacement::stretchToFit, false);
        }
        return;
    }
    g.setColour(GetBgColour());
    g.fillEllipse(0.0f, 0.0f, w, h);
    g.setColour(WithAlphaOf(GetFgColour(), value));
    // The inset leaves a rim of background: a 100 by 100 lamp gets a 15 pixel rim and a 70 pixel
    // disc.
    const float d = 0.15f * w;
    g.fillEllipse(d, d, w - 2.0f * d, h - 2.0f * d);
}

} // namespace Vantrel::JuceVantrelLib
