#pragma once

#include "WidgetModels/NeedleTrail.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The base of needle meters: a needle turning around a pivot to the angle a
// derived class gives for the parameter value, with an optional shadow and
// a fading trail after fast swings. Geometry scales with the width.
class AngularVuMeter : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct SNeedleSettings
    {
        int32_t anchorX = 0;
        int32_t anchorY = 0;
        int32_t size = 0;
        int32_t needleParamIndex = 0;
        juce::Colour colour;
        bool shadow = false;
    };

    // Fills the settings and the parameter list from the element; absent
    // attributes leave the settings as the caller set them.
    static void ReadAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, SNeedleSettings& settings,
                               std::vector<uint32_t>& paramIds);

    AngularVuMeter(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<uint32_t>& paramIds, const SNeedleSettings& settings);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    // Degrees: 0 points left from the pivot, positive turns clockwise.
    virtual float ValueToAngle(float value) = 0;
    virtual void OnOtherParameterChanged(uint32_t) {}
    virtual void DrawBackground(juce::Graphics&) {}
    virtual void BuildNeedlePath();

    float GetAngle() const { return mTrail.GetAngle(); }
    const WidgetModels::NeedleTrail& GetTrail() const { return mTrail; }

protected:
    SNeedleSettings mSettings;
    WidgetModels::NeedleTrail mTrail;
    float mThicknessRel = 0.0f;
    float mAnchorXRel = 0.0f;
    float mAnchorYRel = 0.0f;
    float mSizeRel = 0.0f;
    float mShadowRel = 0.0f;
    juce::Path mNeedlePath;
};

} // namespace Vantrel::JuceVantrelLib
