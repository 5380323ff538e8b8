#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Resets, copies, moves and swaps whole slots of repeated parameter groups
// (slot s of a group holds the ids start + s x size onwards), leaving out
// the parameters of its ignore lists. A slot call with a bad index is logged
// and changes nothing.
class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots
{
public:
    struct Block
    {
        uint32_t start = 0;
        uint32_t size = 0;
        std::vector<uint32_t> copyIgnore;
        std::vector<uint32_t> swapIgnore;
    };

    static ParamBlockModifier* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared);

    ParamBlockModifier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& paramIds, std::vector<Block> blocks);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(uint32_t) override {}

    void SetMaxIndex(int maxIndex) { mMaxIndex = maxIndex; }
    int GetMaxIndex() const { return mMaxIndex; }
    const std::vector<Block>& GetBlocks() const { return mBlocks; }

    // Each throws CException for a bad index, changing nothing.
    void ResetBlock(int slot);
    void CutPasteBlock(int source, int destination);
    void CopyPasteBlock(int source, int destination);
    void SwapBlock(int left, int right);

private:
    void CheckIndex(int index) const;
    void CheckPair(int first, int second, const char* firstName, const char* secondName) const;
    void Reset(uint32_t id);
    void Copy(uint32_t from, uint32_t to);
    void CopySlot(int source, int destination, bool cut);

    std::vector<Block> mBlocks;
    int mMaxIndex = -1;
};

} // namespace Vantrel::JuceVantrelLib
