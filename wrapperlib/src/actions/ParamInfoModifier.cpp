/*
 * Gives a destination parameter another name, default value and unit when a source parameter
 * changes, taken from a list that the source's item index selects from. Create reads the list from
 * the child elements, the constructor listens to the source alone, and OnParamChanged hands each
 * accepted change to Apply.
 */
#include "wrapperlib/actions/ParamInfoModifier.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::WrapperLib
{

namespace
{
constexpr const char* kSourcePath = "wrapperlib/src/actions/ParamInfoModifier";
} // namespace

std::unique_ptr<IParamAction> ParamInfoModifier::Create(const XmlNode& element, const std::string&,
                                                        const ParamNameToId& nameToId, IActionHost& host,
                                                        JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const ActionReader reader(element, nameToId, host, shared, kSourcePath);
    const uint32_t source = reader.RequireParamId(element, "src", 98);
    const std::string destName = reader.Resolve(reader.Require(element, "dest", 99));
    const uint32_t dest = reader.ParamId(destName);
    if (dest == kUnknownParamId)
    {
        throw CException("[ParamInfoModifier] unknown parameter " + destName, "Create", 101);
    }
    std::vector<SParamInfoChange> entries;
    for (const XmlNode* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        if (std::string(child->name()) != "child")
        {
            throw CException("[DISCRETE PARAM CONVERTER] Unknown node " + std::string(child->name()),
                             "Create", 143);
        }
        // Entries are matched to the source's items by position, so the order of the child
        // elements matters; the name here is the one the destination receives.
        SParamInfoChange entry;
        entry.mName = reader.Resolve(reader.Require(*child, "name", 110));
        // Presence alone turns the reset on; the text is not read.
        entry.mResetOnChange = ActionReader::Find(*child, "reset_on_change") != nullptr;
        if (const XmlAttribute* value = ActionReader::Find(*child, "defaultvalnorm"))
        {
            // A plain number, not an expression: 1/2 gives 1.
            entry.mDefaultValue = static_cast<float>(LeadingNumber(value->value()));
        }
        if (const XmlAttribute* unit = ActionReader::Find(*child, "unit"))
        {
            entry.mUnit = unit->value();
        }
        entries.push_back(std::move(entry));
    }
    return std::make_unique<ParamInfoModifier>(std::vector<uint32_t>{source, dest}, std::move(entries),
                                               &host);
}

// mRegistrations reads mIds, not the moved-from ids, so mIds must be declared ahead of it.
ParamInfoModifier::ParamInfoModifier(std::vector<uint32_t> ids, std::vector<SParamInfoChange> entries,
                                     IActionHost* host)
    : mIds(std::move(ids)), mEntries(std::move(entries)), mHost(host),
      mRegistrations(mIds.empty() ? nullptr : host, this,
                     mIds.empty() ? std::vector<uint32_t>() : std::vector<uint32_t>{mIds.front()})
{
}

void ParamInfoModifier::OnParamChanged(uint32_t id, const ParamValue& value, int32_t)
{
    // Apply needs both ids and at least one entry: with none, mEntries.size() - 1 would wrap.
    if (mIds.size() != 2 || id != mIds[0] || mHost == nullptr || mEntries.empty())
    {
        return;
    }
    // A reset of a destination that is the source itself comes back here.
    RunNotification(mBusy, "ParamInfoModifier", [&] { Apply(value); });
}

void ParamInfoModifier::Apply(const ParamValue& value)
{
    const size_t items = mHost->GetDescriptor(mIds[0]).mItemNames.size();
    // A source without items selects the first entry; fewer entries than
    // items leave the last entry for the items above it.
    const int32_t index = std::max(ItemIndexOverSpan(value.GetFloat(), items), 0);
    // With 4 source items and 2 entries, 0.34 gives 1.02 and so entry 1; 1.0 gives index 3, held
    // at entry 1.
    const SParamInfoChange& entry =
        mEntries[std::min<size_t>(static_cast<size_t>(index), mEntries.size() - 1)];
    const uint32_t dest = mIds[1];
    mHost->SetParamName(dest, entry.mName);
    mHost->SetParamDefaultValue(dest, entry.mDefaultValue);
    mHost->SetParamUnit(dest, entry.mUnit);
    if (entry.mResetOnChange)
    {
        // Comes last, so that the new name, default and unit are set before listeners hear of the
        // value change.
        mHost->SetParamValue(dest, kOrigin, entry.mDefaultValue);
    }
}

} // namespace Vantrel::WrapperLib
