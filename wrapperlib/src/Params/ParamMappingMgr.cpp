#include "Params/ParamMappingMgr.h"

#include "Params/AudioSample.h"
#include "Params/IParametersModifier.h"

#include "Tools/XmlRequire.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/math/SaturatingCast.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace Vantrel::WrapperLib
{

namespace
{

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
using Drivers = std::vector<std::pair<uint32_t, uint32_t>>;
using Modifier = IParametersModifier;

constexpr const char* kCategory = "parameters";
constexpr const char* kLocation = "ParamMappingMgr";
constexpr const char* kHardwareFamily = "__HW_Mapped__";
constexpr const char* kDorvikTwo = "Dorvik Two";
constexpr uint32_t kMidiAssignId = 0x80000001u;
constexpr uint32_t kMidiCCSelectionId = 0x80000002u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

float Clamp01(float value)
{
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

std::string Text(const Attribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

std::string Required(const Node& element, const char* name)
{
    const Attribute* attribute = element.first_attribute(name);
    XmlRequireAttribute(attribute, kLocation, __LINE__, name, "");
    return Text(attribute);
}

int32_t Index(float value, size_t items)
{
    if (items == 0)
    {
        return 0;
    }
    const float scaled = value * static_cast<float>(items);
    int64_t index =
        std::isfinite(scaled) ? static_cast<int64_t>(std::fmax(std::fmin(scaled, 1.0e9f), -1.0e9f)) : 0;
    index = std::min<int64_t>(index, static_cast<int64_t>(items) - 1);
    return static_cast<int32_t>(std::max<int64_t>(index, 0));
}

// "Macro Edited" counts "None" and one item per macro; without items it
// stands for eight macros.
constexpr int32_t kDefaultEditedMacroItems = 9;

int32_t EditedMacroItems(BaseParameter& edited)
{
    const size_t items = edited.GetNbItems();
    return items >= 2 && items <= 1024 ? static_cast<int32_t>(items) : kDefaultEditedMacroItems;
}

} // namespace

// Everything the audio thread reads, built on the message thread after each
// change and never modified once published. Vectors are sorted by id.
struct ParamMappingMgr::Snapshot
{
    struct Mapped
    {
        uint32_t mId;
        std::vector<int32_t> mTargets;
    };
    struct Target
    {
        uint32_t mId;
        Drivers mDrivers;
        bool mMappable;
    };
    std::vector<Mapped> mMapped;
    std::vector<Target> mTargets;
    std::vector<std::pair<uint32_t, float>> mValues;
    std::vector<BaseValue> mBaseValues;

    const Mapped* FindMapped(uint32_t id) const
    {
        const auto found = std::lower_bound(mMapped.begin(), mMapped.end(), id,
                                            [](const Mapped& m, uint32_t key) { return m.mId < key; });
        return found != mMapped.end() && found->mId == id ? &*found : nullptr;
    }
    const Target* FindTarget(uint32_t id) const
    {
        const auto found = std::lower_bound(mTargets.begin(), mTargets.end(), id,
                                            [](const Target& t, uint32_t key) { return t.mId < key; });
        return found != mTargets.end() && found->mId == id ? &*found : nullptr;
    }
    float Value(uint32_t id) const
    {
        const auto found =
            std::lower_bound(mValues.begin(), mValues.end(), id,
                             [](const std::pair<uint32_t, float>& v, uint32_t key) { return v.first < key; });
        return found != mValues.end() && found->first == id ? found->second : 0.0f;
    }
};

// Publishes one snapshot when the outermost message-thread operation ends.
class ParamMappingMgr::PublishScope
{
public:
    explicit PublishScope(ParamMappingMgr& manager) : mManager(manager) { ++mManager.mPublishDepth; }
    ~PublishScope()
    {
        if (--mManager.mPublishDepth == 0)
        {
            try
            {
                mManager.PublishSnapshot();
            }
            catch (...)
            {
                CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: snapshot not published");
            }
        }
    }

private:
    ParamMappingMgr& mManager;
};

ParamMappingMgr::ParamMappingMgr(IParamManager& paramManager, IMidiAssignmentQuery& midiAssignments,
                                 InstrumentParamDescProxy& proxy, IHardwareTextSink& hardwareText)
    : mParamManager(paramManager), mMidiAssignments(midiAssignments), mParamDescProxy(proxy),
      mHardwareText(hardwareText)
{
    mBaseValues.reserve(100);
    for (auto& retired : mRetired)
    {
        retired.store(nullptr);
    }
    for (size_t i = 0; i < kSlotCount; ++i)
    {
        mSlots[i].mSlotIndex = static_cast<int32_t>(i);
        mSelectHeld[i].store(false);
    }
}

ParamMappingMgr::~ParamMappingMgr()
{
    delete mSnapshot.exchange(nullptr);
    for (auto& retired : mRetired)
    {
        delete retired.exchange(nullptr);
    }
}

// ---- Configuration -------------------------------------------------------

bool ParamMappingMgr::LoadConfig()
{
    CLog* log = CLog::GetInstance();
    std::string folder = mConfigFolder;
    if (folder.empty())
    {
        folder = Resources::GetInstance()->GetResourcesFolder();
        if (folder.empty())
        {
            log->Log("description", 4, "Resources Folder not yet defined");
        }
    }
    if (!folder.empty() && folder.back() == '/')
    {
        folder.pop_back();
    }
    const std::string path = folder + "/mapping.pref.xml";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        log->Log(kCategory, 1, kLocation, " [ LoadConfig ] ", " No param mapping file : ", path);
        return false;
    }
    std::fclose(file);
    try
    {
        rapidxml::xml_document<char> document;
        std::string buffer;
        const Node* root = nullptr;
        if (ReadXMLFile(path, document, buffer, false))
        {
            root = document.first_node("rootnode");
        }
        if (root == nullptr)
        {
            log->Log(kCategory, 4, kLocation, " [ LoadConfig ] ",
                     " Error on opening mapping XML file : ", path);
            return false;
        }
        return LoadMappedParams(*root, std::string());
    }
    catch (const std::exception& error)
    {
        log->Log(kCategory, 4, "[XML] Error on parse mapping file ", path, " : ", error.what());
    }
    catch (...)
    {
        log->Log(kCategory, 4, "[XML] Error on parse mapping file ", path);
    }
    return false;
}

bool ParamMappingMgr::LoadMappedParams(const Node& element, const std::string& prefix)
{
    for (const Node* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = Required(*child, "name");
        const std::string fullName = prefix.empty() ? name : (name.empty() ? prefix : prefix + "_" + name);
        const std::string kind(child->name(), child->name_size());
        if (kind == "block")
        {
            const unsigned long count = std::stoul(Required(*child, "nbblock"));
            if (count == 1 && !LoadMappedParams(*child, fullName))
            {
                return false;
            }
            for (unsigned long i = 1; count >= 2 && i <= count; ++i)
            {
                if (!LoadMappedParams(*child, fullName + std::to_string(i)))
                {
                    return false;
                }
            }
            continue;
        }
        if (kind != "param")
        {
            continue;
        }
        const bool hasInstrument = child->first_node("instrument") != nullptr;
        const bool hasSlot = child->first_node("slot") != nullptr;
        const bool hasDest = child->first_node("dest") != nullptr;
        if (static_cast<int>(hasInstrument) + static_cast<int>(hasSlot) + static_cast<int>(hasDest) != 1)
        {
            CLog::GetInstance()->Log(kCategory, 4, kLocation, " [ LoadMappedParams ] ",
                                     "mapping file: 'param' node must have either 'instrument' or 'slot' or "
                                     "'default_param_name' as children");
            return false;
        }
        MappingFamily family;
        family.mName = fullName;
        if (const Attribute* attribute = child->first_attribute("default_mapping"))
        {
            family.mDefaultMapping =
                xml_tools::ParseBoolAttribute(Text(attribute), fullName, "default_mapping");
        }
        const std::string destSlot = Required(*child, "dest_slot");
        family.mDestSlot = destSlot == "current" ? -1 : destSlot == "any" ? -2 : std::stoi(destSlot);
        if (const Attribute* attribute = child->first_attribute("allow_empty"))
        {
            family.mAllowEmpty = xml_tools::ParseBoolAttribute(Text(attribute), fullName, "allow_empty");
        }
        for (int i = 0; i < 3; ++i)
        {
            family.mPrefixSlots[static_cast<size_t>(i)] =
                Text(child->first_attribute(("prefix_slot" + std::to_string(i)).c_str()));
        }
        family.mType = hasDest ? kFamilyDest : hasInstrument ? kFamilyInstrument : kFamilySlot;
        mFamilies.push_back(std::move(family));
        MappingFamily& added = mFamilies.back();
        bool ok = false;
        if (hasDest)
        {
            added.mPages.resize(1);
            ok = ReadMappingPage(*child, added.mPages, mInstrumentData, 0);
        }
        else if (hasInstrument)
        {
            ok = ReadInstrumentMappingPages(*child, added.mPages, mInstrumentData, mInstrumentLookup);
        }
        else
        {
            ok = LoadSlotPages(*child, added);
        }
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

bool ParamMappingMgr::LoadSlotPages(const Node& element, MappingFamily& family)
{
    unsigned long count = 0;
    for (const Node* slot = element.first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
    {
        count = std::max(count, std::stoul(Required(*slot, "id")) + 1);
    }
    // Slot pages are addressed by slot number; more than the three slots is a typo.
    if (count > kSlotCount)
    {
        throw std::out_of_range("slot id above 2 in mapping family " + family.mName);
    }
    family.mPages.resize(count);
    for (const Node* slot = element.first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
    {
        if (!ReadMappingPage(*slot, family.mPages, mInstrumentData,
                             static_cast<uint32_t>(std::stoul(Required(*slot, "id")))))
        {
            return false;
        }
    }
    return true;
}

std::string ParamMappingMgr::StripTrailingDigits(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9')
    {
        --end;
    }
    return end == 0 ? text : text.substr(0, end);
}

int ParamMappingMgr::TrailingNumber(const std::string& text)
{
    const std::string stem = StripTrailingDigits(text);
    return stem.size() < text.size() ? std::atoi(text.c_str() + stem.size()) : 0;
}

void ParamMappingMgr::Init(IMappingPresetSource* presetManager)
{
    PublishScope publish(*this);
    try
    {
        mPresetManager = presetManager;
        if (mPresetManager != nullptr)
        {
            mPresetManager->AddListener(this);
        }
        for (size_t i = 0; i < kSlotCount; ++i)
        {
            mSlots[i].mSlotIndex = static_cast<int32_t>(i);
        }
        LoadConfig();
        mMappedParams.clear();
        mComponentsByParam.clear();
        mMacroIds.clear();
        CLog* log = CLog::GetInstance();
        const uint32_t hostCount = mParamDescProxy.GetNbVstParams(0);
        for (uint32_t index = 0; index < hostCount; ++index)
        {
            uint32_t id = 0;
            if (!mParamDescProxy.EncodeParamId(0, index, true, id))
            {
                continue;
            }
            const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
            if (!descriptor.mMappable)
            {
                continue;
            }
            const std::string base = StripTrailingDigits(descriptor.mMappingParamName);
            const MappingFamily* family = FindFamily(base);
            if (family != nullptr)
            {
                MappedParamInfo info;
                info.mFamily = family;
                info.mFirstLinkName = descriptor.mMappingParamName;
                info.mFirstAmountName = descriptor.mAmountParamName;
                info.mNbLinks = static_cast<uint64_t>(static_cast<int64_t>(descriptor.mNbMapping));
                info.mSlot = descriptor.mMappedSlot;
                mMappedParams[id] = info;
                mComponentsByParam[id];
            }
            else
            {
                log->Log(kCategory, 4, "Couldn't find parameter ", base,
                         " in the list of mapped parameters.");
            }
            if (descriptor.mNbMapping > 1)
            {
                mMacroIds.push_back(id);
            }
        }
        mCurrentSlot = 0;
        const uint32_t internalCount = mParamDescProxy.GetNbInternalParams(0);
        for (uint32_t index = 0; index < internalCount; ++index)
        {
            uint32_t id = 0;
            if (mParamDescProxy.EncodeParamId(0, index, false, id) &&
                mParamDescProxy.GetDescriptor(id).mIsMacroNameParam)
            {
                mMacroNameParamIds.push_back(id);
                ListenToParam(static_cast<int32_t>(id));
            }
        }
        if (mMacroNameParamIds.empty() && !mMacroIds.empty())
        {
            mMacroNameParamIds.assign(mMacroIds.size(), kNone);
        }
        if (mMacroNameParamIds.size() != mMacroIds.size())
        {
            log->Log(kCategory, 4, "There is ", mMacroIds.size(), " macro parameters, but there is ",
                     mMacroNameParamIds.size(),
                     " parameters to give the name of these macros. These numbers should be equal.");
            mMacroNameParamIds.resize(mMacroIds.size(), kNone);
        }
        mMacroNames.resize(mMacroIds.size());
        if (mMappedParams.empty())
        {
            return;
        }
        mParamManager.GetParamInterface(kMidiAssignId)->AddListener(this);
        mParamManager.GetHardwareParamInterface(Modifier::kMidiControllerName, 0)->AddListener(this);
        for (uint32_t entry : {Modifier::kMapAssignModeOn, Modifier::kMapControllerTab,
                               Modifier::kMacroEdited, Modifier::kMacroAssignIndex})
        {
            if (BaseParameter* parameter = Control(entry))
            {
                parameter->AddListener(this);
            }
        }
        if (BaseParameter* tab = Control(Modifier::kControllerTabSelect1))
        {
            for (uint32_t i = 0; i < 3; ++i)
            {
                mParamManager.GetParamInterface(tab->GetId() + i)->AddListener(this);
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: Init failed: ", error.what());
    }
}

bool ParamMappingMgr::FindMappedParamOfLink(const std::string& linkName, uint32_t& mappedId,
                                            int32_t slot) const
{
    for (const auto& [id, info] : mMappedParams)
    {
        if ((info.mSlot < 0 ? mCurrentSlot : info.mSlot) != slot)
        {
            continue;
        }
        bool match = info.mFirstLinkName == linkName;
        if (!match && info.mNbLinks >= 2 &&
            StripTrailingDigits(linkName) == StripTrailingDigits(info.mFirstLinkName))
        {
            const int64_t k = TrailingNumber(linkName);
            const int64_t b = TrailingNumber(info.mFirstLinkName);
            match = k - b >= 0 && static_cast<uint64_t>(k - b) < info.mNbLinks;
        }
        if (match)
        {
            mappedId = id;
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::FindMappedParamOfAmount(const std::string& amountName, uint32_t& mappedId,
                                              int32_t slot) const
{
    for (const auto& [id, info] : mMappedParams)
    {
        if ((info.mSlot < 0 ? mCurrentSlot : info.mSlot) != slot)
        {
            continue;
        }
        bool match = !info.mFirstAmountName.empty() && info.mFirstAmountName == amountName;
        if (!match && info.mNbLinks > 1 && !info.mFirstAmountName.empty() &&
            StripTrailingDigits(amountName) == StripTrailingDigits(info.mFirstAmountName))
        {
            const int64_t k = TrailingNumber(amountName);
            const int64_t k0 = TrailingNumber(info.mFirstAmountName);
            match = k0 <= k && static_cast<uint64_t>(k - k0) < info.mNbLinks;
        }
        if (match)
        {
            mappedId = id;
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::InitMappingParams(uint32_t slot, int32_t instrumentIndex)
{
    if (mMappedParams.empty())
    {
        return true;
    }
    if (slot >= kSlotCount)
    {
        return false;
    }
    PublishScope publish(*this);
    CLog* log = CLog::GetInstance();
    try
    {
        mCurrentSlot = static_cast<int32_t>(slot);
        const int32_t instrument = slot == 0 && instrumentIndex == 0 ? 1 : instrumentIndex;
        SlotState& state = mSlots[slot];
        state.mFamilies.clear();
        if (instrument != 0)
        {
            const uint32_t internalCount = mParamDescProxy.GetNbInternalParams(slot);
            for (uint32_t index = 0; index < internalCount; ++index)
            {
                uint32_t id = 0;
                if (!mParamDescProxy.EncodeParamId(slot, index, false, id))
                {
                    continue;
                }
                const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
                uint32_t owner = 0;
                if (descriptor.mIsMappingParam)
                {
                    FamilySlotData& data = state.mFamilies[StripTrailingDigits(descriptor.mName)];
                    data.mLinkIds.push_back(id);
                    data.mOwnerIds.push_back(
                        FindMappedParamOfLink(descriptor.mName, owner, static_cast<int32_t>(slot)) ? owner
                                                                                                   : kNone);
                }
                else if (descriptor.mIsMappingAmountParam &&
                         FindMappedParamOfAmount(descriptor.mName, owner, static_cast<int32_t>(slot)))
                {
                    const MappedParamInfo& info = mMappedParams.at(owner);
                    state.mFamilies[info.mFamily->mName].mAmountIds.push_back(id);
                    ListenToParam(static_cast<int32_t>(id));
                }
            }
            for (auto& [name, data] : state.mFamilies)
            {
                data.mAmountIds.resize(data.mLinkIds.size(), kNone);
            }
        }
        state.mInstrumentIndex = instrument;
        state.mDisplayNames.clear();
        if (!mFamilies.empty())
        {
            // A dest-kind family has its single page only: a configuration
            // of such families would otherwise never load any slot.
            const MappingFamily& first = mFamilies.front();
            const size_t pageIndex = first.mType == kFamilyDest ? 0 : static_cast<size_t>(instrument);
            const MappingPage& page = first.mPages.at(pageIndex);
            auto record = [&](const std::string& displayName, const std::string& name)
            {
                if (displayName.empty() || name.empty())
                {
                    return;
                }
                const int32_t id = FindIdInSlot(name, mCurrentSlot);
                if (id == kNoParamId)
                {
                    log->Log(kCategory, 4, "[Init][Mapping Param] Cannot found parameter ", name);
                    return;
                }
                state.mDisplayNames[static_cast<uint32_t>(id)] = displayName;
            };
            for (const MappingEntry& entry : page)
            {
                for (const MappingCondition& condition : entry.mConditions)
                {
                    record(condition.mDisplayName, condition.mParam);
                    record(condition.mElseDisplayName, condition.mElseParam);
                }
                record(entry.mDisplayName, entry.mName);
            }
        }
        InstrumentMappingData& rules = mInstrumentData.at(static_cast<size_t>(instrument));
        auto resolve = [&](const std::string& name, int32_t& index, const char* message)
        {
            uint32_t local = 0;
            index = -1;
            if (mParamDescProxy.FindLocalParamIdByName(slot, name, local))
            {
                index = static_cast<int32_t>(local & ~kInternalParamBit);
            }
            else
            {
                log->Log(kCategory, 4, message, name);
            }
        };
        for (LinkedParam& link : rules.mLinks)
        {
            resolve(link.mName, link.mNameId, "[Init][Mapping Param] Cannot found src parameter ");
            resolve(link.mLinkedParam, link.mLinkedParamId,
                    "[Init][Mapping Linked Param] Cannot found parameter ");
            if (!link.mLinkedParam2.empty())
            {
                resolve(link.mLinkedParam2, link.mLinkedParam2Id,
                        "[Init][Mapping Linked Param] Cannot found parameter ");
            }
        }
        for (ParamNameLink& link : rules.mNameLinks)
        {
            resolve(link.mName, link.mNameId, "[Init][Mapping Param] Cannot found src parameter ");
            resolve(link.mDisplayParamName, link.mDisplayParamId,
                    "[Init][Mapping Param] Cannot found dst parameter ");
        }
        LoadCurrentSlot(false);
        mCurrentSlot = mControllerSlot;
        WriteControl(Modifier::kMapControllerTab, static_cast<float>(mControllerSlot) * 0.5f,
                     ChangeOrigin::kController);
    }
    catch (const std::exception& error)
    {
        mCurrentSlot = mControllerSlot;
        log->Log(kCategory, 4, "ParamMappingMgr: InitMappingParams failed: ", error.what());
    }
    return true;
}

// ---- Helpers -------------------------------------------------------------

std::string ParamMappingMgr::MacroLabel(uint32_t mappedId) const
{
    for (size_t i = 0; i < mMacroIds.size(); ++i)
    {
        if (mMacroIds[i] == mappedId && i < mMacroNames.size() && !mMacroNames[i].empty())
        {
            return mMacroNames[i];
        }
    }
    return mParamDescProxy.GetDescriptor(mappedId).mDisplayName;
}

int32_t ParamMappingMgr::SinglePresetSlot() const
{
    // A single preset plays in part slot 1; when no instrument was loaded
    // there, the instrument is slot 0's own (its macros' links live there too).
    return mParamDescProxy.GetNbVstParams(1) > 0 ? 1 : 0;
}

BaseParameter* ParamMappingMgr::FindParam(uint32_t id) const
{
    try
    {
        return mParamManager.GetParamInterface(id);
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
}

BaseParameter* ParamMappingMgr::Control(uint32_t entry) const
{
    return mParamManager.GetInternalParamInterface(entry);
}

float ParamMappingMgr::ValueOf(const BaseParameter* parameter) const
{
    if (parameter == nullptr)
    {
        return 0.0f;
    }
    const ParamValue& value = const_cast<BaseParameter*>(parameter)->GetValue();
    return value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
}

float ParamMappingMgr::ValueOf(uint32_t id) const
{
    return ValueOf(FindParam(id));
}

void ParamMappingMgr::WriteFloat(uint32_t id, float value, int32_t origin)
{
    ParamValue written;
    written.SetFloat(value);
    mParamManager.SetParamFromX(origin, id, written);
}

void ParamMappingMgr::WriteControl(uint32_t entry, float value, int32_t origin)
{
    if (BaseParameter* parameter = Control(entry))
    {
        WriteFloat(parameter->GetId(), value, origin);
    }
}

int32_t ParamMappingMgr::ReadLink(uint32_t linkId) const
{
    BaseParameter* parameter = FindParam(linkId);
    if (parameter == nullptr)
    {
        return -1;
    }
    const ParamValue& value = parameter->GetValue();
    if (value.GetType() != Processor::ParamInfo::kType_Data || value.GetDataSize() != sizeof(int32_t))
    {
        return -1;
    }
    int32_t target = -1;
    std::memcpy(&target, value.GetDataPtr(), sizeof(target));
    return target;
}

int32_t ParamMappingMgr::Translate(int32_t linkValue, int32_t slot) const
{
    if (linkValue == -1)
    {
        return -1;
    }
    if (slot == -2)
    {
        return linkValue;
    }
    uint32_t id = 0;
    if (slot < 0 || linkValue < 0 ||
        !mParamDescProxy.EncodeParamId(static_cast<uint32_t>(slot), static_cast<uint32_t>(linkValue), true,
                                       id))
    {
        return -1;
    }
    return static_cast<int32_t>(id);
}

int32_t ParamMappingMgr::SlotOfMapped(const MappedParamInfo& info) const
{
    return info.mSlot < 0 ? mCurrentSlot : info.mSlot;
}

int32_t ParamMappingMgr::SlotOfMapped(uint32_t mappedId) const
{
    const auto found = mMappedParams.find(mappedId);
    return found != mMappedParams.end() ? SlotOfMapped(found->second) : mCurrentSlot;
}

const MappingFamily* ParamMappingMgr::FindFamily(const std::string& name) const
{
    for (const MappingFamily& family : mFamilies)
    {
        if (family.mName == name)
        {
            return &family;
        }
    }
    return nullptr;
}

int32_t ParamMappingMgr::FindIdInSlot(const std::string& name, int32_t slot) const
{
    uint32_t id = 0;
    if (slot < 0 || !mParamDescProxy.FindParamIdByName(static_cast<uint32_t>(slot), name, id))
    {
        return kNoParamId;
    }
    return static_cast<int32_t>(id);
}

void ParamMappingMgr::ListenToParam(int32_t id)
{
    if (id == -1)
    {
        return;
    }
    SlotState& state = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)];
    if (state.mListenedIds.insert(static_cast<uint32_t>(id)).second)
    {
        if (BaseParameter* parameter = FindParam(static_cast<uint32_t>(id)))
        {
            parameter->AddListener(this);
        }
    }
}

void ParamMappingMgr::StopListening(uint32_t id)
{
    if (BaseParameter* parameter = FindParam(id))
    {
        parameter->RemoveListener(this);
    }
    const auto base = std::find_if(mBaseValues.begin(), mBaseValues.end(),
                                   [id](const BaseValue& value) { return value.mParamId == id; });
    if (base != mBaseValues.end())
    {
        mBaseValues.erase(base);
    }
}

uint32_t ParamMappingMgr::ItemIndex(const SParamDescriptor& descriptor, float value)
{
    return static_cast<uint32_t>(Index(value, descriptor.mItemNames.size()));
}

void ParamMappingMgr::RegisterSelector(const std::string& name, IParamSelectorView* selector)
{
    uint32_t id = 0;
    if (mParamDescProxy.FindParamIdByName(0, name, id))
    {
        const auto found = mComponentsByParam.find(id);
        if (found != mComponentsByParam.end())
        {
            found->second.push_back(selector);
        }
    }
}

void ParamMappingMgr::UnregisterSelector(const std::string& name, IParamSelectorView* selector)
{
    uint32_t id = 0;
    if (mParamDescProxy.FindParamIdByName(0, name, id))
    {
        const auto found = mComponentsByParam.find(id);
        if (found != mComponentsByParam.end())
        {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), selector), list.end());
        }
    }
}

void ParamMappingMgr::SetSelectorsSkin(const std::string& skin)
{
    for (auto& [id, selectors] : mComponentsByParam)
    {
        for (IParamSelectorView* selector : selectors)
        {
            selector->SetComponentSkin(skin);
        }
    }
}

// ---- Slots ---------------------------------------------------------------

void ParamMappingMgr::ClearSlot(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    PublishScope publish(*this);
    SetSelectorsSkin("");
    SlotState& cleared = mSlots[slot];
    for (uint32_t id : cleared.mListenedIds)
    {
        StopListening(id);
    }
    cleared.mListenedIds.clear();
    cleared.mFamilies.clear();
    for (size_t s = 0; s < kSlotCount; ++s)
    {
        for (auto& [name, data] : mSlots[s].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                const auto owner = mMappedParams.find(data.mOwnerIds[i]);
                if (owner == mMappedParams.end())
                {
                    continue;
                }
                int32_t ownerSlot =
                    owner->second.mSlot < 0 ? static_cast<int32_t>(slot) : owner->second.mSlot;
                if (family != nullptr && family->mDestSlot != -1)
                {
                    ownerSlot = family->mDestSlot;
                }
                bool clear = ownerSlot == static_cast<int32_t>(slot);
                const int32_t target = Translate(ReadLink(data.mLinkIds[i]), ownerSlot);
                uint32_t targetSlot = 0;
                if (!clear && target != -1 &&
                    mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(target), targetSlot))
                {
                    clear = targetSlot == slot;
                }
                if (clear)
                {
                    SetMapping(data.mLinkIds[i], ownerSlot, -1);
                }
            }
        }
    }
    for (size_t s = 0; s < kSlotCount; ++s)
    {
        std::set<uint32_t>& listened = mSlots[s].mListenedIds;
        for (auto it = listened.begin(); it != listened.end();)
        {
            uint32_t idSlot = 0;
            if (mParamDescProxy.GetSlotIdFromParamId(*it, idSlot) && idSlot == slot)
            {
                StopListening(*it);
                it = listened.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}

bool ParamMappingMgr::TestCondition(const MappingCondition& condition, int32_t slot, bool& result) const
{
    CLog* log = CLog::GetInstance();
    const int32_t tested = FindIdInSlot(condition.mIf, slot);
    if (tested == kNoParamId)
    {
        log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", condition.mIf, "' in slot ", slot);
        return false;
    }
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(tested));
    const float v = ValueOf(static_cast<uint32_t>(tested));
    if ((descriptor.mFlags & kParamFlagAudioSampleObject) != 0)
    {
        bool loaded = false;
        if (BaseParameter* parameter = FindParam(static_cast<uint32_t>(tested)))
        {
            const ParamValue& value = parameter->GetValue();
            loaded =
                value.GetType() == Processor::ParamInfo::kType_Data &&
                JuceVantrelLib::AudioSample::FromBytes(value.GetDataPtr(), value.GetDataSize()).mPathLength >
                    0;
        }
        result = condition.mSampleActive && loaded;
    }
    else if (condition.mDiscreteValue != -1.0f)
    {
        result = static_cast<float>(ItemIndex(descriptor, v)) == condition.mDiscreteValue;
    }
    else if (condition.mNotDiscreteValue != -1.0f)
    {
        result = static_cast<float>(ItemIndex(descriptor, v)) != condition.mNotDiscreteValue;
    }
    else if (condition.mValue != -1.0f)
    {
        result = v == condition.mValue;
    }
    else if (condition.mGreaterThan != -1.0f)
    {
        result = v >= condition.mGreaterThan;
    }
    else
    {
        result = true;
    }
    if (!condition.mAndIf.empty())
    {
        const int32_t second = FindIdInSlot(condition.mAndIf, slot);
        if (second == kNoParamId)
        {
            log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", condition.mAndIf, "' in slot ",
                     slot);
        }
        else
        {
            const SParamDescriptor& andDescriptor =
                mParamDescProxy.GetDescriptor(static_cast<uint32_t>(second));
            const float w = ValueOf(static_cast<uint32_t>(second));
            if (condition.mAndGreaterThan != -1.0f)
            {
                result = result && w >= condition.mAndGreaterThan;
            }
            else if (condition.mAndLessThan != -1.0f)
            {
                result = result && w <= condition.mAndLessThan;
            }
            else if (condition.mAndDiscreteValue != -1.0f)
            {
                result =
                    result && static_cast<float>(ItemIndex(andDescriptor, w)) == condition.mAndDiscreteValue;
            }
            else if (condition.mAndValue != -1.0f)
            {
                result = result && w == condition.mAndValue;
            }
            else if (condition.mAndNotValue != -1.0f)
            {
                result = result && w != condition.mAndNotValue;
            }
        }
    }
    return true;
}

bool ParamMappingMgr::Evaluate(const MappingEntry& entry, int32_t slot, std::string& target) const
{
    target = entry.mName;
    for (const MappingCondition& condition : entry.mConditions)
    {
        bool result = false;
        if (!TestCondition(condition, slot, result))
        {
            break;
        }
        if (result)
        {
            target = condition.mParam;
            break;
        }
        if (!condition.mElseParam.empty())
        {
            target = condition.mElseParam;
            break;
        }
    }
    return true;
}

void ParamMappingMgr::LoadCurrentSlot(bool force)
{
    PublishScope publish(*this);
    CLog* log = CLog::GetInstance();
    try
    {
        SetSelectorsSkin("");
        if (mPresetManager != nullptr && mPresetManager->GetPresetMode() == 0)
        {
            mControllerSlot = SinglePresetSlot();
            mCurrentSlot = mControllerSlot;
        }
        const int32_t s = std::clamp<int32_t>(mCurrentSlot, 0, 2);
        struct SRemembered
        {
            uint32_t mOwner;
            int32_t mTarget;
            int32_t mPosition;
        };
        std::vector<SRemembered> remembered;
        std::set<int32_t> targets;
        for (auto& [name, data] : mSlots[s].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            if (family == nullptr)
            {
                log->Log(kCategory, 4, "Can't find mapping family ", name);
                continue;
            }
            int32_t familySlot = family->mDestSlot == -1 ? mCurrentSlot : family->mDestSlot;
            if (family->mType == kFamilySlot && mCurrentSlot != mControllerSlot)
            {
                continue;
            }
            const uint32_t pageNumber = GetCurrentMappingPage(family->mType);
            if (pageNumber >= family->mPages.size())
            {
                std::string where;
                if (family->mType == kFamilySlot)
                {
                    where = " in slot " + std::to_string(pageNumber);
                }
                else if (family->mType == kFamilyInstrument)
                {
                    where = " in instrument " + (mInstrumentLookup.mGetDisplayName
                                                     ? mInstrumentLookup.mGetDisplayName(pageNumber)
                                                     : std::to_string(pageNumber));
                }
                log->Log(kCategory, 4, "No mapping for param ", name, where);
                continue;
            }
            const MappingPage& page = family->mPages[pageNumber];
            uint32_t previousOwner = kNone;
            int32_t position = 0;
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                const uint32_t owner = data.mOwnerIds[i];
                position = owner == kNone || owner != previousOwner ? 0 : position + 1;
                previousOwner = owner;
                const uint32_t link = data.mLinkIds[i];
                int32_t target = Translate(ReadLink(link), familySlot);
                if (name == kHardwareFamily && i < page.size())
                {
                    std::string targetName = page[i].mName;
                    const std::string controller = GetCurrentControllerName();
                    for (const auto& [layout, param] : page[i].mLayouts)
                    {
                        if (layout == controller)
                        {
                            targetName = param;
                            break;
                        }
                    }
                    const int32_t found = FindIdInSlot(targetName, familySlot);
                    if (found != kNoParamId)
                    {
                        SetMapping(link, familySlot, found);
                        target = found;
                    }
                    else if (!targetName.empty())
                    {
                        log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", targetName,
                                 "' in slot ", mCurrentSlot);
                    }
                }
                else
                {
                    bool keep = false;
                    if (target != -1 && !force)
                    {
                        const std::string& current =
                            mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mName;
                        keep = std::any_of(page.begin(), page.end(),
                                           [&current](const MappingEntry& entry)
                                           { return entry.mName == current; });
                        if (!keep)
                        {
                            data.mTargetNames.insert(current);
                        }
                    }
                    if (!keep)
                    {
                        const bool chosenByConfiguration = family->mDefaultMapping && i < page.size();
                        // A link that the configuration does not choose keeps
                        // its target and shows it; only an empty one shows "-".
                        if (!chosenByConfiguration && target == -1)
                        {
                            if (owner != kNone)
                            {
                                // A macro's own selector names the macro.
                                const auto info = mMappedParams.find(owner);
                                const bool macro = info != mMappedParams.end() && info->second.mNbLinks >= 2;
                                for (IParamSelectorView* selector : mComponentsByParam.at(owner))
                                {
                                    selector->SetComponentSkin(macro && selector->GetLinkPosition() == -1
                                                                   ? MacroLabel(owner)
                                                                   : std::string("-"));
                                }
                            }
                            continue;
                        }
                    }
                    if (!keep && family->mDefaultMapping && i < page.size())
                    {
                        size_t entryIndex = i;
                        if (GetCurrentControllerName() == kDorvikTwo && pageNumber != 22 &&
                            pageNumber != 25 && pageNumber != 36 && pageNumber != 37)
                        {
                            entryIndex = i == 5 ? 7 : i == 7 ? 5 : i;
                            if (entryIndex >= page.size())
                            {
                                entryIndex = i;
                            }
                        }
                        int32_t lookupSlot = familySlot;
                        if (lookupSlot == -2)
                        {
                            const auto info = mMappedParams.find(owner);
                            lookupSlot = info != mMappedParams.end() && info->second.mSlot >= 0
                                             ? info->second.mSlot
                                             : mCurrentSlot;
                        }
                        std::string targetName;
                        Evaluate(page[entryIndex], lookupSlot, targetName);
                        if (targetName.empty())
                        {
                            SetMapping(link, familySlot, -1);
                            target = -1;
                        }
                        else
                        {
                            const int32_t found = FindIdInSlot(targetName, lookupSlot);
                            if (found != kNoParamId)
                            {
                                SetMapping(link, familySlot, found);
                                target = found;
                            }
                            else
                            {
                                log->Log(kCategory, 4, "ParamMappingMgr: Can't find parameter '", targetName,
                                         "' in slot ", mCurrentSlot);
                                target = -1;
                            }
                        }
                    }
                }
                ListenToParam(target);
                remembered.push_back({owner, target, position});
                if (target != -1)
                {
                    targets.insert(target);
                }
            }
        }
        if (mPresetManager != nullptr && mPresetManager->AreMacrosLinked() && !mMacrosUserEdited)
        {
            InitMultiMacros(mPresetManager->GetLastPartSlot(), false);
        }
        for (int32_t target : targets)
        {
            UpdateBaseValue(static_cast<uint32_t>(target), ValueOf(static_cast<uint32_t>(target)));
        }
        for (const SRemembered& item : remembered)
        {
            if (item.mOwner != kNone)
            {
                UpdateSelectorsOfMapped(item.mOwner, item.mTarget, item.mPosition);
                UpdateMappedParamName(item.mOwner);
            }
        }
        UpdateHardwareSelectors();
    }
    catch (const std::exception& error)
    {
        log->Log(kCategory, 4, "ParamMappingMgr: LoadCurrentSlot failed: ", error.what());
    }
}

void ParamMappingMgr::OnPresetChanged()
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    PublishScope publish(*this);
    try
    {
        const bool linked = mPresetManager->AreMacrosLinked();
        mControllerSlot = SinglePresetSlot();
        if (mPresetManager->GetPresetMode() == 1)
        {
            const int32_t part = mPresetManager->GetSelectedPart();
            mControllerSlot = part == 2 ? 2 : part == 1 ? 1 : linked ? 1 : 0;
        }
        if (!linked)
        {
            mMacrosUserEdited = false;
        }
        const int32_t lastPart = mPresetManager->GetLastPartSlot();
        if (lastPart > 0 && linked && !mMacrosUserEdited)
        {
            InitMultiMacros(lastPart, true);
        }
        const IMappingPresetSource::SReloadState reload = mPresetManager->GetReloadState();
        const bool force = !reload.mR1 && !(reload.mR2Slot != 0 && reload.mR2Flag) && reload.mR3;
        for (int32_t s = 0; s < static_cast<int32_t>(kSlotCount); ++s)
        {
            if (s == mControllerSlot)
            {
                continue;
            }
            mCurrentSlot = s;
            LoadCurrentSlot(s == 0 && mPresetManager->GetPresetMode() == 1 ? false : force);
        }
        BaseParameter* tab = Control(Modifier::kMapControllerTab);
        if (tab == nullptr)
        {
            mCurrentSlot = mControllerSlot;
            LoadCurrentSlot(false);
        }
        else
        {
            if (reload.mR1)
            {
                mControllerSlot = SaturatingCast<int32_t>(3.0f * ValueOf(tab), 0, 2);
            }
            mCurrentSlot = mControllerSlot;
            LoadCurrentSlot(false);
            if (!mSelectingSlotFromHardware)
            {
                WriteFloat(tab->GetId(), static_cast<float>(mControllerSlot) / 3.0f,
                           ChangeOrigin::kController);
            }
        }
        if (BaseParameter* edited = Control(Modifier::kMacroEdited))
        {
            if (ValueOf(edited) > 0.0f && mControllerSlot != 0)
            {
                WriteFloat(edited->GetId(), 0.0f, ChangeOrigin::kController);
            }
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: OnPresetChanged failed: ", error.what());
    }
}

void ParamMappingMgr::Terminate()
{
    PublishScope publish(*this);
    for (uint32_t s = 0; s < kSlotCount; ++s)
    {
        ClearSlot(s);
    }
    if (!mMappedParams.empty())
    {
        auto detach = [this](BaseParameter* parameter)
        {
            if (parameter != nullptr)
            {
                parameter->RemoveListener(this);
            }
        };
        detach(FindParam(kMidiAssignId));
        try
        {
            detach(mParamManager.GetHardwareParamInterface(Modifier::kMidiControllerName, 0));
        }
        catch (const std::out_of_range&)
        {
        }
        for (uint32_t entry : {Modifier::kMapAssignModeOn, Modifier::kMapControllerTab,
                               Modifier::kMacroEdited, Modifier::kMacroAssignIndex})
        {
            detach(Control(entry));
        }
        if (BaseParameter* tab = Control(Modifier::kControllerTabSelect1))
        {
            for (uint32_t i = 0; i < 3; ++i)
            {
                detach(FindParam(tab->GetId() + i));
            }
        }
    }
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

// ---- Values --------------------------------------------------------------

void ParamMappingMgr::GetAllMappablesAndAmountsForMapped(uint32_t targetId, Drivers& out)
{
    for (size_t d = 0; d < kSlotCount; ++d)
    {
        for (const auto& [name, data] : mSlots[d].mFamilies)
        {
            const MappingFamily* family = FindFamily(name);
            if (family == nullptr)
            {
                CLog::GetInstance()->Log(kCategory, 4, "Can't find mapping family ", name,
                                         " [ GetAllMappablesAndAmountsForMapped ]");
                continue;
            }
            const int32_t slot = family->mDestSlot == -1 ? static_cast<int32_t>(d) : family->mDestSlot;
            for (size_t i = 0; i < data.mLinkIds.size(); ++i)
            {
                if (Translate(ReadLink(data.mLinkIds[i]), slot) != static_cast<int32_t>(targetId))
                {
                    continue;
                }
                if (family->mType == kFamilySlot)
                {
                    const auto owner = mMappedParams.find(data.mOwnerIds[i]);
                    if (owner == mMappedParams.end())
                    {
                        continue;
                    }
                    const int32_t ownerSlot =
                        owner->second.mSlot < 0 ? static_cast<int32_t>(d) : owner->second.mSlot;
                    if (ownerSlot != mControllerSlot)
                    {
                        continue;
                    }
                }
                out.emplace_back(data.mOwnerIds[i], i < data.mAmountIds.size() ? data.mAmountIds[i] : kNone);
            }
        }
    }
}

float ParamMappingMgr::SumContributions(const Drivers& drivers, uint32_t leaveOut) const
{
    float sum = 0.0f;
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount == kNone || mapped == kNone || mapped == leaveOut)
        {
            continue;
        }
        sum += 2.0f * (ValueOf(amount) - 0.5f) * ValueOf(mapped);
    }
    return sum;
}

float ParamMappingMgr::EnsureBaseValue(uint32_t changedId, float value, uint32_t targetId,
                                       const Drivers& drivers, std::vector<BaseValue>& list) const
{
    const bool direct = std::any_of(drivers.begin(), drivers.end(),
                                    [changedId](const auto& driver)
                                    { return driver.first == changedId && driver.second == kNone; });
    auto found = std::find_if(list.begin(), list.end(),
                              [targetId](const BaseValue& base) { return base.mParamId == targetId; });
    if (direct)
    {
        if (found != list.end())
        {
            found->mBase = value;
        }
        else
        {
            list.push_back({targetId, value});
        }
        return value;
    }
    if (found != list.end())
    {
        return found->mBase;
    }
    const float current = ValueOf(targetId);
    list.push_back({targetId, current});
    return current;
}

void ParamMappingMgr::MirrorBaseToDirectOwners(const Drivers& drivers, float base, uint32_t targetId)
{
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount != kNone || mapped == kNone)
        {
            continue;
        }
        if (ValueOf(mapped) != base)
        {
            WriteFloat(mapped, base, ChangeOrigin::kMappingAmount);
        }
        UpdateSelectorsOfMapped(mapped, static_cast<int32_t>(targetId), 0);
    }
}

void ParamMappingMgr::UpdateBaseValue(uint32_t targetId, float value)
{
    PublishScope publish(*this);
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(targetId, drivers);
    const float base = Clamp01(value - SumContributions(drivers, kNone));
    auto found = std::find_if(mBaseValues.begin(), mBaseValues.end(),
                              [targetId](const BaseValue& entry) { return entry.mParamId == targetId; });
    if (found != mBaseValues.end())
    {
        found->mBase = base;
    }
    else
    {
        mBaseValues.push_back({targetId, base});
    }
    MirrorBaseToDirectOwners(drivers, base, targetId);
}

void ParamMappingMgr::ClearBaseValues(uint32_t slot)
{
    if (slot == 0)
    {
        PublishScope publish(*this);
        mBaseValues.clear();
    }
}

void ParamMappingMgr::ApplyMappingToTarget(uint32_t src, float srcValue, uint32_t target, int32_t origin,
                                           bool leaveOutChanged, bool amountChange, uint32_t depth)
{
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(target, drivers);
    const float base = EnsureBaseValue(src, srcValue, target, drivers, mBaseValues);
    const float total = Clamp01(base + SumContributions(drivers, leaveOutChanged ? src : kNone));
    WriteFloat(target, total, amountChange ? ChangeOrigin::kMappingAmount : ChangeOrigin::kMappingTarget);
    ApplyInstrumentLinks(origin, target);
    MirrorBaseToDirectOwners(drivers, base, target);
    if (mParamDescProxy.GetDescriptor(target).mMappable)
    {
        PropagateMappedChange(target, total, origin, depth + 1);
    }
}

void ParamMappingMgr::PropagateMappedChange(uint32_t mappedId, const ParamValue& value, int32_t origin)
{
    PublishScope publish(*this);
    try
    {
        const float number = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
        PropagateMappedChange(mappedId, number, origin, 0);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4,
                                 "ParamMappingMgr: PropagateMappedChange failed: ", error.what());
    }
}

// Chains of mapped targets are followed at most kMaxChainDepth deep; the
// assignment refuses cycles, the depth limit stops any that slip through.
void ParamMappingMgr::PropagateMappedChange(uint32_t mappedId, float value, int32_t origin, uint32_t depth)
{
    if (origin == ChangeOrigin::kDisplayOnly || origin == ChangeOrigin::kMappingTarget ||
        origin == ChangeOrigin::kMappingAmount || depth >= kMaxChainDepth)
    {
        return;
    }
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mNbLinks == 0)
    {
        return;
    }
    const MappedParamInfo info = found->second;
    for (uint64_t n = 0; n < info.mNbLinks; ++n)
    {
        int32_t target = -1;
        if (GetMappedTarget(mappedId, info, target, n))
        {
            ApplyMappingToTarget(mappedId, value, static_cast<uint32_t>(target), origin, false, false, depth);
        }
    }
}

void ParamMappingMgr::ApplyInstrumentLinks(int32_t origin, uint32_t targetId)
{
    if (origin == ChangeOrigin::kHost || origin == ChangeOrigin::kState || origin == ChangeOrigin::kPreset)
    {
        return;
    }
    const int32_t instrument = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex;
    if (instrument < 0 || instrument > 44)
    {
        return;
    }
    for (const LinkedParam& link : mInstrumentData[static_cast<size_t>(instrument)].mLinks)
    {
        if (Translate(link.mNameId, mCurrentSlot) != static_cast<int32_t>(targetId))
        {
            continue;
        }
        const int32_t first = Translate(link.mLinkedParamId, mCurrentSlot);
        if (first == -1)
        {
            continue;
        }
        if (link.mLinkedIfValue != -1.0f && ValueOf(static_cast<uint32_t>(first)) != link.mLinkedIfValue)
        {
            continue;
        }
        WriteFloat(static_cast<uint32_t>(first), link.mLinkedValue, ChangeOrigin::kMappingTarget);
        const int32_t second = Translate(link.mLinkedParam2Id, mCurrentSlot);
        if (second != -1 &&
            (link.mLinkedIfValue2 == -1.0f || ValueOf(static_cast<uint32_t>(second)) == link.mLinkedIfValue2))
        {
            WriteFloat(static_cast<uint32_t>(second), link.mLinkedValue2, ChangeOrigin::kMappingTarget);
        }
    }
}

// ---- Snapshot and audio thread --------------------------------------------

std::unique_ptr<ParamMappingMgr::Snapshot> ParamMappingMgr::BuildSnapshot() const
{
    auto snapshot = std::make_unique<Snapshot>();
    std::set<uint32_t> valueIds;
    std::map<uint32_t, Drivers> drivers;
    for (const auto& [id, info] : mMappedParams)
    {
        Snapshot::Mapped mapped{id, {}};
        for (uint64_t n = 0; n < info.mNbLinks && n < 1024; ++n)
        {
            int32_t target = -1;
            GetMappedTarget(id, info, target, n);
            mapped.mTargets.push_back(target);
            if (target != -1)
            {
                drivers[static_cast<uint32_t>(target)];
            }
        }
        valueIds.insert(id);
        snapshot->mMapped.push_back(std::move(mapped));
    }
    for (auto& [target, list] : drivers)
    {
        const_cast<ParamMappingMgr*>(this)->GetAllMappablesAndAmountsForMapped(target, list);
        valueIds.insert(target);
        for (const auto& [mapped, amount] : list)
        {
            if (mapped != kNone)
            {
                valueIds.insert(mapped);
            }
            if (amount != kNone)
            {
                valueIds.insert(amount);
            }
        }
        snapshot->mTargets.push_back({target, list, mParamDescProxy.GetDescriptor(target).mMappable});
    }
    for (uint32_t id : valueIds)
    {
        snapshot->mValues.emplace_back(id, ValueOf(id));
    }
    snapshot->mBaseValues = mBaseValues;
    return snapshot;
}

void ParamMappingMgr::PublishSnapshot()
{
    for (auto& retired : mRetired)
    {
        delete retired.exchange(nullptr, std::memory_order_acq_rel);
    }
    Snapshot* fresh = BuildSnapshot().release();
    delete mSnapshot.exchange(fresh, std::memory_order_acq_rel);
}

// The reader takes the snapshot out of its slot while it works; the
// publisher never frees a snapshot that is out. A reader that finds a newer
// one on return retires its own for the publisher to free.
const ParamMappingMgr::Snapshot* ParamMappingMgr::AcquireSnapshot()
{
    return mSnapshot.exchange(nullptr, std::memory_order_acq_rel);
}

void ParamMappingMgr::ReleaseSnapshot(const Snapshot* snapshot)
{
    if (snapshot == nullptr)
    {
        return;
    }
    Snapshot* mine = const_cast<Snapshot*>(snapshot);
    Snapshot* expected = nullptr;
    if (mSnapshot.compare_exchange_strong(expected, mine, std::memory_order_acq_rel))
    {
        return;
    }
    for (auto& retired : mRetired)
    {
        Snapshot* empty = nullptr;
        if (retired.compare_exchange_strong(empty, mine, std::memory_order_acq_rel))
        {
            return;
        }
    }
    // Every retired slot taken: the snapshot is leaked rather than freed here.
    mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
}

void ParamMappingMgr::CopyBaseValues(std::vector<BaseValue>& out)
{
    const Snapshot* snapshot = AcquireSnapshot();
    if (snapshot == nullptr)
    {
        return;
    }
    for (const BaseValue& base : snapshot->mBaseValues)
    {
        if (out.size() >= out.capacity())
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        out.push_back(base);
    }
    ReleaseSnapshot(snapshot);
}

void ParamMappingMgr::ComputeMappedUpdates(uint32_t mappedId, float value,
                                           std::vector<std::pair<uint32_t, float>>& updates,
                                           std::vector<BaseValue>& baseCopy, Drivers& scratch)
{
    const Snapshot* snapshot = AcquireSnapshot();
    if (snapshot == nullptr)
    {
        return;
    }
    const uint32_t chain[1] = {mappedId};
    ComputeMappedUpdates(*snapshot, mappedId, value, updates, baseCopy, scratch, 0, chain, 1);
    ReleaseSnapshot(snapshot);
}

void ParamMappingMgr::ComputeMappedUpdates(const Snapshot& snapshot, uint32_t mappedId, float value,
                                           std::vector<std::pair<uint32_t, float>>& updates,
                                           std::vector<BaseValue>& baseCopy, Drivers& scratch, uint32_t depth,
                                           const uint32_t* chain, uint32_t chainLength)
{
    const Snapshot::Mapped* mapped = snapshot.FindMapped(mappedId);
    if (mapped == nullptr || depth >= kMaxChainDepth)
    {
        return;
    }
    for (int32_t target : mapped->mTargets)
    {
        if (target != -1)
        {
            ComputeTargetUpdate(snapshot, mappedId, value, static_cast<uint32_t>(target), updates, baseCopy,
                                scratch, depth, chain, chainLength);
        }
    }
}

void ParamMappingMgr::ComputeTargetUpdate(const Snapshot& snapshot, uint32_t src, float srcValue,
                                          uint32_t target, std::vector<std::pair<uint32_t, float>>& updates,
                                          std::vector<BaseValue>& baseCopy, Drivers& scratch, uint32_t depth,
                                          const uint32_t* chain, uint32_t chainLength)
{
    const Snapshot::Target* entry = snapshot.FindTarget(target);
    static const Drivers kNoDrivers;
    const Drivers& drivers = entry != nullptr ? entry->mDrivers : kNoDrivers;
    scratch.clear();
    for (const auto& driver : drivers)
    {
        if (scratch.size() < scratch.capacity())
        {
            scratch.push_back(driver);
        }
    }
    // The values of the chain's sources are the new ones, not the published ones.
    auto valueOf = [&](uint32_t id)
    {
        if (id == src)
        {
            return srcValue;
        }
        return snapshot.Value(id);
    };
    const bool direct =
        std::any_of(drivers.begin(), drivers.end(),
                    [src](const auto& driver) { return driver.first == src && driver.second == kNone; });
    float base = 0.0f;
    auto found = std::find_if(baseCopy.begin(), baseCopy.end(),
                              [target](const BaseValue& value) { return value.mParamId == target; });
    if (direct)
    {
        base = srcValue;
        if (found != baseCopy.end())
        {
            found->mBase = base;
        }
        else if (baseCopy.size() < baseCopy.capacity())
        {
            baseCopy.push_back({target, base});
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    }
    else if (found != baseCopy.end())
    {
        base = found->mBase;
    }
    else
    {
        base = snapshot.Value(target);
        if (baseCopy.size() < baseCopy.capacity())
        {
            baseCopy.push_back({target, base});
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    }
    float sum = 0.0f;
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount != kNone && mapped != kNone)
        {
            sum += 2.0f * (valueOf(amount) - 0.5f) * valueOf(mapped);
        }
    }
    const float total = Clamp01(base + sum);
    auto append = [this, &updates](uint32_t id, float value)
    {
        if (updates.size() < updates.capacity())
        {
            updates.emplace_back(id, value);
        }
        else
        {
            mDroppedUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    };
    append(target, total);
    for (const auto& [mapped, amount] : drivers)
    {
        if (amount == kNone && mapped != kNone)
        {
            append(mapped, base);
        }
    }
    if (entry != nullptr && entry->mMappable && chainLength < kMaxChainDepth &&
        std::find(chain, chain + chainLength, target) == chain + chainLength)
    {
        uint32_t next[kMaxChainDepth];
        std::copy(chain, chain + chainLength, next);
        next[chainLength] = target;
        ComputeMappedUpdates(snapshot, target, total, updates, baseCopy, scratch, depth + 1, next,
                             chainLength + 1);
    }
}

// ---- Assignment and queries -----------------------------------------------

void ParamMappingMgr::SetMapping(uint32_t linkId, int32_t slot, int32_t targetId)
{
    PublishScope publish(*this);
    int32_t value = -1;
    if (targetId != -1)
    {
        if (slot == -2)
        {
            value = targetId;
        }
        else
        {
            uint32_t index = 0;
            uint32_t targetSlot = 0;
            if (!mParamDescProxy.DecodeParamId(static_cast<uint32_t>(targetId), index, targetSlot) ||
                static_cast<int32_t>(targetSlot) != slot ||
                InternalParamIds::IsInternalParam(static_cast<uint32_t>(targetId)))
            {
                CLog::GetInstance()->Log(kCategory, 4, "Can't set mapping: paramid ", targetId,
                                         " doesn't belong to slot ", slot);
                return;
            }
            value = static_cast<int32_t>(index);
        }
    }
    ParamValue written;
    written.SetData(&value, sizeof(value));
    mParamManager.SetParamFromX(ChangeOrigin::kController, linkId, written);
}

int32_t ParamMappingMgr::GetLinkTarget(uint32_t linkId, int32_t slot) const
{
    return Translate(ReadLink(linkId), slot);
}

bool ParamMappingMgr::GetMappedTarget(uint32_t mappedId, const MappedParamInfo& info, int32_t& targetId,
                                      uint64_t n) const
{
    if (n >= info.mNbLinks || info.mFamily == nullptr)
    {
        return false;
    }
    const int32_t slot = SlotOfMapped(info);
    if (slot < 0 || slot >= static_cast<int32_t>(kSlotCount))
    {
        return false;
    }
    const auto& families = mSlots[slot].mFamilies;
    const auto data = families.find(info.mFamily->mName);
    if (data == families.end())
    {
        return false;
    }
    uint64_t count = 0;
    for (size_t i = 0; i < data->second.mLinkIds.size(); ++i)
    {
        if (data->second.mOwnerIds[i] != mappedId)
        {
            continue;
        }
        if (count++ == n)
        {
            const int32_t translateSlot = info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot : slot;
            targetId = Translate(ReadLink(data->second.mLinkIds[i]), translateSlot);
            return targetId != -1;
        }
    }
    return false;
}

bool ParamMappingMgr::GetMappedParamId(uint32_t mappedId, int32_t& targetId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mNbLinks != 1 || mCurrentSlot > 2)
    {
        return false;
    }
    return GetMappedTarget(mappedId, found->second, targetId, 0);
}

bool ParamMappingMgr::GetMappedParamIds(uint32_t mappedId, std::vector<uint32_t>& out) const
{
    out.clear();
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || found->second.mFamily == nullptr || mCurrentSlot > 2)
    {
        return false;
    }
    const int32_t slot = SlotOfMapped(found->second);
    if (slot < 0 || slot > 2 || mSlots[slot].mFamilies.count(found->second.mFamily->mName) == 0)
    {
        return false;
    }
    for (uint64_t n = 0; n < found->second.mNbLinks; ++n)
    {
        int32_t target = -1;
        if (GetMappedTarget(mappedId, found->second, target, n))
        {
            out.push_back(static_cast<uint32_t>(target));
        }
    }
    return true;
}

bool ParamMappingMgr::GetLinkParams(uint32_t mappedId, uint64_t n, uint32_t& linkId, uint32_t& amountId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end() || n >= found->second.mNbLinks || mCurrentSlot < 0 || mCurrentSlot > 2)
    {
        return false;
    }
    const FamilySlotData& data = mSlots[mCurrentSlot].mFamilies.at(found->second.mFamily->mName);
    uint64_t count = 0;
    for (size_t i = 0; i < data.mLinkIds.size(); ++i)
    {
        if (data.mOwnerIds[i] == mappedId && count++ == n)
        {
            linkId = data.mLinkIds[i];
            amountId = i < data.mAmountIds.size() ? data.mAmountIds[i] : kNone;
            return true;
        }
    }
    return false;
}

