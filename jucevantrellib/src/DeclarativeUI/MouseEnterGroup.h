#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Vantrel::JuceVantrelLib
{

// Tells when the mouse enters or leaves a component's whole subtree, however
// it moves between the children: JUCE sends an exit and an enter for every
// crossing, so the state is settled asynchronously after the burst.
class MouseEnterGroup
{
public:
    explicit MouseEnterGroup(juce::Component* owner);
    virtual ~MouseEnterGroup();
    MouseEnterGroup(const MouseEnterGroup&) = delete;
    MouseEnterGroup& operator=(const MouseEnterGroup&) = delete;

    virtual void onGroupMouseEnter(const juce::MouseEvent&) {}
    virtual void onGroupMouseExit(const juce::MouseEvent&) {}

    bool IsReportedInside() const { return mReportedInside; }

    class Helper : public juce::MouseListener, public juce::AsyncUpdater
    {
    public:
        explicit Helper(MouseEnterGroup& group) : mGroup(group) {}
        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void handleAsyncUpdate() override;

    private:
        MouseEnterGroup& mGroup;
    };

    // The listener registered on the owner's subtree.
    Helper& GetMouseWatcher() { return mMouseWatcher; }

private:
    void Record(bool inside, const juce::MouseEvent& event);

    juce::Component* mOwner;
    Helper mMouseWatcher;
    bool mReportedInside = false;
    bool mInside = false;
    std::optional<juce::MouseEvent> mLastEvent;
};

} // namespace Vantrel::JuceVantrelLib
