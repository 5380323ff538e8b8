#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "voicemodulator": a row of indicator children of which it lights one
// ("active-color" as the child's foreground) for 300 ms whenever a bound
// parameter reports activity. Multi mode: one parameter per child, lit at
// 1.0. Single mode: the one parameter's value selects the child.
class VoiceModulator : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::IViewControlled,
                       public juce::Timer
{
public:
    static constexpr int kLitMs = 300;

    // Multi mode.
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<uint32_t>& paramIds);
    // Single mode.
    VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   uint32_t paramId);
    ~VoiceModulator() override;
    static VoiceModulator* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void timerCallback() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    virtual void ClearVoices();
    void SetActiveColour(juce::Colour colour) { mActiveColour = colour; }

    bool IsMultiMode() const { return mMultiMode; }
    const std::vector<bool>& GetLit() const { return mLit; }
    int GetLastLit() const { return mLastLit; }

private:
    SmartComponent* Child(int index) const;
    void Light(int index);
    void Unlight(int index);
    void UnlightAll();

    juce::Colour mActiveColour{0x00000000u};
    juce::Colour mSavedColour{0x00000000u};
    uint32_t mFirstParam = 0;
    bool mMultiMode = false;
    int mLastLit = -1;
    std::vector<bool> mLit;
};

} // namespace Vantrel::JuceVantrelLib
