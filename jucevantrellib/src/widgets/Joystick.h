#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct JoystickStyle
{
    std::string mImagePath;
    int mFrameCount = 0;
    MappingTools::Mapping mMapping;
    int32_t mPrecision = -1;
    bool mHasMapping = false;
    bool mRotate = false;
};

// "joystick": two parameters (X then Y) shown as one frame of an image strip
// laid out as a square grid, or as a diamond when rotated. A drag moves both
// values from where they were at the press; a double click centres them.
class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Joystick(const std::string& name, const JoystickStyle& style,
             DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds);

    // Throws CException for a missing image or frame count, a bad mapping or
    // fewer than two parameters.
    static Joystick* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                            IMidiAssignmentManager& midiAssignmentManager, DeclarativeUI::SShared& shared);
    static JoystickStyle ReadStyle(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void SetSizeFromImage(const std::string& imageName) override;

    virtual void TransformPoint(float& x, float& y) const;
    virtual void GetTooltipLines(std::vector<DeclarativeUI::STooltipEntry>& out);
    virtual void UpdateFrame();
    // Axis 0 is X, 1 is Y.
    virtual std::string GetAxisValueText(uint32_t axis);

    void UpdateViewFromModel(uint32_t paramId) override;
    std::string GetParamValueString(uint32_t axis) override;
    void GetTooltipEntries(std::vector<DeclarativeUI::STooltipEntry>& out) override;

    int GetCurrentFrame() const { return mCurrentFrame; }
    int GetFrameCount() const { return mFrameCount; }

private:
    float Value(size_t axis);
    float MappedValue(size_t axis);
    bool Learning();

    int mFrameCount = 0;
    float mStartX = 0.5f;
    float mStartY = 0.5f;
    int mCurrentFrame = 1;
    std::vector<uint32_t> mIds;
    MappingTools::Mapping mMappingX;
    MappingTools::Mapping mMappingY;
    int32_t mPrecisionX = -1;
    int32_t mPrecisionY = -1;
    bool mRotated = false;
};

} // namespace Vantrel::JuceVantrelLib
