#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "distortion-screen": the transfer curve of a saturating distortion whose
// steepness follows the bound parameter, over four quadrants in "bg-color"
// split by a cross; the curve in "fg-color".
class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    DistortionScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     uint32_t paramId);
    ~DistortionScreen() override;
    static DistortionScreen* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    void DrawContent(juce::Graphics& g) override;
    // Follows the render state's scale; no layout of children.
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    float GetLineThickness() const { return mLineThickness; }
    float GetDriveValue() const { return mDriveValue; }

private:
    uint32_t mParamId;
    float mLineThickness = 3.0f;
    float mDriveValue = 0.0f;
};

// "reverb-screen": a room drawn as a box in perspective whose size follows
// the first bound parameter and whose fill opacity follows the second.
class ReverbScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException with fewer than two parameters.
    ReverbScreen(const std::string& name, juce::Colour colour,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds);
    ~ReverbScreen() override;
    static ReverbScreen* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    float GetSizeValue() const { return mSizeValue; }
    float GetFillValue() const { return mFillValue; }

private:
    float mSizeValue = 0.0f;
    float mFillValue = 0.0f;
    std::vector<uint32_t> mParamIds;
    juce::Colour mColour{128, 128, 128};
};

} // namespace Vantrel::JuceVantrelLib
