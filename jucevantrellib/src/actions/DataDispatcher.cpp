/*
 * Copies values from one main parameter into others and, on request, packs their values back into
 * the main parameter's data block. Create reads the description into a slice table and an id list,
 * and the constructor listens to those ids. UpdateViewFromModel receives the change notices: one
 * for the main parameter leads to DispatchBlocks or Follow, one for another id to the rebuild. A
 * shared flag stays up while any of these runs, so notices caused by their own writes are dropped.
 * The byte layout of the slices is left to ActionMath.
 */
#include "actions/DataDispatcher.h"

#include "actions/ActionNames.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/DescriptionAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = ActionNames;

namespace
{

constexpr const char* kUnit = "actions/DataDispatcher";
constexpr const char* kTooManyBlocks = "Data Dispatcher : there is more target blocks than available data !";

// The clamp comes before the cast so that a huge number cannot overflow the int. "12 bytes" gives
// 12, text without a leading number gives 0, and "5000000000" gives 2147483647.
int LeadingInteger(const std::string& text)
{
    return static_cast<int>(
        std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
}

// The located prefix of a log line written on behalf of an operation.
std::string Where(const char* function, int line)
{
    return std::string(kUnit) + ":" + std::to_string(line) + " [ " + function + " ] ";
}

// Clears the flag when the dispatch ends, however it ends.
class ScopedFlag
{
public:
    // The destructor sets false rather than the earlier value, so two of these must not be nested
    // on one flag. UpdateViewFromModel tests the flag before it makes one.
    explicit ScopedFlag(bool& flag) : mFlag(flag) { mFlag = true; }
    ~ScopedFlag() { mFlag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& mFlag;
};

} // namespace

void DataDispatcher::GetDispatchDataBlocks(const XmlNode* node, SShared& shared, std::vector<SBlock>& blocks)
{
    blocks.clear();
    if (node->first_node() == nullptr)
    {
        const SParameterAttribute destination =
            GetParamAttribute(node, std::string(node->name(), node->name_size()),
                              node->first_attribute(Names::kForwardTo.c_str()), shared);
        // Without children there is nothing to slice: Follow takes only the parameter id from this
        // entry and leaves the size unread.
        blocks.push_back({destination.mParamId, 4});
        return;
    }
    ForEachChildNode(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string element(child->name(), child->name_size());
            if (element != Names::kDataBlock)
            {
                throw CException("[DATA DISPATCHER] Unknown node " + element, "operator()", __LINE__);
            }
            if (const XmlAttribute* skip = child->first_attribute(Names::kSkip.c_str()))
            {
                // A skip stays in the table as an entry with a byte count and no parameter, so
                // table positions still match the order of the children.
                blocks.push_back({SBlock::kSkip, LeadingInteger(AttributeText(skip))});
                return;
            }
            const SParameterAttribute parameter = GetParamAttribute(
                child, Names::kDataBlock, child->first_attribute(Names::kForwardTo.c_str()), shared);
            // A child that gives no size is a four-byte slice, which DispatchBlocks treats as a
            // float.
            int size = 4;
            if (const XmlAttribute* blockSize = child->first_attribute(Names::kBlockSize.c_str()))
            {
                size = LeadingInteger(AttributeText(blockSize));
            }
            blocks.push_back({parameter.mParamId, size});
        },
        0);
}

DataDispatcher* DataDispatcher::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::vector<SBlock> blocks;
    GetDispatchDataBlocks(node, shared, blocks);
    // The main id must come first, because the constructor takes the front of this list as the
    // main parameter. Skips are left out as they have no parameter to listen to: main 7 with
    // blocks 10, skip, 12 gives 7, 10, 12.
    std::vector<uint32_t> ids{parameters.mParamId};
    for (const SBlock& block : blocks)
    {
        if (block.mParamId != SBlock::kSkip)
        {
            ids.push_back(block.mParamId);
        }
    }
    // Follow reads -1 as "no condition", so writing -1 in the description has the same effect as
    // leaving the attribute out.
    float ifDestEquals = -1.0f;
    if (const XmlAttribute* condition = node->first_attribute(Names::kIfDestEquals.c_str()))
    {
        ifDestEquals = std::stof(AttributeText(condition));
    }
    float destOffset = 0.0f;
    if (const XmlAttribute* offset = node->first_attribute(Names::kDestOffset.c_str()))
    {
        destOffset = std::stof(AttributeText(offset));
    }
    // This is the same test GetDispatchDataBlocks uses, so the flag and the shape of the block
    // table agree.
    const bool hasChildren = node->first_node() != nullptr;
    bool rebuild = false;
    if (const XmlAttribute* build = node->first_attribute(Names::kBuildDataWhenChildrenChanged.c_str()))
    {
        rebuild = WrapperLib::GetAttributeValue(build, std::string(node->name(), node->name_size()),
                                                shared.mNumericConstants);
    }
    auto dispatcher =
        std::make_unique<DataDispatcher>(name, shared.mParameterControllerGenerator, ids, std::move(blocks),
                                         hasChildren, ifDestEquals, destOffset);
    dispatcher->SetBuildDataWhenChildrenChanged(rebuild);
    return dispatcher.release();
}

