#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The zoom and scroll state of a horizontal time ruler that is the scrolled
// content of its parent: the content is visibleWidth x zoom wide and its left
// edge x sits at 0 or to the left of it. The widget copies its own bounds in
// before an operation and applies Geometry() afterwards.
class TimeRulerModel
{
public:
    enum class EDoubleClick
    {
        kNothing,
        kAutoZoomReset,
        kReset,
    };

    TimeRulerModel(float maxTime, int32_t rulerHeight, float defaultZoom);

    // The component's current left edge and width.
    void SetGeometry(int32_t x, int32_t width);
    int32_t GetX() const { return mX; }
    int32_t GetWidth() const { return mWidth; }

    // The zoom z clamped to 1..maxZoom; the point at the anchor fraction stays
    // at the anchor pixel as far as the content's bounds allow.
    void ApplyZoom(float z);
    // z <= 0 means the default zoom; back to the start, anchors cleared.
    void SetZoom(float z);
    void ZoomBy(float factor);
    void SetVisibleWindow(double visible, double start);
    void AutoZoom(double span);
    void ScrollBy(int32_t delta);
    // The scroll that brings content position p back into the window with a
    // margin of m pixels without uncovering either end (positive towards the
    // start, 0 when p is already inside).
    int32_t ClampScrollDelta(int32_t position, int32_t margin) const;

    // True when the zoom was applied again under the new limit.
    bool SetMaxTime(float t);
    void SetMaxZoomFactor(int32_t n);
    void SetMinTimeInterval(float t);
    void SetZoomReset(bool on) { mZoomReset = on; }
    void SetAutoZoomReset(bool on) { mAutoZoomReset = on; }

    // Mouse gestures in the component's own pixels. Press: true when it landed
    // in the band. Drag: true when "ZoomChanged" is to be emitted.
    bool Press(int32_t px, int32_t py, int32_t screenX, int32_t height);
    bool Drag(int32_t screenX, int32_t y, int32_t height);
    void Release();
    EDoubleClick DoubleClick();

    // After the children are built: fixes the band ratio and the visible width.
    void ChildrenLoaded(int32_t width, int32_t height);
    // A layout at the given size; true when the zoom was applied again (an
    // outside resize).
    bool Layout(int32_t width, int32_t height, bool zooming);

    double VisibleFraction() const { return 1.0 / mZoom; }
    double StartFraction() const { return mWidth > 0 ? -static_cast<double>(mX) / mWidth : 0.0; }
    int32_t BandHeight(int32_t height) const;

    float GetMaxTime() const { return mMaxTime; }
    float GetZoom() const { return mZoom; }
    float GetDefaultZoom() const { return mDefaultZoom; }
    int32_t GetMaxZoom() const { return mMaxZoom; }
    float GetMinTimeInterval() const { return mMinTimeInterval; }
    int32_t GetVisibleWidth() const { return mVisibleWidth; }
    float GetAnchorFraction() const { return mAnchorFraction; }
    int32_t GetAnchorPixel() const { return mAnchorPixel; }
    float GetHeightRatio() const { return mHeightRatio; }
    int32_t GetRulerHeight() const { return mRulerHeight; }
    bool IsDragging() const { return mDragging; }
    bool GetZoomReset() const { return mZoomReset; }
    bool GetAutoZoomReset() const { return mAutoZoomReset; }

private:
    void ResetWindow();
    int32_t ClampedLeft(int64_t x) const;

    float mMaxTime;
    int32_t mRulerHeight;
    float mDefaultZoom;
    float mHeightRatio = 1.0f;
    int32_t mVisibleWidth = 0;
    float mZoom = 1.0f;
    float mAnchorFraction = 0.0f;
    int32_t mAnchorPixel = 0;
    int32_t mLastScreenX = 0;
    int32_t mLastY = 0;
    bool mDragStarted = false;
    int32_t mLastHeight = 0;
    int32_t mLastWidth = 0;
    bool mDragging = false;
    bool mZoomReset = false;
    bool mAutoZoomReset = false;
    int32_t mMaxZoom = 256;
    float mMinTimeInterval = -1.0f;
    int32_t mX = 0;
    int32_t mWidth = 0;
};

// The graduation of a ruler of maxTime units over width pixels.
struct SRulerSteps
{
    double mMinor = 1.0;
    double mMajor = 1.0;
};

// minor: the first step of the table that leaves two label widths between
// labels; major: the next one.
SRulerSteps ChooseRulerSteps(double pixelsPerUnit, double labelWidth);

// A tick at pixel mX of length mLength; mLabel when the value is printed.
struct SRulerTick
{
    double mValue = 0.0;
    int32_t mX = 0;
    int32_t mLength = 0;
    bool mLabel = false;
};

// Every tick inside the clip range (clipX, clipWidth) widened by one label
// width on each side. bandHeight sets the tick length (bandHeight / 4).
void ForEachRulerTick(int32_t width, float maxTime, double labelWidth, int32_t bandHeight, int32_t clipX,
                      int32_t clipWidth, const std::function<void(const SRulerTick&)>& visit);

// "2", "2.25", "2.50", "0.125": whole numbers without decimals, quarters
// with two, anything else with three (at most 15 characters).
std::string FormatRulerLabel(double value);

// The widest label text of a ruler up to maxTime (six decimals).
std::string RulerLabelWidthText(float maxTime);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
