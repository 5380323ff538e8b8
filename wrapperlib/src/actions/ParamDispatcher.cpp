/*
 * Makes one front parameter stand for two stored ones, with a two-state source choosing between
 * them: the first is saved in state and presets, the second in the preference file. Create checks
 * the element and those storage flags, and the constructor starts listening. From then on a change
 * of the source copies the chosen backing value into each front, and a change of a front goes to
 * the chosen backing parameter. While a preset loads both directions pause, and the end of the
 * load refreshes the fronts.
 */
#include "wrapperlib/actions/ParamDispatcher.h"

#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::WrapperLib
{

namespace
{
constexpr const char* kSourcePath = "wrapperlib/src/actions/ParamDispatcher";
constexpr uint64_t kStorageBits =
    kParamFlagSavedInState | kParamFlagSavedInPreset | kParamFlagSavedInPrefFile;
} // namespace

std::unique_ptr<IParamAction> ParamDispatcher::Create(const XmlNode& element, const std::string&,
                                                      const ParamNameToId& nameToId, IActionHost& host,
                                                      JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const ActionReader reader(element, nameToId, host, shared, kSourcePath);
    const uint32_t source = reader.RequireParamId(element, "param", 108);
    // The source is a two-state switch: a discrete parameter of two items.
    const SParamDescriptor& sourceDescriptor = host.GetDescriptor(source);
    if (!sourceDescriptor.mIsDiscrete || sourceDescriptor.mItemNames.size() != 2)
    {
        throw CException("[ParamDispatcher] SrcParam must be discrete with 2 values: " +
                             sourceDescriptor.mName,
                         "Create", 115);
    }

    std::vector<SEntry> entries;
    JuceVantrelLib::DeclarativeUI::ForEachChildNode(
        &element, shared,
        [&](const XmlNode* child)
        {
            if (std::string(child->name()) != "child")
            {
                throw CException("[ParamDispatcher] Unknown node " + std::string(child->name()), "operator()",
                                 162);
            }
            const std::string frontName = reader.Resolve(reader.Require(*child, "name", 136));
            SEntry entry;
            entry.mFront = reader.ParamId(frontName);
            // A front is rewritten from its backing parameters, so a stored value of its own would
            // be a second source for the same setting.
            if ((host.GetDescriptor(entry.mFront).mFlags & kStorageBits) != 0)
            {
                throw CException("[ParamDispatcher] The dispatcher param " + frontName +
                                     " cannot be saved in state / preset / pref.",
                                 "operator()", 144);
            }
            JuceVantrelLib::DeclarativeUI::ForEachChildNodeImpl(
                child, shared, "param",
                [&](const XmlNode* param)
                { entry.mBacking.push_back(reader.RequireParamId(*param, "name", 121)); },
                1);
            // Refresh and OnParamChanged index this list with 0 or 1, so both entries must exist,
            // and their order carries the meaning: preset first, preference second.
            if (entry.mBacking.size() != 2)
            {
                // The count of backing parameters found, which is what was wrong.
                throw CException("[ParamDispatcher] Each child should have 2 child parameter defined : " +
                                     std::to_string(entry.mBacking.size()),
                                 "operator()", 149);
            }
            const SParamDescriptor& preset = host.GetDescriptor(entry.mBacking[0]);
            // An equality test, not a test for some bit: state and preset must both be set and the
            // preference bit clear.
            if ((preset.mFlags & kStorageBits) != (kParamFlagSavedInState | kParamFlagSavedInPreset))
            {
                throw CException("[ParamDispatcher] The dispatcher param " + preset.mName +
                                     " MUST be saved in state and preset and NOT in pref.",
                                 "operator()", 153);
            }
            const SParamDescriptor& preferences = host.GetDescriptor(entry.mBacking[1]);
            if ((preferences.mFlags & kStorageBits) != kParamFlagSavedInPrefFile)
            {
                throw CException("[ParamDispatcher] The dispatcher param " + preferences.mName +
                                     " MUST be saved in PREF and NOT in state and preset.",
                                 "operator()", 157);
            }
            entries.push_back(std::move(entry));
        },
        1);
    return std::make_unique<ParamDispatcher>(source, std::move(entries), &host);
}

// mRegistrations calls WatchedIds, which reads mSource, mEntries and mPresetLoadingId, so those
// members must be declared ahead of it in the class; initialisation follows declaration order, not
// this list. A null host registers nothing.
ParamDispatcher::ParamDispatcher(uint32_t source, std::vector<SEntry> entries, IActionHost* host)
    : mSource(source), mEntries(std::move(entries)), mHost(host),
      mPresetLoadingId(WellKnownParamId(host, IParametersModifier::kPresetLoading, false)),
      mRegistrations(host, this, WatchedIds())
{
}

std::vector<uint32_t> ParamDispatcher::WatchedIds() const
{
    std::vector<uint32_t> ids{mSource};
    if (mPresetLoadingId != kUnknownParamId)
    {
        ids.push_back(mPresetLoadingId);
    }
    for (const SEntry& entry : mEntries)
    {
        ids.push_back(entry.mFront);
        ids.insert(ids.end(), entry.mBacking.begin(), entry.mBacking.end());
    }
    return ids;
}

void ParamDispatcher::Refresh()
{
    // The source at 0 picks mBacking[0], the preset value; above 0, such as 1.0, it picks
    // mBacking[1], the preference.
    const size_t k = mHost->GetParamValue(mSource) > 0.0f ? 1 : 0;
    for (const SEntry& entry : mEntries)
    {
        mHost->SetParamValue(entry.mFront, kOrigin, mHost->GetParamValue(entry.mBacking[k]));
    }
}

void ParamDispatcher::OnParamChanged(uint32_t id, const ParamValue& value, int32_t)
{
    if (mHost == nullptr)
    {
        return;
    }
    // The writes below notify this action again; those are dropped.
    RunNotification(mBusy, "ParamDispatcher",
                    [&]
                    {
                        if (id == mPresetLoadingId)
                        {
                            const float loading = value.GetFloat();
                            // Source and front changes are ignored while this is set, so a front's
                            // value is not written over a backing value that has just been loaded.
                            mLoading = loading > 0.0f;
                            // At exactly 0 the load is over, and the fronts take their values from
                            // the source and backing parameters as they now stand.
                            if (loading == 0.0f)
                            {
                                Refresh();
                            }
                        }
                        if (id == mSource && !mLoading)
                        {
                            Refresh();
                        }
                        for (const SEntry& entry : mEntries)
                        {
                            if (entry.mFront == id && !mLoading)
                            {
                                // The selection is read anew for each edit, and the other backing
                                // parameter keeps its value. With the source at 0, moving the
                                // front to 0.7 stores 0.7 in mBacking[0]; switching the source to
                                // 1 then shows mBacking[1], and switching back shows 0.7 again.
                                const size_t k = mHost->GetParamValue(mSource) > 0.0f ? 1 : 0;
                                mHost->SetParamValue(entry.mBacking[k], kOrigin, value.GetFloat());
                            }
                        }
                    });
}

} // namespace Vantrel::WrapperLib
