#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// A container that draws a soft drop shadow under its one child; the
// shadow's radius and offset scale with the container's height. A button
// child hides the shadow while it is on.
class Shadower : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    static Shadower* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared);

    Shadower(const std::string& name, float radius, float offsetX, float offsetY, float alpha);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentToggled(DeclarativeUI::SmartComponent* component) override;

    bool IsShadowVisible() const { return mShadowVisible; }
    float GetRadius() const { return mRadius; }
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    float GetShadowAlpha() const { return mAlpha; }

private:
    bool mShadowVisible = true;
    float mRadius;
    float mOffsetX;
    float mOffsetY;
    float mAlpha;
    bool mChildIsButton = false;
};

// A container that draws a glow around its one child, following the
// child's rounded corners; the glow's width scales with the height.
class Glower : public DeclarativeUI::SmartComponent
{
public:
    static Glower* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);

    Glower(const std::string& name, float thickness, juce::Colour colour);

    // Throws CException unless there is exactly one child.
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;

    float GetThickness() const { return mThickness; }
    juce::Colour GetGlowColour() const { return mColour; }
    // The outline the glow follows, in this container's coordinates.
    juce::Path GlowPath() const;

private:
    float mThickness;
    juce::Colour mColour;
};

// Registers "blurable-component", "shadower" and "glower".
void RegisterEffectCreators();

} // namespace Vantrel::JuceVantrelLib
