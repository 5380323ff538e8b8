/*
 * Builds the tables that tie mappable host parameters to their mapping families, links and
 * amounts. Init comes first: it reads the XML configuration into mFamilies, matches slot 0's
 * parameter descriptors to those families by name, and registers the listeners. InitMappingParams
 * then fills the state of one slot, and does nothing while Init has found no mapped parameter.
 * Both hold a PublishScope, so the audio thread gets one new snapshot per call. Many helpers
 * depend on mCurrentSlot, which InitMappingParams moves to the slot it works on and afterwards
 * sets to mControllerSlot.
 */
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "Params/ParamMappingInternal.h"

namespace Vantrel::WrapperLib
{

using namespace ParamMappingDetail;

ParamMappingMgr::ParamMappingMgr(IParamManager& paramManager, IMidiAssignmentQuery& midiAssignments,
                                 InstrumentParamDescProxy& proxy, IHardwareTextSink& hardwareText)
    : mParamManager(paramManager), mMidiAssignments(midiAssignments), mParamDescProxy(proxy),
      mHardwareText(hardwareText)
{
    mBaseValues.reserve(100);
    // The destructor deletes whatever these entries hold, so they must start as null.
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
    // The manager owns the published snapshot and the retired ones. Exchanging with null takes
    // each pointer out before it is deleted, and deleting null has no effect.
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
    // A configured folder takes precedence; the resources folder is asked for only when none is
    // set.
    std::string folder = mConfigFolder;
    if (folder.empty())
    {
        folder = Resources::GetInstance()->GetResourcesFolder();
        if (folder.empty())
        {
            log->Log("description", 4, "Resources Folder not yet defined");
        }
    }
    // One trailing slash is dropped so that the join below does not double it: "conf/" becomes
    // "conf/mapping.pref.xml".
    if (!folder.empty() && folder.back() == '/')
    {
        folder.pop_back();
    }
    const std::string path = folder + "/mapping.pref.xml";
    // The file is opened only to see whether it can be read. A missing mapping file is thus logged
    // at level 1, while a file that fails to parse is logged at level 4.
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        log->Log(kCategory, 1, kLocation, " [ LoadConfig ] ", " No param mapping file : ", path);
        return false;
    }
    std::fclose(file);
    try
    {
        // rapidxml nodes point into the text they were parsed from, so the document and its buffer
        // must both live until LoadMappedParams has returned.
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
        // The number conversions and checks in the walk may throw; the handlers below turn that
        // into a log entry and a false result.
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

// Walks the tree depth first and builds each family name from the names of the enclosing blocks. A
// false result stops the whole walk, but families read before that point stay in mFamilies.
bool ParamMappingMgr::LoadMappedParams(const Node& element, const std::string& prefix)
{
    for (const Node* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comment nodes have no name attribute, so they must be skipped before Required
        // is called.
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = Required(*child, "name");
        // Prefix "a" and name "b" give "a_b"; an empty name leaves the prefix as it is, so a block
        // can group entries without adding to their names.
        const std::string fullName = prefix.empty() ? name : (name.empty() ? prefix : prefix + "_" + name);
        const std::string kind(child->name(), child->name_size());
        if (kind == "block")
        {
            // A single block recurses under its plain name. From two on, the same children are
            // read once per copy with a number added: "osc" with 3 gives "osc1", "osc2" and
            // "osc3". A count of 0 reads nothing.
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
        // Exactly one kind of child is allowed, because it decides both the family type and which
        // reader fills the pages below.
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
        // The words "current" and "any" become -1 and -2, which cannot clash with a real slot
        // number. Translate treats a slot of -2 as "leave the link value unchanged".
        family.mDestSlot = destSlot == "current" ? -1 : destSlot == "any" ? -2 : std::stoi(destSlot);
        if (const Attribute* attribute = child->first_attribute("allow_empty"))
        {
            family.mAllowEmpty = xml_tools::ParseBoolAttribute(Text(attribute), fullName, "allow_empty");
        }
        // These attributes are optional; Text leaves an empty string for each one that is absent.
        for (int i = 0; i < 3; ++i)
        {
            family.mPrefixSlots[static_cast<size_t>(i)] =
                Text(child->first_attribute(("prefix_slot" + std::to_string(i)).c_str()));
        }
        family.mType = hasDest ? kFamilyDest : hasInstrument ? kFamilyInstrument : kFamilySlot;
        // The family is stored first so that the readers fill the pages of the stored element in
        // place. After the move, only "added" may be used.
        mFamilies.push_back(std::move(family));
        MappingFamily& added = mFamilies.back();
        bool ok = false;
        if (hasDest)
        {
            // A family of this type has a single page at index 0, and InitMappingParams relies on
            // that when it picks a page.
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

// Works in two passes: the first finds the highest slot id to size the page list, the second reads
// each page into its place.
bool ParamMappingMgr::LoadSlotPages(const Node& element, MappingFamily& family)
{
    unsigned long count = 0;
    for (const Node* slot = element.first_node("slot"); slot != nullptr; slot = slot->next_sibling("slot"))
    {
        // Slots 0 and 2 alone give a count of 3, so page 1 exists but stays empty and the index
        // still equals the slot number.
        count = std::max(count, std::stoul(Required(*slot, "id")) + 1);
    }
    // Slot pages are addressed by slot number; more than the three slots is a typo.
    if (count > kSlotCount)
    {
        // The exception ends the load in LoadConfig, which logs the message.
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

// "Gain12" gives "Gain". Text made only of digits comes back unchanged, so a non-empty name never
// turns into an empty one.
std::string ParamMappingMgr::StripTrailingDigits(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9')
    {
        --end;
    }
    return end == 0 ? text : text.substr(0, end);
}

// "Gain12" gives 12 and "Gain" gives 0. "12" also gives 0, because StripTrailingDigits leaves it
// whole and no suffix remains.
int ParamMappingMgr::TrailingNumber(const std::string& text)
{
    const std::string stem = StripTrailingDigits(text);
    return stem.size() < text.size() ? std::atoi(text.c_str() + stem.size()) : 0;
}

void ParamMappingMgr::Init(IMappingPresetSource* presetManager)
{
    // Declared outside the try block, so one publication follows on every way out, including the
    // early return and a caught exception.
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
        // This must come before the parameter loop, which looks up families by name. If no family
        // is loaded, no parameter gets mapped and Init stops before it listens to the controls.
        LoadConfig();
        mMappedParams.clear();
        // This also drops selectors registered earlier, so views have to register after Init.
        mComponentsByParam.clear();
        mMacroIds.clear();
        CLog* log = CLog::GetInstance();
        // Only the host parameters of slot 0 can be mapped parameters; their links may still
        // belong to another slot through mMappedSlot.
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
            // Without its number, a name such as "Target1" finds the family "Target" that its
            // numbered links share.
            const std::string base = StripTrailingDigits(descriptor.mMappingParamName);
            const MappingFamily* family = FindFamily(base);
            if (family != nullptr)
            {
                MappedParamInfo info;
                // The pointer refers to an element of mFamilies, so those elements must stay in
                // place for as long as mMappedParams is in use.
                info.mFamily = family;
                info.mFirstLinkName = descriptor.mMappingParamName;
                info.mFirstAmountName = descriptor.mAmountParamName;
                info.mNbLinks = static_cast<uint64_t>(static_cast<int64_t>(descriptor.mNbMapping));
                info.mSlot = descriptor.mMappedSlot;
                mMappedParams[id] = info;
                // Creates an empty list on purpose: RegisterSelector adds only to ids that already
                // have an entry.
                mComponentsByParam[id];
            }
            else
            {
                log->Log(kCategory, 4, "Couldn't find parameter ", base,
                         " in the list of mapped parameters.");
            }
            // A parameter with several links counts as a macro even when its family was not found,
            // so an id in mMacroIds may be absent from mMappedParams.
            if (descriptor.mNbMapping > 1)
            {
                mMacroIds.push_back(id);
            }
        }
        // ListenToParam records ids under the current slot, so this has to be set before the loop
        // below.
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
        // Having no name parameters at all is accepted without a log entry; kNone then marks each
        // macro as unnamed.
        if (mMacroNameParamIds.empty() && !mMacroIds.empty())
        {
            mMacroNameParamIds.assign(mMacroIds.size(), kNone);
        }
        if (mMacroNameParamIds.size() != mMacroIds.size())
        {
            log->Log(kCategory, 4, "There is ", mMacroIds.size(), " macro parameters, but there is ",
                     mMacroNameParamIds.size(),
                     " parameters to give the name of these macros. These numbers should be equal.");
            // Names and macros are paired by position, so the lists must have equal length. With 3
            // macros and 2 name parameters the third entry becomes kNone; surplus entries are cut.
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
            // An entry without a parameter is skipped here, unlike the direct lookups above, where
            // a missing id throws and ends Init.
            if (BaseParameter* parameter = Control(entry))
            {
                parameter->AddListener(this);
            }
        }
        if (BaseParameter* tab = Control(Modifier::kControllerTabSelect1))
        {
            // The three tab parameters have consecutive ids, so the first one is enough to reach
            // the others.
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
        // A negative slot means that the parameter follows whichever slot is current, so the
        // result depends on mCurrentSlot.
        if ((info.mSlot < 0 ? mCurrentSlot : info.mSlot) != slot)
        {
            continue;
        }
        bool match = info.mFirstLinkName == linkName;
        // With first link "Link4" and 3 links, "Link4" to "Link6" match, as their distance from
        // the first is 0 to 2.
        if (!match && info.mNbLinks >= 2 &&
            StripTrailingDigits(linkName) == StripTrailingDigits(info.mFirstLinkName))
        {
            const int64_t k = TrailingNumber(linkName);
            const int64_t b = TrailingNumber(info.mFirstLinkName);
            // The sign is tested before the cast, since a negative distance would wrap to a huge
            // unsigned number.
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

// Finds owners by the same slot and number rules as FindMappedParamOfLink, but on amount names. On
// failure mappedId is left untouched.
bool ParamMappingMgr::FindMappedParamOfAmount(const std::string& amountName, uint32_t& mappedId,
                                              int32_t slot) const
{
    for (const auto& [id, info] : mMappedParams)
    {
        if ((info.mSlot < 0 ? mCurrentSlot : info.mSlot) != slot)
        {
            continue;
        }
        // Parameters without an amount name are ruled out here and below, so an empty name cannot
        // match them.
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
    // Having nothing to map counts as success, and this is checked before the slot number is.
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
        // The lookups and ListenToParam below read this member, so it must name the slot being set
        // up until the work is done.
        mCurrentSlot = static_cast<int32_t>(slot);
        // Slot 0 uses instrument 1 when given 0. In the other slots 0 stays 0, and the parameter
        // scan below is skipped.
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
                    // One owner is stored per link, with kNone where none is found, so that the
                    // same index works in both lists.
                    data.mOwnerIds.push_back(
                        FindMappedParamOfLink(descriptor.mName, owner, static_cast<int32_t>(slot)) ? owner
                                                                                                   : kNone);
                }
                else if (descriptor.mIsMappingAmountParam &&
                         FindMappedParamOfAmount(descriptor.mName, owner, static_cast<int32_t>(slot)))
                {
                    // An amount parameter joins the family of its owner, not one derived from its
                    // own name. The lookup cannot fail, because the owner id was taken from this
                    // same map.
                    const MappedParamInfo& info = mMappedParams.at(owner);
                    state.mFamilies[info.mFamily->mName].mAmountIds.push_back(id);
                    ListenToParam(static_cast<int32_t>(id));
                }
            }
            for (auto& [name, data] : state.mFamilies)
            {
                // Amounts are made as many as links, so a link's index can be used for its amount
                // too; kNone fills the gaps.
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
            // A page index out of range throws, and the handler at the end logs it and restores
            // the slot.
            const MappingPage& page = first.mPages.at(pageIndex);
            // Stores one display name by parameter id. A later entry for the same id replaces the
            // earlier one.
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
                // Recorded after the conditions, so the entry's own name wins if it refers to the
                // same parameter.
                record(entry.mDisplayName, entry.mName);
            }
        }
        // Taken by reference because the resolved indices are written into the rules of the
        // instrument, not into the slot's state.
        InstrumentMappingData& rules = mInstrumentData.at(static_cast<size_t>(instrument));
        auto resolve = [&](const std::string& name, int32_t& index, const char* message)
        {
            uint32_t local = 0;
            // Set before the lookup, so that -1 marks a name that was not found.
            index = -1;
            if (mParamDescProxy.FindLocalParamIdByName(slot, name, local))
            {
                // The flag bit for internal parameters is removed, leaving the plain index.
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
            // The second link is optional; skipping an empty name avoids a log entry for something
            // that was not asked for.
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
        // Runs while mCurrentSlot still names the slot just prepared; only then does it go back to
        // the controller's slot.
        LoadCurrentSlot(false);
        mCurrentSlot = mControllerSlot;
        // Slots 0, 1 and 2 are written as 0, 0.5 and 1.
        WriteControl(Modifier::kMapControllerTab, static_cast<float>(mControllerSlot) * 0.5f,
                     ChangeOrigin::kController);
    }
    catch (const std::exception& error)
    {
        // The exception may have come from anywhere above, so the slot is restored here as well.
        // The method still returns true; false is kept for a slot number out of range.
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
        // A name given to the macro wins; an empty one, or an id that is not a macro, falls
        // through to the descriptor's display name.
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

// Turns the exception for an unknown id into null, so that callers can simply test the pointer.
// Other exceptions pass through.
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

// Returns 0 for a missing parameter and for one that does not hold a float, so the type is checked
// before the value is read.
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

// An entry is not a parameter id: Control looks it up first, and the write uses the id of the
// parameter found. Without one, nothing is written.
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
    // A link is stored as raw data of exactly four bytes; any other type or size reads as -1, the
    // value for no link.
    if (value.GetType() != Processor::ParamInfo::kType_Data || value.GetDataSize() != sizeof(int32_t))
    {
        return -1;
    }
    int32_t target = -1;
    // Copied bytewise because the data pointer need not be aligned for an integer.
    std::memcpy(&target, value.GetDataPtr(), sizeof(target));
    return target;
}

// Turns the local index kept in a link into a full parameter id for the given slot. A slot of -1
// gives -1, so "current" must be replaced by a real slot number before the call.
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
    // Negative numbers are rejected before the casts, which would turn them into large unsigned
    // values.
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
    // An id that is not mapped is treated as belonging to the current slot.
    return found != mMappedParams.end() ? SlotOfMapped(found->second) : mCurrentSlot;
}

// The result points into mFamilies and is null when no name is equal; the comparison includes case
// and any digits.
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
    // ReadLink and Translate use -1 for "no target", so such a result can be passed in directly.
    if (id == -1)
    {
        return;
    }
    SlotState& state = mSlots[std::clamp<int32_t>(mCurrentSlot, 0, 2)];
    // The set accepts an id once per slot, so repeated calls for the same slot do not register the
    // listener again.
    if (state.mListenedIds.insert(static_cast<uint32_t>(id)).second)
    {
        if (BaseParameter* parameter = FindParam(static_cast<uint32_t>(id)))
        {
            parameter->AddListener(this);
        }
    }
}

// Also forgets the base value kept for the parameter. mListenedIds is not changed, so the id must
// be removed there before ListenToParam will register it again.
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

// With 3 items, 0.5 scales to 1.5 and gives 1. An empty item list also gives 0, so callers must
// check for items before using the index.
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
        // Names that Init did not map are ignored without a log entry. The list stores plain
        // pointers, so a view must unregister before it is destroyed.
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
            // Removes every copy of the pointer, so one call is enough even if the view was
            // registered twice.
            list.erase(std::remove(list.begin(), list.end(), selector), list.end());
        }
    }
}

void ParamMappingMgr::SetSelectorsSkin(const std::string& skin)
{
    for (auto& [id, selectors] : mComponentsByParam)
    {
        // Calls each stored pointer directly; a view registered under two parameters gets the skin
        // twice.
        for (IParamSelectorView* selector : selectors)
        {
            selector->SetComponentSkin(skin);
        }
    }
}

} // namespace Vantrel::WrapperLib
