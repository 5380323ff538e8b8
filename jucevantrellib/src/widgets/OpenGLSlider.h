#pragma once

#include "widgets/Slider.h"

#include <atomic>
#include <cstdint>

namespace Vantrel
{

// The OpenGL knob's own attributes.
struct SOpenGLSliderAttribute
{
    // The accent of the band, the pointer and the dots.
    juce::Colour mDiscColour = juce::Colours::transparentBlack;
    // The band grows from the centre position.
    bool mBipolar = false;
};

// A knob ("opengl_knob") that draws itself with OpenGL: a dark ring with
// the value band, a pointer wedge and three dots in one accent colour. The
// gestures and values are the slider's; without OpenGL it draws as a slider.
// The render pass runs on the render thread: it reads only what the message
// thread published (the value, the MIDI-learn look, the size).
class OpenGLSlider : public JuceVantrelLib::Slider, public SOpenGLSliderAttribute
{
public:
    OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                 JuceVantrelLib::DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId,
                 const SOpenGLSliderAttribute& openGLAttributes);
    OpenGLSlider(const std::string& name, const SSliderAttribute& attributes,
                 JuceVantrelLib::DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const SOpenGLSliderAttribute& openGLAttributes);

    static OpenGLSlider* Create(const JuceVantrelLib::DeclarativeUI::XmlNode* node, const std::string& name,
                                JuceVantrelLib::IMidiAssignmentManager& midiAssignmentManager,
                                JuceVantrelLib::DeclarativeUI::SShared& shared);
    static SOpenGLSliderAttribute
    ReadOpenGLSliderAttributes(const JuceVantrelLib::DeclarativeUI::XmlNode* node,
                               JuceVantrelLib::DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SetValueFromView(float value) override;
    void DrawContent(juce::Graphics& g) override;
    void resized() override;
    // The render pass's hook: the knob in its own OpenGL frame.
    void DrawOpenGL() override;

    // The knob's drawing for the published state, through GL().
    struct SGlState
    {
        float mValue = 0.0f;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        uint32_t mOverlay = 0;
        bool mLearnSelected = false;
    };
    void DrawKnob(const SGlState& state) const;
    SGlState GetPublishedState() const;
    // True while OpenGL draws the knob (software drawing otherwise).
    bool DrawnWithOpenGL() const;

private:
    void Publish();

    std::atomic<float> mGlValue{0.0f};
    std::atomic<int32_t> mGlWidth{0};
    std::atomic<int32_t> mGlHeight{0};
    std::atomic<uint32_t> mGlOverlay{0};
    std::atomic<bool> mGlLearnSelected{false};
};

} // namespace Vantrel
