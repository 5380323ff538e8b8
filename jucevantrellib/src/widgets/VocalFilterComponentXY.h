#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "vocalfilter": a round pad over two parameters (X, then Y with 1 at the
// top). It draws a point, the circle through it round the centre and a
// translucent disc; a drag places the point within a circle round the centre.
class VocalFilterComponentXY : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    VocalFilterComponentXY(const std::string& name, const std::vector<uint32_t>& paramIds,
                           DeclarativeUI::IParameterControllerGenerator* generator);

    // Throws CException with fewer than two parameters.
    static VocalFilterComponentXY* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    // Its own parameters to their defaults, then those of every bound child
    // (a pin laid over the pad resets with it).
    void ResetParamsToDefault(bool notify) override;

    float GetPointX() const { return mPointX; }
    float GetPointY() const { return mPointY; }
    int GetReferenceHeight() const { return mReferenceHeight; }

private:
    std::vector<uint32_t> mIds;
    float mPointX = 0.5f;
    float mPointY = 0.5f;
    bool mDragging = false;
    int mReferenceHeight = 0;
};

} // namespace Vantrel::JuceVantrelLib
