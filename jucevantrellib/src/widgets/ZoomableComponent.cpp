#include "widgets/ZoomableComponent.h"

#include "DeclarativeUI/FunctionType.h"

namespace Vantrel::JuceVantrelLib
{

ZoomableComponent::ZoomableComponent(const std::string& name) : SmartComponent(name)
{
    RegisterSignal<void(int)>("IsScrolling", DeclarativeUI::e_void_int, &mScrolling);
    addAndMakeVisible(mViewport);
}

ZoomableComponent::~ZoomableComponent()
{
    mViewport.setViewedComponent(nullptr, false);
}

void ZoomableComponent::SetAttachedComponent(juce::Component* component)
{
    mViewport.setViewedComponent(component, false);
}

void ZoomableComponent::resized()
{
    SmartComponent::resized();
    mViewport.setBounds(getLocalBounds());
}

} // namespace Vantrel::JuceVantrelLib