bool ParamMappingMgr::WouldCloseCycle(uint32_t mappedId, int32_t targetId) const
{
    // Follows the targets of mapped targets breadth-first, bounded.
    std::vector<uint32_t> frontier{static_cast<uint32_t>(targetId)};
    std::set<uint32_t> seen;
    for (uint32_t level = 0; level <= kMaxChainDepth && !frontier.empty(); ++level)
    {
        std::vector<uint32_t> next;
        for (uint32_t id : frontier)
        {
            if (id == mappedId)
            {
                return true;
            }
            if (!seen.insert(id).second)
            {
                continue;
            }
            const auto found = mMappedParams.find(id);
            if (found == mMappedParams.end())
            {
                continue;
            }
            for (uint64_t n = 0; n < found->second.mNbLinks && n < 1024; ++n)
            {
                int32_t target = -1;
                if (GetMappedTarget(id, found->second, target, n))
                {
                    next.push_back(static_cast<uint32_t>(target));
                }
            }
        }
        frontier.swap(next);
    }
    return false;
}

void ParamMappingMgr::AssignTarget(uint32_t mappedId, int32_t targetId, int32_t n)
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return;
    }
    PublishScope publish(*this);
    const MappedParamInfo info = found->second;
    if ((n >= 0 && static_cast<uint64_t>(n) >= info.mNbLinks) || (n == -1 && info.mNbLinks >= 2))
    {
        return;
    }
    if (n == -1)
    {
        n = 0;
    }
    if (targetId != -1 && WouldCloseCycle(mappedId, targetId))
    {
        CLog::GetInstance()->Log(kCategory, 4, "Can't set mapping: cycle");
        return;
    }
    const int32_t slot = info.mFamily != nullptr && info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot
                                                                                  : SlotOfMapped(info);
    uint32_t link = 0;
    uint32_t amount = 0;
    try
    {
        if (!GetLinkParams(mappedId, static_cast<uint64_t>(n), link, amount))
        {
            return;
        }
    }
    catch (const std::out_of_range&)
    {
        return;
    }
    const int32_t old = GetLinkTarget(link, slot);
    const bool macro = info.mNbLinks >= 2;
    if (old != -1 && macro)
    {
        ApplyMappingToTarget(mappedId, ValueOf(mappedId), static_cast<uint32_t>(old),
                             ChangeOrigin::kController, true, false, 0);
    }
    SetMapping(link, slot, targetId);
    if (targetId != -1)
    {
        ListenToParam(targetId);
        if (!macro)
        {
            const uint32_t target = static_cast<uint32_t>(targetId);
            auto base = std::find_if(mBaseValues.begin(), mBaseValues.end(),
                                     [target](const BaseValue& entry) { return entry.mParamId == target; });
            float value = 0.0f;
            if (base != mBaseValues.end())
            {
                value = base->mBase;
            }
            else
            {
                value = ValueOf(target);
                mBaseValues.push_back({target, value});
            }
            UpdateBaseValue(target, value);
        }
        else
        {
            ApplyMappingToTarget(mappedId, ValueOf(mappedId), static_cast<uint32_t>(targetId),
                                 ChangeOrigin::kController, false, false, 0);
        }
    }
    UpdateSelectorsOfMapped(mappedId, targetId, n);
    UpdateMappedParamName(mappedId);
    for (const SHardwareControlTarget& control : GetHardwareControlTargets())
    {
        if (control.mTarget == static_cast<int32_t>(mappedId))
        {
            UpdateSelectorsOfMapped(control.mControl, static_cast<int32_t>(mappedId), n);
            break;
        }
    }
}

