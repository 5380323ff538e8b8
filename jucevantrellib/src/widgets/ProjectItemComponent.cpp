#include "widgets/ProjectItemComponent.h"

#include "jucevantrellib/WidgetModels/ConcertMaths.h"
#include "jucevantrellib/widgets/Button.h"
#include "style/AFont.h"

#include <algorithm>
#include <initializer_list>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

const juce::Colour kTransparent(0x00000000u);
// The glyphs of the Load button and of the current concert's mark.
const char* const kLoadGlyph = "\xEE\xA8\x8C";    // U+EA0C
const char* const kCurrentGlyph = "\xEE\xA8\x8E"; // U+EA0E
constexpr const char* kGlyphFont = "Vantrel.ttf";

void SetBounds(juce::Component& component, const WidgetModels::SBox& box)
{
    component.setBounds(box.mX, box.mY, box.mW, box.mH);
}

// The row's font, made just small enough for the widest of the texts to fit
// room pixels; the font itself when they fit.
juce::Font FitFont(juce::Font font, std::initializer_list<const char*> texts, float room)
{
    // The widths follow the height all but linearly: a few rounds settle it.
    for (int round = 0; round < 8; ++round)
    {
        float widest = 0.0f;
        for (const char* text : texts)
        {
            widest = std::max(widest, font.getStringWidthFloat(text));
        }
        const float height = WidgetModels::FittedFontHeight(font.getHeight(), widest, room);
        if (height >= font.getHeight())
        {
            break;
        }
        font = font.withHeight(0.99f * height);
    }
    return font;
}

// Keeps the button's on colour and makes the off colour white.
void WhiteWhenOff(Button& button)
{
    button.SetTextColoursOnOff(button.GetTextColourOn(), juce::Colours::white);
    button.ApplyTextColour(button.GetToggleState());
}

} // namespace

ProjectItemComponent::ProjectItemComponent(const std::string& concertName, juce::Colour loadHoverColour)
    : SmartComponent("Project_" + concertName), MouseEnterGroup(this), mConcertName(concertName),
      mLoadButton(std::make_unique<Button>(concertName + "_Load", false)),
      mStageButton(std::make_unique<Button>(concertName + "_Stage", false)),
      mIcon(std::make_unique<SmartComponent>(concertName + "_Icon")), mLoadHoverColour(loadHoverColour)
{
    mIcon->setInterceptsMouseClicks(false, false);
    for (SmartComponent* child : {static_cast<SmartComponent*>(mLoadButton.get()),
                                  static_cast<SmartComponent*>(mStageButton.get()), mIcon.get()})
    {
        addChildComponent(child, -1);
    }
}

ProjectItemComponent::~ProjectItemComponent()
{
    for (SmartComponent* child : {static_cast<SmartComponent*>(mLoadButton.get()),
                                  static_cast<SmartComponent*>(mStageButton.get()), mIcon.get()})
    {
        removeChildComponent(child);
    }
}

void ProjectItemComponent::LayoutLoadButton()
{
    if (mLoadButton == nullptr)
    {
        return;
    }
    Button& load = *mLoadButton;
    SetBounds(load, WidgetModels::LayoutConcertRow(getWidth(), getHeight()).mLoad);
    load.SetFont(GetFont());
    WhiteWhenOff(load);
    load.SetTextHoverColour(mLoadHoverColour);
    // Its background is transparent and it has no image: with the pixel test
    // every click would fall through to the row, so its whole box counts.
    load.SetBoundsOnlyHitTest(true);
    SIconAttributes icon;
    icon.mIconText = kLoadGlyph;
    icon.mIconFontName = kGlyphFont;
    icon.mIconFontSize = static_cast<float>(getHeight() / 3);
    icon.mTextBeforeIcon = true;
    // SetIconAttributes keeps the size in pixels: it does not follow the width.
    load.SetIconAttributes(icon);
    load.SetHoverColour(kTransparent);
    load.SetBgColour(kTransparent);
    FitLoadText();
}

void ProjectItemComponent::FitLoadText()
{
    // The text shares the box with the arrow: both words, so that "Edit" and
    // "Load" keep one size from row to row.
    Button& load = *mLoadButton;
    load.UpdateIconLayout();
    load.SetFont(FitFont(GetFont(), {"Load", "Edit"}, static_cast<float>(load.GetTextWidth())));
}

