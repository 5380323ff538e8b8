#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/logic/ButtonResetTicks.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;

// The toggle attributes of "button" and the elements built on it.
struct SToggleAttributes
{
    std::string mImgOn;
    std::string mImgHoverOn;
    std::string mImgOff;
    std::string mImgDisable;
    std::string mImgHoverOff;
    bool mToggle = true;
    bool mTriggerOnMouseDown = false;
    bool mRightClickOnly = false;
    // Transparent white: not set.
    juce::Colour mTextColourActive{0x00FFFFFFu};
    juce::Colour mTextColourHover{0x00FFFFFFu};
    juce::Colour mBgActiveColour{0x00FFFFFFu};
    juce::Colour mBorderActiveColour{0x00FFFFFFu};
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    juce::Colour mHoverActiveColour{0x00FFFFFFu};
    std::string mTextActive;
    std::string mIconTextActive;
    bool mTextGlowActive = false;
    int mInnerShadowActive = 0;
};

// The icon attributes of "icon-button" and "icon-buttoncontrolled".
struct SIconAttributes
{
    bool mIconMode = true;
    std::string mIconText;
    std::string mIconFontName = "fontawesome-webfont.ttf";
    float mIconFontSize = 0.0f;
    float mIconX = 0.0f;
    float mIconY = 0.0f;
    float mIconW = 0.0f;
    float mIconH = 0.0f;
    float mMarginBefore = -1.0f;
    float mMarginAfter = -1.0f;
    bool mVerticalIcon = false;
    bool mTextBeforeIcon = false;
    bool mMarginsConverted = true;
    bool mAutomaticIconBox = true;
};