bool ParamMappingMgr::AssignParamToMappedByName(const std::string& mappedName, const std::string& targetName,
                                                int32_t n, int32_t depth)
{
    PublishScope publish(*this);
    WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
    const int32_t mapped = FindIdInSlot(mappedName, 0);
    if (mapped == kNoParamId || mMappedParams.count(static_cast<uint32_t>(mapped)) == 0)
    {
        return false;
    }
    const MappedParamInfo& info = mMappedParams.at(static_cast<uint32_t>(mapped));
    int32_t slot = SlotOfMapped(info);
    if (info.mFamily != nullptr && info.mFamily->mDestSlot >= 0)
    {
        slot = info.mFamily->mDestSlot;
    }
    int32_t target = FindIdInSlot(targetName, slot);
    const bool found = target != kNoParamId;
    while (depth >= 1 && target != kNoParamId &&
           mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable)
    {
        int32_t next = -1;
        const auto targetInfo = mMappedParams.find(static_cast<uint32_t>(target));
        if (targetInfo != mMappedParams.end() && targetInfo->second.mNbLinks == 1 &&
            GetMappedTarget(static_cast<uint32_t>(target), targetInfo->second, next, 0))
        {
            target = next;
            --depth;
        }
        else
        {
            target = -1;
            break;
        }
    }
    AssignTarget(static_cast<uint32_t>(mapped), target, n);
    return found;
}

