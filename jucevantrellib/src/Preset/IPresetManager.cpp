/*
 * Keeps the current preset in mPresetState and moves it between parameters, preset files, the
 * browser's catalogue and bundles. Loading applies a preset through mPresetParamWrapper and then
 * records it with SetPresetOnSlot; saving builds it from the parameters, writes file and catalogue
 * rows together and records the result. Import stores its presets under free names through that
 * same save step. Listeners are told at once on the message thread and by posted message from
 * other threads. Slots count from 1, with 0 for the whole preset, while parts count from 0.
 * Loading and saving need the wrapper; the browser may be absent.
 */
#include "jucevantrellib/Preset/IPresetManager.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetBundle.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"

#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <set>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kUnit[] = "IPresetManager";

const std::vector<PresetDataId>& EmptyIdList()
{
    // Static, because the list getters below return a reference that has to outlive the call.
    static const std::vector<PresetDataId> empty;
    return empty;
}

std::string DescribePresetForLog(const PresetData& preset)
{
    std::string text = preset.mId.ToString();
    for (const PresetDataId& child : preset.mChildren)
    {
        text += "\n Single - " + child.ToString();
    }
    return text;
}

// Names tried for a free one, so that a store answering "taken" for every
// name cannot hold an import forever.
constexpr int kMaxNameTries = 10000;

// candidate when free, else the first free base_1, base_2, ...
std::optional<std::string> FirstFreeName(std::string candidate, const std::string& base,
                                         const std::function<bool(const std::string&)>& taken)
{
    // The first pass tests candidate itself and pass n tests base_(n-1). With candidate and base
    // "Bass" the order is "Bass", "Bass_1", "Bass_2" and so on; the last name tested is
    // "Bass_9999", after which the caller gets nullopt.
    for (int n = 1; n <= kMaxNameTries; ++n)
    {
        if (!taken(candidate))
        {
            return candidate;
        }
        candidate = base + "_" + std::to_string(n);
    }
    return std::nullopt;
}

// The longest file name, in bytes, the file system of folder holds.
std::size_t NameMaxOf(const std::string& folder)
{
    // pathconf answers -1 on an error and also when there is no fixed limit. Both cases, and an
    // empty folder, fall back to 255.
    const long max = folder.empty() ? -1 : ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// Why the pack (a folder) or the name (the file) cannot be a file name, or "".
std::string TooLongForAFileName(const PresetDataId& id, std::size_t nameMax)
{
    for (const auto& [what, part] : {std::pair<const char*, const std::string*>{"pack", &id.mPack},
                                     std::pair<const char*, const std::string*>{"preset", &id.mName}})
    {
        // Sizes are bytes, not characters, so a name with accents reaches the limit earlier than
        // its length on screen suggests. A part of exactly nameMax bytes passes. The pack is
        // tested first and is the one reported when both are too long.
        if (part->size() > nameMax)
        {
            return std::string("the ") + what + " name is longer than a file name can be (" +
                   std::to_string(part->size()) + " bytes, at most " + std::to_string(nameMax) + ")";
        }
    }
    return std::string();
}

// Takes back what the import placed when no preset is stored; what cannot
// be removed is told on a line of its own.
void TakeBackAll(const std::vector<SPlacedSamples>& placed, std::vector<std::string>& failures)
{
    for (const SPlacedSamples& samples : placed)
    {
        // The empty set means that no file is held back for a stored preset, as none was stored.
        const std::string left = TakeBackSamples(samples, {});
        if (!left.empty())
        {
            failures.push_back(std::string("no preset was imported") + kNotUndoneMark + left + " left");
        }
    }
}

// Takes back what the import placed for each preset not stored; a file a
// stored preset also wrote stays. What cannot be removed is added to the
// preset's failure line.
void TakeBackLeftOut(const std::vector<SPlacedSamples>& placed, const std::vector<bool>& stored,
                     const std::vector<std::size_t>& failureLine, std::vector<std::string>& failures)
{
    // The files of the stored presets are gathered in a pass of their own, because a preset left
    // out early in the list may share a file with one stored later. Removing in the first pass
    // would take that file away from the later preset.
    std::set<std::string> kept;
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        if (stored[i])
        {
            kept.insert(placed[i].mWritten.begin(), placed[i].mWritten.end());
        }
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        if (stored[i])
        {
            continue;
        }
        const std::string left = TakeBackSamples(placed[i], kept);
        // failureLine[i] is the index of preset i's message in failures. It is compared with the
        // size first, so a list without that line is left alone.
        if (!left.empty() && failureLine[i] < failures.size())
        {
            failures[failureLine[i]] += kNotUndoneMark + left + " left";
        }
    }
}

// A preset of a newer major version than this plug-in reads: never written over.
bool IsFromNewerVersion(const PresetData& preset)
{
    const std::string& version = preset.mId.mInstrumentVersion;
    int major = 0;
    const char* end = version.data() + version.size();
    // Reads the digits before the first dot. If GetInstrumentVersion gives 2, then "3.1" is newer
    // and "2.9" is not. A text without leading digits, or one such as "3" with no dot after the
    // number, does not count as newer.
    const auto parsed = std::from_chars(version.data(), end, major);
    return parsed.ec == std::errc() && parsed.ptr != end && *parsed.ptr == '.' &&
           major > GetInstrumentVersion(static_cast<uint32_t>(preset.mId.mInstrumentId));
}

// A playlist's copy and the preset it was copied from share their names.
bool IsSamePreset(const PresetDataId& a, const PresetDataId& b)
{
    // The playlist ids are compared as yes or no, not by number: copies with the ids 4 and 7 count
    // as the same preset, while a copy with id 4 and its source with id 0 do not.
    return a.mPack == b.mPack && a.mName == b.mName && a.mInstrumentId == b.mInstrumentId &&
           (a.mPlaylistPreset != 0) == (b.mPlaylistPreset != 0);
}

} // namespace

void IPresetManagerMessageListener::handleMessage(const juce::Message& message)
{
    // Messages of another type are ignored, as is a listener without a manager.
    const auto* presetMessage = dynamic_cast<const Message*>(&message);
    if (presetMessage == nullptr || mManager == nullptr)
    {
        return;
    }
    // A copy, so that a listener that goes away during the visit is not
    // visited afterwards through a stale iterator.
    const std::set<IPresetManager::IListener*> listeners = mManager->mListeners;
    for (IPresetManager::IListener* listener : listeners)
    {
        // The live set decides, since the copy still holds listeners removed by an earlier
        // callback; calling one of those could reach a destroyed object. A listener added during
        // the visit is first called with the next message.
        if (mManager->mListeners.count(listener) == 0)
        {
            continue;
        }
        try
        {
            Deliver(*listener, presetMessage->mMessageKind);
        }
        catch (const std::exception& error)
        {
            // Nothing may escape into the framework's message loop.
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "exception in notify : ", error.what());
        }
    }
}

void IPresetManagerMessageListener::Deliver(IPresetManager::IListener& listener, int32_t kind)
{
    switch (kind)
    {
    case IPresetManager::kManagerChanged:
        listener.OnPresetManagerChanged();
        break;
    case IPresetManager::kCurrentPresetChanged:
        listener.OnCurrentPresetChanged();
        break;
    case IPresetManager::kInfoChanged:
    {
        PresetDataId id;
        int32_t slot = 0;
        int32_t subIndex = -1;
        {
            // The message carries just its kind; the details wait in the manager's mNotified
            // fields, which Notify may be writing on another thread. They are copied under the
            // lock, and the lock is released before the callback, so a listener may call Notify
            // again without blocking on the same mutex. When several notifications are queued,
            // each delivery shows the latest details.
            std::lock_guard<std::mutex> lock(mManager->mNotifiedMutex);
            id = mManager->mNotifiedPresetId;
            slot = mManager->mNotifiedSlot;
            subIndex = mManager->mNotifiedSubIndex;
        }
        listener.OnPresetInfoChanged(id, slot, subIndex);
        break;
    }
    default:
        break;
    }
}

