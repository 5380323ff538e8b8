/*
 * Builds and draws a panel with a title band and a close button on top of the open and close
 * behaviour of its base. Create fills an attribute bundle from the element and hands it to the
 * constructor, which makes the button; UpdateAfterChildrenLoading then places the button and turns
 * the title height into a share of the window height. DrawContent works from that share, so the
 * band grows and shrinks with the window. The close button's clicks arrive through the same
 * listener method as the backdrop's.
 */
#include "widgets/AWindow.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"
#include "widgets/logic/WidgetGeometry.h"

#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
// The close glyph of the icon font.
const char* const kCloseGlyph = "\xEE\xA4\x85";
} // namespace

// Takes the title colours from AColour at construction, so that ReadAttributes can pass them on as
// fallbacks.
AWindow::AWindowAttributes::AWindowAttributes()
    : mTitleBgColour(AColour::GetInstance()->GetColour("window-title-bg")),
      mTitleTextColour(AColour::GetInstance()->GetColour("window-title-text")),
      mTitleSeparatorColour(AColour::GetInstance()->GetColour("window-title-text-inactive"))
{
}

void AWindow::ReadAttributes(const XmlNode* node, const std::string& name, SShared& shared,
                             AWindowAttributes& a)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    // The title is the one attribute read without a fallback. The reads below pass the field's
    // present value instead, so whatever the caller set beforehand stands when an attribute is
    // absent.
    a.mTitle = GetRequiredStringAttribute("window-title", node, style, shared.mStringConstants, name);
    a.mTitleHeight = GetBoundedAttribute<int>("title-height", node, style, a.mTitleHeight, numeric, kMaxInt);
    a.mShowCloseButton = GetBoolAttribute("show-close-button", node, style, a.mShowCloseButton, numeric);
    a.mTitleBgColour = GetColourAttribute("title-bg-color", node, style, a.mTitleBgColour, shared);
    a.mTitleTextColour = GetColourAttribute("title-text-color", node, style, a.mTitleTextColour, shared);
    a.mTitleSeparatorColour =
        GetColourAttribute("title-separator-color", node, style, a.mTitleSeparatorColour, shared);
    a.mTitleTextX = GetBoundedAttribute<float>("title-text-x", node, style, a.mTitleTextX, numeric,
                                               std::numeric_limits<float>::max());
    a.mCloseButtonHoverColour =
        GetColourAttribute("close-button-hover-color", node, style, a.mCloseButtonHoverColour, shared);
    a.mCloseButtonImage =
        GetStringAttribute("close-button-image", node, style, a.mCloseButtonImage, shared.mStringConstants);
    a.mCloseButtonSize =
        GetBoundedAttribute<int>("close-button-size", node, style, a.mCloseButtonSize, numeric, kMaxInt);
    a.mCloseOnClick = GetBoolAttribute("close-on-click", node, style, a.mCloseOnClick, numeric);
    a.mCloseOnEscape = GetBoolAttribute("close-on-escape", node, style, a.mCloseOnEscape, numeric);
    a.mDarkeningParent = GetBoolAttribute("darkening-parent", node, style, a.mDarkeningParent, numeric);
    a.mResizeOnNewResOnly =
        GetBoolAttribute("resize-on-new-res-only", node, style, a.mResizeOnNewResOnly, numeric);
    a.mCenterOnOpening = GetBoolAttribute("center-on-opening", node, style, a.mCenterOnOpening, numeric);
}

AWindow* AWindow::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    AWindowAttributes attributes;
    ReadAttributes(node, name, shared, attributes);
    return new AWindow(name, attributes);
}

AWindow::AWindow(const std::string& name, const AWindowAttributes& a)
    : ATopLevelComponent(name, a.mCloseOnClick, a.mCloseOnEscape, a.mDarkeningParent, a.mResizeOnNewResOnly,
                         a.mCenterOnOpening),
      mTitle(a.mTitle), mTitleHeight(a.mTitleHeight), mShowCloseButton(a.mShowCloseButton),
      mTitleTextX(a.mTitleTextX), mTitleBgColour(a.mTitleBgColour), mTitleTextColour(a.mTitleTextColour),
      mTitleSeparatorColour(a.mTitleSeparatorColour)
{
    // The unique_ptr holds the button until it is fully set up, so an exception on the way deletes
    // it.
    auto close = std::make_unique<Button>(name + "_Close", false);
    const int size = Widgets::CloseButtonSize(mTitleHeight, a.mCloseButtonSize);
    close->setSize(size, size);
    close->SetTextColor(mTitleTextColour);
    close->SetTextColoursOnOff(mTitleTextColour, mTitleTextColour);
    // With a transparent title colour no hover colour is set from the attributes.
    if (!mTitleTextColour.isTransparent())
    {
        close->SetTextHoverColour(a.mCloseButtonHoverColour);
    }
    // An image takes the place of the glyph; the glyph is drawn on the title's own background so
    // that it blends into the band.
    if (!a.mCloseButtonImage.empty())
    {
        close->SetBackgroundImage(a.mCloseButtonImage, false);
    }
    else
    {
        close->SetFont(AFont::GetInstance()->GetFont("Vantrel.ttf"));
        close->SetText(kCloseGlyph);
        close->SetBgColour(mTitleBgColour);
    }
    close->setVisible(mShowCloseButton);
    // This makes the button a JUCE child only, which carries no ownership; AddChild follows in
    // UpdateAfterChildrenLoading.
    addChildComponent(close.get(), -1);
    close->AddListener(this);
    mCloseButton = close.release();
    SetBgColour(AColour::GetInstance()->GetColour("window-bg"));
}

