/*
 * Keeps a group of parameters at one value, with members marked as reversed mirrored within the 0
 * to 1 range. An optional link parameter switches the coupling; without one it is on throughout.
 * Create validates the element and its members, the constructor listens to the link and the
 * members, and OnParamChanged drops the echoes of its own writes before Handle passes a change on.
 */
#include "wrapperlib/actions/ParamLinked.h"

#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::WrapperLib
{

namespace
{
constexpr const char* kSourcePath = "wrapperlib/src/actions/ParamLinked";
// The instrument table's entry of the product that hosts other instruments.
constexpr int32_t kPresetHostInstrument = 1;
} // namespace

std::unique_ptr<IParamAction> ParamLinked::Create(const XmlNode& element, const std::string&,
                                                  const ParamNameToId& nameToId, IActionHost& host,
                                                  JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const ActionReader reader(element, nameToId, host, shared, kSourcePath);
    if (reader.ReadBool(element, "sonvista", false) &&
        JuceVantrelLib::GetThisInstrumentId() != kPresetHostInstrument)
    {
        // A null result means the element does not apply to this instrument; nothing else in it
        // has been checked by then.
        return nullptr;
    }
    uint32_t link = kUnknownParamId;
    if (const XmlAttribute* attribute = ActionReader::Find(element, "link"))
    {
        link = reader.ParamId(attribute->value());
        if (host.GetDescriptor(link).mData.GetType() != Processor::ParamInfo::kType_Float)
        {
            throw CException("[ParamLinked] Link param must be a float param", "Create", 145);
        }
    }
    std::vector<SMember> members;
    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        if (std::string(child->name()) != "param")
        {
            throw CException("[ParamLinked] Unknown node " + std::string(child->name()), "Create", 180);
        }
        SMember member;
        member.mId = reader.RequireParamId(*child, "name", 158);
        const bool hostVisible = (member.mId & kInternalParamBit) == 0;
        // Refuses host-visible ids of slot 0, those below kParamIdsPerSlot; visible ids of later
        // slots pass, as do internal ones.
        if (hostVisible && (member.mId & ~kInternalParamBit) / kParamIdsPerSlot == 0)
        {
            throw CException("ParamLinked must be used with internal parameters only", kSourcePath, 167);
        }
        member.mReverse = reader.ReadBool(*child, "reverse", false);
        // Switching the link on copies the first member's value to the whole group as it is, with
        // no mirroring.
        if (member.mReverse && link != kUnknownParamId)
        {
            throw CException("[ParamLinked] reverse and link_param does not work well together", kSourcePath,
                             175);
        }
        members.push_back(member);
    }
    if (members.empty())
    {
        throw CException("[ParamLinked] Found no parameters to link ", "Create", 185);
    }
    return std::make_unique<ParamLinked>(link, std::move(members), &host);
}

// With a link parameter the group starts unlinked until a change of that parameter arrives. mLink
// and mMembers must be declared ahead of mRegistrations, whose WatchedIds call reads them.
ParamLinked::ParamLinked(uint32_t link, std::vector<SMember> members, IActionHost* host)
    : mLink(link), mMembers(std::move(members)), mHost(host), mLinked(link == kUnknownParamId),
      mRegistrations(host, this, WatchedIds())
{
}

std::vector<uint32_t> ParamLinked::WatchedIds() const
{
    std::vector<uint32_t> ids;
    if (mLink != kUnknownParamId)
    {
        ids.push_back(mLink);
    }
    for (const SMember& member : mMembers)
    {
        ids.push_back(member.mId);
    }
    return ids;
}

void ParamLinked::OnParamChanged(uint32_t id, const ParamValue& value, int32_t)
{
    // The writes below notify this action again for the other members.
    if (mHost == nullptr || (mNotifyingId != 0 && mNotifyingId != id))
    {
        return;
    }
    mNotifyingId = id;
    RunGuarded("ParamLinked", [&] { Handle(id, value); });
    // 0 stands for no notification in progress. This line must be reached, or changes of other ids
    // would stay ignored.
    mNotifyingId = 0;
}

void ParamLinked::Handle(uint32_t id, const ParamValue& value)
{
    // A load records the link's state and writes nothing, so the members keep the values the
    // preset gives them.
    if (mHost->IsPresetLoading())
    {
        if (id == mLink)
        {
            mLinked = value.GetFloat() > 0.0f;
        }
        return;
    }
    if (id == mLink)
    {
        const bool on = value.GetFloat() > 0.0f;
        // Only the step from off to on aligns the group: members at 0.2 and 0.8 both go to 0.2. A
        // repeated on changes nothing.
        if (on != mLinked)
        {
            mLinked = on;
            if (on)
            {
                const float first = mHost->GetParamValue(mMembers.front().mId);
                for (const SMember& member : mMembers)
                {
                    Write(member.mId, first);
                }
            }
        }
        return;
    }
    if (!mLinked)
    {
        return;
    }
    bool reversed = false;
    for (const SMember& member : mMembers)
    {
        if (member.mId == id)
        {
            reversed = member.mReverse;
        }
    }
    for (const SMember& member : mMembers)
    {
        if (member.mId != id)
        {
            const float v = value.GetFloat();
            // Mirrored only when the two flags differ: a plain member moved to 0.3 puts a reversed
            // one at 0.7, and a reversed one moved to 0.7 puts a plain one at 0.3 and another
            // reversed one at 0.7.
            Write(member.mId, reversed != member.mReverse ? 1.0f - v : v);
        }
    }
}

void ParamLinked::Write(uint32_t id, float value)
{
    mHost->BeginParamEdit(id);
    mHost->SetParamValue(id, kOrigin, value);
    mHost->EndParamEdit(id);
}

} // namespace Vantrel::WrapperLib