IPresetManager::IPresetManager() : mPresetLoader(*this)
{
    mResourcesFolder = Resources::GetInstance()->GetResourcesFolder();
    if (mResourcesFolder.empty())
    {
        // A missing folder is logged but does not stop construction; mResourcesFolder then stays
        // empty.
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
    }
}

IPresetManager::~IPresetManager()
{
    // Released by hand so that these three go while the manager's other members still exist. The
    // message listener was built with a pointer to this manager and the browser's creator received
    // a reference to it, so neither may outlive it.
    mPresetParamWrapper.reset();
    mMessageListener.reset();
    mPresetBrowserController.reset();
}

const std::vector<PresetDataId>& IPresetManager::GetInstrumentPresetList(int32_t)
{
    return EmptyIdList();
}
bool IPresetManager::HasInstrumentEntry(int32_t)
{
    return false;
}
const std::vector<PresetDataId>& IPresetManager::GetInstrumentEntryList(int32_t)
{
    return EmptyIdList();
}
std::string IPresetManager::GetDefaultPresetPath(int32_t)
{
    return std::string();
}
bool IPresetManager::IsSpecialParameter(uint32_t)
{
    return false;
}
bool IPresetManager::IsSoundDesignMode()
{
    // SavePresetFileAndUpdatePresetList copies this answer into mFactory of what it writes, and
    // AddPresetsToDataBase uses it to look for taken names. Both have to get the same answer
    // during an import, or the search would look in a different place from the one written.
    return false;
}
void IPresetManager::SetLiveValue(float) {}
bool IPresetManager::IsPresetLoading()
{
    return false;
}
// The part operations below call this in pairs, with true before the wrapper changes parameters
// and false afterwards.
void IPresetManager::SetPresetLoading(bool, int32_t) {}
void IPresetManager::UpdateMultiParameter(int32_t) {}
bool IPresetManager::Preload(const PresetData&, int32_t)
{
    return true;
}
bool IPresetManager::UsesSecondSlotOrEffects()
{
    return false;
}
void IPresetManager::SetEditedSlot(int32_t slot)
{
    // Stored without a check. Slots count from 1, so IsPresetHostEditingChild compares the value
    // with the children before mEditedSlot - 1 is used as an index.
    mEditedSlot = slot;
}
void IPresetManager::ImportBankFile(const std::string&, std::vector<PresetData>&) {}
bool IPresetManager::CanImportBankFile(const std::string&, std::vector<PresetData>&)
{
    return false;
}
bool IPresetManager::GetPreferenceInt(const std::string&, int32_t&)
{
    return false;
}
float IPresetManager::GetPreferenceFloat(const std::string&, float defaultValue)
{
    return defaultValue;
}

bool IPresetManager::GetPreferenceValue(const std::string& /*name*/, float& /*value*/)
{
    return false;
}

float IPresetManager::SetPreferenceValue(const std::string& /*name*/, float value)
{
    return value;
}
void IPresetManager::SelectLiveEntry(bool, int32_t) {}
bool IPresetManager::GetControllerFlag()
{
    return false;
}
std::string IPresetManager::GetParameterDisplayName(const std::string& name)
{
    return name;
}
std::string IPresetManager::GetParameterStoredName(const std::string& /*name*/)
{
    return std::string();
}
void IPresetManager::CollectFilesToExport(PresetData&, std::vector<FileToExport>&) {}
void IPresetManager::PrepareImportedFiles(PresetData&, std::vector<FileToImport>&) {}
bool IPresetManager::ExportToInAppFormat(const std::string&, const std::vector<PresetDataId>&,
                                         std::vector<std::string>&)
{
    return true;
}

IPresetBrowserController& IPresetManager::GetPresetBrowserController()
{
    if (!mPresetBrowserController)
    {
        // For callers that cannot go on without a browser. Import calls this when a bundle holds
        // playlists and turns the exception into its error text; most other methods test
        // mPresetBrowserController and carry on without it.
        throw PresetBrowserUnavailable();
    }
    return *mPresetBrowserController;
}

IPresetBrowserController* IPresetManager::GetSoundStoreController()
{
    // The pointer stays owned by the manager and ends with the next SetPresetBrowserController or
    // ReleasePresetBrowserController.
    return mPresetBrowserController && mPresetBrowserController->IsSoundStoreController()
               ? mPresetBrowserController.get()
               : nullptr;
}

std::unique_ptr<IPresetBrowserController> IPresetManager::CreatePresetBrowserController(
    const std::string& databasePath, const std::vector<std::string>& list, int32_t value, bool soundStore)
{
    const PresetBrowserControllerCreator& creator = GetPresetBrowserControllerCreator();
    // The registered std::function is empty until the preset database installs one, and calling an
    // empty one would throw. The new controller is returned, not kept: it takes effect when it is
    // passed to SetPresetBrowserController.
    if (!creator)
    {
        return nullptr;
    }
    return creator(databasePath, *this, list, true, value, soundStore);
}

void IPresetManager::SetPresetBrowserController(std::unique_ptr<IPresetBrowserController> controller)
{
    // The old controller is destroyed before the new one moves in, so its destructor runs while
    // the manager has no browser. A plain move assignment would install the new one first and
    // destroy the old one after that.
    mPresetBrowserController.reset();
    mPresetBrowserController = std::move(controller);
    if (mPresetBrowserController)
    {
        // Passing null removes the browser but keeps the reason text, since the browser is still
        // unavailable.
        mBrowserUnavailableReason.clear();
    }
}

void IPresetManager::ReleasePresetBrowserController()
{
    mPresetBrowserController.reset();
}

void IPresetManager::PostPresetMessage(int32_t kind)
{
    // Created on first use, and once even when two threads post at the same time.
    std::call_once(mMessageListenerCreated,
                   [this] { mMessageListener = std::make_unique<IPresetManagerMessageListener>(this); });
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // On the message thread the listeners run before this returns, so a caller has to finish its
    // own changes and release its locks first. From other threads the message is queued and
    // delivered later.
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
    {
        // The message is reference counted; Ptr keeps it alive during the direct delivery and
        // frees it afterwards.
        const IPresetManagerMessageListener::Message::Ptr message =
            new IPresetManagerMessageListener::Message(kind);
        mMessageListener->handleMessage(*message);
        return;
    }
    // Without a message manager the framework drops the message.
    mMessageListener->postMessage(new IPresetManagerMessageListener::Message(kind));
}

void IPresetManager::Notify(const PresetDataId& id, int32_t slot, int32_t subIndex)
{
    if (mListeners.empty())
    {
        return;
    }
    {
        // The lock ends with this block, before the message goes out. On the message thread
        // PostPresetMessage runs Deliver at once, and Deliver takes the same non-recursive mutex,
        // so holding it any longer would deadlock.
        std::lock_guard<std::mutex> lock(mNotifiedMutex);
        mNotifiedPresetId = id;
        mNotifiedSlot = slot;
        mNotifiedSubIndex = subIndex;
    }
    PostPresetMessage(kInfoChanged);
}

