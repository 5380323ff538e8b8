#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SRelativePositionnerInfo
{
    DeclarativeUI::SmartComponent* mReferenceComp = nullptr;
    // 0 top, 1 bottom, 2 left, 3 right, 4 replacelast.
    int mDirection = 0;
    float mOffset = 0.0f;
    bool mAdaptSize = false;
    bool mAdaptVisibility = true;
    DeclarativeUI::SmartComponent* mIfComp = nullptr;
};

// Keeps a component against a reference component by the first of its rules
// that applies; re-applies when a watched component moves or changes its
// showing state, after the build and through its slot "reposition". Stops
// for good once a watched component is deleted, and never touches a deleted
// one again.
class RelativePositionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    static RelativePositionner* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);
    static SRelativePositionnerInfo GetInfo(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    RelativePositionner(const std::string& name, DeclarativeUI::SmartComponent* component,
                        std::vector<SRelativePositionnerInfo> rules);
    ~RelativePositionner() override;

    void ApplyRules();
    // False when the rule does not apply (the next one is tried).
    bool ApplyRule(const SRelativePositionnerInfo& rule);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentMoved(DeclarativeUI::SmartComponent*) override { ApplyRules(); }
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent*, bool) override { ApplyRules(); }
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void InitAfterAllGUILoaded() override { ApplyRules(); }

    bool IsStopped() const { return mStopped; }

private:
    std::vector<DeclarativeUI::SmartComponent*> Watched() const;

    DeclarativeUI::SmartComponent* mComponent;
    std::vector<SRelativePositionnerInfo> mRules;
    bool mStopped = false;
    // The watched components deleted so far: never called again.
    std::vector<DeclarativeUI::SmartComponent*> mDeleted;
};

} // namespace Vantrel::JuceVantrelLib
