#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// A smart component that paints its own content over its children.
class SmartComponentOver : public SmartComponent
{
public:
    explicit SmartComponentOver(const std::string& name) : SmartComponent(name) {}
    static SmartComponentOver* Create(const std::string& name) { return new SmartComponentOver(name); }

    void DrawContent(juce::Graphics&) override {}
    void DrawOverChildren(juce::Graphics& g) override
    {
        SmartComponent::DrawContent(g);
        SmartComponent::DrawOverChildren(g);
    }
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
