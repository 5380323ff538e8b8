/*
 * Wraps a single child in a drawn effect: a drop shadow that a button child can switch off, or a
 * glow that follows the child's corners. The creators read pixel sizes from the node and its
 * predefined style, and once the children are loaded those sizes become fractions of the
 * container's height. Drawing scales them by the current height, so the effects follow a resize,
 * and it leaves them out unless there is exactly one child. Registration makes both containers,
 * and a blurable one, available to the layout factory by tag name.
 */
#include "widgets/Shadower.h"

#include "jucevantrellib/DeclarativeUI/FactoryRegistry.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/BlurableComponent.h"
#include "widgets/logic/EffectGeometry.h"

#include "basictools/xml_tools/CException.h"

#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

// Bound given to the attribute readers; no finite float lies beyond it, so it limits nothing in
// practice.
constexpr float kLargest = std::numeric_limits<float>::max();

const XmlNode* StyleOf(const XmlNode* node, const SShared& shared)
{
    return GetPredefinedStyleNode(node->first_attribute("predefined-style"), shared.mPredefinedStyles,
                                  shared.mStringConstants);
}

} // namespace

Shadower* Shadower::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const auto& numbers = shared.mNumericConstants;
    return new Shadower(name, GetBoundedAttribute<float>("radius", node, style, 4.0f, numbers, kLargest),
                        GetBoundedAttribute<float>("off-x", node, style, 2.0f, numbers, kLargest),
                        GetBoundedAttribute<float>("off-y", node, style, 2.0f, numbers, kLargest),
                        GetBoundedAttribute<float>("alpha", node, style, 0.4f, numbers, kLargest));
}

Shadower::Shadower(const std::string& name, float radius, float offsetX, float offsetY, float alpha)
    : SmartComponent(name), ISmartComponentListener(name), mRadius(radius), mOffsetX(offsetX),
      mOffsetY(offsetY), mAlpha(alpha)
{
}

// Converts the pixel values given to the constructor into height fractions, so the container must
// already have its size here. It must run once per instance: a second pass would convert values
// that are fractions already.
void Shadower::UpdateAfterChildrenLoading()
{
    const int height = getHeight();
    mRadius = EffectGeometry::ToHeightFraction(mRadius, height);
    mOffsetX = EffectGeometry::ToHeightFraction(mOffsetX, height);
    mOffsetY = EffectGeometry::ToHeightFraction(mOffsetY, height);
    if (GetNumChildEntries() != 1)
    {
        throw CException("Shadower component " + getName().toStdString() + " must have only one child.",
                         "widgets/Shadower", __LINE__);
    }
    if (auto* button = dynamic_cast<Button*>(GetChild(0)))
    {
        mChildIsButton = true;
        button->AddListener(this);
    }
}

void Shadower::onSmartComponentToggled(SmartComponent* component)
{
    // A toggle counts only when the child was recorded as a button at load and the sender is one
    // too. On hides the shadow, off shows it, and the repaint makes the change appear.
    if (auto* button = dynamic_cast<Button*>(component); mChildIsButton && button != nullptr)
    {
        mShadowVisible = !button->GetToggleState();
        repaint();
    }
}

void Shadower::DrawContent(juce::Graphics& g)
{
    // The base content goes first, so the shadow lies over the container's own background; JUCE
    // paints children after their parent, which keeps the shadow under the child.
    SmartComponent::DrawContent(g);
    SmartComponent* child = GetNumChildEntries() == 1 ? GetChild(0) : nullptr;
    if (!mShadowVisible || child == nullptr)
    {
        return;
    }
    const EffectGeometry::SShadow shadow = EffectGeometry::ShadowAt(mRadius, mOffsetX, mOffsetY, getHeight());
    juce::DropShadow(juce::Colours::black.withAlpha(mAlpha), shadow.mRadius,
                     {shadow.mOffsetX, shadow.mOffsetY})
        .drawForRectangle(g, child->getBounds());
}

Glower* Glower::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const float thickness = GetRequiredBoundedAttribute<float>("glow-thickness", node, style,
                                                               shared.mNumericConstants, name, kLargest);
    const juce::Colour colour = GetRequiredColourAttribute("glow-color", node, style, shared, name);
    return new Glower(name, thickness, colour);
}

Glower::Glower(const std::string& name, float thickness, juce::Colour colour)
    : SmartComponent(name), mThickness(thickness), mColour(colour)
{
}

void Glower::UpdateAfterChildrenLoading()
{
    // From here on mThickness is a fraction, as DrawContent multiplies it by the height: 5 pixels
    // in a container 100 high is kept as 0.05 and drawn 10 wide at height 200.
    mThickness = EffectGeometry::ToHeightFraction(mThickness, getHeight());
    if (GetNumChildEntries() != 1)
    {
        throw CException("Glower component " + getName().toStdString() + " must have only one child.",
                         "widgets/Glower", __LINE__);
    }
}

juce::Path Glower::GlowPath() const
{
    juce::Path path;
    SmartComponent* child = GetNumChildEntries() == 1 ? GetChild(0) : nullptr;
    if (child == nullptr)
    {
        return path;
    }
    const juce::Rectangle<float> bounds = child->getBounds().toFloat();
    const int flags = child->GetRoundedCorners();
    // No corner flags means a plain rectangle; otherwise the flags choose which corners are
    // rounded, with the child's own corner size.
    if (flags == 0)
    {
        path.addRectangle(bounds);
        return path;
    }
    const float corner = child->GetRoundedCornersSize();
    const EffectGeometry::SCorners corners = EffectGeometry::RoundedCorners(flags);
    path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner,
                             corner, corners.mTopLeft, corners.mTopRight, corners.mBottomLeft,
                             corners.mBottomRight);
    return path;
}

void Glower::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    if (GetNumChildEntries() != 1)
    {
        return;
    }
    // The glow is painted by ALookAndFeel; a component using another look falls back on the shared
    // instance, and without one no glow is drawn.
    ALookAndFeel* look = dynamic_cast<ALookAndFeel*>(&getLookAndFeel());
    if (look == nullptr)
    {
        look = ALookAndFeel::GetInstance();
    }
    if (look != nullptr)
    {
        look->DrawGlow(g, GlowPath(), mColour, mThickness * static_cast<float>(getHeight()));
    }
}

// Must run before a layout that uses these tags is built, since the factory finds creators by
// name. The lambdas capture nothing and take what they need from the context at each creation.
void RegisterEffectCreators()
{
    FactoryRegistry& registry = FactoryRegistry::Get();
    registry.RegisterComponent("blurable-component", [](const SCreationContext& context)
                               { return new BlurableComponent(context.mName); });
    registry.RegisterComponent("shadower", [](const SCreationContext& context)
                               { return Shadower::Create(context.mNode, context.mName, context.mShared); });
    registry.RegisterComponent("glower", [](const SCreationContext& context)
                               { return Glower::Create(context.mNode, context.mName, context.mShared); });
}

} // namespace Vantrel::JuceVantrelLib
