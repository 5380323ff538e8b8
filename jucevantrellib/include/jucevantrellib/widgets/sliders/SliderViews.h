#pragma once

#include "jucevantrellib/widgets/sliders/ISlider.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// A rectangle widened to whole pixels: left and top floored, right and
// bottom ceiled.
juce::Rectangle<int> OutwardRect(juce::Rectangle<float> r);

// The vector-drawn rotary view: a ring whose filled arc shows the value, an
// optional centre disc with a pointer line, end ticks, a border, overlays and
// the drawing hooks of the features.
class SoftKnob : public ISlider
{
public:
    enum EHoverZone : int32_t
    {
        kZoneNone = 0,
        kZoneCentre = 1,
        kZoneRing = 2
    };

    static constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/SliderViews";

    using ISlider::ISlider;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void DrawContent(juce::Graphics& g) override;
    juce::Rectangle<float> GetValueRectangle(int size, float value) override;
    void DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start, float length,
                      bool twoSided) override;
    void DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                   std::pair<bool, bool> flags) override;
    void DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                         int paramId) override;
    void RepaintValues(float a, float b) override;
    void RepaintRing(std::pair<float, float> p, std::pair<float, float> q) override;
    void DrawFeedbackValue(juce::Graphics& g, const SFeedbackSummary& summary, juce::Colour colour,
                           juce::Colour overlay, int paramId) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;
    bool PickEditedParam(int gesture, const juce::MouseEvent& e, int& paramId) override;
    bool FeaturesMayPickParam() override;
    bool IsMouseOverSlider() override;

    virtual void PaintBackground(juce::Graphics& g);
    virtual void PaintOverlays(juce::Graphics& g, bool highlighted, bool enabled);

    // The one routine that draws on the ring.
    void DrawRingSegment(juce::Graphics& g, juce::Colour colour, bool filled, bool clamp, float start,
                         float length, float outer, float thickness, float strokeWidth, float glow);
    void DrawCenterValueLine(juce::Graphics& g, juce::Colour overlay);
    juce::Rectangle<int> GetRingRangeBounds(std::pair<float, float> range);
    // The feedback band is rendered per pixel once for each distinct input;
    // off renders it on every paint (for the benchmark's comparison).
    void SetFeedbackCache(bool on) { mFeedbackCacheOn = on; }
    int GetFeedbackRenders() const { return mFeedbackRenders; }

    float mAngle = 2.6703539f;
    float mRadius = 1.0f;
    float mRingThickness = 0.4f;
    float mInnerRingThickness = 0.133f;
    bool mBipolar = false;
    bool mHoverColourOnRing = true;
    bool mHasCentre = false;
    bool mShowSpanOutline = false;
    float mSpanGlow = 0.0f;
    float mSpanHoverGlow = 0.0f;
    bool mCentreShadow = false;
    bool mCentreHoverShadow = false;
    int32_t mHoverZone = kZoneNone;
    float mCentreSize = 0.54f;
    juce::Colour mCentreColour{0x00FFFFFFu};
    juce::Colour mCentreHoverColour{0x00FFFFFFu};
    juce::Colour mCentreValueColour{0x00FFFFFFu};
    juce::Colour mCentreValueMinColour{0x00FFFFFFu};
    juce::Colour mCentreValueMaxColour{0x00FFFFFFu};
    juce::Colour mMaxAngleColour{0x00FFFFFFu};
    juce::Colour mShadowColour{0x90000000u};
    juce::Colour mShadowHoverColour{0x90000000u};
    float mCentreValueThickness = 0.2f;
    float mCentreValueWidth = 0.6f;
    juce::Colour mBorderHoverColour{0x00FFFFFFu};

protected:
    void RepaintOnZoneChange(int32_t zone);

private:
    juce::Path MarkerPath(float value);
    void RenderFeedbackBand(const SFeedbackSummary& summary, juce::Colour colour);

    juce::Image mFeedbackBand;
    std::array<float, 12> mFeedbackKey{};
    bool mFeedbackCacheOn = true;
    int mFeedbackRenders = 0;
};

// The vector-drawn linear view: a track, a value bar (plain, bipolar or
// fading), a centre line, a border and the overlays.
class SoftBar : public ISlider
{
public:
    static constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/SliderViews";

    using ISlider::ISlider;

    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    juce::Rectangle<float> GetValueRectangle(int size, float value) override;
    void DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start, float length,
                      bool twoSided) override;
    void DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                   std::pair<bool, bool> flags) override;
    void DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                         int paramId) override;
    void RepaintValues(float a, float b) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;

    float mInnerWidth = 1.0f;
    float mInnerHeight = 1.0f;
    float mSpanThickness = 1.0f;
    bool mBipolar = false;
    bool mFullPosition = true;
    juce::Colour mCentreColour{0x00FFFFFFu};
    bool mInnerCentre = false;
    juce::Colour mBorderHoverColour{0x00FFFFFFu};

private:
    juce::Rectangle<float> MarkerRect(float value) const;
};

