#pragma once

#include "jucevantrellib/actions/ActionMath.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Keeps parameters in step with one main parameter. Without children it
// follows: one destination takes the main value (or, discrete, its index
// plus an offset), optionally only while the destination holds a value.
// With "data_block" children it splits the main parameter's data block into
// slices, one parameter each (a float, a byte scaled to 0..1 or a data
// block), and on request rebuilds the block when a slice's parameter changes.
class DataDispatcher : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    using SBlock = ActionMath::SDataSlice;

    static DataDispatcher* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);
    // One block per "data_block" child (skips with their byte count), or the
    // element's own "forward_to" as one float block.
    static void GetDispatchDataBlocks(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared,
                                      std::vector<SBlock>& blocks);

    DataDispatcher(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<uint32_t>& ids, std::vector<SBlock> blocks, bool hasChildren,
                   float ifDestEquals, float destOffset);

    void UpdateViewFromModel(uint32_t paramId) override;
    void UpdateViewWhenChildrenChange();
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    void SetBuildDataWhenChildrenChanged(bool on) { mBuildDataWhenChildrenChanged = on; }
    const std::vector<SBlock>& GetBlocks() const { return mBlocks; }

private:
    void DispatchBlocks();
    void Follow();

    uint32_t mMainParamId;
    bool mHasChildren;
    std::vector<SBlock> mBlocks;
    float mIfDestEquals;
    float mDestOffset;
    bool mBuildDataWhenChildrenChanged = false;
    bool mIsDispatching = false;
};

} // namespace Vantrel::JuceVantrelLib