void ProjectItemComponent::LayoutStageButton()
{
    if (mStageButton == nullptr)
    {
        return;
    }
    Button& stage = *mStageButton;
    SetBounds(stage, WidgetModels::LayoutConcertRow(getWidth(), getHeight()).mStage);
    const float scale = GetScale();
    stage.SetText("Go on Stage");
    stage.SetFont(FitFont(GetFont(), {"Go on Stage"}, WidgetModels::StageTextRoom(stage.getWidth(), scale)));
    WhiteWhenOff(stage);
    stage.SetBoundsOnlyHitTest(false);
    stage.SetBgColour(juce::Colour(0xFF47464Du));
    stage.SetHoverColour(juce::Colour(0xFF57565Du));
    stage.SetRoundedCorners(kCornerAll);
    stage.SetRoundedCornersSize(5.0f * scale);
    stage.SetBorder(true);
    stage.SetBorderThickness(2.0f * scale);
    stage.SetGradient(stage.GetGradientDirection(), stage.GetGradientDown(), stage.GetGradientColour(),
                      stage.GetGradientSize(), true);
}

void ProjectItemComponent::LayoutIcon()
{
    if (mIcon == nullptr)
    {
        return;
    }
    SetBounds(*mIcon, WidgetModels::LayoutConcertRow(getWidth(), getHeight()).mIcon);
    mIcon->SetFont(
        AFont::GetInstance()->GetFont(kGlyphFont).withHeight(0.6f * static_cast<float>(getHeight())));
    mIcon->SetText(kCurrentGlyph);
    mIcon->SetTextColour(GetTextColour());
    mIcon->SetTextJustification(juce::Justification::centred);
    mIcon->SetBoundsOnlyHitTest(false);
}

void ProjectItemComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    LayoutLoadButton();
    LayoutStageButton();
    LayoutIcon();
    SetTextX(getHeight());
    SetTextWidthFor(IsReportedInside());
}

void ProjectItemComponent::SetTextWidthFor(bool hovered)
{
    const int w = getWidth();
    SetTextWidth(WidgetModels::ConcertRowTextWidth(WidgetModels::LayoutConcertRow(w, getHeight()), w,
                                                   GetTextX(), hovered));
}

void ProjectItemComponent::SetCurrent(bool current)
{
    mIcon->setVisible(current);
    mLoadButton->SetText(current ? "Edit" : "Load");
    FitLoadText();
    mIcon->repaint();
    mLoadButton->repaint();
}

bool ProjectItemComponent::IsCurrent() const
{
    return mIcon->isVisible();
}

void ProjectItemComponent::SetSelected(bool value)
{
    mSelected = value ? !mSelected : false;
    const juce::Colour hover = mSelected ? OpaqueBase() : mBaseHoverColour;
    SetHoverColour(hover);
    SetBgColour(mSelected ? OpaqueBase() : kTransparent);
    setOpaque(hover.isOpaque());
    repaint();
}

void ProjectItemComponent::onGroupMouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    if (mLoadButton == nullptr && mStageButton == nullptr)
    {
        return;
    }
    const juce::Colour colour = mSelected ? OpaqueBase() : mBaseHoverColour;
    SetBgColour(colour);
    SetHoverColour(colour);
    mLoadButton->setVisible(true);
    mStageButton->setVisible(true);
    SetTextWidthFor(true);
    repaint();
}

void ProjectItemComponent::onGroupMouseExit(const juce::MouseEvent& event)
{
    if (mLoadButton != nullptr || mStageButton != nullptr)
    {
        SetBgColour(mSelected ? OpaqueBase() : kTransparent);
        SetHoverColour(mSelected ? OpaqueBase() : mBaseHoverColour);
        mLoadButton->setVisible(false);
        mStageButton->setVisible(false);
        SetTextWidthFor(false);
    }
    repaint();
    SmartComponent::mouseExit(event);
}

void ProjectItemComponent::mouseExit(const juce::MouseEvent& /*event*/)
{
    // Moving onto a button keeps the hover look: the group decides.
    if (IsReportedInside())
    {
        repaint();
    }
}

} // namespace Vantrel::JuceVantrelLib