AWindow::~AWindow()
{
    if (mCloseButton != nullptr)
    {
        // A listed button is deleted later with the children list, after this part of the object
        // is gone, so it must stop notifying this window now.
        mCloseButton->RemoveListener(this);
        // Not yet in the children list: still ours to delete.
        bool listed = false;
        for (const SChildEntry& entry : GetChildEntries())
        {
            // The entries own their components, so deleting a listed button here would free it
            // twice.
            listed = listed || entry.mComponent.get() == mCloseButton;
        }
        if (!listed)
        {
            removeChildComponent(mCloseButton);
            delete mCloseButton;
        }
    }
}

void AWindow::UpdateAfterChildrenLoading()
{
    // The base goes first: it throws when the parent is not a smart component, before the button
    // is handed over.
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mCloseButton->setVisible(mShowCloseButton);
    // Keeps the button's own typeface and takes only the height from the window's font.
    mCloseButton->SetFont(mCloseButton->GetFont().withHeight(GetFont().getHeight()));
    mCloseButton->SetBoundsOnlyHitTest(true);
    const Widgets::SCloseButtonPlace place = Widgets::PlaceCloseButton(
        getWidth(), mTitleHeight, mCloseButton->getWidth(), mCloseButton->getHeight());
    mCloseButton->setTopLeftPosition(place.mX, place.mY);
    // From here on the children list owns the button, and the destructor finds it there.
    AddChild(mCloseButton);
    // A title height of 26 in a window 260 high gives 0.1; when the window grows to 520,
    // DrawContent draws a band of 52. Without a height the ratio is 0 and there is no band.
    mTitleHeightRatio =
        getHeight() > 0 ? static_cast<float>(mTitleHeight) / static_cast<float>(getHeight()) : 0.0f;
}

int AWindow::GetTitleTextX() const
{
    // A negative attribute, which is also the default, means centred; DrawContent tests for the
    // -1.
    if (mTitleTextX < 0.0f)
    {
        return -1;
    }
    const OpenGLRenderState* state = GetRenderState();
    // Without a render state the display scale counts as 1.
    return Widgets::TitleTextX(mTitleTextX, state != nullptr ? state->GetDisplayScale() : 1.0f);
}

void AWindow::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const int width = getWidth();
    const float band = static_cast<float>(getHeight()) * mTitleHeightRatio;
    // The fill uses whole pixels and the separator the exact value: a band of 26.87 is filled to
    // 26 and its line drawn at 26.87.
    const int h = static_cast<int>(band);
    g.setColour(mTitleBgColour);
    g.fillRect(0, 0, width, h);
    if (!mTitleSeparatorColour.isTransparent())
    {
        g.setColour(mTitleSeparatorColour);
        // The line is inset by 16 on both sides: in a window 400 wide it runs from 16 to 384.
        g.fillRect(juce::Rectangle<float>(16.0f, band, static_cast<float>(width) - 32.0f, 1.0f));
    }
    g.setColour(mTitleTextColour);
    g.setFont(GetFont());
    const juce::String title = juce::String::fromUTF8(mTitle.data(), static_cast<int>(mTitle.size()));
    const int x = GetTitleTextX();
    if (x < 0)
    {
        g.drawText(title, 0, 0, width, h, juce::Justification::centred, false);
    }
    else
    {
        // The text area starts at x and is shortened by x, so it still ends at the window's right
        // edge.
        g.drawText(title, x, 0, width - x, h, juce::Justification::centredLeft, false);
    }
}

void AWindow::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    // The close button works whether or not close-on-click is set; that option is checked only in
    // the base, for the backdrop.
    if (component == mCloseButton)
    {
        CloseComponent({});
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

} // namespace Vantrel::JuceVantrelLib