void ParamMappingMgr::AssignTargetToSelected(int32_t targetId)
{
    if (mSelectedMappedParamId < 0)
    {
        return;
    }
    const auto found = mMappedParams.find(static_cast<uint32_t>(mSelectedMappedParamId));
    if (found == mMappedParams.end())
    {
        return;
    }
    PublishScope publish(*this);
    const MappedParamInfo& info = found->second;
    const int32_t slot = info.mFamily != nullptr && info.mFamily->mDestSlot != -1 ? info.mFamily->mDestSlot
                                                                                  : SlotOfMapped(info);
    uint32_t targetSlot = 0;
    const bool decoded =
        targetId >= 0 && mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(targetId), targetSlot);
    if (!decoded || (slot != -2 && static_cast<int32_t>(targetSlot) != slot))
    {
        CLog::GetInstance()->Log("gui", 3, "Cannot assign parameter ", mSelectedMappedParamId,
                                 " to parameter ", targetId, " on slot ", slot);
    }
    else
    {
        int32_t n = 0;
        bool assign = true;
        if (info.mNbLinks >= 2)
        {
            BaseParameter* index = Control(Modifier::kMacroAssignIndex);
            const float v = ValueOf(index);
            if (index == nullptr || v == 0.0f)
            {
                assign = false;
            }
            else
            {
                n = Index(v, index->GetNbItems()) - 1;
            }
        }
        if (assign)
        {
            AssignTarget(static_cast<uint32_t>(mSelectedMappedParamId), targetId, n);
        }
    }
    WriteControl(Modifier::kCurrentMapAssignTargetParamId, static_cast<float>(targetId),
                 ChangeOrigin::kController);
}

