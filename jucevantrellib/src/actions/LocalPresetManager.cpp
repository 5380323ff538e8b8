/*
 * Saves, loads, lists and removes presets kept as files that hold parameter values for one target
 * or for all of them. Create reads the targets from XML through SReader, builds the manager and
 * attaches the GUI handlers, which are later told of preset name changes. LoadPreset and
 * SavePreset both rely on InitParamIdsFromTarget, which fills mTargetParams with an ordered list;
 * a stored value is tied to its position in that list, not to a parameter id. Preset indices run
 * through the factory list first and then the user list. A failed file operation leaves its code
 * in mError, which GetErrorText turns into words.
 */
#include "jucevantrellib/actions/LocalPresetManager.h"

#include "jucevantrellib/actions/LocalPresetFiles.h"

#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using Files = LocalPresetFiles;

namespace
{

constexpr const char* kUnit = "actions/LocalPresetManager";

std::string NameOf(const XmlNode* node)
{
    // The length is passed along because rapidxml names need not be zero-terminated.
    return std::string(node->name(), node->name_size());
}

// The targets and the controlled parameter list read from the element.
struct SReader
{
    SShared& mShared;
    const std::string& mName;
    // One list per target. An entry holds either a view with -1 as its id, or a null view with the
    // id of a single parameter.
    std::vector<std::vector<LocalPresetManager::ControlledEntry>> mBlocks;
    // Runs parallel to mBlocks: the parameter that holds the preset name of that target, or
    // kInvalidId if it has none.
    std::vector<uint32_t> mNameIds;
    // Flat list of ids over all targets, handed to the manager's constructor. An id reached twice
    // is listed twice.
    std::vector<uint32_t> mControlled;

    // The block keeps the view itself, so InitParamIdsFromTarget asks it for its ids again at
    // every load and save, while mControlled takes the ids the view has now.
    void AddView(IViewControlled* view, size_t block)
    {
        mBlocks[block].push_back({view, -1});
        for (size_t i = 0; i < view->GetNbParams(); ++i)
        {
            mControlled.push_back(view->GetParamIdFromIdx(i));
        }
    }

    // Walks depth first, a parent before its children, and goes on below components that are not
    // views. The child order therefore decides the order of the block's entries, and with it the
    // positions stored in preset files.
    void AddRecursively(juce::Component* component, size_t block)
    {
        if (auto* view = dynamic_cast<IViewControlled*>(component))
        {
            AddView(view, block);
        }
        for (int i = 0; i < component->getNumChildComponents(); ++i)
        {
            AddRecursively(component->getChildComponent(i), block);
        }
    }

    // Adds one entry to a block, from exactly one of the two attributes. A name is looked up among
    // the components first and then among the actions, so the view must already be registered when
    // the manager is created. A name found in neither map, or one that is not an IViewControlled,
    // adds nothing and raises no error.
    void ReadEntry(const XmlNode* node, size_t block)
    {
        const std::string viewName =
            GetStringAttribute("name", node, nullptr, std::string(), mShared.mStringConstants);
        const XmlAttribute* param = node->first_attribute("param");
        // An empty attribute counts as absent, so it can't satisfy the check for at least one of
        // the two.
        const bool hasParam = param != nullptr && param->value_size() > 0;
        if (!viewName.empty() && hasParam)
        {
            throw CException(mName + ": " + "controlled" + " can't have both 'name' and 'param' attribute.",
                             kUnit, __LINE__);
        }
        if (viewName.empty() && !hasParam)
        {
            throw CException(mName + ": " + "controlled" + " requires either 'name' or 'param' attribute.",
                             kUnit, __LINE__);
        }
        if (hasParam)
        {
            const uint32_t id = GetParamAttribute(node, mName, param, mShared).mParamId;
            mControlled.push_back(id);
            // The id is held as a signed number here and cast back to uint32_t in
            // InitParamIdsFromTarget. The null view, not the sign, marks the entry as a single
            // parameter.
            mBlocks[block].push_back({nullptr, static_cast<int32_t>(id)});
            return;
        }
        const auto component = mShared.mComponents.find(viewName);
        if (component != mShared.mComponents.end())
        {
            // A name registered with a null component ends the search: the actions are not tried.
            if (component->second == nullptr)
            {
                return;
            }
            if (GetBoolAttribute("recursive", node, nullptr, false, mShared.mNumericConstants))
            {
                AddRecursively(component->second, block);
            }
            else if (auto* view = dynamic_cast<IViewControlled*>(component->second))
            {
                AddView(view, block);
            }
            return;
        }
        const auto action = mShared.mActions.find(viewName);
        if (action != mShared.mActions.end())
        {
            if (auto* view = dynamic_cast<IViewControlled*>(action->second))
            {
                AddView(view, block);
            }
        }
    }

