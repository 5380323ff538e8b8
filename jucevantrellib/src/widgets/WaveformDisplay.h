#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "waveformdisplay": one cycle of the wave shape a "WaveForm"
// parameter selects, shifted by a "Phase" parameter, drawn as a glowing line
// with a faint fill over its axes.
class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static WaveformDisplay* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    // Throws std::runtime_error when the two lists differ in length.
    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& paramIds, const std::vector<std::string>& roles);

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    int32_t GetShape() const { return mShape; }
    float GetPhase() const { return mPhase; }

    juce::Colour mAxisColour{0xFF000000u};
    juce::Colour mWaveColour{0xFF7F0000u};
    bool mCentered = true;

private:
    std::map<uint32_t, std::string> mRoles;
    int32_t mShape = 0;
    float mPhase = 0.0f;
    int32_t mReferenceHeight = 0;
};

} // namespace Vantrel::JuceVantrelLib