void IPresetManager::NotifyPresetInfo(const PresetDataId& id, int32_t slot, int32_t subIndex)
{
    Notify(id, slot, subIndex);
}

void IPresetManager::SetPresetModified(int32_t slot)
{
    mPresetState.mModified = true;
    Notify(mPresetState.mPreset.mId, slot, -1);
}

void IPresetManager::SetSlotPresetName(const std::string& name, int32_t slot)
{
    PresetData& current = mPresetState.mPreset;
    // Slots 1 to mChildren.size() are accepted; 0, the whole preset, has no child to rename. An
    // empty name changes nothing but still tells the listeners, whereas the name the child already
    // has returns without a message.
    if (slot <= 0 || static_cast<std::size_t>(slot) > current.mChildren.size())
    {
        return;
    }
    PresetDataId& child = current.mChildren[static_cast<std::size_t>(slot - 1)];
    if (!name.empty())
    {
        if (name == child.mName)
        {
            return;
        }
        child.mName = name;
        mPresetState.mModified = true;
    }
    Notify(child, slot, -1);
}

void IPresetManager::SetSubPresetName(const std::string& name, int32_t slot, int32_t subIndex)
{
    PresetData& current = mPresetState.mPreset;
    if (subIndex < 0)
    {
        return;
    }
    const auto sub = static_cast<std::size_t>(subIndex);
    // From slot 1 on, the name belongs to a part inside a child: slot 2 with subIndex 0 renames
    // mGroups[1][0]. With slot 0 it belongs to the preset's own parts, so subIndex 0 renames
    // mChildren[0].
    if (slot >= 1)
    {
        const auto index = static_cast<std::size_t>(slot - 1);
        // mChildren is checked too, although the name goes into mGroups, because the notification
        // below reads mChildren[index].
        if (index >= current.mGroups.size() || sub >= current.mGroups[index].size() ||
            index >= current.mChildren.size())
        {
            return;
        }
        current.mGroups[index][sub].mName = name;
        mPresetState.mModified = true;
        Notify(current.mChildren[index], slot, subIndex);
        return;
    }
    if (sub >= current.mChildren.size())
    {
        return;
    }
    current.mChildren[sub].mName = name;
    mPresetState.mModified = true;
    Notify(current.mChildren[sub], slot, subIndex);
}

bool IPresetManager::IsPresetHostEditingChild() const
{
    const PresetData& current = mPresetState.mPreset;
    // With two children, the edited slots 1 and 2 answer true, and 0 and 3 answer false. The
    // methods that use mEditedSlot - 1 as an index rely on this; with slot 0 the subtraction would
    // wrap to a huge number.
    return current.mId.mInstrumentId == static_cast<int32_t>(kPresetHostInstrumentId) && mEditedSlot > 0 &&
           static_cast<std::size_t>(mEditedSlot) <= current.mChildren.size();
}

const PresetDataId& IPresetManager::GetCurrentEditedPreset() const
{
    const PresetData& current = mPresetState.mPreset;
    return IsPresetHostEditingChild() ? current.mChildren[static_cast<std::size_t>(mEditedSlot - 1)]
                                      : current.mId;
}

const std::vector<PresetDataId>& IPresetManager::GetEditedPresetChildren() const
{
    const PresetData& current = mPresetState.mPreset;
    // The test covers mChildren but not mGroups, hence at(): a group list that is too short throws
    // instead of being read past its end. SetPresetOnSlot resizes the groups to the number of
    // children when it fills slot 0 or a single slot of a multi.
    return IsPresetHostEditingChild() ? current.mGroups.at(static_cast<std::size_t>(mEditedSlot - 1))
                                      : current.mChildren;
}

void IPresetManager::SetEditedPresetChildren(const std::vector<PresetDataId>& children)
{
    PresetData& current = mPresetState.mPreset;
    // Not the same test as IsPresetHostEditingChild: a host slot that is out of range must not
    // fall into the else branch, where the parts of one child would replace the preset's own
    // children.
    if (current.mId.mInstrumentId == static_cast<int32_t>(kPresetHostInstrumentId) && mEditedSlot != 0)
    {
        const auto index = static_cast<std::size_t>(mEditedSlot - 1);
        if (mEditedSlot > 0 && index < current.mChildren.size() && index < current.mGroups.size())
        {
            current.mGroups[index] = children;
        }
    }
    else
    {
        current.mChildren = children;
    }
    mPresetState.mModified = true;
    Notify(current.mId, mEditedSlot, -1);
}

std::string IPresetManager::GetModifiedMarker() const
{
    // An empty text for an unchanged preset, so callers can append the result to a name without a
    // test of their own.
    return mPresetState.mModified ? kPresetModifiedMarker : std::string();
}

void IPresetManager::SetPresetModifiedOnSlot(uint32_t, int32_t slot, int32_t part)
{
    PresetData& current = mPresetState.mPreset;
    mPresetState.mModified = true;
    if (slot >= 1)
    {
        const auto index = static_cast<std::size_t>(slot - 1);
        if (index >= current.mChildren.size())
        {
            return;
        }
        // Picks the most exact id to report. For slot 2 and part 0, a child with mMode 1 reports
        // mGroups[1][0] with part 0. A child with another mode, or a part out of range, reports
        // mChildren[1] with -1, which stands for no part.
        if (current.mChildren[index].mMode == 1 && part >= 0 && index < current.mGroups.size() &&
            static_cast<std::size_t>(part) < current.mGroups[index].size())
        {
            Notify(current.mGroups[index][static_cast<std::size_t>(part)], slot, part);
        }
        else
        {
            Notify(current.mChildren[index], slot, -1);
        }
        return;
    }
    // The same choice one level up for the whole preset, whose parts are its own children.
    if (current.mId.mMode == 1 && part >= 0 && static_cast<std::size_t>(part) < current.mChildren.size())
    {
        Notify(current.mChildren[static_cast<std::size_t>(part)], 0, part);
    }
    else
    {
        Notify(current.mId, 0, -1);
    }
}

void IPresetManager::CheckPresetParamWrapper() const
{
    if (!mPresetParamWrapper)
    {
        // Methods that cannot work without the wrapper call this before they use it. Others, such
        // as Export and SetPresetOnSlot, test the pointer themselves and leave out the step that
        // needs it.
        throw CException("You need to define a mPresetParamWrapper to use this function ", kUnit, __LINE__);
    }
}

void IPresetManager::SetCurrentPresetId(const PresetDataId& id, int32_t instrument)
{
    PresetData& current = mPresetState.mPreset;
    current.mId = id;
    // Outside the preset host the new id is all there is to record. Inside it, a host preset whose
    // mMode is not 0 already describes its slots and is kept as it is.
    if (instrument != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        return;
    }
    if (current.mId.mInstrumentId == static_cast<int32_t>(kPresetHostInstrumentId) && current.mId.mMode != 0)
    {
        return;
    }
    if (current.mId.mInstrumentId != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        current.mId.mMode = 0;
    }
    // What is left is an id that does not describe the host's slots, so it is wrapped: the outer
    // preset gets the host's instrument id and mode 0, child 0 keeps the id as given and child 1
    // becomes empty. The pack and name of the outer preset stay those of the given id.
    current.mId.mInstrumentId = static_cast<int32_t>(kPresetHostInstrumentId);
    current.mChildren.resize(2);
    current.mChildren[0] = id;
    current.mChildren[1] = PresetDataId();
}

