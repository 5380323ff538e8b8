#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The cable images and slot width of a pedalboard, read once at build.
struct EffectPedalsAttributes
{
    std::string mInCableImage;
    std::vector<std::string> mOutCableImages;
    std::vector<std::string> mDirectOutCableImages;
    // Entry k - 1: the link that spans k positions.
    std::vector<std::string> mLinkCableImages;
    std::string mNoStompImage;
    std::string mNoStompDirectImage;
    int mSlotWidth = 0;
};

// "effect-pedals": a pedalboard of a serial effect chain. Its children are
// the pictures of the pedals ("Pedal" in the name) and of the effects
// ("Effect"); it creates the cables between them. Parameter 0 is the
// routing (out or direct out), 1 the pedal, 2 and up the effect slots; an
// effect stands in one slot only.
class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException with fewer than two parameters.
    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds, const EffectPedalsAttributes& attributes);
    ~EffectPedals() override;

    // Throws CException for a missing or malformed "nb-slots" or
    // "slot-width", and when "nb-slots" is below the position count.
    static EffectPedals* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(uint32_t paramId) override;

    const std::vector<SmartComponent*>& GetPedals() const { return mPedals; }
    const std::vector<SmartComponent*>& GetEffects() const { return mEffects; }
    int GetPositionCount() const { return mPositionCount; }
    const std::vector<SmartComponent*>& GetInCables() const { return mInCables; }
    const std::vector<SmartComponent*>& GetOutCables() const { return mOutCables; }
    const std::vector<SmartComponent*>& GetDirectOutCables() const { return mDirectOutCables; }
    const std::vector<std::vector<SmartComponent*>>& GetLinkCables() const { return mLinkCables; }
    SmartComponent* GetNoStompCable() const { return mNoStompCable; }
    SmartComponent* GetNoStompDirectCable() const { return mNoStompDirectCable; }

private:
    // Sorts the children and makes the cables, logging each missing image.
    void CreateCables();
    void UpdateCables();
    int IndexOf(uint32_t id);
    float SlotPixels() const;
    // A new cable showing the image; false (the cable kept, never shown)
    // with the error logged when the image cannot be had.
    bool MakeCable(SmartComponent*& cable, const std::string& name, const std::string& image,
                   const char* what);
    // The cable joins the children list, which owns it from then on.
    void Adopt(SmartComponent* cable, int x, int y, int w, int h, bool toBack);

    std::vector<SmartComponent*> mPedals;
    std::vector<SmartComponent*> mEffects;
    float mSlotWidth = 0.0f;
    bool mSlotIsFraction = false;
    int mPositionCount = 0;
    EffectPedalsAttributes mAttributes;
    std::vector<SmartComponent*> mInCables;
    std::vector<SmartComponent*> mOutCables;
    std::vector<SmartComponent*> mDirectOutCables;
    std::vector<std::vector<SmartComponent*>> mLinkCables;
    SmartComponent* mNoStompCable = nullptr;
    SmartComponent* mNoStompDirectCable = nullptr;
    // Cables never added to the children list (their image was missing).
    std::vector<std::unique_ptr<SmartComponent>> mUnshown;
    uint32_t mRoutingParam = kInvalidId;
    uint32_t mPedalParam = kInvalidId;
    std::vector<uint32_t> mSlotParams;
};

} // namespace Vantrel::JuceVantrelLib
