#pragma once

#include <cstddef>
#include <cstdint>

// The exchange with the standalone application that hosts the plug-in: it
// tells the controller which MIDI port the hardware controller is on, and
// the controller tells it the port of the controller it selected.
namespace Vantrel::JuceVantrelLib
{

class IStandaloneHostListener
{
public:
    virtual ~IStandaloneHostListener() = default;
    // The text is not terminated; it may be null.
    virtual void OnStandaloneHostMessage(int32_t code, const char* text, size_t size) = 0;
};

class StandaloneHostNotifier
{
public:
    virtual ~StandaloneHostNotifier() = default;
    virtual void SetListener(IStandaloneHostListener* listener) { mListener = listener; }
    void ClearListener() { mListener = nullptr; }
    void Notify(int32_t code, const char* text, size_t size)
    {
        if (mListener != nullptr)
        {
            mListener->OnStandaloneHostMessage(code, text, size);
        }
    }

protected:
    IStandaloneHostListener* mListener = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
