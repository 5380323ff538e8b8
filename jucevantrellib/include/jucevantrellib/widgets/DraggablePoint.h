#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
struct SShared;
}

// The handle of one point of a curve or envelope editor. It draws itself
// (circle, square or image, optional shadow and ring), grows while hovered,
// can blink, and hands every mouse gesture to its owner: it never moves
// itself, it reports where its centre would go, clamped to the owner's area,
// and the owner applies its own constraints and places it. Message thread only.
class DraggablePoint : public DeclarativeUI::SmartComponent, private juce::Timer
{
public:
    // The look shared by all points of one editor.
    struct PointStyle
    {
        int mShape = 0; // 0 circle, 1 square
        bool mFilled = false;
        juce::Colour mColour = juce::Colours::white;
        bool mCircled = false;
        std::string mImagePath;
        bool mDisplayImage = false;
        bool mDisplayOnHover = false;
        bool mDisplayShadow = true;
    };

    // The editor that owns the points; it is always also a component, through
    // which the points reach its size.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                                  const juce::MouseEvent& event) = 0;
        virtual void PointReleased(DraggablePoint* /*point*/, int /*index*/, juce::Point<int> /*centre*/,
                                   const juce::MouseEvent& /*event*/)
        {
        }
        virtual void PointPressed(DraggablePoint* /*point*/, int /*index*/, juce::Point<int> /*centre*/,
                                  const juce::MouseEvent& /*event*/)
        {
        }
        virtual void PointDoubleClicked(DraggablePoint* /*point*/, int /*index*/,
                                        const juce::MouseEvent& /*event*/)
        {
        }
        virtual void PointEntered(DraggablePoint* /*point*/, int /*index*/, const juce::MouseEvent& /*event*/)
        {
        }
        virtual void PointExited(DraggablePoint* /*point*/, int /*index*/, const juce::MouseEvent& /*event*/)
        {
        }
        // How far the owner's content reaches, for the multi-envelope auto-zoom
        // (the largest over its editors); points never ask.
        virtual float GetAutoZoomExtent() { return 0.0f; }

        // Fills the style from the editor's element ("pt-shape", "pt-fill",
        // "pt-color", "circled-pt", "pt-img", "diplay-pt-img",
        // "display-pt-on-hover", "display-pt-shadow"), through its
        // "predefined-style". The shadow is off unless the element asks for it.
        void ReadPointStyle(const DeclarativeUI::XmlNode* node, const DeclarativeUI::SShared& shared);

        PointStyle mPointStyle;
    };

    // Base diameter and hover diameter at scale 1 (the reference size).
    static constexpr float kDiameter = 10.4f;
    static constexpr float kHoverDiameter = 15.6f;
    static constexpr float kRingDiameter = 23.4f;
    static constexpr int kTimerMs = 20;

    DraggablePoint(const std::string& name, Owner* owner, int index, juce::Point<int> centre,
                   int referenceSize);
    ~DraggablePoint() override;

    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }
    Owner* GetOwner() const { return mOwner; }
    // Half the drawn diameter, truncated.
    int GetHalfSize() const { return static_cast<int>(mDiameter / 2.0f); }
    float GetDiameter() const { return mDiameter; }
    // Moves the drag start by dx and handles the event as a drag, so that a
    // point being dragged follows a view that scrolls under it.
    void ShiftDragOffset(int dx, const juce::MouseEvent& event);
    void AddDragOffset(int dx) { mDragStart.x += dx; }
    void SetDragStart(juce::Point<int> start) { mDragStart = start; }
    juce::Point<int> GetDragStart() const { return mDragStart; }
    // The centre in the owner's coordinates, from the current bounds.
    juce::Point<int> GetCentre() const;
    // Places the centre at the same fraction of the owner's size as when built.
    void RestoreRelativePosition();
    juce::Point<float> GetRelativePosition() const { return mRelativePosition; }
    void SetRelativePosition(juce::Point<float> position) { mRelativePosition = position; }

    void SetFilled(bool filled);
    bool IsFilled() const { return mFilled; }
    void SetCircled(bool circled);
    bool IsCircled() const { return mCircled; }
    void SetColour(juce::Colour colour);
    juce::Colour GetColour() const { return mColour; }
    void SetDisplayImage(bool display);
    bool IsDisplayingImage() const { return mDisplayImage; }
    void SetShadow(bool shadow);
    void SetDesaturated(bool desaturated);
    void SetDisplayedOnHover(bool displayed) { mDisplayOnHover = displayed; }
    bool IsDisplayedOnHover() const { return mDisplayOnHover; }
    int GetShape() const { return mShape; }
    bool HasShadow() const { return mShadow; }
    void SetBlinking(bool blinking);
    bool IsBlinking() const { return mBlinking; }
    float GetBlinkAlpha() const { return mBlinkAlpha; }
    bool IsAnimating() const { return isTimerRunning(); }
    void ApplyStyle(const PointStyle& style);

    // One animation step, as the timer runs it.
    void timerCallback() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;

    // Whether the component and all its parents are enabled.
    static bool IsEnabledWithParents(const juce::Component& component);

private:
    juce::Component* OwnerComponent() const;
    juce::Point<int> Clamp(juce::Point<int> centre) const;
    float Scale() const;

    Owner* mOwner;
    int mIndex;
    juce::Point<int> mDragStart;
    juce::Point<float> mRelativePosition{1.0f, 1.0f};
    int mReferenceSize;
    float mDiameter = kDiameter;
    float mOutlineThickness = 2.0f;
    juce::Colour mColour;
    int mShape = 0;
    bool mFilled = false;
    bool mCircled = false;
    bool mDisplayOnHover = false;
    bool mDisplayImage = false;
    bool mDesaturated = false;
    bool mShadow = false;
    bool mBlinking = false;
    bool mBlinkFadingOut = true;
    float mBlinkAlpha = 1.0f;
    bool mGrowing = false;
    bool mShrinking = false;
};

// Shows, on an envelope point, how far its randomisation may move it: four
// cones fading from the centre, random x * width / 2 to each side and
// random y * height / 2 up and down. Transparent to the mouse.
class RandomnessMarker : public DeclarativeUI::SmartComponent
{
public:
    RandomnessMarker(const std::string& name, int index, juce::Point<int> centre);

    void SetCentre(int x, int y);
    void SetHighlighted(bool highlighted);
    void SetRandomX(float random);
    void SetRandomY(float random);
    void SetInnerDiameter(int diameter);
    void SetIndex(int index) { mIndex = index; }
    int GetIndex() const { return mIndex; }
    void SetColour(juce::Colour colour);
    float GetRandomX() const { return mRandomX; }
    float GetRandomY() const { return mRandomY; }

    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override {}

private:
    int mIndex;
    bool mHighlighted = false;
    juce::Colour mColour = juce::Colours::white;
    int mInnerDiameter = 0;
    float mRandomX = 0.0f;
    float mRandomY = 0.0f;
};

} // namespace Vantrel::JuceVantrelLib