DataDispatcher::DataDispatcher(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<uint32_t>& ids, std::vector<SBlock> blocks, bool hasChildren,
                               float ifDestEquals, float destOffset)
    : IViewControlled(generator, ids, nullptr), ISmartComponentListener(name),
      mMainParamId(ids.empty() ? kInvalidId : ids.front()), mHasChildren(hasChildren),
      mBlocks(std::move(blocks)), mIfDestEquals(ifDestEquals), mDestOffset(destOffset)
{
}

void DataDispatcher::UpdateViewFromModel(uint32_t paramId)
{
    // A target written below may report its change while the dispatch is still running. Without
    // this return, that notice could start a rebuild, whose write to the main parameter could
    // start the next dispatch.
    if (mIsDispatching)
    {
        return;
    }
    const ScopedFlag dispatching(mIsDispatching);
    if (paramId != mMainParamId)
    {
        UpdateViewWhenChildrenChange();
        return;
    }
    if (mHasChildren)
    {
        DispatchBlocks();
    }
    else
    {
        Follow();
    }
}

void DataDispatcher::DispatchBlocks()
{
    IParameterController& main = GetParameterController(mMainParamId);
    if (!main.IsValid())
    {
        return;
    }
    // A copy: a slice's write may change the main parameter's bytes.
    const SDataBlock block = main.GetData();
    const auto* first = static_cast<const uint8_t*>(block.mData);
    // A null data pointer gives an empty vector, whatever size is reported with it.
    const std::vector<uint8_t> bytes(first, first == nullptr ? first : first + block.mSize);
    std::vector<ActionMath::SSliceValue> values;
    // When the blocks ask for more bytes than there are, the values that were returned are still
    // written below, and the shortage is logged after the loop.
    const bool fits = ActionMath::ReadDataSlices(bytes.data(), bytes.size(), mBlocks, values);
    for (const ActionMath::SSliceValue& value : values)
    {
        // Each value carries its position in mBlocks, so the two lists need not have the same
        // length.
        const SBlock& slice = mBlocks[value.mSlice];
        IParameterController& target = GetParameterController(slice.mParamId);
        if (!target.IsValid())
        {
            continue;
        }
        if (slice.mSize == 4)
        {
            // A NaN never equals the current value.
            if (!(target.GetValue() == value.mValue))
            {
                target.SetValue(false, value.mValue);
            }
        }
        else if (slice.mSize == 1)
        {
            // The value of a one-byte slice goes through SetValueOf without the comparison that
            // float slices get.
            SetValueOf(slice.mParamId, true, value.mValue);
        }
        else
        {
            target.SetData({value.mData, value.mSize}, false);
        }
    }
    if (!fits)
    {
        UILog("parameters", 4, Where("UpdateViewFromModel", __LINE__), kTooManyBlocks);
    }
}

