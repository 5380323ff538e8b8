/*
 * Builds a knob from its XML element and swaps between two image strips as the pointer enters and
 * leaves. Create reads the attributes, loads the strips, binds the parameter and settles the size,
 * in that order, because the size comes from the loaded frames. At run time mouseEnter and
 * mouseExit only change mCurrentImageName, and DrawContent picks the frame by that name at the
 * next repaint. The circle tested in hitTest limits where the pointer counts as being over the
 * knob.
 */
#include "widgets/HoverableSlider.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XmlRequire.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kLocation = "widgets/HoverableSlider";
// Serves twice: as the XML attribute that holds the path and as the key under which the strip is
// stored and looked up.
const std::string kHoverImage = "hover-image";
} // namespace

HoverableSlider::HoverableSlider(const std::string& name, const SSliderAttribute& attributes,
                                 IParameterControllerGenerator* generator, uint32_t paramId)
    : Slider(name, attributes, generator, paramId)
{
    // The strips change on entry and exit: the toolkit repaints then.
    setRepaintsOnMouseActivity(true);
}

// The knob is held by a unique_ptr until the end, so an exception on the way destroys it. The
// returned raw pointer passes ownership to the caller.
HoverableSlider* HoverableSlider::Create(const XmlNode* node, const std::string& name,
                                         IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SSliderAttribute attributes = ReadSliderAttributes(node, name, shared);
    auto slider = std::make_unique<HoverableSlider>(name, attributes, shared.mParameterControllerGenerator,
                                                    parameters.mParamId);
    // The normal strip is mandatory: without it the element is refused by an exception.
    if (!slider->AddImageStrip("image", attributes.mImagePath))
    {
        throw CException("Can't find image strip " + attributes.mImagePath + " for slider " + name, kLocation,
                         __LINE__);
    }
    BindSlider(*slider, node, name, midiAssignmentManager, shared, parameters);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const XmlAttribute* hover = GetAttribute(kHoverImage, node, style);
    XmlRequireAttribute(hover, kLocation, __LINE__, kHoverImage, "");
    // A hover strip that cannot be loaded only leaves the knob without it.
    slider->AddImageStrip(kHoverImage,
                          GetStringAttribute(kHoverImage, node, style, "", shared.mStringConstants));
    // An absent, zero or negative hit-radius leaves the factor at 1, the full circle.
    const auto [hasRadius, radius] = GetNumberAttribute("hit-radius", node, style, shared.mNumericConstants);
    if (hasRadius && radius > 0.0)
    {
        slider->mHitRadiusFactor = static_cast<float>(radius);
    }
    int normalW = 0;
    int normalH = 0;
    int hoverW = 0;
    int hoverH = 0;
    slider->GetStripFrameSize("image", 1, normalW, normalH);
    const bool hasHover = slider->GetStripFrameSize(kHoverImage, 1, hoverW, hoverH);
    // A tie in width goes to the hover strip. Taking the wider frame gives the larger image room
    // at its own size.
    const std::string& larger = hasHover && hoverW >= normalW ? kHoverImage : std::string("image");
    int w = 0;
    int h = 0;
    if (slider->GetStripFrameSize(larger, 1, w, h))
    {
        // Each dimension is settled separately and a size already set wins: a preset width of 40
        // with an unset height and a 64 by 64 frame gives 40 by 64.
        slider->setSize(slider->getWidth() > 0 ? slider->getWidth() : w,
                        slider->getHeight() > 0 ? slider->getHeight() : h);
    }
    return slider.release();
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mCurrentImageName = kHoverImage;
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mCurrentImageName = "image";
}

// The radius is half the width; the height only places the centre. The factor scales the squared
// radius, so for a width of 100 a factor of 0.25 gives 2500 * 0.25 = 625, a radius of 25, not
// 12.5. A point exactly on the circle misses.
bool HoverableSlider::hitTest(int x, int y)
{
    const float c = static_cast<float>(getWidth()) / 2.0f;
    const float d = static_cast<float>(y) - static_cast<float>(getHeight()) / 2.0f;
    const float dx = static_cast<float>(x) - c;
    return c * c * mHitRadiusFactor > d * d + dx * dx && Slider::hitTest(x, y);
}

void HoverableSlider::DrawContent(juce::Graphics& g)
{
    const juce::Image frame = GetImage(mCurrentImageName, mCurrentFrame);
    if (!frame.isValid())
    {
        return;
    }
    juce::Rectangle<float> area = getLocalBounds().toFloat();
    if (mCurrentImageName != kHoverImage)
    {
        // The normal frame at its size relative to the hover frame, centred.
        const juce::Image hover = GetImage(kHoverImage, mCurrentFrame);
        // A normal frame 48 wide beside a hover frame 64 wide gives f = 0.75. In a 64 by 64
        // component the frame is then drawn 48 by 48 at offset 8, the casts cutting to whole
        // pixels.
        const float f = hover.isValid() && hover.getWidth() > 0
                            ? static_cast<float>(frame.getWidth()) / static_cast<float>(hover.getWidth())
                            : 1.0f;
        const float w = static_cast<float>(getWidth());
        const float h = static_cast<float>(getHeight());
        area = {static_cast<float>(static_cast<int>(w * (1.0f - f) * 0.5f)),
                static_cast<float>(static_cast<int>((1.0f - f) * h * 0.5f)),
                static_cast<float>(static_cast<int>(w * f)), static_cast<float>(static_cast<int>(f * h))};
    }
    g.setOpacity(1.0f);
    g.drawImage(frame, area);
    if (GetMidiAssignable(kInvalidId).PaintOverlay(g))
    {
        // The last argument makes JUCE use the frame's alpha as a mask filled with the current
        // brush, so the colour keeps to the knob's shape.
        g.drawImage(frame, area, juce::RectanglePlacement::stretchToFit, true);
    }
    g.setColour(GetFgColour());
    g.drawImage(frame, area, juce::RectanglePlacement::stretchToFit, true);
}

} // namespace Vantrel::JuceVantrelLib
