/*
 * Draws a numbered scale whose ticks follow a value mapping. Create reads the layout and the
 * mapping from XML, and ComputeTicks turns them, with the current size, into the tick list that
 * DrawContent paints. Changes to the size, padding, mapping, step or style go through ComputeTicks
 * again, so the list matches the layout. The size at the end of child loading is kept as a
 * reference, and later drawing scales the font by the ratio to it.
 */
#include "widgets/GraduationComponent.h"

#include "jucevantrellib/DeclarativeUI/IParameterControllerGenerator.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Midi/IParameterController.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include "basictools/xml_tools/CException.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/GraduationComponent";

// Returns the index of the name, or -1 for an unknown one. The index is used directly as the
// layout's mStyle, so the order of the names must agree with constants such as
// Widgets::kLeftToRight.
int StyleOf(const std::string& text)
{
    const char* names[] = {"bottom-to-top", "top-to-bottom", "left-to-right", "right-to-left"};
    for (int i = 0; i < 4; ++i)
    {
        if (text == names[i])
        {
            return i;
        }
    }
    return -1;
}

} // namespace

GraduationComponent::GraduationComponent(const std::string& name, const MappingTools::Mapping& mapping,
                                         const Widgets::SGraduationLayout& layout)
    : SmartComponent(name), mMapping(mapping), mLayout(layout)
{
}

GraduationComponent* GraduationComponent::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    // Reads a number from the node or its predefined style, and takes the fallback when neither
    // has the attribute.
    const auto number = [&](const char* attribute, double fallback)
    {
        const auto [has, value] = GetNumberAttribute(attribute, node, style, numeric);
        return has ? value : fallback;
    };
    Widgets::SGraduationLayout layout;
    layout.mPadding = static_cast<int>(number("padding", 0.0));
    layout.mStep = static_cast<float>(number("graduation-step", 0.1));
    layout.mMinDistance = static_cast<int>(number("min-distance", 15.0));
    layout.mFactor = static_cast<float>(number("factor", 1.0));
    const std::string styleText =
        GetStringAttribute("style", node, style, "bottom-to-top", shared.mStringConstants);
    layout.mStyle = StyleOf(styleText);
    if (layout.mStyle < 0)
    {
        throw CException("Graduation component " + name + ": unknown style '" + styleText + "'.", kUnit,
                         __LINE__);
    }

    const XmlAttribute* param = GetAttribute("param", node, style);
    // Only the presence of the attributes counts here, so even a mapping-min equal to its default
    // conflicts with param.
    const bool ownMapping = GetAttribute("mapping-type", node, style) != nullptr ||
                            GetAttribute("mapping-min", node, style) != nullptr ||
                            GetAttribute("mapping-max", node, style) != nullptr;
    if (param != nullptr && ownMapping)
    {
        throw CException("Graduation component " + name +
                             ": can't define mapping-type, mapping-min or mapping-max if param is defined.",
                         kUnit, __LINE__);
    }
    MappingTools::Mapping mapping;
    if (param != nullptr)
    {
        bool internal = number("internal", 0.0) > 0.0;
        const std::string paramName(param->value(), param->value_size());
        // Without a lookup function the id is 0xFFFFFFFF. Without a generator or a controller, the
        // default constructed mapping stays in use.
        const uint32_t id = shared.mGetParamId ? shared.mGetParamId(name, paramName, internal) : 0xFFFFFFFFu;
        if (shared.mParameterControllerGenerator != nullptr)
        {
            // The mapping is copied once; the scale follows no value.
            std::unique_ptr<IParameterController> controller(
                shared.mParameterControllerGenerator->CreateParameterController(id, nullptr, nullptr));
            if (controller != nullptr)
            {
                mapping = controller->GetMapping();
            }
        }
    }
    else if (ownMapping)
    {
        // Attributes left out take their defaults, so mapping-max="10" alone gives a linear
        // mapping from 0 to 10.
        mapping = MappingTools::Mapping(
            GetStringAttribute("mapping-type", node, style, "linear", shared.mStringConstants), -1,
            static_cast<float>(number("mapping-min", 0.0)), static_cast<float>(number("mapping-max", 1.0)));
    }
    if (const auto [has, precision] = GetNumberAttribute("mapping-precision", node, style, numeric); has)
    {
        // Both precision fields take the label decimals.
        struct SPrecise : MappingTools::Mapping
        {
            SPrecise(const MappingTools::Mapping& from, int32_t p) : MappingTools::Mapping(from)
            {
                mPrecision = p;
                mFineTunePrecision = p;
            }
        };
        // Assigning the derived object back keeps only its Mapping part. Nothing is lost, as
        // SPrecise adds no members and both fields it sets are inherited. The cast drops decimals:
        // 2.7 becomes 2.
        mapping = SPrecise(mapping, static_cast<int32_t>(precision));
    }
    // The caller owns the returned component.
    return new GraduationComponent(name, mapping, layout);
}

