#include "widgets/ATopLevelComponent.h"

namespace Vantrel::JuceVantrelLib
{

class ATopLevelComponent::Backdrop : public juce::Component
{
public:
    explicit Backdrop(ATopLevelComponent& panel) : juce::Component(panel.getName() + "_TransparentPanel"), mPanel(panel)
    {
    }
    void paint(juce::Graphics& g) override { g.fillAll(mPanel.mBackdropColour); }
    void mouseDown(const juce::MouseEvent&) override
    {
        if (mPanel.mCloseOnClick)
        {
            mPanel.CloseComponent({});
        }
    }

private:
    ATopLevelComponent& mPanel;
};

ATopLevelComponent::ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape,
                                       bool darkeningParent, bool resizeOnNewResOnly, bool centerOnOpening)
    : SmartComponent(name), ISmartComponentListener(name), mCloseOnClick(closeOnClick),
      mCloseOnEscape(closeOnEscape), mResizeOnNewResOnly(resizeOnNewResOnly), mCenterOnOpening(centerOnOpening),
      mBackdrop(std::make_unique<Backdrop>(*this))
{
    SetDarkeningParent(darkeningParent);
    setWantsKeyboardFocus(closeOnEscape);
}

ATopLevelComponent::~ATopLevelComponent()
{
    if (juce::Component* parent = mBackdrop->getParentComponent())
    {
        parent->removeChildComponent(mBackdrop.get());
    }
}

juce::Component* ATopLevelComponent::GetBackdrop() const
{
    return mBackdrop.get();
}

void ATopLevelComponent::SetDarkeningParent(bool darkening)
{
    mBackdropColour = darkening ? juce::Colours::black.withAlpha(0.5f) : juce::Colours::transparentBlack;
    mBackdrop->repaint();
}

void ATopLevelComponent::OpenComponent(const std::string& argument)
{
    if (juce::Component* parent = getParentComponent())
    {
        if (mBackdrop->getParentComponent() != parent)
        {
            parent->addChildComponent(mBackdrop.get());
        }
        mBackdrop->setBounds(parent->getLocalBounds());
        mBackdrop->setVisible(true);
        mBackdrop->toFront(false);
        if (mCenterOnOpening)
        {
            setCentrePosition(parent->getLocalBounds().getCentre());
        }
    }
    SmartComponent::OpenComponent(argument);
    toFront(mCloseOnEscape && isShowing());
}

void ATopLevelComponent::CloseComponent(const std::string& argument)
{
    mBackdrop->setVisible(false);
    SmartComponent::CloseComponent(argument);
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    if (mCloseOnEscape && key == juce::KeyPress::escapeKey)
    {
        CloseComponent({});
        return true;
    }
    return SmartComponent::keyPressed(key);
}

} // namespace Vantrel::JuceVantrelLib