void ParamMappingMgr::InitMultiMacros(int32_t part, bool reset)
{
    PublishScope publish(*this);
    const int32_t savedSlot = mCurrentSlot;
    static const int kControlPositions[8] = {1, 3, 5, 7, 1, 3, 5, 7};
    for (int k = 0; k < 8; ++k)
    {
        if ((part == 1 && k >= 4) || (part == 2 && k < 4))
        {
            continue;
        }
        const std::string macroName = "Macro" + std::to_string(k + 1);
        const int32_t macro = FindIdInSlot(macroName, 0);
        const int32_t label = FindIdInSlot(macroName + "_Name", 0);
        const int32_t amount = FindIdInSlot(macroName + "_Amount1", 0);
        // The name and amount are internal parameters: their ids are negative as int32, -1 is "none".
        if (macro == kNoParamId || label == kNoParamId || amount == kNoParamId)
        {
            continue;
        }
        const int32_t partSlot = k < 4 ? 1 : 2;
        mCurrentSlot = partSlot;
        const std::vector<SHardwareControlTarget> controls = GetHardwareControlTargets();
        const size_t position = static_cast<size_t>(kControlPositions[k]);
        if (controls.size() <= static_cast<size_t>(k + 1) || controls.size() < position + 1)
        {
            continue;
        }
        const SHardwareControlTarget& control = controls[position];
        mCurrentSlot = 0;
        AssignTarget(static_cast<uint32_t>(macro), reset ? -1 : control.mSecondTarget, 0);
        if (reset)
        {
            WriteFloat(static_cast<uint32_t>(macro), 0.0f, ChangeOrigin::kController);
        }
        WriteFloat(static_cast<uint32_t>(amount), reset ? 0.5f : 1.0f, ChangeOrigin::kController);
        mCurrentSlot = partSlot;
        std::string name;
        std::string prefix;
        GetParamDisplayNames(control.mControl, name, prefix);
        const std::string text = !name.empty() && !reset ? std::string(k < 4 ? "P1" : "P2") + " " + name
                                                         : "Macro " + std::to_string(k + 1);
        ParamValue written;
        written.SetData(text.data(), text.size());
        mParamManager.SetParamFromX(ChangeOrigin::kController, static_cast<uint32_t>(label), written);
    }
    mCurrentSlot = savedSlot;
}