    // A "controlled" child, an "array" of them, or everything again under a
    // "for" child.
    void ReadChildren(const XmlNode* node, const std::string& element,
                      const std::function<void(const XmlNode*)>& read)
    {
        for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (child->type() != rapidxml::node_element)
            {
                continue;
            }
            const std::string name = NameOf(child);
            if (name == element)
            {
                read(child);
            }
            else if (name == "array")
            {
                ProcessReplaceNode(child, mShared, element, read, false);
            }
            else if (name == "for")
            {
                ForEachChildNode(node, mShared, read, 0);
            }
        }
    }

    // Opens a new block and fills it from the element's children. The block is passed on by index,
    // taken before emplace_back so that it names the new, last element.
    void ReadTarget(const XmlNode* node)
    {
        const size_t block = mBlocks.size();
        mBlocks.emplace_back();
        const XmlAttribute* nameParam = node->first_attribute("preset-name-param");
        if (nameParam != nullptr && nameParam->value_size() > 0)
        {
            const uint32_t id = GetParamAttribute(node, mName, nameParam, mShared).mParamId;
            // The name parameter joins the controlled ids but not the block, so presets don't
            // store it unless a controlled entry also leads to it.
            mControlled.push_back(id);
            mNameIds.push_back(id);
        }
        else
        {
            // Pushed even without a name parameter, so that mNameIds[i] still belongs to
            // mBlocks[i].
            mNameIds.push_back(IViewControlled::kInvalidId);
        }
        ReadChildren(node, "controlled", [this, block](const XmlNode* entry) { ReadEntry(entry, block); });
    }
};

} // namespace

// Either side may be destroyed first: a dying handler leaves the manager's list, and a dying
// manager clears mManager in its handlers, which makes this destructor do nothing.
LocalPresetManager::GuiHandler::~GuiHandler()
{
    if (mManager != nullptr)
    {
        mManager->RemoveGuiHandler(this);
    }
}

