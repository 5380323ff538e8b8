/*
 * Turns a change of one selector parameter into a shift of the parameter ids its target views are
 * bound to. Create reads the block definitions from the XML node first, because AddTarget checks a
 * view's ids against them while the child elements are read. After that UpdateViewFromModel
 * filters selector changes and passes accepted ones to SelectBlockIndex. Shifts are relative to
 * mCurrentBlock, so that field has to match the block the targets currently show.
 */
#include "actions/ParamBlockSelector.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "actions/ParamBlockSelector";
const std::string kMacro = "BLOCK_IDX";
const std::string kStartAttribute = "block-start-param";

// Builds the string from pointer and length, since a rapidxml value need not end in a zero byte.
// The attribute must not be null; the callers pass ones they have just found.
std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

// Looks a name up through a short-lived controller that is destroyed on return. Without a
// generator or a controller the name is empty, so building an error message still succeeds.
std::string NameOfParam(IParameterControllerGenerator* generator, uint32_t id)
{
    if (generator == nullptr)
    {
        return std::string();
    }
    const std::unique_ptr<IParameterController> controller(
        generator->CreateParameterController(id, nullptr, nullptr));
    return controller != nullptr ? controller->GetParameterName() : std::string();
}

} // namespace

std::pair<std::string, std::string> ParamBlockSelector::BlockNames(const std::string& name,
                                                                   const std::string& text, int startValue,
                                                                   SShared& shared)
{
    const size_t first = text.find(kMacro);
    if (first == std::string::npos)
    {
        throw CException(name + ": " + kStartAttribute + " attribute MUST contain the " + kMacro +
                             " macro. It's required to compute the block size.",
                         kUnit, __LINE__);
    }
    // The search resumes behind the first match, so any hit here is a second occurrence.
    if (text.find(kMacro, first + kMacro.size()) != std::string::npos)
    {
        throw CException(name + ": " + kStartAttribute + " attribute must contain the " + kMacro +
                             " macro ONLY ONCE.",
                         kUnit, __LINE__);
    }
    // The macro is put into the shared constants below and erased again, which would overwrite and
    // then lose a definition that was already there.
    if (shared.mStringConstants.count(kMacro) != 0)
    {
        throw CException(name + ": macro " + kMacro +
                             " is already defined. Can't use param_block_selector :(",
                         kUnit, __LINE__);
    }
    // The block number in decimal, so that blocks from 9 on still name digits.
    shared.mStringConstants[kMacro] = std::to_string(startValue);
    const std::string a = xml_tools::ResolveConstants(text, shared.mStringConstants);
    // Widened to 64 bits before adding one, so a start value of INT_MAX gives 2147483648 instead
    // of overflowing. The entry is replaced in place, and the same text is resolved a second time.
    shared.mStringConstants[kMacro] = std::to_string(static_cast<int64_t>(startValue) + 1);
    const std::string b = xml_tools::ResolveConstants(text, shared.mStringConstants);
    shared.mStringConstants.erase(kMacro);
    return {a, b};
}

ParamBlockSelector::BlockDef ParamBlockSelector::ReadBlockDef(const std::string& name,
                                                              const std::string& text, int startValue,
                                                              SShared& shared)
{
    // The size comes from the distance between the same parameter in two neighbouring blocks: ids
    // 100 and 120 give start 100 and size 20.
    const auto [nameA, nameB] = BlockNames(name, text, startValue, shared);
    bool internal = false;
    const uint32_t a = shared.mGetParamId ? shared.mGetParamId(name, nameA, internal) : kInvalidParamId;
    internal = false;
    const uint32_t b = shared.mGetParamId ? shared.mGetParamId(name, nameB, internal) : kInvalidParamId;
    // Equal ids are refused too, as they would make a block of size zero. This also catches an
    // unset mGetParamId, where both ids are kInvalidParamId. Past this test the unsigned
    // subtraction below can't wrap.
    if (b <= a)
    {
        throw CException(name + ": bad parameter. '" + nameA + "' is greater than '" + nameB + "'", kUnit,
                         __LINE__);
    }
    return {a, b - a};
}

