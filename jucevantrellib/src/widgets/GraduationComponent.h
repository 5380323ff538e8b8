#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/logic/GraduationTicks.h"

#include "basictools/math/mapping/Mapping.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// "graduation": a numbered scale beside a slider, its ticks at even value
// steps through a parameter's mapping (copied once) or one of its own.
class GraduationComponent : public DeclarativeUI::SmartComponent
{
public:
    GraduationComponent(const std::string& name, const MappingTools::Mapping& mapping,
                        const Widgets::SGraduationLayout& layout);

    // Throws CException for a mapping given beside "param", an unknown style
    // or an expression that does not evaluate.
    static GraduationComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;

    void SetPadding(int padding);
    void SetMapping(const MappingTools::Mapping& mapping);
    void SetStep(float step);
    void SetStyle(int style);
    void ComputeTicks();

    const std::vector<Widgets::SGraduationTick>& GetTicks() const { return mTicks; }
    // The label of a tick value at the mapping's precision.
    std::string LabelOf(float value) const;

private:
    MappingTools::Mapping mMapping;
    Widgets::SGraduationLayout mLayout;
    std::vector<Widgets::SGraduationTick> mTicks;
};

} // namespace Vantrel::JuceVantrelLib