LocalPresetManager* LocalPresetManager::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // The targets are read before the manager exists because its constructor needs the full list
    // of controlled ids.
    SReader reader{shared, name, {}, {}, {}};
    reader.ReadChildren(node, "controlled-block",
                        [&reader](const XmlNode* target) { reader.ReadTarget(target); });

    // Held by a unique_ptr until the end, since several checks below throw. If a later handler is
    // rejected, the manager's destructor also detaches the handlers already added. On success
    // release() hands ownership to the caller.
    auto manager =
        std::make_unique<LocalPresetManager>(name, shared.mParameterControllerGenerator, reader.mControlled);
    manager->SetControlledBlocks(std::move(reader.mBlocks), std::move(reader.mNameIds));

    const std::string extension =
        GetRequiredStringAttribute("extension", node, nullptr, shared.mStringConstants, name);
    const std::string path = GetRequiredStringAttribute("path", node, nullptr, shared.mStringConstants, name);
    if (path.empty())
    {
        throw CException("Local Preset Manager : The preset path is empty.", kUnit, __LINE__);
    }
    // The factory presets stay in the resources tree, which an installation
    // keeps read only: nothing is created there. User presets go to the
    // user's own data folder, created on the first save.
    manager->SetFolders(Files::PresetRoot(shared.mResourcesFolder, path), Files::UserFolder(path), extension);
    manager->RefreshPresetList();

    manager->SetShowSubfolders(
        GetBoolAttribute("show-subfolders", node, nullptr, false, shared.mNumericConstants));
    manager->SetSaveOnlyShownTargets(
        GetBoolAttribute("save-only-shown-targets", node, nullptr, false, shared.mNumericConstants));
    manager->SetSaveAllTargets(
        GetBoolAttribute("save-all-targets", node, nullptr, false, shared.mNumericConstants));

    // The attribute may be repeated, once per handler. Each name must belong to a component that
    // is already registered and is a GuiHandler; otherwise creation stops with an exception.
    for (const XmlAttribute* attribute = node->first_attribute("handler"); attribute != nullptr;
         attribute = attribute->next_attribute("handler"))
    {
        const std::string handlerName = xml_tools::ResolveConstants(
            std::string(attribute->value(), attribute->value_size()), shared.mStringConstants);
        const auto found = shared.mComponents.find(handlerName);
        if (found == shared.mComponents.end())
        {
            throw CException("Local Preset Manager : handler " + handlerName + " not found.", kUnit,
                             __LINE__);
        }
        auto* handler = dynamic_cast<GuiHandler*>(found->second);
        if (handler == nullptr)
        {
            throw CException("Local Preset Manager : handler " + handlerName + " not a GuiHandler.", kUnit,
                             __LINE__);
        }
        manager->AddGuiHandler(handler);
    }
    // A zero-based position within a view's own parameters, not a parameter id;
    // InitParamIdsFromTarget compares it with the index inside each view.
    if (const XmlAttribute* prioritary = node->first_attribute("prioritary-param"))
    {
        manager->SetPrioritaryParamIdx(
            Files::ParseInteger(std::string(prioritary->value(), prioritary->value_size())));
    }
    return manager.release();
}

// Registers the slots through which other elements step through the presets. All three act on
// mCurrentTarget, the target of the last successful load.
LocalPresetManager::LocalPresetManager(const std::string& name, IParameterControllerGenerator* generator,
                                       const std::vector<uint32_t>& controlledParamIds)
    : IViewControlled(generator, controlledParamIds, nullptr), ISmartComponentListener(name)
{
    RegisterSlot("LoadPrevious", e_void_void, std::function<void()>([this] { LoadPrevious(); }));
    RegisterSlot("LoadNext", e_void_void, std::function<void()>([this] { LoadNext(); }));
    RegisterSlot("LoadIdx", e_void_int,
                 std::function<void(int)>(
                     [this](int index)
                     {
                         // An index outside the list is ignored here, before LoadPreset, so it
                         // neither logs nor changes mError.
                         if (index >= 0 && static_cast<size_t>(index) < NbPresets())
                         {
                             LoadPreset(index, mCurrentTarget);
                         }
                     }));
}

LocalPresetManager::~LocalPresetManager()
{
    for (GuiHandler* handler : mGuiHandlers)
    {
        handler->mManager = nullptr;
    }
}

void LocalPresetManager::SetFolders(const std::string& presetRoot, const std::string& userFolder,
                                    const std::string& extension)
{
    mPresetRoot = presetRoot;
    mUserFolder = userFolder;
    mExtension = extension;
}

void LocalPresetManager::SetControlledBlocks(std::vector<std::vector<ControlledEntry>> blocks,
                                             std::vector<uint32_t> nameParamIds)
{
    mBlocks = std::move(blocks);
    mNameParamIds = std::move(nameParamIds);
    // Keeps one name id per block: with 3 blocks and 1 id, two kInvalidId entries are added, and
    // surplus ids are cut off.
    mNameParamIds.resize(mBlocks.size(), kInvalidId);
}

