#pragma once

#include <string>

// The easing curves of animations and animators: t in 0..1 (normally) to
// an eased 0..1, computed in single precision.
namespace Vantrel::Easing
{

enum EasingType : int
{
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    SineEaseIn,
    SineEaseOut,
    SineEaseInOut,
    CircularEaseIn,
    CircularEaseOut,
    CircularEaseInOut,
    ExponentialEaseIn,
    ExponentialEaseOut,
    ExponentialEaseInOut,
    ElasticEaseIn,
    ElasticEaseOut,
    ElasticEaseInOut,
    BackEaseIn,
    BackEaseOut,
    BackEaseInOut,
    BounceEaseIn,
    BounceEaseOut,
    BounceEaseInOut,
    kEasingCount
};

// Any value outside the table is linear.
float Ease(float t, EasingType type);
// The curve of that exact name (case-sensitive); Linear for any other text.
EasingType GetEasingType(const std::string& name);
// The curve's name, "Linear" for a value outside the table.
const char* GetEasingName(EasingType type);

} // namespace Vantrel::Easing
