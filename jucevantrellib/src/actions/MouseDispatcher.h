#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Passes the presses, releases and drags of one component, the mask, on to
// other components, each taking the events of one mouse button. A deleted
// target or mask gets nothing more.
class MouseDispatcher : public DeclarativeUI::ISmartComponentListener
{
public:
    struct DispatcherTarget
    {
        DeclarativeUI::SmartComponent* component = nullptr;
        // 0 right button ("right_click"), 1 left button.
        int eventType = 1;
    };

    static MouseDispatcher* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);
    static void GetDispatcherTargets(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                                     MouseDispatcher& dispatcher);

    MouseDispatcher(const std::string& name, DeclarativeUI::SmartComponent* mask);
    ~MouseDispatcher() override;

    void AddTarget(DeclarativeUI::SmartComponent* component, int eventType);
    void DispatchMouseDown(int eventType, const juce::MouseEvent& event);
    void DispatchMouseUp(int eventType, const juce::MouseEvent& event);
    void DispatchMouseDrag(int eventType, const juce::MouseEvent& event);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<DispatcherTarget>& GetTargets() const { return mTargets; }

private:
    void ForgetMask();

    DeclarativeUI::SmartComponent* mMaskComponent;
    std::vector<DispatcherTarget> mTargets;
};

} // namespace Vantrel::JuceVantrelLib