void LocalPresetManager::AddGuiHandler(GuiHandler* handler)
{
    if (handler == nullptr)
    {
        return;
    }
    mGuiHandlers.push_back(handler);
    handler->mManager = this;
}

void LocalPresetManager::RemoveGuiHandler(GuiHandler* handler)
{
    // Drops every occurrence, so a handler that was added twice is gone after one call.
    mGuiHandlers.erase(std::remove(mGuiHandlers.begin(), mGuiHandlers.end(), handler), mGuiHandlers.end());
}

// Maps a changed name parameter back to its target and passes the new text to the handlers. Other
// parameters are ignored, as is everything while no handler is attached.
void LocalPresetManager::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId == kInvalidId || mGuiHandlers.empty())
    {
        return;
    }
    const auto found = std::find(mNameParamIds.begin(), mNameParamIds.end(), paramId);
    if (found == mNameParamIds.end())
    {
        return;
    }
    const auto target = static_cast<size_t>(found - mNameParamIds.begin());
    TellPresetName(target, GetParameterController(paramId).GetDataAsString());
}

void LocalPresetManager::TellPresetName(size_t targetIdx, const std::string& name)
{
    // The loop runs over a copy, so a callback that adds or removes a handler doesn't invalidate
    // the iteration.
    const std::vector<GuiHandler*> handlers = mGuiHandlers;
    for (GuiHandler* handler : handlers)
    {
        handler->OnPresetNameChanged(targetIdx, name);
    }
}

void LocalPresetManager::RefreshPresetList()
{
    mFactoryPresets = Files::BuildList(mPresetRoot + Files::kFactoryFolder, mExtension, mShowSubfolders);
    mUserPresets = Files::BuildList(mUserFolder, mExtension, mShowSubfolders);
}

// Turns a combined index into a path; the caller must have checked that i is below NbPresets().
// With 3 factory presets, index 4 means mUserPresets[1]. The user folder is used as a plain
// prefix, so it has to end with its separator, whereas the factory branch adds a slash.
std::string LocalPresetManager::PathOf(size_t i) const
{
    return i < mFactoryPresets.size()
               ? mPresetRoot + Files::kFactoryFolder + "/" + mFactoryPresets[i] + "." + mExtension
               : mUserFolder + mUserPresets[i - mFactoryPresets.size()] + "." + mExtension;
}

// Compares the text of the paths, so another spelling of the same file gives -1. An empty path
// also gives -1, and the loop stops where an index would no longer fit an int.
int LocalPresetManager::GetPresetIdxFromPath(const std::string& path) const
{
    for (size_t i = 0; i < NbPresets() && i <= static_cast<size_t>(INT32_MAX); ++i)
    {
        if (!path.empty() && PathOf(i) == path)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An empty result means failure, with the reason in mError: kFileNotFound for an index outside the
// list, kCorrupted for a listed preset that is no longer a regular file on disk.
std::string LocalPresetManager::GetPresetPathFromIdx(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= NbPresets())
    {
        Files::LogError(__LINE__, "GetPresetPathFromIdx", " Preset idx out of bounds.");
        mError = Files::kFileNotFound;
        return std::string();
    }
    const std::string path = PathOf(static_cast<size_t>(index));
    if (!Files::IsRegularFile(path))
    {
        mError = Files::kCorrupted;
        return std::string();
    }
    return path;
}

std::string LocalPresetManager::GetPresetNameFromIdx(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= NbPresets())
    {
        Files::LogError(__LINE__, "GetPresetNameFromIdx", " Preset idx out of bounds.");
        mError = Files::kFileNotFound;
        return std::string();
    }
    const auto i = static_cast<size_t>(index);
    const std::string& entry =
        i < mFactoryPresets.size() ? mFactoryPresets[i] : mUserPresets[i - mFactoryPresets.size()];
    return Files::DisplayName(entry, mShowSubfolders);
}

