#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

// Everything a component can paint as a decoration. The parent bounds are
// the owning component's size (x and y stay 0), 0 until the owner sets them.
class IDrawable
{
public:
    explicit IDrawable(std::string name) : mName(std::move(name)) {}
    virtual ~IDrawable() = default;

    virtual void SetParentBounds(int width, int height) { mParentBounds = {0, 0, width, height}; }
    virtual void Draw(juce::Graphics& g) = 0;
    virtual void SetSkin(const std::string&) {}

    const std::string& GetName() const { return mName; }
    const juce::Rectangle<int>& GetParentBounds() const { return mParentBounds; }

    // Throws when the parent's width, then its height, is still 0.
    void CheckParentBounds() const;

protected:
    IDrawable(const IDrawable&) = default;
    IDrawable& operator=(const IDrawable&) = default;

    std::string mName;
    juce::Rectangle<int> mParentBounds;
};

} // namespace Vantrel::JuceVantrelLib