void IPresetManager::RefreshInstrumentVersions(PresetData& preset)
{
    // Without the wrapper the versions stay as they are. The save step calls this unless
    // keepVersions is set; AddPresetsToDataBase passes on Import's true there, so imported presets
    // keep the versions they came with.
    if (!mPresetParamWrapper)
    {
        return;
    }
    preset.mId.mInstrumentVersion = mPresetParamWrapper->GetInstrumentVersion(preset.mId.mInstrumentId);
    for (PresetDataId& child : preset.mChildren)
    {
        child.mInstrumentVersion = mPresetParamWrapper->GetInstrumentVersion(child.mInstrumentId);
    }
    for (auto& group : preset.mGroups)
    {
        for (PresetDataId& id : group)
        {
            id.mInstrumentVersion = mPresetParamWrapper->GetInstrumentVersion(id.mInstrumentId);
        }
    }
}

void IPresetManager::SetPresetOnSlot(const PresetData& preset, int32_t slot)
{
    PresetData& current = mPresetState.mPreset;
    // A preset with mMode 0 replaces the whole current preset even when a slot is given. The else
    // branch, which changes one slot and keeps the others, is reached with a multi and a slot
    // other than 0.
    if (slot == 0 || preset.mId.mMode == 0)
    {
        // The caller may pass the current preset itself; there is nothing to copy then, but the
        // loaded slot and the modified flag are still reset.
        if (&preset != &current)
        {
            current.mParamValues = preset.mParamValues;
            current.mStringParams = preset.mStringParams;
            current.mId = preset.mId;
            current.mChildren = preset.mChildren;
            current.mGroups = preset.mGroups;
        }
        current.mId.mLoadedSlot = 0;
        if (slot == 0)
        {
            // Keeps one group for each child, which the methods that index mGroups by slot depend
            // on.
            current.mGroups.resize(current.mChildren.size());
        }
        mPresetState.mModified = false;
    }
    else
    {
        const auto index = static_cast<std::size_t>(slot - 1);
        current.mId.mLoadedSlot = slot;
        // A current preset without children has no slot to fill yet, so it is converted before the
        // lines below index by slot. If the slot still does not exist after that, at() throws.
        if (current.mChildren.empty())
        {
            current.ConvertPresetToSonvistaSlot(static_cast<uint32_t>(slot), preset.mId.mMode);
        }
        current.mGroups.resize(current.mChildren.size());
        // The slot is cleared before the new content arrives, otherwise this would also remove
        // what is copied in below.
        current.RemoveSlot(static_cast<uint32_t>(slot));
        if (index < preset.mChildren.size())
        {
            current.mChildren.at(index) = preset.mChildren[index];
            if (index < preset.mGroups.size())
            {
                current.mGroups.at(index) = preset.mGroups[index];
            }
        }
        for (const auto& entry : preset.mParamValues)
        {
            // Merged key by key: a value in the loaded preset overwrites the current one, and keys
            // it does not have keep their current value. This branch leaves mModified as it was,
            // because the other slots may hold unsaved changes.
            current.mParamValues[entry.first] = entry.second;
        }
        for (const auto& entry : preset.mStringParams)
        {
            current.mStringParams[entry.first] = entry.second;
        }
    }
    if (mPresetParamWrapper)
    {
        // The ids now describe what runs in this session, so their versions come from the wrapper
        // and not from the file that was read.
        current.mId.mInstrumentVersion = mPresetParamWrapper->GetInstrumentVersion(current.mId.mInstrumentId);
        for (PresetDataId& child : current.mChildren)
        {
            child.mInstrumentVersion = mPresetParamWrapper->GetInstrumentVersion(child.mInstrumentId);
        }
    }
    // Sent last, since on the message thread the listeners read mPresetState before this call
    // returns.
    PostPresetMessage(kCurrentPresetChanged);
}

bool IPresetManager::Load(const PresetData& preset, int32_t slot)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareLoad();
    // Pack and name identify a preset in the catalogue and on disk, so one without them is refused
    // before a parameter is touched.
    if (preset.mId.mName.empty() || preset.mId.mPack.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "can not load a preset that has no bank nor preset name : ", preset.mId.ToString());
        return false;
    }
    WrapperLib::CTiming timing("IPresetManager: Load Preset " + DescribePresetForLog(preset), 2);
    // Applied from a copy: the preset may be the current one, which
    // SetPresetOnSlot rewrites.
    const PresetData applied = preset;
    {
        // Lowers mApplyingPreset when the block ends, also when the wrapper throws; the flag would
        // otherwise stay raised after a failed load.
        struct ApplyingGuard
        {
            bool& flag;
            ~ApplyingGuard() { flag = false; }
        } guard{mApplyingPreset};
        mApplyingPreset = true;
        mPresetParamWrapper->ApplyPresetToParameterSlots(applied, slot);
    }
    // Recorded after the parameters are applied, so if the wrapper throws, mPresetState still
    // describes the previous preset.
    SetPresetOnSlot(applied, slot);
    return true;
}

std::string IPresetManager::GetLoadedPresetFile() const
{
    // mLoadedIdentity is what the current preset was called when the file was noted. If pack,
    // name, instrument or playlist state has changed since, the file belongs to another preset and
    // the answer is empty.
    if (mLoadedFile.empty() || !IsSamePreset(mLoadedIdentity, mPresetState.mPreset.mId))
    {
        return std::string();
    }
    // Another instance or the user may have removed, replaced or damaged it
    // since: then it is no longer this preset's file.
    PresetData onDisk;
    // Reads the file on each call, so it costs a disk access. An empty answer covers a file that
    // does not read, one that now holds another preset, and one from a newer major version, which
    // a save must not write over.
    if (!ReadPresetFile(mLoadedFile, onDisk, false, false) || !IsSamePreset(onDisk.mId, mLoadedIdentity) ||
        IsFromNewerVersion(onDisk))
    {
        return std::string();
    }
    return mLoadedFile;
}

void IPresetManager::SetLoadedPresetFile(const std::string& path)
{
    mLoadedFile = path;
    // The identity is taken from the current preset, so that has to be up to date first:
    // SavePreset calls SetPresetOnSlot and RenameLoadedPreset sets the new name before they come
    // here.
    mLoadedIdentity = mPresetState.mPreset.mId;
}

void IPresetManager::MoveLoadedPresetFile(const std::string& from, const std::string& to)
{
    // Normalising makes "/a/./b" equal to "/a/b". It works on the text alone and does not follow
    // symbolic links.
    if (!mLoadedFile.empty() && fs::path(mLoadedFile).lexically_normal() == fs::path(from).lexically_normal())
    {
        SetLoadedPresetFile(to);
    }
}

void IPresetManager::MoveLoadedPresetFolder(const std::string& from, const std::string& to)
{
    if (mLoadedFile.empty() || from.empty() || to.empty())
    {
        return;
    }
    // The loaded file's path as seen from the moved folder. For "/p/Old/Keys" and a move from
    // "/p/Old" to "/p/New" this is "Keys", and the file becomes "/p/New/Keys".
    const fs::path inside =
        fs::path(mLoadedFile).lexically_normal().lexically_relative(fs::path(from).lexically_normal());
    // A leading ".." means the file lies outside the moved folder, "." that it is the folder
    // itself, and an empty result that the two paths cannot be related. None of these changes the
    // loaded file.
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".")
    {
        return;
    }
    mLoadedFile = (fs::path(to) / inside).string();
    // The views that show the loaded preset (the information panel's record
    // of its file) read it again.
    PostPresetMessage(kCurrentPresetChanged);
}