// Rebuilds mTargetParams for one target, or for all blocks in order when mSaveAllTargets is set.
// The positions in this list are the ids written to preset files, so a change in the order of
// blocks, views or parameters, or in the filter at the end, changes what existing files refer to.
// Callers clear the list when they are done.
bool LocalPresetManager::InitParamIdsFromTarget(size_t targetIdx)
{
    if (targetIdx >= mBlocks.size())
    {
        Files::LogError(__LINE__, "InitParamIdsFromTarget",
                        " Trying to set param ids from an out of bounds target");
        mError = Files::kBadTarget;
        return false;
    }
    mTargetParams.clear();
    const size_t first = mSaveAllTargets ? 0 : targetIdx;
    const size_t last = mSaveAllTargets ? mBlocks.size() : targetIdx + 1;
    for (size_t b = first; b < last; ++b)
    {
        for (const ControlledEntry& entry : mBlocks[b])
        {
            if (entry.view == nullptr)
            {
                // A parameter listed on its own has no component to test, so it counts as shown.
                mTargetParams.push_back({static_cast<uint32_t>(entry.paramId), true});
                continue;
            }
            bool shown = true;
            if (mSaveOnlyShownTargets)
            {
                // Views that are not SmartComponents, such as actions, have no visibility and stay
                // marked as shown.
                if (auto* component = dynamic_cast<SmartComponent*>(entry.view))
                {
                    shown = component->isShowing();
                }
            }
            for (size_t i = 0; i < entry.view->GetNbParams(); ++i)
            {
                const TargetParam param{entry.view->GetParamIdFromIdx(i), shown};
                // The chosen parameter goes to the very front, ahead of earlier views too, and is
                // thus applied first on load. With index 1, a view with ids 10, 11, 12 gives 11,
                // 10, 12. If several views have such a parameter, the last one ends up first.
                if (static_cast<int>(i) == mPrioritaryParamIdx)
                {
                    mTargetParams.insert(mTargetParams.begin(), param);
                }
                else
                {
                    mTargetParams.push_back(param);
                }
            }
        }
    }
    // Removes parameters that presets don't cover and ids whose controller reports a different id.
    // This happens before positions are used, so the remaining entries close up and are numbered
    // without gaps.
    mTargetParams.erase(
        std::remove_if(mTargetParams.begin(), mTargetParams.end(),
                       [this](const TargetParam& param)
                       {
                           IParameterController& controller = GetParameterController(param.paramId);
                           return !controller.IsPresetRelevant() || controller.GetParamId() != param.paramId;
                       }),
        mTargetParams.end());
    return true;
}

// Applies one stored value. Here id is the position in mTargetParams that the file names, while k
// is the running number of the value in the file and serves the log message only.
void LocalPresetManager::ApplyValue(size_t k, int id, const std::string& text)
{
    if (id < 0 || static_cast<size_t>(id) >= mTargetParams.size())
    {
        // A file from elsewhere may name positions this target lacks.
        Files::LogError(__LINE__, "LoadPreset",
                        " Error while reading preset (param index " + std::to_string(id) + " out of range)");
        return;
    }
    const uint32_t paramId = mTargetParams[static_cast<size_t>(id)].paramId;
    IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsDataParameter())
    {
        SetValueOf(paramId, true, Files::ParseValue(text));
        return;
    }
    std::vector<uint8_t> bytes;
    if (!Files::DecodeData(text, bytes))
    {
        Files::LogError(__LINE__, "LoadPreset",
                        " Error while reading preset (bad data for param index " + std::to_string(k) +
                            " - name " + controller.GetName() + ")");
    }
    // Fits the data to the parameter's own block size: shorter data is filled up with zeros,
    // longer data is cut.
    bytes.resize(controller.GetData().mSize, 0);
    SetDataOf(paramId, SDataBlock{bytes.data(), bytes.size()}, true);
}

