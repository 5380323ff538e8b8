#pragma once

#include "jucevantrellib/DeclarativeUI/ISteadyClock.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/logic/XYControlLogic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class XYParameterPin;

// Moves a pin towards its glide target every 20 ms.
class XYParameterPinTimer : public juce::Timer
{
public:
    explicit XYParameterPinTimer(XYParameterPin* pin) : mPin(pin) {}
    ~XYParameterPinTimer() override { stopTimer(); }
    void timerCallback() override;
    bool HasPin() const { return mPin != nullptr; }

private:
    XYParameterPin* mPin;
};

// "xyparameterpin": a handle whose place in its parent shows two parameters
// (X, then Y with 1 at the top). Dragging it writes both; a change from
// outside moves it, gliding over "time-ms" when given.
class XYParameterPin : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    XYParameterPin(const std::string& name, const std::vector<uint32_t>& paramIds,
                   DeclarativeUI::IParameterControllerGenerator* generator);
    ~XYParameterPin() override;

    // Throws CException with fewer than two parameters.
    static XYParameterPin* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void parentSizeChanged() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void SetMinX(int x);
    void SetMaxX(int x);
    void SetMinY(int y);
    void SetMaxY(int y);
    float GetValueX() const { return mValueX; }
    float GetValueY() const { return mValueY; }
    void SetValues(float x, float y);
    void SetGlideTime(int ms);
    void GlideTo(int x, int y);
    int GetGlideTime() const { return mGlideMs; }
    XYParameterPinTimer* GetTimer() const { return mTimer.get(); }

    // The glide step the timer runs.
    void GlideStep();
    void SetClock(DeclarativeUI::ISteadyClock& clock) { mClock = &clock; }

private:
    void UpdatePosition(bool glide);
    void StartGlide(int x, int y);
    DeclarativeUI::SmartComponent* Parent();
    int64_t NowMs() const;

    std::unique_ptr<XYParameterPinTimer> mTimer;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    std::vector<uint32_t> mIds;
    float mValueX = 0.0f;
    float mValueY = 0.0f;
    int mGlideMs = 0;
    Widgets::SPinPlace mGlideStart;
    Widgets::SPinPlace mGlideTarget;
    int mPositioned = 0;
    int64_t mGlideStartMs = 0;
    Widgets::SPinPlace mMouseDown;
    Widgets::SPinLimits mLimits;
    bool mEditing = false;
    DeclarativeUI::ISteadyClock* mClock = &DeclarativeUI::DefaultSteadyClock();
};

} // namespace Vantrel::JuceVantrelLib