bool IPresetManager::RenameLoadedPreset(const std::string& from, const std::string& to,
                                        const std::string& name)
{
    // False means that the renamed file is not the one the current preset stands for, and nothing
    // was changed.
    if (mLoadedFile.empty() ||
        fs::path(mLoadedFile).lexically_normal() != fs::path(from).lexically_normal() ||
        !IsSamePreset(mLoadedIdentity, mPresetState.mPreset.mId))
    {
        return false;
    }
    // The name goes first because SetLoadedPresetFile copies the identity from the current preset.
    // In the other order the old name would be remembered, and GetLoadedPresetFile would answer
    // empty from then on.
    mPresetState.mPreset.mId.mName = name;
    SetLoadedPresetFile(to);
    return true;
}

void IPresetManager::KeepStoredDescription(PresetDataId& id) const
{
    const std::string path = GetLoadedPresetFile();
    PresetData stored;
    // GetLoadedPresetFile has already matched the file with the current preset; this compares it
    // with the id passed in, which may be a different one. On a mismatch the id keeps its own
    // description.
    if (path.empty() || !ReadPresetFile(path, stored, false, false) || !IsSamePreset(stored.mId, id))
    {
        return;
    }
    id.mFavorite = stored.mId.mFavorite;
    id.mComment = stored.mId.mComment;
    id.mType = stored.mId.mType;
    id.mSoundDesigner = stored.mId.mSoundDesigner;
    id.mCharacteristics = stored.mId.mCharacteristics;
    id.mTags = stored.mId.mTags;
}

bool IPresetManager::SavePreset(const PresetData& preset, int32_t slot)
{
    CheckPresetParamWrapper();
    mPresetParamWrapper->PrepareSave();
    // The sound comes from the live parameters, while the id, children and groups come from the
    // preset passed in.
    PresetData built = mPresetParamWrapper->BuildPresetDataFromParameters(slot);
    built.mId = preset.mId;
    built.mChildren = preset.mChildren;
    built.mGroups = preset.mGroups;
    if (!SavePresetFileAndUpdatePresetList(built, slot, false))
    {
        return false;
    }
    // Copied before SetPresetOnSlot, whose message can run listeners at once. A failed save
    // returns above, so the current preset and its loaded file stay as they were and the reason is
    // in mLastSaveFailure.
    const std::string written = mLastSavedFile;
    SetPresetOnSlot(built, slot);
    // The whole preset is now the one saved, from that file.
    if (slot == 0 || built.mId.mMode == 0)
    {
        SetLoadedPresetFile(written);
    }
    return true;
}

bool IPresetManager::SavePresetFileAndUpdatePresetList(const PresetData& preset, int32_t slot,
                                                       bool keepVersions)
{
    // The conversion, the flags and the versions below change this copy, not the caller's preset.
    PresetData copy = preset;
    copy.mId.mFactory = IsSoundDesignMode();
    // A negative slot skips the conversion and stores the preset in the layout it has.
    if (slot >= 0)
    {
        copy.ConvertSonvistaSlotToPluginSingle(static_cast<uint32_t>(slot));
    }
    copy.UpdateVariation();
    if (!keepVersions)
    {
        RefreshInstrumentVersions(copy);
    }
    // An empty mLastSaveFailure is also the go-ahead further down: a branch that finds no place to
    // write sets a reason, and the write is then skipped.
    mLastSaveFailure.clear();
    mLastSavedFile.clear();
    std::string path;
    std::function<bool(std::string&)> write;
    if (copy.mId.mPlaylistPreset != 0)
    {
        copy.mId.mPlaylistPresetMappingInitialized = true;
        // The copy that was loaded, never the entry merely clicked or
        // stepped onto: that one may not have loaded.
        path = GetLoadedPresetFile();
        if (path.empty())
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                      "no playlist entry to save the playlist preset in : ", copy.mId.ToString());
            mLastSaveFailure = "the playlist entry is gone";
        }
        write = [&copy, &path](std::string& reason) { return SaveToFileFromFullPath(copy, path, reason); };
    }
    else if (mPresetsFolder.empty() || mPresetsFolder.front() != '/')
    {
        // Until the edit controller sets the preset root, a relative folder
        // would land in the host's current folder.
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "no presets folder set, refusing ", mPresetsFolder);
        mLastSaveFailure = "there is no preset folder";
    }
    else
    {
        const std::string folder =
            AppendPath(mPresetsFolder, GetInstrumentFullName(static_cast<uint32_t>(copy.mId.mInstrumentId)));
        path = GetPresetFilePath(copy.mId, folder);
        // The writer runs later, inside files.Write. The folder is captured by value because this
        // variable ends with the block, while copy lives until the function returns and may be
        // captured by reference.
        write = [&copy, folder](std::string& reason) { return SaveToFile(copy, folder, reason); };
    }
    bool saved = false;
    if (mLastSaveFailure.empty())
    {
        // The file and its rows hold together: rows that cannot be written
        // take the file back to what it was.
        PresetFileSteps files;
        if (files.Write(path, write, mLastSaveFailure))
        {
            // An empty text means success. Without a browser there are no rows to write, and the
            // file alone counts as saved.
            const std::string rows =
                mPresetBrowserController ? mPresetBrowserController->WritePresetEntry(copy.mId, path) : "";
            if (rows.empty())
            {
                files.Finish();
                saved = true;
                mLastSavedFile = path;
            }
            else
            {
                // The rows were refused, so the file goes back to its earlier state. What Undo
                // could not restore is added to the reason, and mLastSavedFile stays empty.
                const std::string left = files.Undo();
                mLastSaveFailure = path + ": " + rows + (left.empty() ? "" : kNotUndoneMark + left);
            }
        }
    }
    if (!saved)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "could not save to file ", copy.mId.ToString());
    }
    return saved;
}

bool IPresetManager::ConvertSingleToMulti()
{
    PresetData& current = mPresetState.mPreset;
    LogPreset(2, "Convert Single On Slot 1 To Multi ", current.mId.ToString());
    current.mId.mMode = 1;
    current.mId.mConvertedToMulti = true;
    mPresetState.mModified = true;
    PostPresetMessage(kCurrentPresetChanged);
    return true;
}

bool IPresetManager::ConvertMultiToSingle(int32_t slotToRemove)
{
    PresetData& current = mPresetState.mPreset;
    LogPreset(2, "Turn Multi to Single By removing slot ", slotToRemove);
    current.mId.mMode = 0;
    if (current.mChildren.size() == 2)
    {
        // The remaining child gives the preset its name: removing slot 2 takes the name of
        // mChildren[0], and another value takes that of mChildren[1]. With a number of children
        // other than two the name stays.
        current.mId.mName = current.mChildren[slotToRemove == 2 ? 0 : 1].mName;
    }
    PostPresetMessage(kCurrentPresetChanged);
    return true;
}

bool IPresetManager::SaveSlotToTemporaryFile(std::string& path, int32_t slot)
{
    CheckPresetParamWrapper();
    PresetData preset = mPresetParamWrapper->BuildPresetDataFromParameters(slot);
    if (slot >= 0)
    {
        preset.ConvertSonvistaSlotToPluginSingle(static_cast<uint32_t>(slot));
    }
    const std::string root = GetPresetsRootFolder();
    // The name becomes part of a path, so it has to pass IsSafeName first. On refusal the caller's
    // path is left untouched.
    if (root.empty() || !IsSafeName(preset.mId.mName))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "can not save a slot under the name [", preset.mId.mName,
                  "] : ", preset.mId.ToString());
        return false;
    }
    // Built from the name alone, so a second slot with the same name gets the same path.
    path = root + "/tmp/" + preset.mId.mName;
    return WritePresetFile(path, preset);
}

