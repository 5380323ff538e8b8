/*
 * Reads the constants of a UI description into the shared numeric, colour and string tables. Read
 * takes the children in document order and passes each to the reader for its keyword, so an
 * expression or alias sees just what was stored before it. An "xmlfile" child leads through
 * ReadConstantsFile back into Read, adding to the same tables without resetting the built-ins. A
 * constant's value is either written out or picked by the current item of a parameter, which
 * SelectValue looks up through a short-lived controller.
 */
#include "jucevantrellib/DeclarativeUI/ConstantsSection.h"

#include "DeclarativeUI/BuilderHelpers.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

#include <chrono>
#include <set>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

using namespace BuilderHelpers;

namespace
{

// Errors and log lines raised here carry this unit name, which differs from the name of the file
// they come from.
constexpr const char* kUnit = "UIBuilder.cpp";
constexpr const char* kBlockMacro = "BLOCK_IDX";

// Callers dereference the result without a null test, so the requirement check has to stay ahead
// of the return.
const XmlAttribute* Required(const XmlNode* node, const char* name)
{
    const XmlAttribute* attribute = node->first_attribute(name);
    XmlRequireAttribute(attribute, kUnit, __LINE__, name, std::string());
    return attribute;
}

// Only the exact text "1" counts; "true" or "yes" leaves the constant subject to the conflict
// check.
bool IgnoreIfExists(const XmlNode* node)
{
    const XmlAttribute* ignore = node->first_attribute("ignore-if-exists");
    return ignore != nullptr && Text(ignore) == "1";
}

// Throws when either name contains the other: with KNOB_W stored, both KNOB_W2 and KNOB are
// refused. Equal names match too, so defining a constant twice throws unless ignore-if-exists
// returned earlier.
template <typename Table>
void CheckNameConflict(const Table& table, const std::string& name, const char* message)
{
    for (const auto& entry : table)
    {
        const std::string& other = entry.first;
        if (name.find(other) != std::string::npos || other.find(name) != std::string::npos)
        {
            throw CException(std::string(message) + name + " vs " + other + " ", kUnit, __LINE__);
        }
    }
}

// Frees a temporary controller on every way out of its scope, including the throw for a wrong
// number of values.
struct ControllerDeleter
{
    void operator()(IParameterController* controller) const { delete controller; }
};

} // namespace

// Adds up the variation names of the distinct instruments, counting 1 for an id that is unknown or
// has no names. Id 0 is always included and duplicates collapse in the set. If id 5 has three
// names and id 0 is not in the table, the list "5", "5", "x" gives 3 + 1 = 4.
int32_t CountVariations(const std::vector<std::string>& instrumentIds)
{
    std::set<int64_t> ids{0};
    for (const std::string& text : instrumentIds)
    {
        try
        {
            // stoll throws invalid_argument or out_of_range, both logic_errors, so a bad id is
            // logged and left out of the count.
            ids.insert(std::stoll(text));
        }
        catch (const std::logic_error&)
        {
            UILog("gui", 3, "[XML] Instrument id is not a number: ", text);
        }
    }
    const auto& table = kInstrumentVariations;
    int32_t count = 0;
    for (const int64_t id : ids)
    {
        // The range test comes before the cast, which would otherwise wrap 4294967296 to 0 and
        // find the wrong instrument.
        const auto it = id >= 0 && id <= 0xFFFFFFFFll ? table.find(static_cast<uint32_t>(id)) : table.end();
        count += it != table.end() && !it->second.mNames.empty()
                     ? static_cast<int32_t>(it->second.mNames.size())
                     : 1;
    }
    return count;
}

// The size controller has to be taken by reference, as a unique_ptr can't be copied; the one
// ReadString creates therefore lands in the caller's pointer and outlives the reading.
ConstantsReader::ConstantsReader(SShared& shared, IParameterControllerGenerator& generator,
                                 std::unique_ptr<IParameterController>& sizeController,
                                 DescriptionFileStack& files)
    : mShared(shared), mGenerator(generator), mSizeController(sizeController), mFiles(files)
{
}

