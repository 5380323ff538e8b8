/*
 * Shows a panel over its parent, with a backdrop panel that fills the parent behind it.
 * UpdateAfterChildrenLoading joins the backdrop to the parent and stores mParent; OpenComponent
 * does nothing until that has happened. Clicks on the backdrop come back through the listener
 * interface and Escape through keyPressed, and both end in CloseComponent when their option is on.
 */
#include "jucevantrellib/widgets/ATopLevelComponent.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/style/ColourAlpha.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ATopLevelComponent::ATopLevelComponent(const std::string& name, bool closeOnClick, bool closeOnEscape,
                                       bool darkeningParent, bool resizeOnNewResOnly, bool centerOnOpening)
    : OpenGLRenderedSmartComponent(name), ISmartComponentListener(name),
      mTransparentPanel(name + "_TransparentPanel"), mCloseOnClick(closeOnClick),
      mCloseOnEscape(closeOnEscape), mResizeOnNewResOnly(resizeOnNewResOnly),
      mCenterOnOpening(centerOnOpening)
{
    // A press beside the panel counts as a click at once.
    mTransparentPanel.SetClickOnMouseDown(true);
    mTransparentPanel.AddListener(this);
    SetDarkeningParent(darkeningParent);
}

ATopLevelComponent::~ATopLevelComponent()
{
    // The backdrop is a member that the parent does not own, so it is unlinked from the parent
    // before it is destroyed with this object.
    mTransparentPanel.RemoveListener(this);
    if (juce::Component* parent = mTransparentPanel.getParentComponent())
    {
        parent->removeChildComponent(&mTransparentPanel);
    }
}

ATopLevelComponent* ATopLevelComponent::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Each option is looked up with both the element and its predefined style; only
    // center-on-opening is on when neither gives it.
    const auto flag = [&](const char* attribute, bool fallback)
    { return GetBoolAttribute(attribute, node, style, fallback, shared.mNumericConstants); };
    return new ATopLevelComponent(name, flag("close-on-click", false), flag("close-on-escape", false),
                                  flag("darkening-parent", false), flag("resize-on-new-res-only", false),
                                  flag("center-on-opening", true));
}

void ATopLevelComponent::SetDarkeningParent(bool darkening)
{
    mTransparentPanel.SetBgColour(darkening ? WithAlphaOf(juce::Colours::black, 0.5f)
                                            : juce::Colour(0x00FFFFFFu));
    mTransparentPanel.repaint();
}

void ATopLevelComponent::InsertTransparentPanel()
{
    // The cast also yields null when there is no parent at all, so that case throws too.
    mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (mParent == nullptr)
    {
        throw CException("The parent component of toplevel " + GetName() + " should be a smartcomponent",
                         "ATopLevelComponent", __LINE__);
    }
    if (mTransparentPanel.getParentComponent() != mParent)
    {
        mParent->addChildComponent(&mTransparentPanel, -1);
    }
    mTransparentPanel.AttachOpenGLContext();
    // A 400 by 300 panel stores 0.75. Without a width the ratio stays as it was, and a ratio of 0
    // turns off the height rule in LayoutChildren.
    if (mResizeOnNewResOnly && getWidth() > 0)
    {
        mHeightToWidthRatio = static_cast<float>(getHeight()) / static_cast<float>(getWidth());
    }
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    InsertTransparentPanel();
}

void ATopLevelComponent::LayoutChildren()
{
    if (mResizeOnNewResOnly && mHeightToWidthRatio != 0.0f)
    {
        int height = static_cast<int>(mHeightToWidthRatio * static_cast<float>(getWidth()));
        if (mParent != nullptr)
        {
            // At ratio 0.75 a width of 600 asks for 450; in a parent 400 high it gets 400, and the
            // width stays 600.
            height = std::min(height, mParent->getHeight());
        }
        if (height != getHeight())
        {
            setSize(getWidth(), height);
        }
    }
    OpenGLRenderedSmartComponent::LayoutChildren();
    // Opening again refits the backdrop and the centring to the parent's present size.
    if (isShowing())
    {
        OpenComponent({});
    }
}

void ATopLevelComponent::OpenComponent(const std::string&)
{
    if (mParent == nullptr)
    {
        return;
    }
    mTransparentPanel.setBounds(0, 0, mParent->getWidth(), mParent->getHeight());
    mTransparentPanel.setVisible(true);
    if (mCenterOnOpening)
    {
        // A parent 800 wide and a panel 300 wide give x = 400 - 150 = 250; a panel larger than its
        // parent gets a negative position.
        setTopLeftPosition(mParent->getWidth() / 2 - getWidth() / 2,
                           mParent->getHeight() / 2 - getHeight() / 2);
    }
    SmartComponent::OpenComponent({});
    // The backdrop rises over the parent's other children first, then always-on-top lifts this
    // panel above it; in the other order of importance the backdrop would take the panel's clicks.
    mTransparentPanel.toFront(false);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(true);
    // JUCE gives keyboard focus only to a component that is showing, and Escape reaches keyPressed
    // through that focus.
    if (isShowing())
    {
        grabKeyboardFocus();
    }
}

void ATopLevelComponent::CloseComponent(const std::string& argument)
{
    mTransparentPanel.setVisible(false);
    setAlwaysOnTop(false);
    SmartComponent::CloseComponent(argument);
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& key)
{
    // Escape with a modifier held returns false, so JUCE offers the key to the parent.
    if (mCloseOnEscape && key.getKeyCode() == juce::KeyPress::escapeKey &&
        !key.getModifiers().isAnyModifierKeyDown())
    {
        CloseComponent({});
        return true;
    }
    return false;
}

void ATopLevelComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != &mTransparentPanel)
    {
        return;
    }
    UILog("gui", 1, "Click on transparent panel ", mTransparentPanel.GetName());
    if (mCloseOnClick)
    {
        CloseComponent({});
    }
}

} // namespace Vantrel::JuceVantrelLib
