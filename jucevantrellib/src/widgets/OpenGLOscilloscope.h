#pragma once

#include "WidgetModels/SnapshotExchange.h"
#include "jucevantrellib/WidgetModels/ScopeGeometry.h"
#include "widgets/Oscilloscope.h"

#include <memory>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The element "opengl_oscilloscope": the oscilloscope drawn on the OpenGL
// render thread as a glowing trace of gradient quad strips over a faint
// min/max band. The refresh timer publishes each new set of points with the
// size and zoom as one snapshot; a frame draws only the snapshot it took.
// Without OpenGL it paints the plain trace (no text lines).
class OpenGLOscilloscope : public Oscilloscope
{
public:
    struct SFrame
    {
        std::vector<float> mPoints;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        float mZoom = 1.0f;
    };

    static OpenGLOscilloscope* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    OpenGLOscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& paramIds,
                       const DeclarativeUI::ISteadyClock& clock = DeclarativeUI::DefaultSteadyClock());

    void DrawContent(juce::Graphics& g) override;
    void DrawOpenGL() override;
    void LayoutChildren() override;

    // The snapshot the next frame will draw.
    std::shared_ptr<const SFrame> TakeFrame() const { return mFrames.Take(); }
    // Draws one snapshot (render thread).
    void DrawFrame(const SFrame& frame);

protected:
    void PointsChanged() override;

private:
    void Publish();
    // Whether the tree is drawn through OpenGL now.
    bool DrawnWithOpenGL() const;

    WidgetModels::SnapshotExchange<SFrame> mFrames;
    WidgetModels::SScopeGeometry mGeometry;
};

} // namespace Vantrel::JuceVantrelLib
