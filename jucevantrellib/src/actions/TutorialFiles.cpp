#include "jucevantrellib/actions/TutorialFiles.h"

#include "dialogs/SampleFileCopy.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/XMLTools.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::XmlAttribute;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "TutorialAction";

const std::map<std::string, int32_t>& ConditionTable()
{
    static const std::map<std::string, int32_t> table = {
        {"mouseClick", TutorialFiles::kMouseClick},
        {"mouseDown", TutorialFiles::kMouseDown},
        {"mouseUp", TutorialFiles::kMouseUp},
        {"mouseDragged", TutorialFiles::kMouseDragged},
        {"mouseDrag", TutorialFiles::kMouseDrag},
        {"paramChangedOnly", TutorialFiles::kParamChangedOnly},
        {"signal", TutorialFiles::kSignal},
        {"next", TutorialFiles::kNext},
        {"", TutorialFiles::kNever},
    };
    return table;
}

std::string Text(const XmlAttribute* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

std::string Name(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

const XmlAttribute* Own(const XmlNode* node, const char* name)
{
    return node->first_attribute(name);
}

int32_t ToInt32(double value)
{
    if (!std::isfinite(value))
    {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(INT32_MAX))
    {
        return INT32_MAX;
    }
    if (truncated <= static_cast<double>(INT32_MIN))
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(truncated);
}

// atoi's reading without its overflow.
int32_t ReadInt(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
    {
        return INT32_MAX;
    }
    if (value < INT32_MIN)
    {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

void LogItem(const std::string& file, const std::string& item)
{
    DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Tutorial file ", file, ": ", item);
}

void ReadSet(const XmlNode* set, TutorialFiles::step& step, std::vector<uint32_t>& paramIds,
             DeclarativeUI::SShared& shared, const std::string& file)
{
    const SParameterAttribute params = DeclarativeUI::GetParametersAttributes(set, "set", shared);
    for (size_t i = 0; i < params.mParamIds.size(); ++i)
    {
        const uint32_t id = params.mParamIds[i];
        paramIds.push_back(id);
        if (i >= params.mParamTitles.size())
        {
            continue;
        }
        const std::string& title = params.mParamTitles[i];
        const size_t colon = title.find(':');
        if (colon == std::string::npos)
        {
            continue;
        }
        TutorialFiles::param_setting setting;
        setting.mParamId = id;
        setting.mSetToMapped = title.compare(0, colon, "SetToMapped") == 0 && colon == 11;
        setting.mValue = static_cast<float>(std::strtod(title.c_str() + colon + 1, nullptr));
        step.mParamSettings.push_back(setting);
    }
    for (const XmlNode* child = set->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string name = Name(child);
        if (name == "signal")
        {
            TutorialFiles::pre_action action;
            action.mDest = DeclarativeUI::GetRequiredStringAttribute("dest", child, nullptr,
                                                                     shared.mStringConstants, "set");
            action.mSlot = DeclarativeUI::GetRequiredStringAttribute("slot", child, nullptr,
                                                                     shared.mStringConstants, "set");
            action.mValue = DeclarativeUI::GetStringAttribute("value", child, nullptr, std::string(),
                                                              shared.mStringConstants);
            step.mPreActions.push_back(action);
        }
        else if (name == "loadpreset")
        {
            if (const XmlAttribute* path = Own(child, "path"))
            {
                step.mPreset = Text(path);
            }
            else
            {
                LogItem(file, "\"loadpreset\" without \"path\" ignored");
            }
        }
    }
}

void ReadScreen(const XmlNode* screen, TutorialFiles::step& step, std::vector<uint32_t>& paramIds,
                DeclarativeUI::SShared& shared, const std::string& file)
{
    if (const XmlAttribute* title = Own(screen, "title"))
    {
        step.mTitle = Text(title);
    }
    else
    {
        LogItem(file, "\"screen\" without \"title\"");
    }
    if (const XmlAttribute* text = Own(screen, "text"))
    {
        step.mText = Text(text);
    }
    else
    {
        LogItem(file, "\"screen\" \"" + step.mTitle + "\" without \"text\"");
    }
    if (const XmlAttribute* cond = Own(screen, "cond"))
    {
        const int32_t code = TutorialFiles::ConditionCode(Text(cond));
        if (code < 0)
        {
            LogItem(file, "unknown \"cond\" " + Text(cond) + " in \"screen\" \"" + step.mTitle + "\"");
            step.mCondition = TutorialFiles::kNever;
        }
        else
        {
            step.mCondition = code;
        }
    }
    step.mForceToNext = Own(screen, "force-to-next") != nullptr;
    if (const XmlAttribute* wait = Own(screen, "waiting-time"))
    {
        step.mWaitingTime = ReadInt(Text(wait));
    }
    if (const XmlAttribute* focus = Own(screen, "focus"))
    {
        step.mFocus = Text(focus);
    }
    if (const XmlAttribute* listeners = Own(screen, "listeners"))
    {
        step.mListeners = Text(listeners);
    }
    if (const XmlAttribute* split = Own(screen, "split-zones"))
    {
        step.mSplitZones = DeclarativeUI::GetAttributeBoolValueResolved(
            split, "screen", shared.mNumericConstants, shared.mStringConstants);
    }
    if (Own(screen, "param") != nullptr)
    {
        if (step.mFocus.empty())
        {
            LogItem(file, "\"param\" without \"focus\" ignored in \"screen\" \"" + step.mTitle + "\"");
        }
        else
        {
            const SParameterAttribute params =
                DeclarativeUI::GetParametersAttributes(screen, step.mFocus, shared);
            step.mParam = static_cast<int32_t>(params.mParamId);
            paramIds.push_back(params.mParamId);
        }
    }
    if (const XmlAttribute* x = Own(screen, "x"))
    {
        step.mX = ToInt32(DeclarativeUI::EvaluateExpression(Text(x), shared.mNumericConstants));
    }
    if (const XmlAttribute* y = Own(screen, "y"))
    {
        step.mY = ToInt32(DeclarativeUI::EvaluateExpression(Text(y), shared.mNumericConstants));
    }
    if (step.mCondition == TutorialFiles::kSignal)
    {
        step.mSource = DeclarativeUI::GetRequiredStringAttribute("src", screen, nullptr,
                                                                 shared.mStringConstants, step.mTitle);
        step.mSignal = DeclarativeUI::GetRequiredStringAttribute("signal", screen, nullptr,
                                                                 shared.mStringConstants, step.mTitle);
    }
    if (const XmlAttribute* visible = Own(screen, "forcefocuscompvisible"))
    {
        step.mForceFocusCompVisible = DeclarativeUI::GetAttributeBoolValue(visible, "screen");
    }
}

void ReadTutorial(const XmlNode* root, TutorialFiles::tutorial& tutorial, std::vector<uint32_t>& paramIds,
                  DeclarativeUI::SShared& shared)
{
    size_t pending = 0;
    for (const XmlNode* child = root->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        if (tutorial.mSteps.size() < pending + 1)
        {
            tutorial.mSteps.resize(pending + 1);
        }
        TutorialFiles::step& step = tutorial.mSteps[pending];
        const std::string name = Name(child);
        if (name == "loadpreset")
        {
            if (const XmlAttribute* path = Own(child, "path"))
            {
                tutorial.mPreset = Text(path);
            }
            else
            {
                LogItem(tutorial.mFile, "\"loadpreset\" without \"path\" ignored");
            }
        }
        else if (name == "set")
        {
            ReadSet(child, step, paramIds, shared, tutorial.mFile);
        }
        else if (name == "screen")
        {
            if (DeclarativeUI::GetBoolAttribute("skip", child, nullptr, false, shared.mNumericConstants))
            {
                continue;
            }
            ReadScreen(child, step, paramIds, shared, tutorial.mFile);
            ++pending;
        }
    }
}

bool IsConfinedName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
    {
        return false;
    }
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = name.find('/', start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
        {
            return false;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

int32_t TutorialFiles::ConditionCode(const std::string& keyword)
{
    const auto found = ConditionTable().find(keyword);
    return found == ConditionTable().end() ? -1 : found->second;
}

namespace
{

std::string WithoutTrailingSlashes(std::string folder)
{
    while (!folder.empty() && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

} // namespace

std::vector<std::string> TutorialFiles::ListTutorialFolder(const std::string& resourcesFolder)
{
    namespace fs = std::filesystem;
    const fs::path folder(WithoutTrailingSlashes(resourcesFolder) + "/" + kTutorialsFolder);
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        return {};
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (!fs::is_regular_file(it->path(), kindError) || (name.size() >= 2 && name[0] == '.'))
        {
            continue;
        }
        names.push_back(name);
    }
    if (error)
    {
        DeclarativeUI::UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "Tutorials folder ", folder.string(),
                             " not read to its end: ", error.message());
    }
    // The file system's own order is arbitrary.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TutorialFiles::GetTutorialPaths(const XmlNode* node,
                                                         const DeclarativeUI::SShared& shared)
{
    std::vector<std::string> paths;
    if (node->first_node("tuto") == nullptr)
    {
        const std::string folder = WithoutTrailingSlashes(shared.mResourcesFolder) + "/" + kTutorialsFolder;
        for (const std::string& name : ListTutorialFolder(shared.mResourcesFolder))
        {
            paths.push_back(folder + "/" + name);
        }
        return paths;
    }
    for (const XmlNode* child = node->first_node("tuto"); child != nullptr;
         child = child->next_sibling("tuto"))
    {
        if (Own(child, "path") == nullptr)
        {
            continue;
        }
        const std::string name = DeclarativeUI::GetRequiredStringAttribute("path", child, nullptr,
                                                                           shared.mStringConstants, "tuto");
        if (!IsConfinedName(name))
        {
            DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Tutorial file name not allowed: ", name);
            paths.emplace_back();
            continue;
        }
        paths.push_back(shared.mResourcesFolder + "/" + name);
    }
    return paths;
}

void TutorialFiles::GetTutosAndParams(const std::vector<std::string>& paths, std::vector<tutorial>& tutorials,
                                      std::vector<uint32_t>& paramIds, DeclarativeUI::SShared& shared)
{
    for (const std::string& path : paths)
    {
        tutorial read;
        read.mFile = path;
        std::vector<uint32_t> ids;
        if (!path.empty() && !IsFileWithinSize(path, kMaxTutorialFileBytes))
        {
            DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Tutorial file ", path,
                                 " is missing or larger than ", kMaxTutorialFileBytes, " bytes");
            tutorials.push_back(read);
            continue;
        }
        try
        {
            WrapperLib::XmlDocument document;
            std::string buffer;
            if (!path.empty() && ReadXMLFile(path, document, buffer, false))
            {
                if (const XmlNode* root = document.first_node("rootnode"))
                {
                    ReadTutorial(root, read, ids, shared);
                }
            }
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            if (text.find("with message: \"expected element name\"") != std::string::npos)
            {
                DeclarativeUI::UILog(
                    "gui", 4, VANTREL_UI_WHERE(kUnit),
                    " Error parsing the XML document, you might have too many closing brackets ", path);
            }
            else
            {
                DeclarativeUI::UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "Tutorial file ", path,
                                     " not read: ", text);
            }
            read.mPreset.clear();
            read.mSteps.clear();
            ids.clear();
        }
        paramIds.insert(paramIds.end(), ids.begin(), ids.end());
        tutorials.push_back(std::move(read));
    }
}

} // namespace Vantrel::JuceVantrelLib
