#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/logic/SizeConstrainer.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class IDisplayInfo;
} // namespace DeclarativeUI

// A small handle in its parent's bottom-right corner: dragging it resizes
// the parent within limits, freely, keeping the ratio of the drag start, or
// along one axis only. It follows the parent's corner when the parent is
// resized. Message thread only.
class ResizableCornerComponent : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::ISmartComponentListener
{
public:
    enum class EMode
    {
        kFree,
        kUniform,
        kVertical,
        kHorizontal,
    };
    static constexpr int kDefaultMaxHeight = SizeConstrainer::kUnlimited;

    static ResizableCornerComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    ResizableCornerComponent(const std::string& name, EMode mode, int minWidth, int minHeight, int maxHeight);
    ~ResizableCornerComponent() override;

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    virtual void OnClicked() {}
    virtual void MoveToParentCorner();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override
    {
        OnClicked();
    }
    void onSmartComponentResized(DeclarativeUI::SmartComponent*) override { MoveToParentCorner(); }

    // The screens the drag is limited by; JUCE's when none is set.
    void SetDisplayInfo(const DeclarativeUI::IDisplayInfo* displays) { mDisplays = displays; }
    const SizeConstrainer& GetLimits() const { return mLimits; }
    EMode GetMode() const { return mMode; }

private:
    DeclarativeUI::SmartComponent* Parent() const;
    // The limits of this drag from the view scale and the screen space below
    // the parent's top.
    void PrepareLimits(DeclarativeUI::SmartComponent& parent);

    EMode mMode;
    int mMinWidth;
    int mMinHeight;
    int mMaxHeight;
    juce::Rectangle<int> mStartBounds;
    SizeConstrainer mLimits;
    const DeclarativeUI::IDisplayInfo* mDisplays = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mWatched;
};

} // namespace Vantrel::JuceVantrelLib