SToggleAttributes GetToggleAttribute(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
void SetToggleAttributes(Button& button, const SToggleAttributes& attributes);
SIconAttributes GetIconAttribute(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);

// Fades its button out in 10 ms ticks and switches it off (the automatic
// reset of parameter-bound buttons).
class ButtonTimerReset : private juce::Timer
{
public:
    explicit ButtonTimerReset(Button* owner = nullptr) : mOwner(owner) {}
    ~ButtonTimerReset() override { stopTimer(); }

    void SetOwner(Button* owner) { mOwner = owner; }
    void SetDuration(int milliseconds) { mDurationMs = milliseconds; }
    int GetDuration() const { return mDurationMs; }
    void Start();
    void Stop() { stopTimer(); }
    bool IsRunning() const { return isTimerRunning(); }
    // One tick, as the timer runs it (tests drive it).
    void Tick() { timerCallback(); }

private:
    void timerCallback() override;
    void Apply(const Widgets::ButtonResetTicks::SStep& step);

    Button* mOwner;
    int mDurationMs = 0;
    Widgets::ButtonResetTicks mTicks;
};

// The push and toggle button: on/off state, state images, on/off texts and
// colours, an optional icon font glyph beside or above the text, the state
// signals and slots.
class Button : public DeclarativeUI::SmartComponent
{
public:
    explicit Button(const std::string& name, bool toggle = true);
    ~Button() override;

    // "button" and "icon-button".
    static Button* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);

    // The one way the state changes; bound buttons also write their parameter.
    virtual void SetToggleState(bool on);
    bool GetToggleState() const { return mState; }
    bool IsToggle() const { return mToggle; }
    // A button that is no toggle returns to released after each release.
    void SetToggleMode(bool toggle) { mToggle = toggle; }
    bool IsRightClickOnly() const { return mRightClickOnly; }
    void ApplyTextColour(bool on);

    void SetIconText(const std::string& text);
    const std::string& GetIconText() const { return mIconText; }
    void SetIconAttributes(const SIconAttributes& attributes);
    void UpdateIconLayout();
    bool IsIconMode() const { return mIconMode; }
    // Proportions of the button.
    juce::Rectangle<float> GetIconBox() const { return {mIconX, mIconY, mIconW, mIconH}; }
    const juce::Font& GetIconFont() const { return mIconFont; }
    juce::Colour GetTextColourOn() const { return mTextColourOn; }
    juce::Colour GetTextColourOff() const { return mTextColourOff; }
    juce::Colour GetTextHoverColour() const { return mTextHoverColour; }
    void SetTextColoursOnOff(juce::Colour on, juce::Colour off);
    // The background of the off state (the modulation manager's source
    // colours): the button has state colours from then on, an unset on colour
    // being its background so far; applied at once unless the button is on.
    void SetBgColourOff(juce::Colour colour);
    // Both backgrounds; the one of the current state is applied.
    void SetBgColoursOnOff(juce::Colour on, juce::Colour off);
    juce::Colour GetBgColourOff() const { return mBgColourOff; }
    juce::Colour GetBgColourOn() const { return mBgColourOn; }
    void SetTextHoverColour(juce::Colour colour) { mTextHoverColour = colour; }
    // The text shown while on, and the border colours of both states.
    const std::string& GetTextOn() const { return mTextOn; }
    juce::Colour GetBorderColourOn() const { return mBorderColourOn; }
    juce::Colour GetBorderColourOff() const { return mBorderColourOff; }

    juce::Image* GetImageForState(bool on);
    juce::Image* GetCurrentImage() { return GetImageForState(mState); }
    void DrawWithImage(juce::Graphics& g, juce::Image* image);
    void DrawIcon(juce::Graphics& g);
    // Fills the button (or tints its image) with a colour: hover and learn
    // overlays.
    void FillOver(juce::Graphics& g, juce::Image* image, juce::Colour colour);

    // juce::Component
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void enablementChanged() override;

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

protected:
    // The press and release rules of the plain button, for subclasses that
    // add their own steps around them.
    void PressRule(const juce::MouseEvent& event);
    bool ReleaseRule(const juce::MouseEvent& event);

private:
    friend void SetToggleAttributes(Button& button, const SToggleAttributes& attributes);
    using IntSignal = boost::signals2::signal<void(int)>;
    using VoidSignal = boost::signals2::signal<void()>;

    void SwapTexts(bool on);
    void ApplyStateColours(bool on);
    bool HasDistinctHoverOffImage() const;
    bool IsMouseButtonDown() const;

    bool mToggle;
    bool mState = false;
    bool mRightClickOnly = false;
    bool mTextColoursSet = false;
    juce::Colour mTextColourOff{0x00FFFFFFu};
    juce::Colour mTextColourOn{0x00FFFFFFu};
    juce::Colour mTextHoverColour{0x00FFFFFFu};
    bool mBgColoursSet = false;
    bool mBorderColoursSet = false;
    juce::Colour mBgColourOn{0x00FFFFFFu};
    juce::Colour mBgColourOff{0x00000000u};
    juce::Colour mEnabledFgColour{0x00000000u};
    juce::Colour mBorderColourOn{0x00FFFFFFu};
    juce::Colour mBorderColourOff{0x00000000u};
    juce::Colour mBorderHoverColour{0x00FFFFFFu};
    juce::Colour mSavedHoverColour{0x00FFFFFFu};
    bool mHoverColourSaved = false;
    juce::Colour mHoverColourOn{0x00FFFFFFu};
    std::string mTextOn;
    std::string mSavedOffText;
    std::string mIconTextOn;
    std::string mSavedIconText;
    bool mTextGlowOn = false;
    int mInnerShadowOff = 1;
    int mInnerShadowOn = 0;

    bool mIconMode = false;
    std::string mIconText;
    std::string mIconFontName;
    juce::Font mIconFont;
    float mIconFontSize = 0.0f;
    float mIconX = 0.0f;
    float mIconY = 0.0f;
    float mIconW = 0.0f;
    float mIconH = 0.0f;
    float mMarginBefore = -1.0f;
    float mMarginAfter = -1.0f;
    bool mVerticalIcon = false;
    bool mTextBeforeIcon = false;
    bool mMarginsConverted = true;
    bool mAutomaticIconBox = true;
    bool mIconFontFollowsWidth = true;

    std::unique_ptr<IntSignal> mToggleStateChanged;
    std::unique_ptr<IntSignal> mToggleStateChangedInverted;
    std::unique_ptr<VoidSignal> mToggleOn;
    std::unique_ptr<VoidSignal> mToggleOff;
    std::unique_ptr<IntSignal> mToggleStatus;
};

} // namespace Vantrel::JuceVantrelLib