std::string GraduationComponent::LabelOf(float value) const
{
    return SliderLogic::FormatDecimals(value, mMapping.GetPrecision());
}

// Refreshes the size in the layout first, because the tick positions are computed from it.
void GraduationComponent::ComputeTicks()
{
    mLayout.mWidth = getWidth();
    mLayout.mHeight = getHeight();
    mTicks = Widgets::ComputeTicks(mMapping, mLayout);
}

void GraduationComponent::UpdateAfterChildrenLoading()
{
    ComputeTicks();
    // The reference size is recorded only here; LayoutChildren leaves it alone, so DrawContent can
    // measure later resizing against it.
    mLayout.mReferenceHeight = getHeight();
    mLayout.mReferenceWidth = getWidth();
}

void GraduationComponent::LayoutChildren()
{
    ComputeTicks();
}

void GraduationComponent::SetPadding(int padding)
{
    mLayout.mPadding = padding;
    ComputeTicks();
}

void GraduationComponent::SetMapping(const MappingTools::Mapping& mapping)
{
    mMapping = mapping;
    ComputeTicks();
}

void GraduationComponent::SetStep(float step)
{
    mLayout.mStep = step;
    ComputeTicks();
}

void GraduationComponent::SetStyle(int style)
{
    mLayout.mStyle = style;
    ComputeTicks();
}

void GraduationComponent::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    g.setColour(GetTextColour());
    juce::Font font = GetFont();
    // Remembered because setHeight below overwrites the font's own height, and the vertical branch
    // still needs the original for the label boxes.
    const float unscaled = font.getHeight();
    const juce::Justification justification(GetTextJustification());
    const bool horizontal =
        mLayout.mStyle == Widgets::kLeftToRight || mLayout.mStyle == Widgets::kRightToLeft;
    if (horizontal)
    {
        // The horizontal scale follows the width alone: a reference of 200 and a width of 300 give
        // 1.5, so a 12 high font is drawn at 18. A reference of 0 means no scaling.
        const float a = mLayout.mReferenceWidth > 0
                            ? static_cast<float>(getWidth()) / static_cast<float>(mLayout.mReferenceWidth)
                            : 1.0f;
        font.setHeight(unscaled * a);
        g.setFont(font);
        for (const Widgets::SGraduationTick& tick : mTicks)
        {
            g.drawRect(juce::Rectangle<int>(tick.mPosition, 0, 1, 2), 1);
            const juce::String label(LabelOf(tick.mValue));
            const int w = font.getStringWidth(label);
            // The box is exactly as wide as the text and starts half that width to the left, which
            // centres the label on its tick.
            g.drawText(label, tick.mPosition - w / 2, 0, w, getHeight(), justification, false);
        }
        return;
    }
    const float a = mLayout.mReferenceHeight > 0
                        ? static_cast<float>(getHeight()) / static_cast<float>(mLayout.mReferenceHeight)
                        : 1.0f;
    font.setHeight(unscaled * a);
    g.setFont(font);
    // Tick length and the gap to the label grow with the height. At scale 1 they are 8 and 4, so a
    // left justified label starts at x 12 and has the width minus 12.
    const int c = static_cast<int>(8.0f * a);
    const int h = c / 2;
    const int flags = justification.getOnlyHorizontalFlags();
    for (const Widgets::SGraduationTick& tick : mTicks)
    {
        int x = 0;
        int w = getWidth();
        if (flags == juce::Justification::left)
        {
            g.fillRect(0, tick.mPosition, c, 1);
            x = c + h;
            w = getWidth() - (c + h);
        }
        else if (flags == juce::Justification::right)
        {
            g.fillRect(getWidth() - c, tick.mPosition, c, 1);
            w = getWidth() - c - h;
        }
        else
        {
            // Centred text gets a tick at both edges, and its label may use the full width between
            // them.
            g.fillRect(0, tick.mPosition, c, 1);
            g.fillRect(getWidth() - c, tick.mPosition, c, 1);
        }
        // Half the font height above the tick centres the text on it: 12 at scale 1.5 gives a box
        // 18 high that starts 9 above.
        const int y = tick.mPosition - static_cast<int>(unscaled * a * 0.5f);
        g.drawText(juce::String(LabelOf(tick.mValue)), x, y, w, static_cast<int>(unscaled * a), justification,
                   false);
    }
}

} // namespace Vantrel::JuceVantrelLib
