#pragma once

#include "WidgetModels/EnvelopeEditorMaths.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SModulationCurveAttribute
{
    juce::Colour mLineColour{0x00000000u};
    juce::Colour mArrowColour{0x00000000u};
    juce::Colour mBackgroundColour{0x00000000u};
};

// The element "modulation-curve": a quadratic curve from (0, p0) to (1, p3)
// with a free control point (p1, p2), over two arrow axes. Parameters:
// 0 p0, 1 p1, 2 p2, 3 p3. A press near a point moves it to the mouse at
// once; drags follow the mouse inside begin/end edits.
class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kParamCount = 4;

    static ModulationCurve* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    ModulationCurve(const std::string& name, const SModulationCurveAttribute& attribute,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& paramIds);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    const std::array<float, kParamCount>& GetValues() const { return mValues; }
    int GetDraggedPoint() const { return mDragged; }
    juce::Point<int> GetPointCentre(int point) const;

private:
    float Read(size_t index);
    std::vector<size_t> PointIndexes(int point) const;
    void Write(int point, float x, float y);

    std::vector<uint32_t> mIds;
    SModulationCurveAttribute mAttribute;
    WidgetModels::SMixerPoint mDown;
    WidgetModels::SMixerPoint mStart;
    std::array<float, kParamCount> mValues{};
    int mDragged = -1;
};

} // namespace Vantrel::JuceVantrelLib