// Opens, checks and reads the whole file before applying anything, so a file rejected at one of
// those steps changes no parameter. A single value with a bad position is skipped later in
// ApplyValue without failing the load.
bool LocalPresetManager::LoadPreset(int presetIdx, size_t targetIdx)
{
    mError = Files::kNoError;
    if (!InitParamIdsFromTarget(targetIdx))
    {
        return false;
    }
    const auto fail = [this](int code)
    {
        // kNoError here means that mError already holds the reason, as after GetPresetPathFromIdx,
        // and must not be overwritten.
        if (code != Files::kNoError)
        {
            mError = code;
        }
        mTargetParams.clear();
        return false;
    };
    const std::string path = GetPresetPathFromIdx(presetIdx);
    if (path.empty())
    {
        return fail(Files::kNoError);
    }
    Files::SOpenedFile file;
    if (const int code = Files::Open(path, file); code != Files::kNoError)
    {
        return fail(code);
    }
    size_t count = 0;
    if (const int code = Files::Check(file.mRoot, count); code != Files::kNoError)
    {
        return fail(code);
    }
    std::vector<Files::SStoredValue> values;
    if (const int code = Files::ReadValues(file.mRoot, count, values); code != Files::kNoError)
    {
        return fail(code);
    }
    for (size_t k = 0; k < values.size(); ++k)
    {
        ApplyValue(k, values[k].mId, values[k].mValue);
    }
    mTargetParams.clear();
    SetPresetNameParam(targetIdx, GetPresetNameFromIdx(presetIdx));
    // The current target and preset move only after a successful load, so LoadPrevious and
    // LoadNext keep counting from the last preset that was really loaded.
    mCurrentTarget = targetIdx;
    mCurrentPreset = static_cast<size_t>(presetIdx);
    return true;
}

