/*
 * Writes a fixed set of values to other parameters when a discrete source parameter changes.
 * Create turns the element into one list per source item and one common list, with each reset
 * stored as an id and a normalised value computed in advance. At run time OnParamChanged filters
 * out repeats, its own echoes and changes made while a preset loads; Apply then finds the item's
 * list by name and writes it, followed by the common list.
 */
#include "wrapperlib/actions/ParamReseter.h"

#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr const char* kSourcePath = "wrapperlib/src/actions/ParamReseter";
// A run never spans more than one slot's parameters.
constexpr int64_t kMaxRunLength = kParamIdsPerSlot;

// The comparison is false for NaN, so NaN gives 0 just as negative values do; 1.5 gives 1.
float ClampUnit(double value)
{
    return value > 0.0 ? static_cast<float>(std::min(value, 1.0)) : 0.0f;
}

// The normalised reset value of one target from its "param" element.
float ReadResetValue(const SParamDescriptor& descriptor, const XmlNode& param, const ActionReader& reader)
{
    // The three attributes are tried in this order and exclude each other; with none of them the
    // descriptor's own float value is used, or 0 if its data is of another type.
    const XmlAttribute* norm = ActionReader::Find(param, "defaultvalnorm");
    const XmlAttribute* mapped = ActionReader::Find(param, "defaultvalmapped");
    const XmlAttribute* item = ActionReader::Find(param, "default_item");
    const std::string exclusive =
        "[ParamReseter] param " + descriptor.mName +
        ": \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are exclusive.";
    if (norm != nullptr)
    {
        if (mapped != nullptr || item != nullptr)
        {
            throw CException(exclusive, kSourcePath, 202);
        }
        const double value = reader.Evaluate(norm->value());
        // A value outside 0..1 would reach the host as it is.
        if (!(value >= 0.0 && value <= 1.0))
        {
            // Only logged, not refused: 1.5 is reported and becomes 1, and NaN, which fails the
            // range test, becomes 0.
            CLog::GetInstance()->Log("description", 3, "[ParamReseter] param ", descriptor.mName,
                                     ": defaultvalnorm ", value, " clamped into [0, 1]");
        }
        return ClampUnit(value);
    }
    if (mapped != nullptr)
    {
        if (item != nullptr)
        {
            throw CException(exclusive, kSourcePath, 205);
        }
        const float value = static_cast<float>(reader.Evaluate(mapped->value()));
        // The target's own mapping converts the value; a result outside 0 to 1 ends at the nearer
        // limit with no message.
        return ClampUnit(descriptor.mMapping.ValueToNormalised(value));
    }
    if (item != nullptr)
    {
        // Fractions are cut off, so 2.9 means item 2, and -0.5 becomes -0.0 and passes as item 0.
        // NaN, or a parameter without items, fails the test below.
        const double expression = std::trunc(reader.Evaluate(item->value()));
        const size_t count = descriptor.mItemNames.size();
        if (!(expression >= 0.0 && expression < static_cast<double>(count)))
        {
            // Needed for the message alone: casting NaN, infinity or a huge double to int64_t is
            // undefined, so the number is first brought into range.
            const double shown = std::isfinite(expression) ? expression : -1.0;
            throw CException("[ParamReseter] " + descriptor.mName + ": default_item " +
                                 std::to_string(static_cast<int64_t>(std::clamp(shown, -1e15, 1e15))) +
                                 " invalid. Parameter has " + std::to_string(count) + " discrete values.",
                             kSourcePath, 211);
        }
        // The inverse of ItemIndexOverSpan: item 2 of 5 gives 2 / 4 = 0.5, and 0.5 * 4 gives item
        // 2 again. A single item would divide by zero.
        return count == 1 ? 0.0f : static_cast<float>(expression / static_cast<double>(count - 1));
    }
    return descriptor.mData.GetType() == Processor::ParamInfo::kType_Float ? descriptor.mData.GetFloat()
                                                                           : 0.0f;
}

