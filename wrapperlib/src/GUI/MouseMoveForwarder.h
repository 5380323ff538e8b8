#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace Vantrel::WrapperLib
{

// Synthetic mouse moves for hosts that stop delivering them to an embedded
// editor. Fixed at construction: active only in the hosts of the mask (host
// type - 1 gives the bit) when the host reports itself as the audio-unit
// wrapper, so never on Linux; the decisions are tested on their own.
class MouseMoveForwarder
{
public:
    static constexpr uint32_t kHostTypeMask = 0x1604F;

    struct SForward
    {
        juce::Component* mTarget = nullptr;
        juce::Point<float> mScreenPosition;
        // The mouse left the editor: the last target gets one move at (-1, -1).
        bool mLeaving = false;
    };

    static bool IsActiveFor(bool auWrapperHost, int32_t hostType)
    {
        const int32_t bit = hostType - 1;
        return auWrapperHost && bit >= 0 && bit <= 16 && ((kHostTypeMask >> bit) & 1u) != 0;
    }

    explicit MouseMoveForwarder(bool active) : mActive(active) {}

    bool IsActive() const { return mActive; }

    // One tick: the mouse's screen position, whether a button is held, and
    // the editor component at a screen point (null when none).
    std::optional<SForward> Tick(juce::Point<float> position, bool buttonHeld,
                                 const std::function<juce::Component*(juce::Point<int>)>& editorAt)
    {
        if (!mActive || position == mLastPosition)
        {
            return std::nullopt;
        }
        mLastPosition = position;
        if (buttonHeld)
        {
            return std::nullopt;
        }
        if (juce::Component* target = editorAt(position.roundToInt()))
        {
            mLastTarget = target;
            return SForward{target, position, false};
        }
        juce::Component* last = mLastTarget.getComponent();
        mLastTarget = nullptr;
        if (last != nullptr)
        {
            return SForward{last, {-1.0f, -1.0f}, true};
        }
        return std::nullopt;
    }

    void Forget() { mLastTarget = nullptr; }

private:
    bool mActive;
    juce::Point<float> mLastPosition{0.0f, 0.0f};
    juce::Component::SafePointer<juce::Component> mLastTarget;
};

} // namespace Vantrel::WrapperLib
