/*
 * Copies whole blocks of parameters into an in-memory clipboard and writes them back into other
 * blocks. The expanded id list fixes the layout the index arithmetic relies on: the selectors,
 * then one block per selector, then the parameter that names the paste target. Create checks and
 * expands the short list from the XML node. Copying fills the clipboard from the front and counts
 * its entries in mCount, from which pasting works out how many blocks it has.
 */
#include "actions/ParamCopier.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ParamCopier";

// A missing attribute and text without a leading number both give 0, so the flags that Create
// compares with 1 are off by default.
int IntAttribute(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    return attribute != nullptr ? std::atoi(AttributeText(attribute).c_str()) : 0;
}

} // namespace

// Expects selectors + 3 ids: the selectors, the first and last id of block 0, and the target. With
// 2 selectors, jump 4 and the list 1, 2, 10, 12, 50, a block has 3 ids, and the result is 1, 2,
// 10, 11, 12, 17, 18, 19, 50. So jump is the number of ids left out between neighbouring blocks.
std::vector<uint32_t> ParamCopier::ExpandParamIds(const std::vector<uint32_t>& list, int selectors, int jump)
{
    const auto s = static_cast<size_t>(selectors);
    const int64_t perBlock = static_cast<int64_t>(list[s + 1]) - static_cast<int64_t>(list[s]) + 1;
    std::vector<uint32_t> ids(list.begin(), list.begin() + selectors);
    if (selectors > 0 && perBlock > 0)
    {
        for (int64_t k = 0; k < selectors; ++k)
        {
            for (int64_t j = 0; j < perBlock; ++j)
            {
                ids.push_back(static_cast<uint32_t>(list[s] + k * (perBlock + jump) + j));
            }
        }
    }
    ids.push_back(list[s + 2]);
    return ids;
}

ParamCopier* ParamCopier::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::vector<uint32_t> list = GetParametersAttributes(node, name, shared).mParamIds;
    const int selectors = IntAttribute(node, "selectors_count");
    const int jump = IntAttribute(node, "jump");
    // Has to come before the block size is computed, because that reads the list at positions s
    // and s + 1.
    if (selectors < 0 || list.size() != static_cast<size_t>(selectors) + 3)
    {
        throw CException("[ParamCopier] invalid number of parameters :" + std::to_string(list.size()),
                         "Create", __LINE__);
    }
    const auto s = static_cast<size_t>(selectors);
    const int64_t perBlock = static_cast<int64_t>(list[s + 1]) - static_cast<int64_t>(list[s]) + 1;
    // The clipboard holds S x n entries of 5120 bytes: bounded before it is made.
    if (perBlock < 1 || static_cast<int64_t>(selectors) * perBlock > kMaxEntries)
    {
        throw CException("[ParamCopier] invalid block size : " + std::to_string(perBlock), "Create",
                         __LINE__);
    }
    return new ParamCopier(name, shared.mParameterControllerGenerator, ExpandParamIds(list, selectors, jump),
                           selectors, static_cast<int>(perBlock), IntAttribute(node, "is_data") == 1,
                           IntAttribute(node, "reset") == 1, IntAttribute(node, "paste-in-selected") == 1,
                           IntAttribute(node, "not-empty") == 1);
}

ParamCopier::ParamCopier(const std::string& name, IParameterControllerGenerator* generator,
                         const std::vector<uint32_t>& paramIds, int selectorsCount, int paramsPerBlock,
                         bool isData, bool reset, bool pasteInSelected, bool notEmpty)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name), mIsData(isData),
      mReset(reset), mSelectorsCount(selectorsCount), mParamsPerBlock(paramsPerBlock), mParamIds(paramIds),
      mPasteInSelected(pasteInSelected), mNotEmpty(notEmpty)
{
    RegisterSignal("CopySignal", e_void_int, &mCopySignal);
    RegisterSignal("PasteSignal", e_void_int, &mPasteSignal);
    RegisterSignal("CopySignalVoid", e_void_void, &mCopySignalVoid);
    RegisterSignal("PasteSignalVoid", e_void_void, &mPasteSignalVoid);
    RegisterSlot("Copy", e_void_void, std::function<void()>([this] { Copy(); }));
    RegisterSlot("Paste", e_void_void, std::function<void()>([this] { Paste(); }));
    // The slot starts a fresh clipboard, whereas the method itself appends at mCount. Copy depends
    // on that appending to collect several blocks.
    RegisterSlot("CopyAtIndex", e_void_int,
                 std::function<void(int)>(
                     [this](int index)
                     {
                         mCount = 0;
                         CopyAtIndex(index, true);
                     }));
    RegisterSlot("PasteAtIndex", e_void_int,
                 std::function<void(int)>([this](int index) { PasteAtIndex(index, true); }));
    // Negative counts are treated as zero. Just one of the two stores is sized, chosen by mIsData,
    // and CopyAtIndex takes its capacity from the same one.
    const auto entries = static_cast<size_t>(std::max(0, mSelectorsCount) * std::max(0, mParamsPerBlock));
    if (mIsData)
    {
        mDataEntries.resize(entries);
        for (DataEntry& entry : mDataEntries)
        {
            entry.buffer = std::make_unique<std::array<uint8_t, kEntryBytes>>();
            entry.buffer->fill(0);
        }
    }
    else
    {
        mValues.assign(entries, 0.0f);
    }
}

// Gives null both for a position past the list and for a controller that isn't valid, so callers
// need a single test.
IParameterController* ParamCopier::ControllerAt(size_t position)
{
    if (position >= mParamIds.size())
    {
        return nullptr;
    }
    IParameterController& controller = GetParameterController(mParamIds[position]);
    return controller.IsValid() ? &controller : nullptr;
}

