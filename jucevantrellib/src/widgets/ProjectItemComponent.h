#pragma once

#include "DeclarativeUI/MouseEnterGroup.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;

// One row of the concert list: its text, the Load and Go on Stage buttons
// shown while the mouse is over the row, and the current concert's icon with
// "Edit" on its Load button. The list listens to the row and its buttons and
// decides what a click means. Message thread only.
class ProjectItemComponent : public DeclarativeUI::SmartComponent, public MouseEnterGroup
{
public:
    ProjectItemComponent(const std::string& concertName, juce::Colour loadHoverColour);
    ~ProjectItemComponent() override;

    const std::string& GetConcertName() const { return mConcertName; }
    Button* GetLoadButton() const { return mLoadButton.get(); }
    Button* GetStageButton() const { return mStageButton.get(); }
    DeclarativeUI::SmartComponent* GetIcon() const { return mIcon.get(); }

    void SetBaseHoverColour(juce::Colour colour) { mBaseHoverColour = colour; }
    juce::Colour GetBaseHoverColour() const { return mBaseHoverColour; }
    // true flips the selected look, false clears it.
    void SetSelected(bool value);
    bool IsSelected() const { return mSelected; }
    void SetCurrent(bool current);
    bool IsCurrent() const;

    void LayoutLoadButton();
    void LayoutStageButton();
    void LayoutIcon();

    // SmartComponent
    void mouseExit(const juce::MouseEvent& event) override;
    void LayoutChildren() override;
    // MouseEnterGroup
    void onGroupMouseEnter(const juce::MouseEvent& event) override;
    void onGroupMouseExit(const juce::MouseEvent& event) override;

private:
    juce::Colour OpaqueBase() const { return mBaseHoverColour.withAlpha(1.0f); }
    void SetTextWidthFor(bool hovered);
    // The Load button's text box beside its arrow, and a font that fits it.
    void FitLoadText();

    std::string mConcertName;
    std::unique_ptr<Button> mLoadButton;
    std::unique_ptr<Button> mStageButton;
    std::unique_ptr<DeclarativeUI::SmartComponent> mIcon;
    juce::Colour mLoadHoverColour;
    juce::Colour mBaseHoverColour{0x00000000u};
    bool mSelected = false;
};

} // namespace Vantrel::JuceVantrelLib