int32_t ParamMappingMgr::GetEditedMacroIndex()
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    if (edited == nullptr)
    {
        return -1;
    }
    // Read and written on the parameter's own item scale, as the macro
    // selection for assignment reads it.
    return Index(ValueOf(edited), static_cast<size_t>(EditedMacroItems(*edited)));
}

void ParamMappingMgr::SetEditedMacroIndex(int32_t n)
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    const int32_t items = edited != nullptr ? EditedMacroItems(*edited) : kDefaultEditedMacroItems;
    const float value = static_cast<float>(n) / static_cast<float>(items - 1);
    WriteControl(Modifier::kMacroEdited, value, ChangeOrigin::kController);
    if (value > 0.0f && mPresetManager != nullptr && mPresetManager->AreMacrosLinked())
    {
        mMacrosUserEdited = true;
    }
}

bool ParamMappingMgr::IsMappedToMacro(uint32_t mappedId) const
{
    int32_t target = -1;
    const auto found = mMappedParams.find(mappedId);
    return found != mMappedParams.end() && GetMappedTarget(mappedId, found->second, target, 0) &&
           mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mNbMapping > 1;
}

bool ParamMappingMgr::IsMappedToPlainParam(uint32_t mappedId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return false;
    }
    int32_t target = -1;
    if (!GetMappedTarget(mappedId, found->second, target, 0))
    {
        return mControllerSlot == 0;
    }
    return !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable;
}

bool ParamMappingMgr::GetMacroIndex(uint32_t id, int32_t& n) const
{
    for (size_t i = 0; i < mMacroIds.size(); ++i)
    {
        if (mMacroIds[i] == id)
        {
            n = static_cast<int32_t>(i) + 1;
            return true;
        }
    }
    const auto found = mMappedParams.find(id);
    int32_t target = -1;
    if (found != mMappedParams.end() && found->second.mNbLinks == 1 &&
        GetMappedTarget(id, found->second, target, 0) && static_cast<uint32_t>(target) != id)
    {
        const auto next = mMappedParams.find(static_cast<uint32_t>(target));
        if (next == mMappedParams.end() || next->second.mNbLinks != 1)
        {
            for (size_t i = 0; i < mMacroIds.size(); ++i)
            {
                if (mMacroIds[i] == static_cast<uint32_t>(target))
                {
                    n = static_cast<int32_t>(i) + 1;
                    return true;
                }
            }
        }
    }
    return false;
}

bool ParamMappingMgr::GetMacroIndexByName(const std::string& name, int32_t& n) const
{
    const int32_t id = FindIdInSlot(name, 0);
    return id != kNoParamId && GetMacroIndex(static_cast<uint32_t>(id), n);
}

// ---- Control parameters, pages and the editor ------------------------------

uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t type) const
{
    switch (type)
    {
    case kFamilyDest:
        return 0;
    case kFamilyInstrument:
        return static_cast<uint32_t>(mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex);
    case kFamilySlot:
        return static_cast<uint32_t>(mCurrentSlot);
    default:
        CLog::GetInstance()->Log(kCategory, 4, kLocation, ":", __LINE__, " [ GetCurrentMappingPage ] ",
                                 "unknown param mapping type ", type);
        throw std::out_of_range("unknown param mapping type " + std::to_string(type));
    }
}

std::string ParamMappingMgr::GetCurrentControllerName() const
{
    BaseParameter* controller = nullptr;
    try
    {
        controller = mParamManager.GetHardwareParamInterface(Modifier::kMIDIController, 0);
    }
    catch (const std::out_of_range&)
    {
        return std::string();
    }
    if (controller == nullptr || controller->GetNbItems() == 0)
    {
        return std::string();
    }
    return controller
        ->GetItemNames()[static_cast<size_t>(Index(ValueOf(controller), controller->GetNbItems()))];
}