// One element yields either a single reset, through "name", or a run of consecutive ids, through
// "first" and "nb".
void ReadResets(const XmlNode& param, const ActionReader& reader, std::vector<ParamReseter::Reset>& out)
{
    IActionHost& host = reader.Host();
    const XmlAttribute* name = ActionReader::Find(param, "name");
    const XmlAttribute* first = ActionReader::Find(param, "first");
    const XmlAttribute* nb = ActionReader::Find(param, "nb");
    const std::string either = "[ParamReseter] param must either have a \"name\" attribute, or have the "
                               "\"first\" and \"nb\" attributes.";
    if (name != nullptr)
    {
        if (first != nullptr || nb != nullptr)
        {
            throw CException(either, kSourcePath, 137);
        }
        const uint32_t id = reader.ParamId(name->value());
        out.emplace_back(id, ReadResetValue(host.GetDescriptor(id), param, reader));
        return;
    }
    if (first == nullptr || nb == nullptr)
    {
        throw CException(either, kSourcePath, 156);
    }
    const std::string firstName = reader.Resolve(first->value());
    const uint32_t firstId = reader.ParamId(firstName);
    if (firstId == kUnknownParamId)
    {
        throw CException("[ParamReseter] unknown parameter " + firstName, kSourcePath, 150);
    }
    // LeadingInteger stops at the int32 limits, so a huge number is still caught below rather than
    // wrapping. Zero, negative or non-numeric text gives an empty run.
    const int64_t count = LeadingInteger(nb->value());
    if (count > kMaxRunLength)
    {
        throw CException("[ParamReseter] param " + firstName + ": nb " + std::to_string(count) + " too large",
                         kSourcePath, 152);
    }
    for (int64_t i = 0; i < count; ++i)
    {
        // A run from id 40 with nb 3 covers 40, 41 and 42. Each id is read against its own
        // descriptor: default_item 1 gives 1.0 for a target of 2 items and 0.5 for one of 3.
        const uint32_t id = firstId + static_cast<uint32_t>(i);
        out.emplace_back(id, ReadResetValue(host.GetDescriptor(id), param, reader));
    }
}

} // namespace

std::unique_ptr<IParamAction> ParamReseter::Create(const XmlNode& element, const std::string&,
                                                   const ParamNameToId& nameToId, IActionHost& host,
                                                   JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const ActionReader reader(element, nameToId, host, shared, kSourcePath);
    const XmlAttribute* src = ActionReader::Find(element, "src");
    if (src == nullptr)
    {
        throw CException("[ParamReseter] unknown parameter (no \"src\" attribute)", "Create", 124);
    }
    const uint32_t source = reader.ParamId(src->value());
    const SParamDescriptor& descriptor = host.GetDescriptor(source);
    if (!descriptor.mIsDiscrete)
    {
        throw CException("[ParamReseter] SrcParam must be discrete: " + descriptor.mName, "Create", 128);
    }
    // A copy, so the callback below does not depend on the reference staying valid across further
    // GetDescriptor calls.
    const std::vector<std::string> items = descriptor.mItemNames;
    std::vector<SItemResets> itemResets;
    std::vector<Reset> allResets;
    JuceVantrelLib::DeclarativeUI::ForEachChildNode(
        &element, shared,
        [&](const XmlNode* child)
        {
            const std::string kind = child->name();
            std::vector<Reset>* target = &allResets;
            if (kind == "child")
            {
                const std::string name = reader.Require(*child, "name", 168);
                if (std::find(items.begin(), items.end(), name) == items.end())
                {
                    throw CException("[ParamReseter] Child name:  " + name + " not in params names.",
                                     "operator()", 173);
                }
                itemResets.push_back({name, {}});
                // Points into the vector, so it holds only until the next push_back; it is used
                // within this callback alone.
                target = &itemResets.back().mResets;
            }
            else if (kind != "all")
            {
                throw CException("[ParamReseter] Unknown node " + kind, "operator()", 184);
            }
            JuceVantrelLib::DeclarativeUI::ForEachChildNodeImpl(
                child, shared, "param", [&](const XmlNode* param) { ReadResets(*param, reader, *target); },
                1);
        },
        1);
    if (itemResets.size() != items.size())
    {
        throw CException("[ParamReseter] Number of child:  " + std::to_string(itemResets.size()) +
                             " != Numbers of param values: " + std::to_string(items.size()),
                         "Create", 189);
    }
    return std::make_unique<ParamReseter>(source, std::move(itemResets), std::move(allResets), &host);
}