// Layout constants are assigned, so they go back to 0 on each reset, whereas emplace leaves the
// other built-ins alone if they already have a value. The instrument counts are added just for
// slot 0, and only when the list callback succeeds.
void ConstantsReader::WriteBuiltIns()
{
    auto& numeric = mShared.mNumericConstants;
    for (const char* name : kLayoutConstantNames)
    {
        numeric[name] = 0.0;
    }
    std::vector<std::string> instruments;
    if (mShared.mSlotIndex == 0 && mInstrumentList && mInstrumentList(instruments))
    {
        // One more than the list holds: three instruments give 4.
        numeric.emplace("INSTRUMENTS_NB", static_cast<double>(instruments.size()) + 1.0);
        numeric.emplace("VARIATIONS_NB", static_cast<double>(CountVariations(instruments)));
    }
    numeric.emplace("__HOSTED__", mShared.mHosted ? 1.0 : 0.0);
    numeric.emplace("SOUND_DESIGN_MODE", mSoundDesignMode && mSoundDesignMode() ? 1.0 : 0.0);
}

// Returns false at the first unknown keyword, leaving the constants before it stored and those
// after it unread. A null element counts as an empty section and gives true. Bad names and missing
// values throw instead.
bool ConstantsReader::Read(const XmlNode* element, bool reset)
{
    const auto start = std::chrono::steady_clock::now();
    if (reset)
    {
        WriteBuiltIns();
    }
    for (const XmlNode* child = element != nullptr ? element->first_node() : nullptr; child != nullptr;
         child = child->next_sibling())
    {
        const std::string keyword = NameOf(child);
        if (keyword == "xmlfile")
        {
            ReadConstantsFile(child);
            continue;
        }
        const std::string name = Text(Required(child, "name"));
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        {
            throw CException("Constants can't begin with a '-' or a number: " + name, kUnit, __LINE__);
        }
        if (keyword == "double")
        {
            ReadDouble(child, name);
        }
        else if (keyword == "color")
        {
            ReadColour(child, name);
        }
        else if (keyword == "string")
        {
            ReadString(child, name);
        }
        else
        {
            UILog("gui", 4, VANTREL_UI_WHERE(kUnit), "[XML] Constants Node not existing ", keyword,
                  " title = ", name);
            return false;
        }
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    mTimeMicros += static_cast<int32_t>(elapsed.count() / 1000);
    return true;
}

void ConstantsReader::ReadConstantsFile(const XmlNode* element)
{
    const std::string fileName = Text(Required(element, "filename"));
    const std::string path = ResolveDescriptionFile(fileName);
    UILog("gui", 1, "Read xmlfilecomponent ", path);
    if (path.empty())
    {
        // An unresolved file is skipped without an error, unlike a file that is found but has no
        // root node.
        return;
    }
    // Stays alive across the nested Read, which may reach further "xmlfile" children through the
    // same mFiles.
    ScopedDescriptionFile inclusion(mFiles, path);
    // Owns the document the nodes belong to, so it must outlive the nested Read; the readers copy
    // what they keep into strings.
    SParsedDescription file;
    ReadSubDescription(path, file);
    if (const XmlNode* constants = file.mRoot->first_node("constants"))
    {
        Read(constants, false);
    }
}

uint32_t ConstantsReader::ParamIdOf(const XmlNode* element, const std::string& name)
{
    return GetParametersAttributes(element, name, mShared).mParamId;
}

// Returns the "val" of the child whose position equals the parameter's current item. For a
// three-item parameter at index 1, children "10", "20", "30" give "20". Each child must have a
// "val", chosen or not, and their number must equal the item count. An index outside the children
// leaves selected false and the text empty.
std::string ConstantsReader::SelectValue(const XmlNode* element, const std::string& name, bool& selected)
{
    const uint32_t id = ParamIdOf(element, name);
    std::unique_ptr<IParameterController, ControllerDeleter> controller(
        mGenerator.CreateParameterController(id, nullptr, nullptr));
    if (controller == nullptr)
    {
        throw CException("No parameter controller for constant " + name, kUnit, __LINE__);
    }
    const int32_t count = controller->GetNbItems();
    const int32_t index = controller->GetItemIndex();
    int32_t children = 0;
    std::string value;
    selected = false;
    for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
    {
        const XmlAttribute* val = Required(child, "val");
        if (children == index)
        {
            value = Text(val);
            selected = true;
        }
        ++children;
    }
    // Compared after the loop, so a mismatch throws even when the current index had already found
    // its value.
    if (children != count)
    {
        throw CException("Number of values node of constant " + name +
                             " doesn't match with nb of discrete values of param " + controller->GetName() +
                             " : " + std::to_string(children) + " vs " + std::to_string(count) + " ",
                         kUnit, __LINE__);
    }
    return value;
}

void ConstantsReader::ReadDouble(const XmlNode* element, const std::string& name)
{
    auto& numeric = mShared.mNumericConstants;
    // Tested before the value is evaluated, so a skipped constant can neither fail in its
    // expression nor raise a conflict.
    if (numeric.count(name) != 0 && IgnoreIfExists(element))
    {
        return;
    }
    double value = 0.0;
    if (element->first_attribute("param") == nullptr)
    {
        value = EvaluateExpression(Text(Required(element, "value")), numeric);
    }
    else
    {
        bool selected = false;
        const std::string text = SelectValue(element, name, selected);
        // Without a selected child there is no text to evaluate, so the constant becomes 0.
        value = selected ? EvaluateExpression(text, numeric) : 0.0;
    }
    CheckNameConflict(numeric, name, "Conflict in constant names (one is a substring of the other): ");
    numeric[name] = value;
}

void ConstantsReader::ReadColour(const XmlNode* element, const std::string& name)
{
    auto& colours = mShared.mColourConstants;
    if (colours.count(name) != 0 && IgnoreIfExists(element))
    {
        return;
    }
    CheckNameConflict(colours, name, "Conflict in color constant names (one is a substring of the other): ");
    const std::string text = Text(Required(element, "value"));
    // The resolver is a callback that may be unset; that becomes an error only once a colour is
    // actually read.
    if (!mColourFromText)
    {
        throw CException("No colour resolver for constant " + name, kUnit, __LINE__);
    }
    colours[name] = mColourFromText(text);
}

// Two reserved names set shared state and return before the table is written, so neither becomes a
// string constant. Other names take their text from "value" or from the parameter's current item.
void ConstantsReader::ReadString(const XmlNode* element, const std::string& name)
{
    auto& strings = mShared.mStringConstants;
    if (strings.count(name) != 0 && IgnoreIfExists(element))
    {
        return;
    }
    CheckNameConflict(strings, name, "Conflict in constant names (one is a substring of the other): ");
    const std::string block = kBlockMacro;
    // Overlap with the macro is refused both ways: MY_BLOCK_IDX contains it, and BLOCK is part of
    // it.
    if (name.empty() || name.find(block) != std::string::npos || block.find(name) != std::string::npos)
    {
        throw CException("Constant " + name + " conflicts with macro " + block +
                             " reserved by ParamBlockSelector.",
                         kUnit, __LINE__);
    }
    if (name == "__SKIN__")
    {
        std::string skin;
        if (const XmlAttribute* value = element->first_attribute("value"))
        {
            skin = Text(value);
        }
        else
        {
            const uint32_t id = ParamIdOf(element, name);
            std::unique_ptr<IParameterController, ControllerDeleter> controller(
                mGenerator.CreateParameterController(id, nullptr, nullptr));
            // If no controller exists for the id, the skin name is still overwritten, with empty
            // text.
            if (controller != nullptr)
            {
                skin = controller->GetValueText();
            }
        }
        mShared.mSkinName = skin;
        if (mSetSkin)
        {
            mSetSkin(skin);
        }
        UILog("gui", 2, "[XML] Set Current skin to ", skin);
        return;
    }
    if (name == "__SIZE__")
    {
        const uint32_t id = ParamIdOf(element, name);
        mShared.mSizeParamId = static_cast<int32_t>(id);
        // Created once and then kept, unlike the temporary controllers above. If creation fails,
        // mSizeName keeps its previous value.
        if (mSizeController == nullptr)
        {
            mSizeController.reset(mGenerator.CreateParameterController(id, nullptr, nullptr));
        }
        if (mSizeController != nullptr)
        {
            mShared.mSizeName = mSizeController->GetValueText();
        }
        return;
    }
    std::string text;
    if (element->first_attribute("param") == nullptr)
    {
        text = Text(Required(element, "value"));
    }
    else
    {
        bool selected = false;
        text = SelectValue(element, name, selected);
    }
    // Aliases are replaced from the table as it stands now, so a string must be defined before
    // those that refer to it.
    strings[name] = ReplaceAliases(text, strings);
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