std::vector<ParamMappingMgr::SHardwareControlTarget> ParamMappingMgr::GetHardwareControlTargets() const
{
    std::vector<SHardwareControlTarget> controls;
    const auto& families = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mFamilies;
    const auto data = families.find(kHardwareFamily);
    if (data == families.end())
    {
        return controls;
    }
    auto firstTarget = [this](int32_t id) -> int32_t
    {
        if (mMappedParams.empty())
        {
            return 0;
        }
        const auto found = mMappedParams.find(static_cast<uint32_t>(id));
        if (found == mMappedParams.end() || found->second.mNbLinks != 1)
        {
            return 0;
        }
        int32_t target = -1;
        GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0);
        return target;
    };
    for (uint32_t owner : data->second.mOwnerIds)
    {
        const int32_t target = firstTarget(static_cast<int32_t>(owner));
        const int32_t second = target == -1 ? -1 : firstTarget(target);
        controls.push_back({owner, target, second});
    }
    return controls;
}

void ParamMappingMgr::UpdateHardwareSelectors()
{
    const int32_t instrument = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)].mInstrumentIndex;
    for (const SHardwareControlTarget& control : GetHardwareControlTargets())
    {
        const auto selectors = mComponentsByParam.find(control.mControl);
        if (selectors == mComponentsByParam.end())
        {
            continue;
        }
        for (IParamSelectorView* selector : selectors->second)
        {
            selector->SetNbDiscretizationSteps(0);
            selector->SetBipolar(false);
        }
        int32_t controller = -1;
        int32_t channel = -1;
        mMidiAssignments.FindCCForParam(control.mControl, controller, channel, false);
        // A second-level target of 0 means the control leads to no mapped parameter.
        if ((controller == -1 && channel == -1) || control.mSecondTarget == -1 ||
            control.mSecondTarget == 0 || instrument < 0 || instrument > 44)
        {
            continue;
        }
        const SParamDescriptor& target =
            mParamDescProxy.GetDescriptor(static_cast<uint32_t>(control.mSecondTarget));
        const auto& bipolar = mInstrumentData[static_cast<size_t>(instrument)].mBipolarParams;
        const bool isBipolar = std::find(bipolar.begin(), bipolar.end(), target.mName) != bipolar.end();
        const bool twoSteps = target.mIsDiscrete && target.mItemNames.size() == 2;
        for (IParamSelectorView* selector : selectors->second)
        {
            if (isBipolar)
            {
                selector->SetBipolar(true);
            }
            if (twoSteps)
            {
                selector->SetNbDiscretizationSteps(2);
            }
        }
    }
}

int32_t ParamMappingMgr::SelectMappedParamForAssign(int32_t id, bool publish)
{
    const auto found = id >= 0 ? mMappedParams.find(static_cast<uint32_t>(id)) : mMappedParams.end();
    if (found == mMappedParams.end() || !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(id)).mMappable)
    {
        mSelectedMappedParamId = -1;
    }
    else if (mParamDescProxy.GetDescriptor(static_cast<uint32_t>(id)).mMapAssignable)
    {
        mSelectedMappedParamId = id;
    }
    else if (found->second.mNbLinks != 1)
    {
        mSelectedMappedParamId = -1;
    }
    else
    {
        int32_t target = -1;
        if (GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0) && target != id)
        {
            SelectMappedParamForAssign(target, false);
        }
    }
    if (publish)
    {
        if (BaseParameter* published = Control(Modifier::kCurrentMapAssignTargetParamId))
        {
            int32_t target = -1;
            const auto selected = mMappedParams.find(static_cast<uint32_t>(mSelectedMappedParamId));
            if (mSelectedMappedParamId >= 0 && selected != mMappedParams.end())
            {
                int64_t n = 0;
                if (found != mMappedParams.end() && found->second.mNbLinks > 1)
                {
                    BaseParameter* index = Control(Modifier::kMacroAssignIndex);
                    const float v = ValueOf(index);
                    if (index == nullptr || v == 0.0f)
                    {
                        mSelectedMappedParamId = -1;
                        n = -1;
                    }
                    else
                    {
                        n = Index(v, index->GetNbItems()) - 1;
                    }
                }
                if (n >= 0 && mSelectedMappedParamId >= 0 &&
                    !GetMappedTarget(static_cast<uint32_t>(mSelectedMappedParamId), selected->second, target,
                                     static_cast<uint64_t>(n)))
                {
                    target = -1;
                }
            }
            WriteFloat(published->GetId(), static_cast<float>(target), ChangeOrigin::kController);
        }
    }
    return mSelectedMappedParamId;
}

void ParamMappingMgr::EnterMapAssignMode(const std::string& name)
{
    const int32_t id = FindIdInSlot(name, 0);
    BaseParameter* mode = Control(Modifier::kMapAssignModeOn);
    if (id == kNoParamId || mode == nullptr)
    {
        return;
    }
    PublishScope publish(*this);
    WriteFloat(mode->GetId(), 1.0f, ChangeOrigin::kController);
    const int32_t selected = SelectMappedParamForAssign(id, true);
    const int32_t target = SelectAssignTarget(id, selected);
    if (target != -1)
    {
        WriteFloat(kMidiCCSelectionId, static_cast<float>(target), ChangeOrigin::kController);
    }
}

void ParamMappingMgr::ExitMapAssignMode()
{
    WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
}

bool ParamMappingMgr::HasSeveralMappingPositions(uint32_t mappedId) const
{
    int32_t target = -1;
    if (!GetMappedParamId(mappedId, target) || target < 0)
    {
        return false;
    }
    return mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mNbMapping > 1;
}

bool ParamMappingMgr::IsCurrentTargetUnmappable(uint32_t mappedId) const
{
    const auto found = mMappedParams.find(mappedId);
    if (found == mMappedParams.end())
    {
        return false;
    }
    int32_t target = -1;
    if (!GetMappedParamId(mappedId, target) || target < 0)
    {
        return found->second.mFamily != nullptr && !found->second.mFamily->mAllowEmpty;
    }
    return !mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target)).mMappable;
}

int32_t ParamMappingMgr::SelectAssignTarget(int32_t id, int32_t previous)
{
    if (id >= 0 && IsMappedToMacro(static_cast<uint32_t>(id)))
    {
        return previous;
    }
    int32_t target = -1;
    const auto found = id >= 0 ? mMappedParams.find(static_cast<uint32_t>(id)) : mMappedParams.end();
    if (found != mMappedParams.end() && IsMappedToPlainParam(static_cast<uint32_t>(id)) &&
        GetMappedTarget(static_cast<uint32_t>(id), found->second, target, 0))
    {
        mSelectedMappedParamId = id;
        WriteControl(Modifier::kCurrentMapAssignTargetParamId, static_cast<float>(target),
                     ChangeOrigin::kController);
        return target;
    }
    mSelectedMappedParamId = -1;
    return -1;
}

void ParamMappingMgr::GetParamDisplayNames(uint32_t id, std::string& name, std::string& prefix) const
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    name = descriptor.mDisplayName;
    const int32_t slot = std::clamp<int32_t>(mCurrentSlot, 0, 2);
    const auto display = mSlots[slot].mDisplayNames.find(id);
    if (display != mSlots[slot].mDisplayNames.end())
    {
        name = display->second;
    }
    const int32_t instrument = mSlots[slot].mInstrumentIndex;
    if (instrument >= 0 && instrument <= 44)
    {
        uint32_t index = 0;
        uint32_t idSlot = 0;
        if (mParamDescProxy.DecodeParamId(id, index, idSlot))
        {
            for (const ParamNameLink& link : mInstrumentData[static_cast<size_t>(instrument)].mNameLinks)
            {
                if (link.mNameId == static_cast<int32_t>(index) && !InternalParamIds::IsInternalParam(id) &&
                    link.mDisplayParamId >= 0)
                {
                    BaseParameter* text =
                        FindParam((idSlot * kParamIdsPerSlot + static_cast<uint32_t>(link.mDisplayParamId)) |
                                  kInternalParamBit);
                    if (text != nullptr)
                    {
                        const ParamValue& value = text->GetValue();
                        if (value.GetType() == Processor::ParamInfo::kType_Data)
                        {
                            const char* bytes = static_cast<const char*>(value.GetDataPtr());
                            name = std::string(bytes, strnlen(bytes, value.GetDataSize()));
                        }
                    }
                }
            }
        }
    }
    if (!descriptor.mMappable)
    {
        return;
    }
    const auto found = mMappedParams.find(id);
    if (found == mMappedParams.end())
    {
        return;
    }
    if (found->second.mNbLinks == 1)
    {
        int32_t target = -1;
        if (!GetMappedTarget(id, found->second, target, 0))
        {
            name.clear();
            return;
        }
        uint32_t targetSlot = 0;
        if (found->second.mFamily != nullptr &&
            mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(target), targetSlot) && targetSlot < 3)
        {
            prefix += found->second.mFamily->mPrefixSlots[targetSlot];
        }
        if (static_cast<uint32_t>(target) != id)
        {
            const SParamDescriptor& targetDescriptor =
                mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target));
            name = targetDescriptor.mDisplayName;
            const auto targetDisplay = mSlots[slot].mDisplayNames.find(static_cast<uint32_t>(target));
            if (targetDisplay != mSlots[slot].mDisplayNames.end())
            {
                name = targetDisplay->second;
            }
        }
        return;
    }
    for (size_t i = 0; i < mMacroIds.size(); ++i)
    {
        if (mMacroIds[i] == id && i < mMacroNames.size() && !mMacroNames[i].empty())
        {
            name = mMacroNames[i];
        }
    }
}

std::string ParamMappingMgr::GetMappedParamLabel(uint32_t id, bool withPrefix) const
{
    std::string name;
    std::string prefix;
    GetParamDisplayNames(id, name, prefix);
    if (!withPrefix)
    {
        return name;
    }
    return name.empty() ? std::string() : prefix + name;
}

void ParamMappingMgr::UpdateSelectorsOfMapped(uint32_t mappedId, int32_t targetId, int32_t position)
{
    const auto selectors = mComponentsByParam.find(mappedId);
    if (selectors == mComponentsByParam.end() || selectors->second.empty())
    {
        return;
    }
    const auto info = mMappedParams.find(mappedId);
    std::string name;
    std::string prefix;
    if (targetId != -1)
    {
        uint32_t targetSlot = 0;
        if (info != mMappedParams.end() && info->second.mFamily != nullptr &&
            mParamDescProxy.GetSlotIdFromParamId(static_cast<uint32_t>(targetId), targetSlot) &&
            targetSlot < 3)
        {
            prefix = info->second.mFamily->mPrefixSlots[targetSlot];
        }
        GetParamDisplayNames(static_cast<uint32_t>(targetId), name, prefix);
    }
    const uint64_t links = info != mMappedParams.end() ? info->second.mNbLinks : 0;
    for (IParamSelectorView* selector : selectors->second)
    {
        const int32_t selectorPosition = selector->GetLinkPosition();
        if (selectorPosition == position || (selectorPosition == -1 && links == 1))
        {
            if (selector->GetShowPrefix())
            {
                selector->SetComponentSkin(name.empty() ? std::string() : prefix + name);
            }
            else
            {
                selector->SetComponentSkin(name);
            }
        }
        else if (selectorPosition == -1 && links >= 2)
        {
            selector->SetComponentSkin(MacroLabel(mappedId));
        }
        if (targetId != -1)
        {
            const SParamDescriptor& target = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(targetId));
            bool defined = !name.empty();
            if (target.mNbMapping >= 2)
            {
                defined = false;
                const auto targetInfo = mMappedParams.find(static_cast<uint32_t>(targetId));
                for (uint64_t n = 0; targetInfo != mMappedParams.end() && n < targetInfo->second.mNbLinks;
                     ++n)
                {
                    int32_t next = -1;
                    defined = defined ||
                              GetMappedTarget(static_cast<uint32_t>(targetId), targetInfo->second, next, n);
                }
            }
            selector->SetParamDefined(defined);
        }
    }
}

void ParamMappingMgr::UpdateMappedParamName(uint32_t mappedId)
{
    mParamManager.SetParamName(mappedId, GetMappedParamLabel(mappedId, true));
    Drivers drivers;
    GetAllMappablesAndAmountsForMapped(mappedId, drivers);
    for (const auto& [driver, amount] : drivers)
    {
        if (amount == kNone && driver != kNone && driver != mappedId)
        {
            mParamManager.SetParamName(driver, GetMappedParamLabel(driver, true));
        }
    }
}

