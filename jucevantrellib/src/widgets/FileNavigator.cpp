/*
 * Lets the user pick a file or folder in a chooser and then step to its neighbours. Create builds
 * a navigator from an XML node; UpdateAfterChildrenLoading must then run to find the child widgets
 * and listen to them. A click leads to OpenFileBrowser or SelectNextFile, and both hand the new
 * path to SetFile, which alone changes mCurrentPath and fires the registered signals. Separately,
 * StoreFolder writes the parent folder of a choice to the bound data parameter, and
 * UpdateViewFromModel reads it back as the chooser's start folder.
 */
#include "widgets/FileNavigator.h"

#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/logic/NavigatorFiles.h"

#include "basictools/UserFolders.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"

#include <filesystem>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/FileNavigator";

std::string HomeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();
}

std::string Raw(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

} // namespace

// mChooserStart copies mDefaultFolder, which works because the header declares mDefaultFolder
// first and members are initialised in declaration order. Both therefore begin as the user's home
// folder.
FileNavigator::FileNavigator(const std::string& name, int32_t mode, const std::string& wildcard,
                             IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"),
      IViewControlled(generator, paramId, this), mDefaultFolder(HomeFolder()), mChooserStart(mDefaultFolder),
      mMode(mode), mWildcard(wildcard)
{
}

// Undoes the AddListener calls of UpdateAfterChildrenLoading, so that these widgets keep no
// pointer to a destroyed listener. Widgets that were not found are null and skipped.
FileNavigator::~FileNavigator()
{
    for (SmartComponent* child : {mSelector, mNext, mPrevious})
    {
        if (child != nullptr)
        {
            child->RemoveListener(this);
        }
    }
}

FileNavigator* FileNavigator::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    uint32_t paramId = 0;
    if (node->first_attribute("param") != nullptr)
    {
        const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
        // Where the attribute names several parameters, the first one is bound.
        paramId = parameters.mParamIds.empty() ? parameters.mParamId : parameters.mParamIds.front();
    }
    const XmlAttribute* wildcard = node->first_attribute("wildcard");
    int32_t mode = 0;
    if (const XmlAttribute* modeAttribute = node->first_attribute("mode"))
    {
        try
        {
            // std::stoi throws on text without a leading number and on a value out of int range;
            // both cases surface as the CException below.
            mode = std::stoi(Raw(modeAttribute));
        }
        catch (const std::exception&)
        {
            throw CException("file_navigator " + name + ": mode must be an integer", kUnit, __LINE__);
        }
    }
    // The unique_ptr frees the navigator if a later step throws; the caller takes ownership only
    // through the release at the end.
    auto navigator = std::make_unique<FileNavigator>(name, mode, wildcard != nullptr ? Raw(wildcard) : "*",
                                                     shared.mParameterControllerGenerator, paramId);
    if (const XmlAttribute* selector = node->first_attribute("selector-name"))
    {
        navigator->SetSelectorName(xml_tools::ResolveConstants(Raw(selector), shared.mStringConstants));
    }
    // The data folder of this machine, with its "/"; empty without one.
    shared.mStringConstants["__PROGRAM_DATA__"] = UserFolders::GetProgramDataFolder();
    // The default-path attribute may be repeated. Candidates are gathered in document order, after
    // __PROGRAM_DATA__ has been set above, so a path can refer to that constant. Without a match
    // the home folder from the constructor stays.
    std::vector<std::string> candidates;
    for (const XmlAttribute* path = node->first_attribute("default-path"); path != nullptr;
         path = path->next_attribute("default-path"))
    {
        candidates.push_back(xml_tools::ResolveConstants(Raw(path), shared.mStringConstants));
    }
    if (const auto found = Widgets::FirstExistingPath(candidates))
    {
        navigator->SetDefaultPath(*found);
    }
    if (const XmlAttribute* title = node->first_attribute("navigator-title"))
    {
        navigator->SetNavigatorTitle(xml_tools::ResolveConstants(Raw(title), shared.mStringConstants));
    }
    return navigator.release();
}

void FileNavigator::UpdateAfterChildrenLoading()
{
    mSelector = GetChildByName(mSelectorName, false, 1);
    // The cast leaves the pointer null for a child of this name that is not a Button, and the
    // navigator then works without that step button.
    mNext = dynamic_cast<Button*>(GetChildByName("next_file", false, 1));
    mPrevious = dynamic_cast<Button*>(GetChildByName("previous_file", false, 1));
    for (SmartComponent* child : {mSelector, mNext, mPrevious})
    {
        if (child != nullptr)
        {
            child->AddListener(this);
        }
    }
}

void FileNavigator::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // Needed before the comparisons: a missing selector leaves mSelector null, so a null component
    // would match it and open the chooser.
    if (component == nullptr)
    {
        return;
    }
    if (component == mSelector)
    {
        OpenFileBrowser(true);
    }
    else if (component == mNext)
    {
        SelectNextFile(1);
    }
    else if (component == mPrevious)
    {
        SelectNextFile(-1);
    }
}

