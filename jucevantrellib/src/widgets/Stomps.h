#pragma once

#include "WidgetModels/EffectSlots.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Combobox;

// Writes each bound entry's current value back to its parameter (data
// parameters their current block), so that the processor hears it again.
void ResendBoundValues(DeclarativeUI::IViewControlled& view, bool notify);

// "stomps": a row of effect slots, each showing the stomp-box panel of the
// effect its parameter selects. A panel named "Effect..." belongs to the
// slot of its name's last digit and to the effect of its place among that
// slot's panels; one named "Vacant..." is the slot's panel while its effect
// already runs in an earlier slot (the chain passes such a slot's input on),
// and a drop-down bound to a slot's parameter then reads "vacant-text". A
// value that arrives (a load, the host, another widget) is shown as it is.
// Only the player's choice in a slot's drop-down moves other slots: choosing
// an effect that another slot holds gives that slot this slot's previous
// effect, all inside one edit gesture. Between changes of the parameters
// named "Start Loading Stomps" and "Stop Loading Stomps" the row is loading;
// at the end empty slots get the first unused effects.
class Stomps : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kStartLoading = "Start Loading Stomps";
    static constexpr const char* kStopLoading = "Stop Loading Stomps";

    // Throws CException when fewer ids than slots are bound.
    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<uint32_t>& paramIds, int effectCount);

    // Throws CException without "nb-effects".
    static Stomps* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);

    void SetEmptyIndex(int index) { mEmptyIndex = index; }
    int GetEmptyIndex() const { return mEmptyIndex; }
    bool IsLoading() const { return mLoading; }
    const std::vector<std::vector<SmartComponent*>>& GetEffectsBySlot() const { return mEffectsBySlot; }

    // Throws CException for an "Effect" panel whose name ends in no digit.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;
    // The player chose effect for slot (0 based) in the slot's drop-down.
    void ChooseEffect(size_t slot, int effect);
    const std::vector<SmartComponent*>& GetVacantPanels() const { return mVacantBySlot; }

private:
    void RefreshStomps();
    void EndLoading();
    int IndexOf(uint32_t id);
    std::vector<int> IndexesOfLastValues();
    void ResendPanel(int effect);

    std::vector<std::vector<SmartComponent*>> mEffectsBySlot;
    int mEffectCount = 0;
    std::vector<uint32_t> mSlotParams;
    WidgetModels::StompValues mLastValues;
    bool mInitialised = false;
    bool mLoading = false;
    uint32_t mStartLoadingParam = kInvalidId;
    uint32_t mStopLoadingParam = kInvalidId;
    int mEmptyIndex = -1;
    std::vector<SmartComponent*> mVacantBySlot;
    std::vector<Combobox*> mChoosers;
    std::string mVacantText = "Empty";
};

// "stomp-cable": a picture that carries the two slots it joins.
class StompCable : public DeclarativeUI::SmartComponent
{
public:
    StompCable(const std::string& name, int fromSlot, int toSlot);
    // Throws CException without "from-slot" or "to-slot".
    static StompCable* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);
    int GetFromSlot() const { return mFromSlot; }
    int GetToSlot() const { return mToSlot; }

private:
    int mFromSlot = 0;
    int mToSlot = 0;
};

} // namespace Vantrel::JuceVantrelLib
