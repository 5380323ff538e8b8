#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// Keeps a size between minimum and maximum widths and heights and,
// optionally, at a fixed width-to-height ratio. It holds no component: the
// caller proposes bounds and applies the corrected ones.
class SizeConstrainer
{
public:
    static constexpr int32_t kUnlimited = 0x3fffffff;

    struct SBounds
    {
        int32_t mX = 0;
        int32_t mY = 0;
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        bool operator==(const SBounds& other) const
        {
            return mX == other.mX && mY == other.mY && mWidth == other.mWidth && mHeight == other.mHeight;
        }
    };

    void SetMinimumWidth(int32_t width) { mMinWidth = width; }
    void SetMaximumWidth(int32_t width) { mMaxWidth = width; }
    void SetMinimumHeight(int32_t height) { mMinHeight = height; }
    void SetMaximumHeight(int32_t height) { mMaxHeight = height; }
    // A ratio of 0 or below (or NaN) means none.
    void SetFixedAspectRatio(double ratio);

    int32_t GetMinimumWidth() const { return mMinWidth; }
    int32_t GetMaximumWidth() const { return mMaxWidth; }
    int32_t GetMinimumHeight() const { return mMinHeight; }
    int32_t GetMaximumHeight() const { return mMaxHeight; }
    double GetFixedAspectRatio() const { return mRatio; }

    // Corrects the width and height of the proposal in place (x and y stay);
    // a minimum above its maximum wins. One pass: with a ratio the other
    // axis may end outside its limits.
    void CheckBounds(SBounds& bounds, const SBounds& old) const;

    // Corrects the proposal against the component's current bounds and
    // applies it (any type with getX/getY/getWidth/getHeight and setBounds).
    template <typename Component> void SetBoundsForComponent(Component& component, SBounds proposed) const
    {
        const SBounds old{component.getX(), component.getY(), component.getWidth(), component.getHeight()};
        CheckBounds(proposed, old);
        component.setBounds(proposed.mX, proposed.mY, proposed.mWidth, proposed.mHeight);
    }

    // A limit scaled by a display factor, in 64 bits and kept within the
    // int range, so a huge limit at a large scale stays huge.
    static int32_t ScaleLimit(int32_t limit, double scale);

private:
    int32_t mMinWidth = 0;
    int32_t mMaxWidth = kUnlimited;
    int32_t mMinHeight = 0;
    int32_t mMaxHeight = kUnlimited;
    double mRatio = 0.0;
};

} // namespace Vantrel::JuceVantrelLib
