#include "actions/ParamBlockModifier.h"

#include "actions/ParamBlockSelector.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ParamBlockModifier";
const std::string kMacro = "BLOCK_IDX";
const std::string kStartAttribute = "block-start-param";

std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

bool Contains(const std::vector<uint32_t>& sorted, uint32_t id)
{
    return std::binary_search(sorted.begin(), sorted.end(), id);
}

// Runs a slot's operation; a bad index is logged with the operation's name
// instead of leaving the emitting widget's callback through an exception.
void Guarded(const char* operation, const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (const CException& error)
    {
        UILog("parameters", 4, kUnit, ":", __LINE__, " [ ", operation, " ] ", error.what());
    }
}

} // namespace

ParamBlockModifier* ParamBlockModifier::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const int startValue =
        GetBoundedAttribute<int>("start-value", node, nullptr, 1, shared.mNumericConstants, INT_MAX);
    std::vector<Block> blocks;
    std::vector<std::string> texts;
    for (const XmlAttribute* attribute = node->first_attribute(kStartAttribute.c_str()); attribute != nullptr;
         attribute = attribute->next_attribute(kStartAttribute.c_str()))
    {
        const std::string text = Text(attribute);
        const ParamBlockSelector::BlockDef block =
            ParamBlockSelector::ReadBlockDef(name, text, startValue, shared);
        blocks.push_back({block.start, block.size, {}, {}});
        texts.push_back(text);
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string element(child->name(), child->name_size());
        const bool copy = element == "copy_ignore";
        if (!copy && element != "swap_ignore")
        {
            continue;
        }
        const std::string text =
            GetRequiredStringAttribute(kStartAttribute, child, nullptr, shared.mStringConstants, name);
        const auto found = std::find(texts.begin(), texts.end(), text);
        if (found == texts.end())
        {
            throw CException(text + " is not a valid param name", kUnit, __LINE__);
        }
        Block& block = blocks[static_cast<size_t>(found - texts.begin())];
        std::vector<uint32_t>& list = copy ? block.copyIgnore : block.swapIgnore;
        const bool defined = shared.mStringConstants.count(kMacro) != 0;
        shared.mStringConstants[kMacro] = std::to_string(startValue);
        try
        {
            for (const XmlNode* param = child->first_node("multiple_params"); param != nullptr;
                 param = param->next_sibling("multiple_params"))
            {
                const std::string paramName =
                    GetRequiredStringAttribute("param", param, nullptr, shared.mStringConstants, name);
                bool internal = false;
                list.push_back(shared.mGetParamId ? shared.mGetParamId(name, paramName, internal)
                                                  : IViewControlled::kInvalidId);
            }
        }
        catch (...)
        {
            if (!defined)
            {
                shared.mStringConstants.erase(kMacro);
            }
            throw;
        }
        if (!defined)
        {
            shared.mStringConstants.erase(kMacro);
        }
        if (list.empty())
        {
            throw CException("No parameters found to add to the list of parameters to ignore", kUnit,
                             __LINE__);
        }
        std::sort(list.begin(), list.end());
    }
    if (blocks.empty())
    {
        throw CException(name + ": param_block_selector needs at least one " + kStartAttribute +
                             " attribute.",
                         kUnit, __LINE__);
    }
    const int slots =
        GetRequiredBoundedAttribute<int>("max-block", node, nullptr, shared.mNumericConstants, name, INT_MAX);
    std::vector<uint32_t> ids;
    for (const Block& block : blocks)
    {
        // Checked in 64 bits: a stride that runs past the id range is a
        // description error.
        const uint64_t count = static_cast<uint64_t>(block.size) * static_cast<uint64_t>(std::max(slots, 0));
        if (block.start + count > 0x100000000ull)
        {
            throw CException(
                name + ": Block size is way too big, there must be a problem in the parameters you gave.",
                kUnit, __LINE__);
        }
        for (uint64_t i = 0; i < count; ++i)
        {
            ids.push_back(static_cast<uint32_t>(block.start + i));
        }
    }
    if (ids.empty())
    {
        ids.push_back(blocks.front().start);
    }
    auto action = std::make_unique<ParamBlockModifier>(name, shared.mParameterControllerGenerator, ids,
                                                       std::move(blocks));
    if (slots > 0)
    {
        action->SetMaxIndex(slots - 1);
    }
    return action.release();
}