std::vector<std::pair<std::string, std::string>> ParamMappingMgr::GetMappingDescription(uint32_t mappedId,
                                                                                        bool withPrefix) const
{
    std::vector<std::pair<std::string, std::string>> choices;
    const auto found = mMappedParams.find(mappedId);
    if (mCurrentSlot < 0 || mCurrentSlot > 2 || found == mMappedParams.end() ||
        found->second.mFamily == nullptr)
    {
        return choices;
    }
    const MappingFamily& family = *found->second.mFamily;
    uint32_t pageNumber = 0;
    try
    {
        pageNumber = GetCurrentMappingPage(family.mType);
    }
    catch (const std::out_of_range&)
    {
        return choices;
    }
    if (pageNumber >= family.mPages.size())
    {
        return choices;
    }
    std::vector<MappingEntry> candidates = family.mPages[pageNumber];
    const auto data = mSlots[mCurrentSlot].mFamilies.find(family.mName);
    if (data != mSlots[mCurrentSlot].mFamilies.end())
    {
        for (const std::string& name : data->second.mTargetNames)
        {
            MappingEntry extra;
            extra.mName = name;
            candidates.push_back(extra);
        }
    }
    if (family.mAllowEmpty && std::none_of(candidates.begin(), candidates.end(),
                                           [](const MappingEntry& entry) { return entry.mName == "-"; }))
    {
        MappingEntry empty;
        empty.mName = "-";
        candidates.push_back(empty);
    }
    const int32_t slot = family.mDestSlot >= 0 ? family.mDestSlot : SlotOfMapped(found->second);
    for (const MappingEntry& candidate : candidates)
    {
        if (!candidate.mSelectable)
        {
            continue;
        }
        if (candidate.mName == "-")
        {
            choices.emplace_back("-", "-");
            continue;
        }
        const int32_t id = FindIdInSlot(candidate.mName, slot);
        if (id == kNoParamId)
        {
            continue;
        }
        const std::string label = GetMappedParamLabel(static_cast<uint32_t>(id), withPrefix);
        if (label.empty())
        {
            continue;
        }
        const std::string prefix = withPrefix && slot >= 0 && slot < 3
                                       ? family.mPrefixSlots[static_cast<size_t>(slot)]
                                       : std::string();
        choices.emplace_back(candidate.mName, prefix + label);
    }
    return choices;
}

std::vector<std::pair<std::string, std::string>>
ParamMappingMgr::GetMappingDescription(const std::string& name, bool withPrefix) const
{
    const int32_t id = FindIdInSlot(name, 0);
    return id != kNoParamId ? GetMappingDescription(static_cast<uint32_t>(id), withPrefix)
                            : std::vector<std::pair<std::string, std::string>>();
}

void ParamMappingMgr::DumpMappings(uint32_t id) const
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    std::cout << "ParamName: " << descriptor.mName << "\n"
              << " mappable : " << descriptor.mMappable << "\n";
    int32_t target = -1;
    if (!GetMappedParamId(id, target))
    {
        return;
    }
    const SParamDescriptor& mapped = mParamDescProxy.GetDescriptor(static_cast<uint32_t>(target));
    std::cout << "Mapped: " << mapped.mName << "\n"
              << "Mapped - NbMapping: " << mapped.mNbMapping << "\n"
              << "Mapped - Mappable:" << mapped.mMappable << "\n";
    int32_t further = -1;
    if (mapped.mMappable && GetMappedParamId(static_cast<uint32_t>(target), further))
    {
        std::cout << "MappedMapped: " << mParamDescProxy.GetDescriptor(static_cast<uint32_t>(further)).mName
                  << "\n";
    }
}

void ParamMappingMgr::SelectEditedMacro()
{
    BaseParameter* edited = Control(Modifier::kMacroEdited);
    if (edited == nullptr)
    {
        return;
    }
    const size_t items = edited->GetNbItems();
    if (items == 0)
    {
        return;
    }
    if (items - 1 != mMacroIds.size())
    {
        CLog::GetInstance()->Log(kCategory, 4, "The parameter ", "Macro Edited", " has ", items - 1,
                                 " macros, but there are actually ", mMacroIds.size(),
                                 " macro parameters defined in the XML.\n[LOG] ## (A macro is a param with "
                                 "mappable=\"1\" and nb_mapping=\"X\", X > 1)");
    }
    const int32_t k = Index(ValueOf(edited), items);
    if (k >= 1 && static_cast<size_t>(k) <= mMacroIds.size())
    {
        SelectMappedParamForAssign(static_cast<int32_t>(mMacroIds[static_cast<size_t>(k) - 1]), true);
    }
}

bool ParamMappingMgr::HandleControlParam(uint32_t id, const ParamValue& value)
{
    const float v = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
    auto isControl = [this, id](uint32_t entry)
    {
        BaseParameter* parameter = Control(entry);
        return parameter != nullptr && parameter->GetId() == id;
    };
    BaseParameter* controllerName = nullptr;
    try
    {
        controllerName = mParamManager.GetHardwareParamInterface(Modifier::kMidiControllerName, 0);
    }
    catch (const std::out_of_range&)
    {
    }
    if (controllerName != nullptr && controllerName->GetId() == id)
    {
        mReloadingForController = true;
        OnPresetChanged();
        mReloadingForController = false;
        return true;
    }
    if (isControl(Modifier::kMapAssignModeOn))
    {
        if (v > 0.0f)
        {
            WriteFloat(kMidiAssignId, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMacroEdited, 0.0f, ChangeOrigin::kController);
            WriteFloat(kMidiCCSelectionId, -1.0f, ChangeOrigin::kController);
            SelectMappedParamForAssign(-1, true);
        }
        mMapAssignModeOn = v > 0.0f;
        return false;
    }
    if (isControl(Modifier::kMacroAssignIndex))
    {
        if (v > 0.0f)
        {
            WriteFloat(kMidiAssignId, 0.0f, ChangeOrigin::kController);
            WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
            if (ValueOf(Control(Modifier::kMacroEdited)) > 0.0f)
            {
                SelectEditedMacro();
            }
        }
        mMacroAssignOn = v > 0.0f;
        return false;
    }
    if (isControl(Modifier::kMacroEdited))
    {
        if (ValueOf(Control(Modifier::kMacroAssignIndex)) > 0.0f)
        {
            SelectEditedMacro();
        }
        return false;
    }
    if (id == kMidiAssignId && v > 0.0f)
    {
        WriteControl(Modifier::kMapAssignModeOn, 0.0f, ChangeOrigin::kController);
        WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
        return true;
    }
    BaseParameter* tab = Control(Modifier::kMapControllerTab);
    if (tab != nullptr && tab->GetId() == id)
    {
        const int32_t slot = SaturatingCast<int32_t>(3.0f * v, 0, 2);
        const bool changed = slot != mControllerSlot;
        if (mPresetManager == nullptr || !mPresetManager->IsPresetLoading())
        {
            mControllerSlot = slot;
            mCurrentSlot = slot;
            LoadCurrentSlot(false);
        }
        if (changed)
        {
            WriteControl(Modifier::kMacroAssignIndex, 0.0f, ChangeOrigin::kController);
            if (mControllerSlot != 0)
            {
                WriteControl(Modifier::kMacroEdited, 0.0f, ChangeOrigin::kController);
            }
        }
        return true;
    }
    BaseParameter* select = Control(Modifier::kControllerTabSelect1);
    if (tab != nullptr && select != nullptr && value.GetType() == Processor::ParamInfo::kType_Float &&
        id >= select->GetId() && id - select->GetId() < 3)
    {
        const uint32_t i = id - select->GetId();
        bool ignored = false;
        if (mMapAssignModeOn || mMacroAssignOn)
        {
            CLog::GetInstance()->Log("gui", 2,
                                     "Cannot process hw event to select slot : mapping in progress");
        }
        else if (v == 1.0f)
        {
            mSelectHeld[i].store(true, std::memory_order_release);
            if (mSelectHeld[1].load() && mSelectHeld[2].load())
            {
                mPartSelectsChord = true;
            }
        }
        else if (v == 0.0f)
        {
            if (!mSelectHeld[i].load())
            {
                ignored = true;
            }
            else
            {
                mSelectHeld[i].store(false, std::memory_order_release);
                if (mPartSelectsChord)
                {
                    if (!mSelectHeld[0].load() && !mSelectHeld[1].load() && !mSelectHeld[2].load())
                    {
                        mPartSelectsChord = false;
                    }
                }
                else if (mPresetManager != nullptr)
                {
                    std::string text;
                    mSelectingSlotFromHardware = true;
                    const bool accepted = mPresetManager->SelectPartFromHardware(
                        mControllerSlot, static_cast<int32_t>(i), text);
                    mSelectingSlotFromHardware = false;
                    if (accepted)
                    {
                        CLog::GetInstance()->Log("gui", 1, "Process hw event to select slot - idx = ", i);
                        WriteFloat(tab->GetId(), static_cast<float>(i) / 3.0f, ChangeOrigin::kController);
                        if (!text.empty())
                        {
                            mHardwareText.ShowText(text);
                        }
                    }
                }
            }
        }
        if (!ignored)
        {
            WriteFloat(tab->GetId(), ValueOf(tab), ChangeOrigin::kController);
        }
        return true;
    }
    return false;
}

void ParamMappingMgr::HandleMappingValues(uint32_t id, const ParamValue& value, int32_t origin)
{
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    const float v = value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : 0.0f;
    if (descriptor.mIsMappingAmountParam)
    {
        uint32_t slot = 0;
        uint32_t mapped = 0;
        if (!mParamDescProxy.GetSlotIdFromParamId(id, slot) ||
            !FindMappedParamOfAmount(descriptor.mName, mapped, static_cast<int32_t>(slot)) ||
            origin == ChangeOrigin::kPreset)
        {
            return;
        }
        const auto info = mMappedParams.find(mapped);
        const int n = TrailingNumber(descriptor.mName) - 1;
        int32_t target = -1;
        if (info != mMappedParams.end() && n >= 0 &&
            GetMappedTarget(mapped, info->second, target, static_cast<uint64_t>(n)))
        {
            ApplyMappingToTarget(mapped, ValueOf(mapped), static_cast<uint32_t>(target), origin, false, true,
                                 0);
        }
        return;
    }
    if (descriptor.mIsMacroNameParam)
    {
        for (size_t i = 0; i < mMacroNameParamIds.size(); ++i)
        {
            if (mMacroNameParamIds[i] != id || i >= mMacroIds.size())
            {
                continue;
            }
            std::string name;
            if (value.GetType() == Processor::ParamInfo::kType_Data && value.GetDataSize() > 0)
            {
                const char* bytes = static_cast<const char*>(value.GetDataPtr());
                name.assign(bytes, strnlen(bytes, value.GetDataSize()));
            }
            mMacroNames[i] = name;
            const uint32_t macro = mMacroIds[i];
            UpdateSelectorsOfMapped(macro, -1, -1);
            UpdateMappedParamName(macro);
            Drivers drivers;
            GetAllMappablesAndAmountsForMapped(macro, drivers);
            for (const auto& [driver, amount] : drivers)
            {
                if (driver != kNone)
                {
                    UpdateSelectorsOfMapped(driver, static_cast<int32_t>(macro), -1);
                }
            }
        }
        return;
    }
    if (origin != ChangeOrigin::kMappingTarget)
    {
        UpdateBaseValue(id, v);
    }
}

void ParamMappingMgr::OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin)
{
    if (origin == ChangeOrigin::kDisplayOnly)
    {
        return;
    }
    PublishScope publish(*this);
    try
    {
        if (HandleControlParam(id, value))
        {
            return;
        }
        HandleMappingValues(id, value, origin);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log(kCategory, 4, "ParamMappingMgr: OnParamChanged failed: ", error.what());
    }
}

} // namespace Vantrel::WrapperLib