// Writes a target's shown parameters to a file in the user folder. Name checks come before the
// folder is created, so a refused name leaves nothing on disk.
bool LocalPresetManager::SavePreset(const std::string& name, size_t targetIdx, bool refuseOverwrite)
{
    mError = Files::kNoError;
    if (name.empty() || !InitParamIdsFromTarget(targetIdx))
    {
        return false;
    }
    const auto fail = [this](int code)
    {
        mError = code;
        mTargetParams.clear();
        return false;
    };
    // The name becomes a file name inside "User": nothing may lead outside.
    if (!Files::IsSafeName(name))
    {
        Files::LogError(__LINE__, "SavePreset", " Refused preset name " + name);
        return fail(Files::kCannotCreate);
    }
    if (mUserFolder.empty() || !UserFolders::CreateFolders(mUserFolder))
    {
        Files::LogError(__LINE__, "SavePreset", " Could not create the user preset folder " + mUserFolder);
        return fail(Files::kCannotCreate);
    }
    const std::string path = mUserFolder + name + "." + mExtension;
    // The earlier test sees the name alone; this one compares the finished path, extension
    // included, with the folder.
    if (!Files::IsDirectlyInside(path, mUserFolder))
    {
        Files::LogError(__LINE__, "SavePreset", " Refused preset path " + path);
        return fail(Files::kCannotCreate);
    }
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // existing preset. A status that can't be determined is not not_found either, and refuses the
    // save as well.
    if (refuseOverwrite &&
        std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
    {
        return fail(Files::kAlreadyExists);
    }
    std::vector<Files::SStoredValue> values;
    for (size_t i = 0; i < mTargetParams.size(); ++i)
    {
        // Hidden entries are left out but keep their position: with three parameters and the
        // second hidden, the file holds ids 0 and 2. LoadPreset builds the same full list, so both
        // values find their parameter again.
        if (!mTargetParams[i].shown)
        {
            continue;
        }
        const IParameterController& controller = GetParameterController(mTargetParams[i].paramId);
        if (controller.IsDataParameter())
        {
            const SDataBlock block = controller.GetData();
            values.push_back({static_cast<int>(i), Files::EncodeData(block.mData, block.mSize)});
        }
        else
        {
            values.push_back({static_cast<int>(i), Files::FormatValue(controller.GetValue())});
        }
    }
    if (const int code = Files::Write(path, values); code != Files::kNoError)
    {
        return fail(code);
    }
    mTargetParams.clear();
    // Rescans the folders so that the new preset gets an index. Indices fetched before this may
    // now name other presets.
    RefreshPresetList();
    SetPresetNameParam(targetIdx, name);
    return true;
}

// Deletes a preset file unless it is a factory one. That is decided by the content of the file,
// not by the list the index falls in, which is why it is opened first.
bool LocalPresetManager::RemovePreset(int presetIdx)
{
    mError = Files::kNoError;
    const std::string path = GetPresetPathFromIdx(presetIdx);
    if (path.empty())
    {
        return false;
    }
    Files::SOpenedFile file;
    if (const int code = Files::Open(path, file); code != Files::kNoError)
    {
        mError = code;
        return false;
    }
    if (Files::IsFactory(file.mRoot))
    {
        mError = Files::kFactoryRemoval;
        return false;
    }
    if (std::remove(path.c_str()) != 0)
    {
        Files::LogError(__LINE__, "RemovePreset", " Could not remove preset " + path);
        mError = Files::kCannotWrite;
        return false;
    }
    RefreshPresetList();
    return true;
}

bool LocalPresetManager::LoadPrevious()
{
    const size_t count = NbPresets();
    // Wraps from the first preset to the last. With no presets, count - 1 wraps to the largest
    // size_t; the clamp below turns that into INT32_MAX, which LoadPreset rejects as out of
    // bounds.
    const size_t index = mCurrentPreset == 0 ? count - 1 : mCurrentPreset - 1;
    return LoadPreset(static_cast<int>(std::min<size_t>(index, static_cast<size_t>(INT32_MAX))),
                      mCurrentTarget);
}

bool LocalPresetManager::LoadNext()
{
    const size_t count = NbPresets();
    // Wraps from the last preset to the first: with 3 presets, 2 is followed by 0. The test for an
    // empty list avoids a modulo by zero and yields an index that LoadPreset rejects.
    const size_t index = count == 0 ? mCurrentPreset + 1 : (mCurrentPreset + 1) % count;
    return LoadPreset(static_cast<int>(std::min<size_t>(index, static_cast<size_t>(INT32_MAX))),
                      mCurrentTarget);
}

std::string LocalPresetManager::GetPresetNameParam(size_t targetIdx)
{
    if (targetIdx >= mNameParamIds.size() || mNameParamIds[targetIdx] == kInvalidId)
    {
        return std::string();
    }
    return GetParameterController(mNameParamIds[targetIdx]).GetDataAsString();
}

// Stores the name in the target's name parameter, if it has one, and tells the handlers in either
// case.
void LocalPresetManager::SetPresetNameParam(size_t targetIdx, const std::string& name)
{
    if (targetIdx >= mNameParamIds.size())
    {
        return;
    }
    const uint32_t id = mNameParamIds[targetIdx];
    if (id != kInvalidId)
    {
        std::vector<char> bytes(name.begin(), name.end());
        // The parameter has a fixed size: with 8 bytes, "Bass" is followed by four zero bytes, and
        // a longer name is cut to 8 characters.
        bytes.resize(GetParameterController(id).GetData().mSize, '\0');
        SetDataOf(id, SDataBlock{bytes.data(), bytes.size()}, false);
    }
    // The parameter's own change reaches the views only when another writer
    // made it: they hear of this one here.
    TellPresetName(targetIdx, name);
}

std::string LocalPresetManager::GetErrorText() const
{
    return Files::ErrorText(mError);
}

} // namespace Vantrel::JuceVantrelLib