ParamBlockModifier::ParamBlockModifier(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<uint32_t>& paramIds, std::vector<Block> blocks)
    : ISmartComponentListener(name), IViewControlled(generator, paramIds, nullptr), mBlocks(std::move(blocks))
{
    RegisterSlot("ResetBlock", e_void_int,
                 std::function<void(int)>([this](int s) { Guarded("ResetBlock", [&] { ResetBlock(s); }); }));
    RegisterSlot("CutPasteBlock", e_void_int_int,
                 std::function<void(int, int)>([this](int a, int b)
                                               { Guarded("CutPasteBlock", [&] { CutPasteBlock(a, b); }); }));
    RegisterSlot("CopyPasteBlock", e_void_int_int,
                 std::function<void(int, int)>(
                     [this](int a, int b) { Guarded("CopyPasteBlock", [&] { CopyPasteBlock(a, b); }); }));
    RegisterSlot("SwapBlock", e_void_int_int,
                 std::function<void(int, int)>([this](int a, int b)
                                               { Guarded("SwapBlock", [&] { SwapBlock(a, b); }); }));
}

void ParamBlockModifier::CheckIndex(int index) const
{
    if (index < 0 || index > mMaxIndex)
    {
        throw CException("Trying to reset slot: " + std::to_string(index) +
                             " whereas mMaxIndex=" + std::to_string(mMaxIndex),
                         kUnit, __LINE__);
    }
}

void ParamBlockModifier::CheckPair(int first, int second, const char* firstName, const char* secondName) const
{
    CheckIndex(first);
    CheckIndex(second);
    if (first == second)
    {
        throw CException(std::string(firstName) + ": " + std::to_string(first) + "must be different than " +
                             secondName + ":" + std::to_string(second),
                         kUnit, __LINE__);
    }
}

void ParamBlockModifier::Reset(uint32_t id)
{
    IParameterController& controller = GetParameterController(id);
    if (!controller.IsResetable())
    {
        return;
    }
    if (controller.IsDataParameter())
    {
        SetDataOf(id, SDataBlock{}, true);
    }
    else
    {
        SetValueOf(id, true, controller.GetDefaultValue());
    }
}

void ParamBlockModifier::Copy(uint32_t from, uint32_t to)
{
    IParameterController& source = GetParameterController(from);
    if (source.IsDataParameter())
    {
        const SDataBlock block = source.GetData();
        const std::vector<uint8_t> bytes(static_cast<const uint8_t*>(block.mData),
                                         static_cast<const uint8_t*>(block.mData) +
                                             (block.mData ? block.mSize : 0));
        SetDataOf(to, SDataBlock{bytes.data(), bytes.size()}, true);
    }
    else
    {
        SetValueOf(to, true, source.GetValue());
    }
}

void ParamBlockModifier::ResetBlock(int slot)
{
    CheckIndex(slot);
    for (const Block& block : mBlocks)
    {
        for (uint32_t k = 0; k < block.size; ++k)
        {
            Reset(block.start + static_cast<uint32_t>(slot) * block.size + k);
        }
    }
}

void ParamBlockModifier::CopySlot(int source, int destination, bool cut)
{
    CheckPair(source, destination, "inSrcIdx", "inDestIdx");
    for (const Block& block : mBlocks)
    {
        for (uint32_t k = 0; k < block.size; ++k)
        {
            const uint32_t p = block.start + static_cast<uint32_t>(source) * block.size + k;
            const uint32_t q = block.start + static_cast<uint32_t>(destination) * block.size + k;
            if (!Contains(block.copyIgnore, block.start + k))
            {
                Copy(p, q);
            }
            if (cut)
            {
                Reset(p);
            }
        }
    }
}

void ParamBlockModifier::CutPasteBlock(int source, int destination)
{
    CopySlot(source, destination, true);
}

void ParamBlockModifier::CopyPasteBlock(int source, int destination)
{
    CopySlot(source, destination, false);
}

void ParamBlockModifier::SwapBlock(int left, int right)
{
    CheckPair(left, right, "inLIdx", "inRIdx");
    for (const Block& block : mBlocks)
    {
        std::vector<std::pair<uint32_t, float>> values;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> data;
        for (uint32_t k = 0; k < block.size; ++k)
        {
            if (Contains(block.swapIgnore, block.start + k))
            {
                continue;
            }
            const uint32_t p = block.start + static_cast<uint32_t>(left) * block.size + k;
            const uint32_t q = block.start + static_cast<uint32_t>(right) * block.size + k;
            IParameterController& pc = GetParameterController(p);
            IParameterController& qc = GetParameterController(q);
            if (pc.IsDataParameter())
            {
                const auto bytes = [](const SDataBlock& b)
                {
                    const auto* begin = static_cast<const uint8_t*>(b.mData);
                    return std::vector<uint8_t>(begin, begin + (begin != nullptr ? b.mSize : 0));
                };
                data.emplace_back(q, bytes(pc.GetData()));
                data.emplace_back(p, bytes(qc.GetData()));
            }
            else
            {
                values.emplace_back(q, pc.GetValue());
                values.emplace_back(p, qc.GetValue());
            }
        }
        for (const auto& [id, value] : values)
        {
            SetValueOf(id, false, value);
        }
        for (const auto& [id, bytes] : data)
        {
            SetDataOf(id, SDataBlock{bytes.data(), bytes.size()}, false);
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
