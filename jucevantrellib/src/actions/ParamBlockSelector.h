#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Lets one set of controls edit one of several identical blocks of
// parameters: the controls are bound to block 0, and a change of the
// selector parameter (an item index) shifts their ids by whole blocks.
class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    struct BlockDef
    {
        uint32_t start = 0;
        uint32_t size = 0;
    };
    struct BlockTarget
    {
        IViewControlled* view = nullptr;
        std::vector<const BlockDef*> blocks;
    };

    static ParamBlockSelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);
    // The two names of a block-start text for blocks 0 and 1, "BLOCK_IDX"
    // written as the decimal numbers start and start + 1. Throws CException.
    static std::pair<std::string, std::string> BlockNames(const std::string& name, const std::string& text,
                                                          int startValue, DeclarativeUI::SShared& shared);

    // The block definition of a block-start text: the ids of its blocks 0
    // and 1, the second above the first. Throws CException.
    static BlockDef ReadBlockDef(const std::string& name, const std::string& text, int startValue,
                                 DeclarativeUI::SShared& shared);

    // Throws CException when a block is so large that the selector's items
    // would run its ids out of range.
    ParamBlockSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       uint32_t selectorParamId, std::vector<BlockDef> blocks);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(uint32_t paramId) override;

    void AddTarget(const std::string& title, IViewControlled* view);
    void AddTargetsRecursively(DeclarativeUI::SmartComponent* component,
                               const std::set<std::string>& excluded);
    void SetMaxBlock(int maxBlock) { mMaxBlock = maxBlock; }
    void SelectBlockIndex(unsigned index);

    int GetCurrentBlock() const { return mCurrentBlock; }
    int GetMaxBlock() const { return mMaxBlock; }
    const std::vector<BlockDef>& GetBlockDefs() const { return mBlockDefs; }
    const std::vector<BlockTarget>& GetTargets() const { return mTargets; }

private:
    [[noreturn]] void ThrowBadParameter(const std::string& title, IViewControlled& view, uint32_t id);

    boost::signals2::signal<void(int)> mBlockUpdating;
    boost::signals2::signal<void()> mBlockUpdated;
    std::vector<BlockDef> mBlockDefs;
    int mCurrentBlock = 0;
    int mMaxBlock = -1;
    std::vector<BlockTarget> mTargets;
};

} // namespace Vantrel::JuceVantrelLib