// The ring knob with picture layers: a tinted background, a centre picture
// with a hover variant and a ring-hover picture.
class SoftImageKnob : public SoftKnob
{
public:
    using SoftKnob::SoftKnob;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void UpdateAfterChildrenLoading() override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;
    void PaintBackground(juce::Graphics& g) override;
    void PaintOverlays(juce::Graphics& g, bool highlighted, bool enabled) override;

    juce::Rectangle<int> CentreImageRect() const;

    juce::Colour mBgImageColour{0x00FFFFFFu};
    juce::Colour mSpanHoverImageColour{0x00FFFFFFu};
    int32_t mCentreImageX = 0;
    int32_t mCentreImageY = 0;
    int32_t mCentreImageW = -1;
    int32_t mCentreImageH = -1;
};

// The ring knob whose value is a thumb sliding along the ring.
class SlidingKnob : public SoftKnob
{
public:
    enum EThumbPosition : int32_t
    {
        kStandard = 0,
        kCentered = 1,
        kLeft = 2,
        kRight = 3
    };

    using SoftKnob::SoftKnob;

    void DrawContent(juce::Graphics& g) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;

    float mThumbAngle = 0.15707964f;
    int32_t mThumbPosition = kStandard;
};

// The film-strip view: one picture per position of the control, an optional
// hover strip, an optional marker strip for a second value and tints on top.
class ImageSlider : public ISlider
{
public:
    static constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/SliderViews";

    using ISlider::ISlider;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool hitTest(int x, int y) override;
    void DrawContent(juce::Graphics& g) override;
    void SetSizeFromImage(const std::string& imageName) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void SetParamIdxToPaint(unsigned index) override;
    void DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                         int paramId) override;
    void RepaintValues(float a, float b) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;

    // The marker's rectangle at the current size.
    juce::Rectangle<int> MarkerRect() const;

    int32_t mImageNb = 1;
    int32_t mCurrentFrame = 0;
    bool mHasHoverImage = false;
    bool mMouseOver = false;
    int32_t mMarkerImageNb = 0;
    int32_t mMarkerX = 0;
    int32_t mMarkerY = 0;
    int32_t mMarkerW = 0;
    int32_t mMarkerH = 0;

protected:
    // A frame scaled into the rectangle, then its alpha mask filled with the
    // overlay, hover, foreground and disabled tints that apply.
    void DrawImageFrame(juce::Graphics& g, const juce::Image& image, int x, int y, int w, int h,
                        juce::Colour overlay);
    void ShowFrame(int32_t frame);
};

// The digit-strip view of a discrete parameter: its item name as a sign, a
// tens and a units glyph.
class ImageTextSlider : public ImageSlider
{
public:
    using ImageSlider::ImageSlider;

    void enablementChanged() override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;

    float mDigitHeightRatio = 1.0f;

private:
    void UpdateCursor();
};

// The value as text in the drawable's text box; a press arms it, and a
// typed number committed with Return becomes the value.
class TextSlider : public ISlider, public juce::TextEditor::Listener
{
public:
    static constexpr const char* kLocation = "jucevantrellib/src/widgets/sliders/SliderViews";

    TextSlider(const std::string& name, const ISliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<uint32_t>& paramIds);
    ~TextSlider() override;

    void enablementChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void SetParamIdxToPaint(unsigned index) override;
    void DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start, float length,
                      bool twoSided) override;
    void DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                         int paramId) override;
    void SetSpecificAttributes(const XmlNode* node, SShared& shared) override;
    bool PickEditedParam(int gesture, const juce::MouseEvent& e, int& paramId) override;

    // juce::TextEditor::Listener
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    // Writes the typed number; false when it selects nothing (the editor
    // stays open).
    bool Commit();
    void StopEditing();
    juce::TextEditor* GetEditor() const { return mEditor.get(); }

    bool mDisplayMapping = true;
    bool mDisplayUnit = false;
    bool mAdaptPrecision = false;
    int32_t mPrecisionDisplayed = 3;
    std::map<float, std::string> mTextsForValues;
    float mSpanHeight = 0.2f;
    bool mValueMarker = false;
    bool mArmed = false;
    bool mTyping = false;
    bool mNumericItems = false;
    SliderLogic::EItemOrder mItemOrder = SliderLogic::EItemOrder::kUnordered;

private:
    // Ends editing when the mouse goes down anywhere but on the slider or
    // its editor; listens to the whole desktop only while the slider is armed.
    class PressElsewhere : public juce::MouseListener
    {
    public:
        explicit PressElsewhere(TextSlider& owner) : mOwner(owner) {}
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        TextSlider& mOwner;
    };

    void UpdateNumericItems();
    void UpdateCursor();
    void ListenToDesktop(bool on);

    std::unique_ptr<juce::TextEditor> mEditor;
    PressElsewhere mPressElsewhere{*this};
    bool mListeningToDesktop = false;
};

} // namespace Vantrel::JuceVantrelLib