void DataDispatcher::Follow()
{
    if (mBlocks.empty())
    {
        return;
    }
    const uint32_t destinationId = mBlocks.front().mParamId;
    IParameterController& main = GetParameterController(mMainParamId);
    IParameterController& destination = GetParameterController(destinationId);
    if (!main.IsValid() || !destination.IsValid())
    {
        return;
    }
    // A discrete destination is compared and moved by item index, so a condition of 2 holds only
    // while its third item is selected.
    if (destination.IsDiscrete())
    {
        const int current = destination.GetItemIndex();
        if (mIfDestEquals != -1.0f && static_cast<float>(current) != mIfDestEquals)
        {
            return;
        }
        // The offset loses its fraction toward zero: main index 1 with offset 2.7 gives 3, and an
        // offset of -1.5 counts as -1.
        const int target = main.GetItemIndex() + static_cast<int>(std::trunc(mDestOffset));
        if (current == target)
        {
            return;
        }
        const int count = destination.GetNbItems();
        // An index becomes a 0..1 value by dividing by the last index: 3 of 5 items gives 3 / 4 =
        // 0.75. A single item would divide by zero, so it gets 0.
        const float value = count == 1 ? 0.0f : static_cast<float>(target) / static_cast<float>(count - 1);
        SetValueOf(destinationId, false, value);
        return;
    }
    // The offset plays no part for a continuous destination, which takes the main value as it is.
    const float current = destination.GetValue();
    if (mIfDestEquals != -1.0f && current != mIfDestEquals)
    {
        return;
    }
    const float value = main.GetValue();
    if (value == current)
    {
        return;
    }
    SetValueOf(destinationId, false, value);
}

void DataDispatcher::UpdateViewWhenChildrenChange()
{
    if (!mHasChildren || !mBuildDataWhenChildrenChanged)
    {
        return;
    }
    IParameterController& main = GetParameterController(mMainParamId);
    if (!main.IsValid())
    {
        return;
    }
    const SDataBlock block = main.GetData();
    const auto* first = static_cast<const uint8_t*>(block.mData);
    // The rebuild starts from a copy of the current block, so bytes that no slice overwrites keep
    // their content.
    std::vector<uint8_t> bytes(first, first == nullptr ? first : first + block.mSize);
    // The sources' data stay alive while the block is written: nothing is
    // written to their parameters meanwhile.
    std::vector<ActionMath::SSliceSource> sources(mBlocks.size());
    // Sources and mBlocks are matched by position. A skip or an invalid parameter therefore leaves
    // its default entry in place instead of being dropped.
    for (size_t i = 0; i < mBlocks.size(); ++i)
    {
        const SBlock& slice = mBlocks[i];
        if (slice.mParamId == SBlock::kSkip)
        {
            continue;
        }
        IParameterController& source = GetParameterController(slice.mParamId);
        if (!source.IsValid())
        {
            continue;
        }
        if (slice.mSize == 4 || slice.mSize == 1)
        {
            sources[i].mValue = source.GetValue();
        }
        else
        {
            // Only the pointer and size are kept here, not the bytes, so nothing in this loop may
            // change a source parameter.
            const SDataBlock data = source.GetData();
            sources[i].mData = static_cast<const uint8_t*>(data.mData);
            sources[i].mSize = data.mSize;
        }
    }
    if (!ActionMath::WriteDataSlices(bytes, mBlocks, sources))
    {
        UILog("parameters", 4, Where("UpdateViewWhenChildrenChange", __LINE__), kTooManyBlocks);
    }
    // The block is written even after a shortage was logged. The dispatching flag is still up, so
    // a notice this write sends at once does not split the block again.
    main.SetData({bytes.data(), bytes.size()}, false);
}

} // namespace Vantrel::JuceVantrelLib