void IPresetManager::ConvertCurrentEditedPresetFromSingleToMulti(bool copyFirstPart)
{
    PresetData& current = mPresetState.mPreset;
    const bool child = IsPresetHostEditingChild();
    const auto index = static_cast<std::size_t>(mEditedSlot - 1);
    // target is the id whose mode changes and list holds its parts: a host child keeps them in
    // mGroups, another preset in its own mChildren. With slot 0 the index above has wrapped, but
    // it is used just when child is true.
    PresetDataId& target = child ? current.mChildren[index] : current.mId;
    std::vector<PresetDataId>& list = child ? current.mGroups.at(index) : current.mChildren;
    LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Convert Single To Multi ", target.ToString());
    if (target.mMode == 1)
    {
        return;
    }
    const uint32_t count = GetInstrumentChildSlotCount(target.mInstrumentId);
    // Each part starts as a copy of the single. The copies are made before mMode becomes 1, so
    // they keep the mode the target had and do not turn into multis themselves.
    list.assign(count, target);
    current.mGroups.resize(current.mChildren.size());
    // The resize may have moved the groups; the target itself stays put.
    (child ? current.mChildren[index] : current.mId).mMode = 1;
    if (copyFirstPart)
    {
        // Starts at 1 because part 0 already holds the sound. With a count of 2, one copy is made,
        // from part 0 to part 1.
        for (uint32_t part = 1; part < count; ++part)
        {
            SetPresetLoading(true, mEditedSlot);
            CheckPresetParamWrapper();
            mPresetParamWrapper->CopyPartParameters(0, static_cast<int32_t>(part), mEditedSlot);
            SetPresetLoading(false, mEditedSlot);
        }
    }
    UpdateMultiParameter(mEditedSlot);
    PostPresetMessage(kCurrentPresetChanged);
}

void IPresetManager::ConvertCurrentEditedPresetFromMultiToSingle()
{
    PresetData& current = mPresetState.mPreset;
    PresetDataId& target = IsPresetHostEditingChild()
                               ? current.mChildren[static_cast<std::size_t>(mEditedSlot - 1)]
                               : current.mId;
    LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Convert Multi To Single ", target.ToString());
    // Just the mode changes; the list of parts stays in place.
    target.mMode = 0;
    UpdateMultiParameter(mEditedSlot);
    PostPresetMessage(kCurrentPresetChanged);
}

bool IPresetManager::LoadPresetOnPart(const PresetDataId& id, int32_t sourcePart, int32_t destinationPart)
{
    SetPresetLoading(true, mEditedSlot);
    CheckPresetParamWrapper();
    mPresetParamWrapper->LoadPresetFileIntoPart(id, sourcePart, destinationPart, mEditedSlot);
    PresetData& current = mPresetState.mPreset;
    // Parts count from 0 here, unlike slots, so destinationPart is used as an index without
    // subtracting 1.
    if (destinationPart >= 0 && static_cast<std::size_t>(destinationPart) < current.mChildren.size())
    {
        current.mChildren[static_cast<std::size_t>(destinationPart)] = id;
    }
    SetPresetLoading(false, mEditedSlot);
    return true;
}

bool IPresetManager::CopyPart(int32_t sourcePart, int32_t destinationPart)
{
    SetPresetLoading(true, mEditedSlot);
    CheckPresetParamWrapper();
    // Copies parameters through the wrapper; this method does not change the ids that describe the
    // parts.
    mPresetParamWrapper->CopyPartParameters(sourcePart, destinationPart, mEditedSlot);
    SetPresetLoading(false, mEditedSlot);
    return true;
}

bool IPresetManager::ResetPart(int32_t part)
{
    SetPresetLoading(true, mEditedSlot);
    CheckPresetParamWrapper();
    mPresetParamWrapper->ResetPartParameters(part, mEditedSlot);
    SetPresetLoading(false, mEditedSlot);
    return true;
}

PresetData IPresetManager::GetPresetDataForSlot(const PresetDataId& id, int32_t part)
{
    CheckPresetParamWrapper();
    PresetData preset = mPresetParamWrapper->ReadPartParameters(part, mEditedSlot);
    if (mEditedSlot >= 1)
    {
        // The host id and the two children and groups are there for the conversion on the next
        // lines. They do not reach the caller: mId is replaced and both lists are cleared below.
        preset.mId.mInstrumentId = static_cast<int32_t>(kPresetHostInstrumentId);
        preset.mChildren.resize(2);
        preset.mGroups.resize(2);
        preset.ConvertSonvistaSlotToPluginSingle(static_cast<uint32_t>(mEditedSlot));
    }
    preset.mId = id;
    // Moves the wanted part to position 0 while the preset still has its parts. After that the
    // mode is set to 0 and the lists are emptied, so the caller gets a plain single under the id
    // it asked for.
    preset.ConvertPresetChildXToChildY(part, 0);
    preset.mId.mMode = 0;
    preset.mChildren.clear();
    preset.mGroups.clear();
    return preset;
}

bool IPresetManager::IsPresetInDatabase(const PresetDataId& id)
{
    return mPresetBrowserController && !mPresetBrowserController->GetStoredPresetFilePath(id).empty();
}

std::string IPresetManager::GetPresetFileName(const PresetDataId& id)
{
    if (!mPresetBrowserController)
    {
        return std::string();
    }
    const std::string path = mPresetBrowserController->GetStoredPresetFilePath(id);
    return path.empty() ? std::string() : fs::path(path).filename().string();
}

std::string IPresetManager::GetPresetFolderName(const PresetDataId& id)
{
    if (!mPresetBrowserController)
    {
        return std::string();
    }
    const std::string path = mPresetBrowserController->GetStoredPresetFilePath(id);
    // For a stored path "/p/Pads/Warm" this gives "Pads", where GetPresetFileName gives "Warm".
    return path.empty() ? std::string() : fs::path(path).parent_path().filename().string();
}

bool IPresetManager::ReadPresetFromDatabasePath(const PresetDataId& id, PresetData& preset)
{
    if (!mPresetBrowserController)
    {
        return false;
    }
    const std::string path = mPresetBrowserController->GetStoredPresetFilePath(id);
    return !path.empty() && ReadPresetFile(path, preset, true, false);
}

bool IPresetManager::PresetFileExists(const PresetDataId& id)
{
    const std::string root = GetPresetsRootFolder();
    if (root.empty())
    {
        return false;
    }
    // With an error code, a path that cannot be looked up answers false instead of throwing. This
    // asks the disk and not the catalogue, so it also finds a file that has no rows.
    std::error_code error;
    return fs::exists(
        GetPresetFilePath(id, root + "/" + GetInstrumentFullName(static_cast<uint32_t>(id.mInstrumentId))),
        error);
}