// WatchedIds reads mSource and mHost and stores the two loading ids, so these four must be
// declared ahead of mRegistrations: an initialiser running later would overwrite the ids.
ParamReseter::ParamReseter(uint32_t source, std::vector<SItemResets> itemResets, std::vector<Reset> allResets,
                           IActionHost* host)
    : mAllResets(std::move(allResets)), mSource(source), mItemResets(std::move(itemResets)), mHost(host),
      mRegistrations(host, this, WatchedIds())
{
}

std::vector<uint32_t> ParamReseter::WatchedIds()
{
    std::vector<uint32_t> ids{mSource};
    if (mHost == nullptr)
    {
        return ids;
    }
    // Two parameters can announce a preset load; one whose lookup fails stays unwatched.
    mInternalLoadingId = WellKnownParamId(mHost, IParametersModifier::kPresetLoading, false);
    mHelperLoadingId = WellKnownParamId(mHost, IParametersModifier::kVST_PresetLoading, true);
    for (const uint32_t id : {mInternalLoadingId, mHelperLoadingId})
    {
        if (id != kUnknownParamId)
        {
            ids.push_back(id);
        }
    }
    return ids;
}

void ParamReseter::OnParamChanged(uint32_t id, const ParamValue& value, int32_t)
{
    if (mHost == nullptr)
    {
        return;
    }
    // Resets of the watched parameters come back here; two resets of the
    // source to different values would otherwise recurse without end.
    RunNotification(mBusy, "ParamReseter",
                    [&]
                    {
                        if (id != mSource || !value.DiffersFromFloat(mLastValue))
                        {
                            if (id == mHelperLoadingId)
                            {
                                mHelperLoading = value.GetFloat() > 0.5f;
                            }
                            else if (id == mInternalLoadingId)
                            {
                                mInternalLoading = value.GetFloat() > 0.5f;
                            }
                            return;
                        }
                        // Stored even while a preset loads, although no reset follows: the loaded
                        // values stand, and a repeat of the same source value after the load does
                        // not trigger the resets late.
                        mLastValue = value.GetFloat();
                        if (!mHelperLoading && !mInternalLoading)
                        {
                            Apply(mLastValue);
                        }
                    });
}

void ParamReseter::Apply(float value)
{
    const SParamDescriptor& descriptor = mHost->GetDescriptor(mSource);
    // With 3 items, 0.5 gives index 1. A source without items gives -1, and then not even the
    // common resets run.
    const int32_t index = ItemIndexOverSpan(value, descriptor.mItemNames.size());
    if (index < 0)
    {
        return;
    }
    const std::string item = descriptor.mItemNames[static_cast<size_t>(index)];
    for (const SItemResets& record : mItemResets)
    {
        if (record.mName == item)
        {
            Apply(record.mResets);
            break;
        }
    }
    // Runs after the item's own list, so a parameter present in both is left with the common
    // value.
    Apply(mAllResets);
}

void ParamReseter::Apply(const std::vector<Reset>& resets)
{
    for (const Reset& reset : resets)
    {
        // Written in list order: for a parameter listed twice the later value is written last.
        mHost->SetParamValue(reset.first, kOrigin, reset.second);
    }
}

} // namespace Vantrel::WrapperLib
