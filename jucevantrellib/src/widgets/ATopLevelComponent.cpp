#include "widgets/ATopLevelComponent.h"

#include "DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

class ATopLevelComponent::Backdrop : public DeclarativeUI::SmartComponent
{
public:
    explicit Backdrop(ATopLevelComponent& panel)
        : SmartComponent(panel.GetName() + "_TransparentPanel"), mPanel(panel)
    {
    }
    void paint(juce::Graphics& g) override { g.fillAll(mPanel.mBackdropColour); }
    void mouseDown(const juce::MouseEvent& event) override { mPanel.onSmartComponentClicked(this, event); }
    void mouseUp(const juce::MouseEvent&) override {}

private:
    ATopLevelComponent& mPanel;
};

ATopLevelComponent::ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape,
                                       bool darkeningParent, bool resizeOnNewResOnly, bool centerOnOpening)
    : SmartComponent(name), ISmartComponentListener(name), mCloseOnClick(closeOnClick),
      mCloseOnEscape(closeOnEscape), mResizeOnNewResOnly(resizeOnNewResOnly),
      mCenterOnOpening(centerOnOpening), mBackdrop(std::make_unique<Backdrop>(*this))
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

DeclarativeUI::SmartComponent* ATopLevelComponent::GetBackdrop() const
{
    return mBackdrop.get();
}

void ATopLevelComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent&)
{
    if (component != mBackdrop.get())
    {
        return;
    }
    DeclarativeUI::UILog("gui", 1, "Click on transparent panel ", GetName());
    if (mCloseOnClick)
    {
        CloseComponent({});
    }
}

void ATopLevelComponent::InsertTransparentPanel()
{
    auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    if (parent == nullptr)
    {
        throw CException("The parent component of toplevel " + GetName() + " should be a smartcomponent",
                         "jucevantrellib/src/widgets/ATopLevelComponent", __LINE__);
    }
    if (mBackdrop->getParentComponent() != parent)
    {
        parent->addChildComponent(mBackdrop.get());
    }
    mBackdrop->setVisible(false);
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