std::string StripNumericSuffix(const std::string& name)
{
    const auto underscore = name.rfind('_');
    if (underscore == std::string::npos)
    {
        return name;
    }
    // After the last underscore, spaces and one sign are skipped and a single digit is enough.
    // "Bass_2", "Bass_ +7" and "Bass_2b" all become "Bass", while "Bass_x2" and "Bass_1_x" stay as
    // they are.
    std::size_t i = underscore + 1;
    while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r')))
    {
        ++i;
    }
    if (i < name.size() && (name[i] == '+' || name[i] == '-'))
    {
        ++i;
    }
    if (i < name.size() && name[i] >= '0' && name[i] <= '9')
    {
        return name.substr(0, underscore);
    }
    return name;
}

std::string IPresetManager::GetUniquePackName(const std::string& name)
{
    // The first try drops a numeric suffix, but later ones extend the full name: "Pads_2" is tried
    // as "Pads", then "Pads_2_1", "Pads_2_2". Without a browser the stripped name is returned
    // untested. After kMaxNameTries the last name built is returned untested too, so
    // AddPresetsToDataBase checks the result again with FirstFreeName.
    std::string candidate = StripNumericSuffix(name);
    for (int n = 1; n <= kMaxNameTries && mPresetBrowserController &&
                    mPresetBrowserController->PackNameExists(candidate);
         ++n)
    {
        candidate = name + "_" + std::to_string(n);
    }
    return candidate;
}

std::string IPresetManager::GetUniquePresetName(const std::string& name)
{
    std::string candidate = StripNumericSuffix(name);
    // The same search as for packs, but by preset name alone, so a preset of that name in another
    // pack may also count as taken.
    for (int n = 1; n <= kMaxNameTries && mPresetBrowserController &&
                    mPresetBrowserController->PresetNameExists(candidate);
         ++n)
    {
        candidate = name + "_" + std::to_string(n);
    }
    return candidate;
}

std::string IPresetManager::GetProjectsFolder() const
{
    const std::string data = UserFolders::GetProgramDataFolder();
    if (data.empty())
    {
        return std::string();
    }
    return data + UserFolders::kMakerFolder + "/Corvana/" + kProjectsFolderName;
}

std::string IPresetManager::GetProjectsTempFolder() const
{
    const std::string folder = GetProjectsFolder();
    // An empty folder is passed on as it is; appending to it would give a path that does not lie
    // in the user's data folder.
    return folder.empty() ? folder : AppendPath(folder, "tmp");
}

std::string IPresetManager::GetProjectInfoFilePath() const
{
    const std::string folder = GetProjectsFolder();
    return folder.empty() ? folder : AppendPath(folder, kProjectInfoFileName);
}

std::vector<std::string> IPresetManager::GetProjects() const
{
    std::vector<std::string> names;
    const std::string folder = GetProjectsFolder();
    if (folder.empty())
    {
        CLog::GetInstance()->Log("internal", 4,
                                 "Failed to find/create project directory: no user data folder");
        return names;
    }
    try
    {
        std::error_code error;
        if (!fs::is_directory(folder, error))
        {
            CLog::GetInstance()->Log("internal", 3,
                                     "Project folder does not exist, a new one will be created : ", folder);
            // The first call creates the folder and returns an empty list, as a new folder holds
            // no projects.
            fs::create_directories(folder);
            return names;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            const std::string file = entry.path().filename().string();
            if (entry.path().extension() == kConcertExtension)
            {
                // The extension was just compared, so the name is at least that long and the
                // subtraction cannot wrap.
                names.push_back(file.substr(0, file.size() - kConcertExtension.size()));
            }
        }
    }
    catch (const std::exception& error)
    {
        // Errors from creating or listing the folder end here; the names read until then are still
        // returned.
        CLog::GetInstance()->Log("internal", 4, "Failed to find/create project directory: ", error.what());
    }
    return names;
}

bool IPresetManager::IsProjectNameFree(const std::string& name) const
{
    for (const std::string& project : GetProjects())
    {
        // An exact comparison, so names that differ in upper and lower case count as different.
        if (project == name)
        {
            return false;
        }
    }
    return true;
}

void IPresetManager::SaveStateToArchive(std::ostream& stream) const
{
    TextOArchive archive(stream);
    // LoadStateFromArchive reads in the same order and opens the same ArchiveClass, so a change to
    // one needs the matching change in the other.
    archive.BeginObject(ArchiveClass::PresetManager, kClassVersion);
    JuceVantrelLib::Save(archive, mPresetState);
    archive.Close();
}

void IPresetManager::LoadStateFromArchive(std::istream& stream)
{
    // A second stream on the same buffer: it has its own error flags and exception settings, so a
    // failed read does not mark the caller's stream, but the read position is shared and moves on.
    std::istream input(stream.rdbuf());
    TextIArchive archive(input);
    archive.BeginObject(ArchiveClass::PresetManager);
    // Read into a local first; if the archive throws halfway, mPresetState keeps its old content.
    // No message is posted here, so telling the listeners is left to the caller.
    SPresetState state;
    JuceVantrelLib::Load(archive, state);
    mPresetState = std::move(state);
}

bool IPresetManager::Export(const std::string& path, std::vector<PresetData>&& presets,
                            const SPlaylists& playlists) const
{
    // Export is const but CollectFilesToExport is not, and the callback below has to call it.
    auto* self = const_cast<IPresetManager*>(this);
    std::vector<PresetData> list = std::move(presets);
    if (mPresetParamWrapper)
    {
        mPresetParamWrapper->PrepareSave();
        const PresetDataId& edited = mPresetState.mPreset.mId;
        for (PresetData& preset : list)
        {
            // The preset being edited is exported as it sounds now, not as it was last saved. It
            // is found by pack and name, and the search stops at the first match.
            if (preset.mId.mPack == edited.mPack && preset.mId.mName == edited.mName)
            {
                preset = mPresetParamWrapper->BuildPresetDataFromParameters(0);
                break;
            }
        }
    }
    mLastExportFailure.clear();
    return JuceVantrelLib::Export(
        path, list, playlists,
        [self](PresetData& preset, std::vector<FileToExport>& files)
        { self->CollectFilesToExport(preset, files); },
        &mLastExportFailure);
}

