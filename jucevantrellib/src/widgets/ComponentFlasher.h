#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "widgets/logic/FlashSteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class SmartComponent;
}

struct ComponentFlasherAttributes
{
    ComponentFlasherAttributes() = default;
    // Steps from times in milliseconds at refreshRate ticks per second.
    ComponentFlasherAttributes(int32_t refreshRate, uint32_t fadeInMs, uint32_t fadeOutMs);

    juce::Colour mFlashColour{0xFFFFFFFFu};
    float mFlashAlpha = 1.0f;
    uint32_t mFadeInSteps = 0;
    uint32_t mFadeOutSteps = 20;
    int32_t mRefreshRate = 20;
};

// Draws the eye to components by blending one of their colours (background,
// foreground or text) towards a flash colour and back, one step per timer
// tick. A component whose colour somebody else changes during a flash is
// left alone from then on. Message thread only.
class ComponentFlasher : public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::Slots,
                         public juce::Timer
{
public:
    enum EFlashType : int
    {
        kBackground = 0,
        kForeground = 1,
        kText = 2
    };

    static ComponentFlasher* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    ComponentFlasher(const std::string& name, const ComponentFlasherAttributes& attributes);
    ~ComponentFlasher() override;

    // Transparent white (0x00FFFFFF) takes the flasher's own colour.
    void AddComponentToFlash(DeclarativeUI::SmartComponent* component, int flashType, juce::Colour colour);
    void StartFlash();
    void FlashComponent(DeclarativeUI::SmartComponent* component);
    void StopFlash();
    void SetFlashColour(DeclarativeUI::SmartComponent* component, juce::Colour colour);
    static juce::Colour GetComponentColour(int flashType, DeclarativeUI::SmartComponent* component);
    static void ApplyColour(int flashType, DeclarativeUI::SmartComponent* component, juce::Colour colour);

    struct SEntry
    {
        int mFlashType = kBackground;
        juce::Colour mFlashColour;
        float mFlashAlpha = 1.0f;
        juce::Colour mSavedColour;
        juce::Colour mCurrentColour;
        bool mModified = false;
    };
    const std::map<DeclarativeUI::SmartComponent*, SEntry>& GetEntries() const { return mEntries; }
    const ComponentFlasherAttributes& GetAttributes() const { return mAttributes; }
    const Widgets::FlashSteps& GetSteps() const { return mSteps; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

private:
    void Begin(DeclarativeUI::SmartComponent* only);

    ComponentFlasherAttributes mAttributes;
    Widgets::FlashSteps mSteps;
    std::map<DeclarativeUI::SmartComponent*, SEntry> mEntries;
};

} // namespace Vantrel::JuceVantrelLib