// Returns true only if a path was chosen and SetFile accepted it. A mode other than kFiles or
// kFolders opens nothing and returns false, as does a cancelled chooser.
bool FileNavigator::OpenFileBrowser(bool notify)
{
    const std::string start = mUseDefaultPath ? mDefaultFolder : mChooserStart;
    std::optional<std::string> chosen;
    if (mMode == kFiles)
    {
        chosen = IFilePicker::Get().BrowseToOpen(mTitle, start, mWildcard);
    }
    else if (mMode == kFolders)
    {
        chosen = IFilePicker::Get().BrowseForDirectory(mTitle, start);
    }
    if (!chosen)
    {
        return false;
    }
    // The folder is stored before the path is checked, so the parameter is updated even when
    // SetFile then refuses the choice.
    StoreFolder(*chosen);
    return SetFile(*chosen, notify);
}

// Keeps the parent folder of the choice: "/a/b/c.wav" stores "/a/b", and in folder mode the choice
// "/a/b" stores "/a", so the chooser reopens where the chosen folder is listed. Without a bound
// data parameter nothing is written.
void FileNavigator::StoreFolder(const std::string& path)
{
    const uint32_t id = GetParamIdFromIdx(0);
    if (id == kInvalidId || !GetParameterController(id).IsDataParameter())
    {
        return;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const auto block = Widgets::NavigatorFolderBlock(folder);
    if (!block)
    {
        // A cut path would name another folder: the stored one stays.
        UILog("gui", 3, "file_navigator ", getName().toStdString(), ": folder of ", folder.size(),
              " bytes not stored (at most 255)");
        return;
    }
    SetDataOf(id, SDataBlock{block->data(), block->size()}, true);
}

// A refused path returns false and leaves the current path, the selector text and the listeners
// untouched. The selector shows only the last path component.
bool FileNavigator::SetFile(const std::string& path, bool notify)
{
    if (!Widgets::NavigatorAccepts(mMode, path))
    {
        return false;
    }
    mCurrentPath = path;
    if (mSelector != nullptr)
    {
        mSelector->SetText(std::filesystem::path(path).filename().string());
    }
    if (notify)
    {
        // The signals exist only once RegisterSignalImpl has been asked for them, hence the null
        // checks.
        if (mFileChanged)
        {
            (*mFileChanged)(mCurrentPath);
        }
        if (mFileChangedVoid)
        {
            (*mFileChangedVoid)();
        }
    }
    return true;
}

// Steps from the current path through the entries found beside it and always notifies. The listing
// is read anew on each call, so files added or removed since the last step are taken into account.
bool FileNavigator::SelectNextFile(int step)
{
    bool failed = false;
    const std::vector<std::string> entries =
        Widgets::NavigatorEntries(mMode, mCurrentPath, mWildcard, failed);
    if (failed)
    {
        UILog("gui", 4, kUnit, ":", mMode == kFiles ? 145 : 171, " [ SelectNextFile ] ",
              "an error occured while trying to iter through the path: ",
              std::filesystem::path(mCurrentPath).parent_path().string());
    }
    if (entries.empty())
    {
        return false;
    }
    // Stays -1 when the current path is not among the entries, for example before a first choice;
    // NavigatorStep receives that value and picks the index.
    long position = -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i] == mCurrentPath)
        {
            position = static_cast<long>(i);
        }
    }
    return SetFile(entries[Widgets::NavigatorStep(position, step, entries.size())], true);
}

void FileNavigator::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId == kInvalidId)
    {
        return;
    }
    IParameterController& controller = GetParameterController(paramId);
    if (!controller.IsDataParameter())
    {
        return;
    }
    // The folder comes back from presets and projects: only an existing one
    // becomes the chooser's start.
    const SDataBlock data = controller.GetData();
    const std::string folder =
        Widgets::NavigatorFolderFromBlock(static_cast<const uint8_t*>(data.mData), data.mSize);
    // With an error_code, is_directory reports failure by returning false instead of throwing, so
    // an unreadable stored path simply leaves the previous start folder.
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
    {
        mChooserStart = folder;
    }
}

bool FileNavigator::RegisterSignalImpl(const std::string& name)
{
    if (name == "FileChanged")
    {
        mFileChanged = std::make_unique<boost::signals2::signal<void(const std::string&)>>();
        RegisterSignal<void(const std::string&)>(name, e_void_string, mFileChanged.get());
        return true;
    }
    if (name == "FileChangedVoid")
    {
        mFileChangedVoid = std::make_unique<boost::signals2::signal<void()>>();
        RegisterSignal<void()>(name, e_void_void, mFileChangedVoid.get());
        return true;
    }
    return SmartComponent::RegisterSignalImpl(name);
}

bool FileNavigator::RegisterSlotImpl(const std::string& name)
{
    if (name == "OpenFileBrowser")
    {
        RegisterSlot(name, e_void_void, std::function<void()>([this] { OpenFileBrowser(true); }));
        return true;
    }
    if (name == "UseDefaultPath")
    {
        // Any value above 0 makes the chooser start in mDefaultFolder; 0 or less returns to
        // mChooserStart.
        RegisterSlot(name, e_void_int,
                     std::function<void(int)>([this](int on) { mUseDefaultPath = on > 0; }));
        return true;
    }
    return SmartComponent::RegisterSlotImpl(name);
}

} // namespace Vantrel::JuceVantrelLib