// Packs the selected blocks without gaps, in ascending order. With 4 selectors, 3 parameters per
// block and selectors 0 and 2 on, entries 0 to 2 come from block 0, entries 3 to 5 from block 2,
// and mCount ends at 6.
void ParamCopier::Copy()
{
    mCount = 0;
    for (int i = 0; i < mSelectorsCount; ++i)
    {
        IParameterController* selector = ControllerAt(static_cast<size_t>(i));
        if (selector != nullptr && selector->GetValue() == 1.0f)
        {
            CopyAtIndex(i, false);
        }
    }
    // Sent once for the whole operation, even if no selector was on; the blocks are called with
    // false so that they don't send it too.
    mCopySignalVoid();
}

bool ParamCopier::CopyAtIndex(int index, bool emitVoid)
{
    if (index < 0 || index >= mSelectorsCount)
    {
        return false;
    }
    const auto capacity = static_cast<int>(mIsData ? mDataEntries.size() : mValues.size());
    for (int j = 0; j < mParamsPerBlock; ++j)
    {
        if (mCount >= capacity)
        {
            return false;
        }
        // Skips the selectors, then the preceding blocks: with 4 selectors and 3 parameters per
        // block, index 2 and j 1 give position 11.
        IParameterController* controller =
            ControllerAt(static_cast<size_t>(mSelectorsCount + index * mParamsPerBlock + j));
        if (controller == nullptr)
        {
            return false;
        }
        if (mIsData)
        {
            if (!controller->IsDataParameter())
            {
                return false;
            }
            const SDataBlock data = controller->GetData();
            // Tested before the memcpy, because an entry's buffer has a fixed size.
            if (data.mSize > kMaxCopiedBytes)
            {
                UILog("parameters", 4,
                      std::string(kUnit) + ":" + std::to_string(__LINE__) + " [ CopyAtIndex ] ",
                      "[Param Copier] : param data is bigger than max allowed : ", data.mSize);
                return false;
            }
            DataEntry& entry = mDataEntries[static_cast<size_t>(mCount)];
            if (data.mSize > 0 && data.mData != nullptr)
            {
                std::memcpy(entry.buffer->data(), data.mData, data.mSize);
            }
            // The buffer is reused between copies and may hold older bytes past this size, so
            // pasting must go by the size and not by the buffer length.
            entry.size = static_cast<int>(data.mSize);
        }
        else
        {
            if (controller->IsDataParameter())
            {
                return false;
            }
            // In reset mode the clipboard receives defaults instead of current values, so a later
            // paste resets the receiving block.
            mValues[static_cast<size_t>(mCount)] =
                mReset ? controller->GetDefaultValue() : controller->GetValue();
        }
        ++mCount;
    }
    mCopySignal(index);
    if (emitVoid)
    {
        mCopySignalVoid();
    }
    return true;
}

void ParamCopier::Paste()
{
    // Needs at least one full block in the clipboard; otherwise nothing is written and no signal
    // is sent.
    if (mCount < mParamsPerBlock)
    {
        return;
    }
    IParameterController* target = ControllerAt(mParamIds.size() - 1);
    const int index = target != nullptr ? target->GetItemIndex() : 0;
    // Without mNotEmpty the items count from 1, so item 3 means block 2; with it, item 3 means
    // block 3. When one block was copied, item 0 becomes target -1 and nothing is pasted by
    // position.
    PasteAtIndex(index - (mNotEmpty ? 0 : 1), false);
    mPasteSignalVoid();
}

void ParamCopier::PasteAtIndex(int target, bool emitVoid)
{
    // Whole blocks only, as the division drops a remainder; the test avoids dividing by zero.
    const int blocks = mParamsPerBlock > 0 ? mCount / mParamsPerBlock : 0;
    // Writes clipboard block clip into parameter block block. A parameter without a valid
    // controller is skipped and the rest are still written.
    auto receive = [&](int block, int clip)
    {
        for (int j = 0; j < mParamsPerBlock; ++j)
        {
            const auto position = static_cast<size_t>(mSelectorsCount + block * mParamsPerBlock + j);
            const auto entry = static_cast<size_t>(clip * mParamsPerBlock + j);
            IParameterController* controller = ControllerAt(position);
            if (controller == nullptr)
            {
                continue;
            }
            if (mIsData)
            {
                if (entry < mDataEntries.size())
                {
                    const DataEntry& data = mDataEntries[entry];
                    controller->SetData({data.buffer->data(), static_cast<size_t>(data.size)}, true);
                }
            }
            else if (entry < mValues.size())
            {
                SetValueOf(mParamIds[position], true, mValues[entry]);
            }
        }
        mPasteSignal(block);
    };
    for (int i = 0; i < mSelectorsCount; ++i)
    {
        // In this mode target is ignored, and every block whose selector is on receives the first
        // clipboard block.
        if (mPasteInSelected)
        {
            IParameterController* selector = ControllerAt(static_cast<size_t>(i));
            if (selector != nullptr && selector->GetValue() != 0.0f)
            {
                receive(i, 0);
            }
            continue;
        }
        if (i < target)
        {
            continue;
        }
        // Blocks from target to target + blocks - 1 are written. With target 1 and two copied
        // blocks, block 1 gets clip 0, block 2 gets clip 1, and the loop stops at 3. Copied blocks
        // that would land past the last selector are dropped.
        if (i >= target + blocks)
        {
            break;
        }
        receive(i, i - target);
    }
    if (emitVoid)
    {
        mPasteSignalVoid();
    }
}

} // namespace Vantrel::JuceVantrelLib