// Throws CException on bad input, and otherwise returns a new action with its targets attached.
// Elements other than smartcomponent and action are passed over without an error.
ParamBlockSelector* ParamBlockSelector::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute selector = GetParametersAttributes(node, name, shared);
    const int startValue =
        GetBoundedAttribute<int>("start-value", node, nullptr, 1, shared.mNumericConstants, INT_MAX);
    std::vector<BlockDef> blocks;
    // The attribute may be repeated; every occurrence adds one block definition, so one selector
    // can drive several parameter groups with different block sizes.
    for (const XmlAttribute* attribute = node->first_attribute(kStartAttribute.c_str()); attribute != nullptr;
         attribute = attribute->next_attribute(kStartAttribute.c_str()))
    {
        blocks.push_back(ReadBlockDef(name, Text(attribute), startValue, shared));
    }
    if (blocks.empty())
    {
        throw CException(name + ": param_block_selector needs at least one " + kStartAttribute +
                             " attribute.",
                         kUnit, __LINE__);
    }
    if (selector.mParamId == kInvalidParamId)
    {
        throw CException(name + ": param_block_selector needs a selector parameter.", kUnit, __LINE__);
    }
    // Held by a unique_ptr until the end, so that an exception from a child element below destroys
    // the half-built action.
    auto action = std::make_unique<ParamBlockSelector>(name, shared.mParameterControllerGenerator,
                                                       selector.mParamId, std::move(blocks));
    const auto maxBlock = GetNumberAttribute("max-block", node, nullptr, shared.mNumericConstants);
    if (maxBlock.first && maxBlock.second >= 1.0)
    {
        // The attribute counts blocks from 1, while mMaxBlock is the highest index counted from 0:
        // 8 is stored as 7. Clamping comes before the cast because converting a double beyond the
        // int range is undefined. A missing value or one below 1 leaves mMaxBlock at -1, which
        // means no limit.
        action->SetMaxBlock(static_cast<int>(std::min<double>(maxBlock.second, INT_MAX)) - 1);
    }
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string element(child->name(), child->name_size());
        if (element == "smartcomponent")
        {
            const std::string title =
                GetRequiredStringAttribute("title", child, nullptr, shared.mStringConstants, name);
            // Looked up by title among the components known at this moment, so the component has
            // to be registered before this node is read.
            const auto found = shared.mComponents.find(title);
            if (found == shared.mComponents.end() || found->second == nullptr)
            {
                throw CException(name + ": smartcomponent " + title + " not found.", kUnit, __LINE__);
            }
            const bool children =
                GetBoolAttribute("include-children", child, nullptr, false, shared.mNumericConstants);
            auto* view = dynamic_cast<IViewControlled*>(found->second);
            // A component that isn't bound to parameters is accepted when its children are
            // included, since it may be just a container for views.
            if (view == nullptr && !children)
            {
                throw CException(name + ": if include-children is false, smartcomponent \"" + title +
                                     "\" must be a IViewControlled.",
                                 kUnit, __LINE__);
            }
            // The named component is added before the exclude list is read, so excluding its own
            // title has no effect on it; exclusions apply to its descendants.
            if (view != nullptr)
            {
                action->AddTarget(title, view);
            }
            std::set<std::string> excluded;
            for (const XmlAttribute* exclude = child->first_attribute("exclude"); exclude != nullptr;
                 exclude = exclude->next_attribute("exclude"))
            {
                excluded.insert(xml_tools::ResolveConstants(Text(exclude), shared.mStringConstants));
            }
            if (children)
            {
                action->AddTargetsRecursively(found->second, excluded);
            }
            else if (!excluded.empty())
            {
                throw CException(name + ": exclude is accepted only if include-children is true", kUnit,
                                 __LINE__);
            }
        }
        else if (element == "action")
        {
            const std::string title =
                GetRequiredStringAttribute("title", child, nullptr, shared.mStringConstants, name);
            const auto found = shared.mActions.find(title);
            if (found == shared.mActions.end())
            {
                throw CException(name + ": action " + title + " not found.", kUnit, __LINE__);
            }
            auto* view = dynamic_cast<IViewControlled*>(found->second);
            if (view == nullptr)
            {
                throw CException(name + ": action \"" + title + "\" is not a IViewControlled.", kUnit,
                                 __LINE__);
            }
            // The mere presence of the attribute is refused, even with a false value.
            if (child->first_attribute("include-children") != nullptr)
            {
                throw CException(name + ": include-children is not accepted on actions.", kUnit, __LINE__);
            }
            action->AddTarget(title, view);
        }
    }
    return action.release();
}

ParamBlockSelector::ParamBlockSelector(const std::string& name, IParameterControllerGenerator* generator,
                                       uint32_t selectorParamId, std::vector<BlockDef> blocks)
    : ISmartComponentListener(name), IViewControlled(generator, selectorParamId, nullptr),
      mBlockDefs(std::move(blocks))
{
    // Together with the test below, this keeps the shifts computed in SelectBlockIndex within an
    // int, as long as both block indices lie below the item count. The product is formed in 64
    // bits so that it can't overflow before it is compared.
    const int64_t items = GetParameterController(selectorParamId).GetNbItems();
    for (const BlockDef& block : mBlockDefs)
    {
        // The last block's ids must stay within the signed 32-bit range.
        if (static_cast<int64_t>(block.size) * items > INT32_MAX)
        {
            throw CException(
                name + ": Block size is way too big, there must be a problem in the parameters you gave.",
                kUnit, __LINE__);
        }
    }
    RegisterSignal("BlockUpdated", e_void_void, &mBlockUpdated);
    RegisterSignal("BlockUpdating", e_void_int, &mBlockUpdating);
}