void IPresetManager::AddPresetsToDataBase(std::vector<PresetData>& presets, bool keepVersions,
                                          const std::vector<SPlacedSamples>* placed)
{
    mLastImportFailures.clear();
    if (presets.empty())
    {
        // None is left to store (the playlists found no room for them, say):
        // what the bundle placed for them goes again.
        if (placed != nullptr)
        {
            TakeBackAll(*placed, mLastImportFailures);
        }
        return;
    }
    // A preset is taken where it will be written (the save decides its
    // factory flag), in the catalogue or as a file not catalogued yet. Only
    // an entry that is there counts: a path the system cannot even look up
    // (a name too long, say) is no reason to try the next name.
    const bool factory = IsSoundDesignMode();
    // Takes the id by value because pack and factory flag are replaced for the lookup and the
    // caller's preset must keep its own.
    const auto taken = [this, factory](PresetDataId id, const std::string& pack)
    {
        id.mPack = pack;
        id.mFactory = factory;
        if (mPresetBrowserController && !mPresetBrowserController->GetStoredPresetFilePath(id).empty())
        {
            return true;
        }
        if (mPresetsFolder.empty() || mPresetsFolder.front() != '/')
        {
            return false;
        }
        const std::string folder =
            AppendPath(mPresetsFolder, GetInstrumentFullName(static_cast<uint32_t>(id.mInstrumentId)));
        std::error_code error;
        // symlink_status looks at the entry itself, so a link whose target is gone still counts as
        // taken.
        return fs::exists(fs::symlink_status(GetPresetFilePath(id, folder), error));
    };
    const auto packTaken = [&presets, &taken](const std::string& pack)
    {
        // One collision is enough to reject the pack name, so that the bundle's presets stay
        // together and are not split between two packs.
        return std::any_of(presets.begin(), presets.end(),
                           [&](const PresetData& preset) { return taken(preset.mId, pack); });
    };
    // The first preset's pack stands for the whole bundle: the loop below writes the chosen pack
    // into each preset, even one that named another.
    const std::string bundlePack = presets.front().mId.mPack;
    std::optional<std::string> pack = bundlePack;
    if (packTaken(bundlePack))
    {
        // If "Pads" is taken, GetUniquePackName offers a name, and FirstFreeName goes on with
        // "Pads_1", "Pads_2" and so on if that one collides as well.
        pack = FirstFreeName(GetUniquePackName(bundlePack), bundlePack, packTaken);
    }
    const std::size_t nameMax = NameMaxOf(mPresetsFolder);
    std::vector<bool> stored(presets.size(), false);
    std::vector<std::size_t> failureLine(presets.size(), 0);
    for (std::size_t i = 0; i < presets.size(); ++i)
    {
        PresetData& preset = presets[i];
        std::string refused;
        if (!pack)
        {
            refused = "no free pack name for " + bundlePack;
        }
        else
        {
            preset.mId.mPack = *pack;
            // Tested again for each preset because those stored earlier in this loop now count. Of
            // two presets called "Keys" for the same instrument, the second finds the first one's
            // file and gets a free name such as "Keys_1".
            if (taken(preset.mId, *pack))
            {
                const std::string name = preset.mId.mName;
                const auto nameTaken = [&](const std::string& candidate)
                {
                    PresetDataId id = preset.mId;
                    id.mName = candidate;
                    return taken(id, *pack);
                };
                const std::optional<std::string> free =
                    FirstFreeName(GetUniquePresetName(name), name, nameTaken);
                refused = free ? std::string() : "no free preset name for " + name;
                preset.mId.mName = free.value_or(name);
            }
            // Checked on the final names, since a suffix added above can push a name over the
            // limit.
            refused = refused.empty() ? TooLongForAFileName(preset.mId, nameMax) : refused;
        }
        // Cleared in the caller's list; the save step works on its own copy and sets the flag
        // there from IsSoundDesignMode.
        preset.mId.mFactory = false;
        if (refused.empty() && SavePresetFileAndUpdatePresetList(preset, 0, keepVersions))
        {
            stored[i] = true;
            continue;
        }
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Import : could not save to file ", preset.mId.ToString(),
                  refused.empty() ? std::string() : " : " + refused);
        const std::string where = preset.mId.mPack + "/" + preset.mId.mName + ": ";
        // The index is noted before the line is added, so TakeBackLeftOut can later append to
        // exactly this preset's message.
        failureLine[i] = mLastImportFailures.size();
        mLastImportFailures.push_back(!refused.empty()           ? where + refused
                                      : mLastSaveFailure.empty() ? where + "not saved"
                                                                 : mLastSaveFailure);
    }
    // Equal sizes mean that placed[i] belongs to presets[i], which TakeBackLeftOut needs. If the
    // sizes differ, samples are taken back just when no preset was stored.
    if (placed != nullptr && placed->size() == presets.size())
    {
        TakeBackLeftOut(*placed, stored, failureLine, mLastImportFailures);
    }
    else if (placed != nullptr && std::none_of(stored.begin(), stored.end(), [](bool kept) { return kept; }))
    {
        TakeBackAll(*placed, mLastImportFailures);
    }
    else if (placed != nullptr)
    {
        // Which preset placed which sample is no longer known: every sample
        // stays, as a stored preset may use it.
        LogPreset(3, VANTREL_PRESET_WHERE(kUnit), "Import : the samples of the presets left out stay");
    }
    if (mPresetBrowserController)
    {
        // Done once after the loop and not for each preset, as it refreshes the browser's lists.
        mPresetBrowserController->UpdateSmartFilledControllers(true);
    }
}

bool IPresetManager::Import(const std::string& path, std::vector<PresetData>& presets, SPlaylists& playlists)
{
    mLastImportError.clear();
    mLastImportFailures.clear();
    mLastImportPresetCount = 0;
    mLastPlaylistImportFailures.clear();
    SImportReport report;
    bool stored = false;
    try
    {
        const bool result = JuceVantrelLib::Import(
            path, presets, playlists,
            [this](PresetData& preset, std::vector<FileToImport>& files)
            { PrepareImportedFiles(preset, files); },
            &report);
        if (!result)
        {
            mLastImportError = report.mError;
            return false;
        }
        IPlaylistController* controller = nullptr;
        if (!playlists.mPlaylists.empty())
        {
            // Throws when there is no browser. The catch below then reports the error, and as
            // nothing is stored yet the placed samples are removed.
            controller = GetPresetBrowserController().GetPlaylistController();
            if (controller != nullptr)
            {
                // Runs before the presets are stored and may change the list, which is why the
                // sizes are compared in AddPresetsToDataBase.
                controller->ImportPlaylists(presets, playlists);
                mLastPlaylistImportFailures = controller->GetImportedPlaylistFailures();
            }
        }
        // Set before the call, not after it. From here AddPresetsToDataBase decides which samples
        // go, and if it throws halfway the catch must not remove samples that an already stored
        // preset uses.
        stored = true;
        AddPresetsToDataBase(presets, true, &report.mPlaced);
        // The entries that did not read come first, in the bundle's order.
        mLastImportFailures.insert(mLastImportFailures.begin(), report.mFailures.begin(),
                                   report.mFailures.end());
        // Counts entries that did not read as well: 12 entries of which 10 became presets give 12.
        // The larger number is taken, so the count is not below the presets at hand.
        mLastImportPresetCount = std::max(report.mPresetEntries, presets.size());
        if (controller != nullptr)
        {
            // Comes after storing, because AddPresetsToDataBase may have given the presets another
            // pack or name.
            controller->PlaceImportedPresets(presets);
        }
        // True means that the bundle was read, not that each preset was stored; the ones left out
        // are in mLastImportFailures.
        return result;
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", path,
                  " with error : ", error.what());
        mLastImportError = error.what();
        // Nothing was stored: what the bundle placed goes again.
        for (const SPlacedSamples& placed : stored ? std::vector<SPlacedSamples>() : report.mPlaced)
        {
            TakeBackSamples(placed, {});
        }
        return false;
    }
}

std::string GetBinaryBaseFolder()
{
    return GetBinaryBaseFolderOf(GetCurrentBinaryPath());
}

std::string GetBinaryBaseFolderOf(const std::string& binaryPath)
{
    std::string folder = GetParentFolder(binaryPath);
    const std::string bundleFolder = "Contents/x86_64-linux";
    // The size test comes first so that the subtraction cannot wrap. A plug-in bundle has its
    // binary three levels deeper than a plain one, and those levels are removed here:
    // "/o/m/app/plug/X.vst3/Contents/x86_64-linux/X.so" comes down to "/o/m/app/plug". The two
    // steps below then give "/o/m", the same as for "/o/m/app/bin/X".
    if (folder.size() > bundleFolder.size() &&
        folder.compare(folder.size() - bundleFolder.size(), bundleFolder.size(), bundleFolder) == 0)
    {
        folder = GetParentFolder(GetParentFolder(GetParentFolder(folder)));
    }
    return GetParentFolder(GetParentFolder(folder));
}

} // namespace Vantrel::JuceVantrelLib
