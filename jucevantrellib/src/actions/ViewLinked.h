#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// Keeps a list of parameters in step: when one changes, the others follow
// (the same value, or so that the list stays increasing). The link can be
// switched on and off; switching aligns the parameters by an affinity and
// switching off may reset chosen ones. Nothing propagates while a preset is
// loading.
class ViewLinked : public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::Signals
{
public:
    enum SynchronousMode
    {
        kNotified = 0,
        kIncreasing = 1,
        kDiscreteIncreasing = 2,
    };
    enum LinkAffinity
    {
        kMin = 0,
        kMax = 1,
        kReset = 2,
        kNone = 3,
    };

    static ViewLinked* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              IPresetManager& presets, DeclarativeUI::SShared& shared);

    ViewLinked(const std::string& name, IPresetManager& presets,
               DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& ids,
               SynchronousMode mode);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SetLinkActive(int value);
    bool IsLinked() const { return mIsLinked; }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

protected:
    // The reading shared by both keywords, after construction.
    static void CreateVL(ViewLinked& action, const DeclarativeUI::XmlNode* node, const std::string& name);
    static SynchronousMode GetSynchronousModeFromXml(const DeclarativeUI::XmlNode* node);

    bool mIsUpdating = false;
    std::vector<uint32_t> mLinkedParamIds;
    int mLinkAffinity = kNone;
    std::vector<bool> mResetOnUnlink;
    IPresetManager* mPresetManager;
    SynchronousMode mSynchronousMode;
    bool mIsLinked = true;
    bool mHasIgnoreCondition = false;
    bool mIgnoreUpdates = false;
    int mIgnoreConditionIdx = 0;
    boost::signals2::signal<void(int)> mIsLinkedAlreadySignal;
};

// The same link, switched by one more parameter: on while its value is above 0.
class ViewLinkedControlled : public ViewLinked
{
public:
    static ViewLinkedControlled* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        IPresetManager& presets, DeclarativeUI::SShared& shared);

    using ViewLinked::ViewLinked;
    void UpdateViewFromModel(uint32_t paramId) override;

private:
    uint32_t mControlParamId = kInvalidId;
};

} // namespace Vantrel::JuceVantrelLib