// Lists the accepted id range of every block definition, so the message shows which group the
// parameter was probably meant for.
void ParamBlockSelector::ThrowBadParameter(const std::string& title, IViewControlled& view, uint32_t id)
{
    std::string text = "ParamBlockSelector '" + GetListenerName() + "': Bad parameter in target \"" + title +
                       "\":\n  Got param " + view.GetParamName(id) + " (id " + std::to_string(id) +
                       ").\n  But expected a param ";
    for (size_t i = 0; i < mBlockDefs.size(); ++i)
    {
        const uint32_t start = mBlockDefs[i].start;
        // The first id after block 0, which is where block 1 starts.
        const uint32_t end = start + mBlockDefs[i].size;
        if (i > 0)
        {
            text += "  or ";
        }
        text += "between " + NameOfParam(GetGenerator(), start) + " (id " + std::to_string(start) + ") and " +
                NameOfParam(GetGenerator(), end) + " (id " + std::to_string(end) + ").\n";
    }
    text += "  You might want to add \"" + title +
            "\" to the exclude list, or check the block-start-param attributes.\n";
    throw CException(text, kUnit, __LINE__);
}

// Accepts a view if each of its ids lies in block 0 of exactly one definition. Call it while block
// 0 is current: a newly added view isn't shifted to the selected block. A view without parameters
// is added with an empty block list.
void ParamBlockSelector::AddTarget(const std::string& title, IViewControlled* view)
{
    BlockTarget target{view, {}};
    for (size_t i = 0; i < view->GetNbParams(); ++i)
    {
        const uint32_t id = view->GetParamIdFromIdx(i);
        const BlockDef* holder = nullptr;
        for (const BlockDef& block : mBlockDefs)
        {
            // The first comparison keeps the subtraction from wrapping. With start 100 and size
            // 20, id 119 is inside and id 120 is not.
            if (id >= block.start && id - block.start < block.size)
            {
                // The loop goes on after a match in order to find a second holder. An overlap is
                // therefore reported only when a target parameter lies in it.
                if (holder != nullptr)
                {
                    throw CException(GetListenerName() +
                                         ": blocks managed by the same param_block_selector can't overlap !",
                                     kUnit, __LINE__);
                }
                holder = &block;
            }
        }
        if (holder == nullptr)
        {
            ThrowBadParameter(title, *view, id);
        }
        // Entry i belongs to parameter index i of the view, an order SelectBlockIndex relies on.
        // The pointers refer into mBlockDefs, so that vector must not be resized once targets
        // exist.
        target.blocks.push_back(holder);
    }
    mTargets.push_back(std::move(target));
}

// Walks depth first below the component, which is not itself added. Children that aren't views are
// still searched.
void ParamBlockSelector::AddTargetsRecursively(SmartComponent* component,
                                               const std::set<std::string>& excluded)
{
    for (int i = 0; i < component->GetNumChildEntries(); ++i)
    {
        SmartComponent* child = component->GetChild(i);
        // An excluded name removes the child's whole subtree, not just the child.
        if (child == nullptr || excluded.count(child->GetName()) != 0)
        {
            continue;
        }
        if (auto* view = dynamic_cast<IViewControlled*>(child))
        {
            AddTarget(child->GetName(), view);
        }
        AddTargetsRecursively(child, excluded);
    }
}

void ParamBlockSelector::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId != GetParamIdFromIdx(0))
    {
        return;
    }
    const int k = GetParameterController(paramId).GetItemIndex();
    // A negative index, or one above the limit, leaves the views on their present block. With
    // mMaxBlock 7, index 7 is accepted and 8 is ignored. An unchanged index returns early, so no
    // signals are sent for it.
    if (k != mCurrentBlock && k >= 0 && (mMaxBlock < 0 || k <= mMaxBlock))
    {
        SelectBlockIndex(static_cast<unsigned>(k));
    }
}

// Does no range check of its own; limits are applied in UpdateViewFromModel. BlockUpdating carries
// 1 before the shift and 0 after it, followed by BlockUpdated.
void ParamBlockSelector::SelectBlockIndex(unsigned index)
{
    mBlockUpdating(1);
    const int32_t delta = static_cast<int32_t>(index) - mCurrentBlock;
    for (BlockTarget& target : mTargets)
    {
        if (mBlockDefs.size() == 1)
        {
            // Multiplying as unsigned lets a backward move wrap and come back negative: from block
            // 3 to 1 with size 20, delta is -2, the product is 4294967256, and the cast yields
            // -40.
            target.view->ShiftParamIds(static_cast<int>(static_cast<uint32_t>(delta) * mBlockDefs[0].size));
        }
        else
        {
            // With several definitions the parameters of one view may need different shifts: for
            // delta 2, sizes 20 and 5 give 40 and 10. An index beyond those recorded by AddTarget
            // stays where it is.
            target.view->ShiftParamIdsBy(
                [&target, delta](size_t i)
                {
                    return i < target.blocks.size()
                               ? static_cast<int>(static_cast<uint32_t>(delta) * target.blocks[i]->size)
                               : 0;
                });
        }
    }
    // Set before the closing signals, so their listeners read the new block from GetCurrentBlock;
    // during BlockUpdating(1) they still read the old one.
    mCurrentBlock = static_cast<int>(index);
    mBlockUpdating(0);
    mBlockUpdated();
}

} // namespace Vantrel::JuceVantrelLib
