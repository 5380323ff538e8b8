// The authored user-interface resources as the build assembles them: every
// description parses and uses only keywords the user interface builds, the
// authoring rules hold, every image and font is there, and the generators
// give the same bytes every time.
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/actions/TutorialFiles.h"

#include "XmlFixture.h"

#include "basictools/xml_tools/XMLTools.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using Vantrel::JuceVantrelLib::TutorialFiles;
namespace fs = std::filesystem;

namespace
{

// Images, fonts and tutorials are looked up in this folder, while the descriptions are parsed from
// kSource. The first test ties the two together by comparing the description files byte for byte.
const std::string kBuild = CORVANA_BUILD_RESOURCES;
const std::string kSource = CORVANA_SOURCE_RESOURCES;

// Paths relative to both kSource and kBuild, and to the bundle's resources. SetUp loads the files
// in this order, so it is also the order of mRoots. A description left out of this list is not
// checked for keywords or word problems, even if an xmlfile_component element brings it into the
// walk.
const std::vector<std::string> kDescriptionFiles = {"Corvana_gui.xml",
                                                    "gui_xml/corvana-constants.xml",
                                                    "gui_xml/corvana-styles.xml",
                                                    "gui_xml/corvana-footer.xml",
                                                    "gui_xml/gui-about-generated.xml",
                                                    "gui_xml/corvana-search-dialog.xml",
                                                    "gui_xml/corvana-save-popup.xml",
                                                    "gui_xml/corvana-preset-viewer.xml",
                                                    "gui_xml/corvana-playlists.xml",
                                                    "gui_xml/corvana-live.xml",
                                                    "gui_xml/corvana-concert.xml",
                                                    "gui_xml/corvana-preset-toolbar.xml",
                                                    "gui_xml/corvana-browser.xml"};

// Keywords that the user interface's own issues build: sections, look and
// feel, constants, styles, components, drawables, macros and connections.
// Extended as widgets and actions arrive.
const std::set<std::string> kKnownKeywords = {"rootnode",
                                              "lookandfeel",
                                              "user_togglebutton",
                                              "colour",
                                              "constants",
                                              "skin",
                                              "style",
                                              "xmlfile",
                                              "double",
                                              "string",
                                              "color",
                                              "resolutions",
                                              "resolution",
                                              "predefined-styles",
                                              "predefined-style",
                                              "predef-xml-file",
                                              "sharedcomponents",
                                              "text_tooltip",
                                              "messagemanager",
                                              "debugtoolbar",
                                              "color_selector",
                                              "components",
                                              "smartcomponent",
                                              "label",
                                              "search-result-dialog",
                                              "preset-save-popup",
                                              "browsercombobox",
                                              "preset-viewer",
                                              "droppresetcomponent",
                                              "presetbrowser",
                                              "smartsearchbarpresetbrowser",
                                              "presetbrowserresultlistheader",
                                              "presetbrowserresultlist",
                                              "storeresultlistheader",
                                              "storeresultlist",
                                              "purchasablepacksfilter",
                                              "playlistcomponent",
                                              "playlist-workflow-enhancer",
                                              "liveplaylistpanel",
                                              "zoomablecomponent",
                                              "project-panel",
                                              "project-list",
                                              "project-draganddrop",
                                              "project-save-popup",
                                              "shadower",
                                              "src",
                                              "dest",
                                              "browser_toolbar_preset",
                                              "smartfilledcomponent",
                                              "editablesmartfilledcomponent",
                                              "localpresetcombobrowser",
                                              "smartcomponentover",
                                              "smartcomponentmousegroup",
                                              "aboutpanel",
                                              "cpumeter",
                                              "xmlfile_component",
                                              "graphics",
                                              "drawable",
                                              "drawable-image",
                                              "line",
                                              "params",
                                              "for",
                                              "array",
                                              "replace",
                                              "item",
                                              "group",
                                              "if",
                                              "with",
                                              "actions",
                                              "connect",
                                              "animation",
                                              "layout",
                                              "multi_connect",
                                              "signal_dispatcher",
                                              "target",
                                              "discrete_param_converter",
                                              "dialog_midi_assign",
                                              "toolbar_midiconfig",
                                              "button",
                                              "icon-button",
                                              "buttoncontrolled",
                                              "textbox",
                                              "message-popup",
                                              "sample-missing-popup",
                                              "tuto_focus_component",
                                              "tuto_action",
                                              "tuto",
                                              "softknob",
                                              "stomps",
                                              "softbar",
                                              "slider",
                                              "softimageknob",
                                              "slidingknob",
                                              "abcomparison",
                                              "multiple_params",
                                              "localpresetmanager",
                                              "controlled-block",
                                              "controlled",
                                              "imageslider",
                                              "imagetextslider",
                                              "textslider",
                                              "combobox",
                                              "knob",
                                              "zone",
                                              "param-selector",
                                              "keyboard",
                                              "highlight_overlay",
                                              "highlightmenu",
                                              "highlightcontainer",
                                              "child",
                                              "tabbed_group",
                                              "controller",
                                              "default"};

// Names the builder and the actions define themselves.
const std::vector<std::string> kReservedNames = {"PW",
                                                 "PH",
                                                 "PXB",
                                                 "PXE",
                                                 "PYB",
                                                 "PYE",
                                                 "FILL",
                                                 "INSTRUMENTS_NB",
                                                 "VARIATIONS_NB",
                                                 "__HOSTED__",
                                                 "SOUND_DESIGN_MODE",
                                                 "PARAM_IDX",
                                                 "PARAM_MIN",
                                                 "PARAM_MAX",
                                                 "BLOCK_IDX",
                                                 "__SKIN__",
                                                 "__SIZE__"};

// One parsed description together with the text it was parsed from. rapidxml nodes point into that
// text instead of copying it, so the buffer has to live at least as long as any node taken from
// mDocument, mRoot included.
struct LoadedFile
{
    // Declared before the document so that it is destroyed after it.
    std::string mBuffer;
    Vantrel::WrapperLib::XmlDocument mDocument;
    const XmlNode* mRoot = nullptr;
};

// The returned pointer is never null. A file that cannot be read or parsed and one without a
// rootnode element look the same to the caller: mRoot stays null, and that is what callers have to
// test before using it.
std::unique_ptr<LoadedFile> Load(const std::string& path)
{
    // Allocated on the heap so that its address stays fixed. The result can be moved into a map or
    // a vector, and node pointers into the document and its text remain valid.
    auto file = std::make_unique<LoadedFile>();
    if (ReadXMLFile(path, file->mDocument, file->mBuffer, false))
    {
        file->mRoot = file->mDocument.first_node("rootnode");
    }
    return file;
}

// Copies by explicit length, so the value need not end in a zero byte. A missing attribute gives
// the same empty string as an attribute with an empty value, which lets callers pass the result of
// first_attribute straight in.
std::string Text(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// Visits direct children only, in document order. The node must not be null, because its first
// child is read at once; a caller with an optional section has to test it first, as LoadConstants
// does.
template <typename Function> void ForEachElement(const XmlNode* node, const Function& function)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // rapidxml also keeps text as child nodes. They have no tag name, so letting them through
        // would make them show up as unknown keywords.
        if (child->type() == rapidxml::node_element)
        {
            function(child);
        }
    }
}

// Visits the node itself first and then its descendants, parents before children. Starting at a
// root therefore reports the root too, which is why rootnode has to be among the known keywords.
template <typename Function> void ForEachElementDeep(const XmlNode* node, const Function& function)
{
    function(node);
    ForEachElement(node, [&](const XmlNode* child) { ForEachElementDeep(child, function); });
}

// Binary mode keeps line endings as they are, so comparisons are of the stored bytes. A file that
// cannot be opened gives an empty string and no error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// What a naive reading of the constants, styles and macros finds: the
// builder's constants section comes later, so only what the files declare.
struct SNames
{
    // The order of these fields is part of their use: the cases in AuthoringRulesHold fill the
    // struct by position, for example {{}, {"GRAPH_WIDTH"}} for a numeric name. Moving or
    // inserting a field would silently put those names under another kind.
    std::set<std::string> mStrings;
    std::set<std::string> mNumbers;
    std::set<std::string> mColours;
    // Filled from the src attributes of replace and item elements; the loop variables come from
    // for and with. The two kinds follow opposite rules about being declared as string constants.
    std::set<std::string> mArrayVariables;
    std::set<std::string> mLoopVariables;
    // The value of the __SKIN__ constant, which goes neither into mStrings nor into the shared
    // string constants.
    std::string mSkin;
};

// Reads the constants in document order and follows xmlfile elements at the point where they
// stand, so a constant can build on whatever came before it. A name defined twice keeps its last
// value in shared and a single entry in names. The function returns void because the ASSERT macros
// need that.
void LoadConstants(const XmlNode* section, SShared& shared, SNames& names)
{
    // A file without a constants section is allowed and adds nothing.
    if (section == nullptr)
    {
        return;
    }
    ForEachElement(section,
                   [&](const XmlNode* element)
                   {
                       const std::string keyword = element->name();
                       if (keyword == "xmlfile")
                       {
                           // The loaded file is dropped at the end of this call, which is fine
                           // here because Text copies names and values out of it. Styles are
                           // different: they are kept as node pointers, so WalkComponents stores
                           // the files they come from.
                           const auto file = Load(kSource + "/" + Text(element->first_attribute("filename")));
                           // A failed ASSERT leaves just this lambda. The failure is recorded, and
                           // the loop goes on with the next element of the section.
                           ASSERT_NE(file->mRoot, nullptr);
                           LoadConstants(file->mRoot->first_node("constants"), shared, names);
                           return;
                       }
                       const std::string name = Text(element->first_attribute("name"));
                       const std::string value = Text(element->first_attribute("value"));
                       if (keyword == "double")
                       {
                           // The expression sees the constants gathered so far. The right side of
                           // the assignment is evaluated before the left side inserts name, so a
                           // first definition cannot pick up an empty entry of its own.
                           shared.mNumericConstants[name] =
                               EvaluateExpression(value, shared.mNumericConstants);
                           names.mNumbers.insert(name);
                       }
                       else if (keyword == "string" && name == "__SKIN__")
                       {
                           // Kept out of the string constants on purpose of the image check: paths
                           // read later still contain the text __SKIN__, and the test puts every
                           // skin's name there in turn.
                           names.mSkin = value;
                       }
                       else if (keyword == "string" && name == "__SIZE__")
                       {
                           // The builder's binding of the resolutions to a parameter, no text.
                       }
                       else if (keyword == "string")
                       {
                           // Aliases are resolved before the value is stored, so a string can be
                           // composed of strings declared above it, and later readers find the
                           // composed text.
                           shared.mStringConstants[name] = ReplaceAliases(value, shared.mStringConstants);
                           names.mStrings.insert(name);
                       }
                       else if (keyword == "color")
                       {
                           // The colour's value is not parsed here; the zero merely makes the name
                           // known. The authoring rules work on names.
                           shared.mColourConstants[name] = 0;
                           names.mColours.insert(name);
                       }
                   });
}

// The macro variables of every file, by kind.
void CollectVariables(const XmlNode* root, SNames& names)
{
    // Starts at the root, so macros are found wherever they are nested. The names are collected
    // without expanding anything.
    ForEachElementDeep(root,
                       [&](const XmlNode* element)
                       {
                           const std::string keyword = element->name();
                           // Sorting by element name first matters, because connect and the
                           // converters have src attributes as well, and those name components or
                           // parameters instead of variables.
                           const bool array = keyword == "replace" || keyword == "item";
                           const bool loop = keyword == "for" || keyword == "with";
                           if (!array && !loop)
                           {
                               return;
                           }
                           for (const XmlAttribute* a = element->first_attribute(); a != nullptr;
                                a = a->next_attribute())
                           {
                               const std::string attribute = a->name();
                               // True when the attribute name begins with src, so numbered forms
                               // such as src2 count as variables as well as plain src.
                               if (attribute.rfind("src", 0) == 0)
                               {
                                   (array ? names.mArrayVariables : names.mLoopVariables).insert(Text(a));
                               }
                           }
                       });
}

// The underscore is left out deliberately, since this also decides where a word ends. KNOB_NAME
// followed by S counts as part of a longer word, whereas KNOB_NAME followed by _bg or a lower-case
// letter does not, so variables can be joined to fixed text.
bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The shape asked of names that are replaced as plain text. NAME fails for having four characters,
// PANEL for having no underscore and 2ND_ROW for starting with a digit; ROW_INDEX passes.
bool IsUpperCaseName(const std::string& name)
{
    // The length is tested first, which also guarantees that name[0] exists.
    if (name.size() < 5 || name.find('_') == std::string::npos || !(name[0] >= 'A' && name[0] <= 'Z'))
    {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) { return IsNameCharacter(c) || c == '_'; });
}

// Fixed names of the preset browser's vocabulary where a text constant is
// part of a numeric one. Tolerated only where the longer name is defined
// (before the shorter one); any use of the longer name is still reported.
const std::set<std::pair<std::string, std::string>> kToleratedOverlaps = {
    {"BROWSER_FONT", "BROWSER_FONTSIZE_TITLE_2"}};

// Takes the shorter name and the attribute it was found in. With BROWSER_FONT it accepts just the
// name attribute of a double element whose whole value is BROWSER_FONTSIZE_TITLE_2; the same text
// in a label's fontsize is not a definition and is reported.
bool IsToleratedDefinition(const XmlNode* element, const XmlAttribute* attribute, const std::string& name)
{
    if (std::string(attribute->name()) != "name" || std::string(element->name()) != "double")
    {
        return false;
    }
    return kToleratedOverlaps.count({name, Text(attribute)}) != 0;
}

// The authoring rules that keep plain-substring replacement safe.
std::vector<std::string> AuthoringProblems(const std::vector<const XmlNode*>& roots, const SNames& names)
{
    // An empty result means that all rules hold. Problems are appended rule by rule: names
    // contained in others, then the shape of replaced names, array variables, loop variables and
    // finally uses inside longer words.
    std::vector<std::string> problems;
    // Maps each name to authored or reserved. A name that occurs in several tables takes one
    // entry, so the pair loop below does not report it repeatedly.
    std::map<std::string, std::string> all;
    for (const auto* table :
         {&names.mStrings, &names.mNumbers, &names.mColours, &names.mArrayVariables, &names.mLoopVariables})
    {
        for (const std::string& name : *table)
        {
            all.emplace(name, "authored");
        }
    }
    for (const std::string& name : kReservedNames)
    {
        // Assignment instead of emplace, so that reserved wins when a file also declares the name.
        all[name] = "reserved";
    }
    for (const auto& [a, kindA] : all)
    {
        for (const auto& [b, kindB] : all)
        {
            // Both loops run over the whole map, so a pair is tried in both directions and the
            // test needs to look one way only. PH, for instance, is found inside GRAPH_WIDTH. Two
            // reserved names are not held against each other, because no description file could
            // change them.
            if (a != b && !(kindA == "reserved" && kindB == "reserved") && b.find(a) != std::string::npos &&
                kToleratedOverlaps.count({a, b}) == 0)
            {
                problems.push_back(a + " is contained in " + b);
            }
        }
    }
    // Numeric and colour names are left out from here on, so they need not be upper case or
    // contain an underscore. The containment check above did include them.
    std::set<std::string> replaced = names.mStrings;
    replaced.insert(names.mArrayVariables.begin(), names.mArrayVariables.end());
    replaced.insert(names.mLoopVariables.begin(), names.mLoopVariables.end());
    for (const std::string& name : replaced)
    {
        if (!IsUpperCaseName(name))
        {
            problems.push_back(name +
                               " is not an upper-case name of five or more characters with an underscore");
        }
    }
    for (const std::string& name : names.mArrayVariables)
    {
        // Together with the loop rule below, this means that one name cannot serve both kinds: if
        // it is declared as a string the loop rule reports it, and if it is not, this one does.
        if (names.mStrings.count(name) == 0)
        {
            problems.push_back("array variable " + name + " is not a declared string constant");
        }
    }
    for (const std::string& name : names.mLoopVariables)
    {
        // The reverse of the array rule: a for or with variable must not share its name with a
        // string constant, which would give the same text two possible replacements.
        if (names.mStrings.count(name) != 0)
        {
            problems.push_back("loop variable " + name + " is also a declared string constant");
        }
    }
    // A replaced name inside a longer word would be replaced there too.
    for (const XmlNode* root : roots)
    {
        // Looks at attribute values of every element below the given roots. Text between tags is
        // not examined.
        ForEachElementDeep(root,
                           [&](const XmlNode* element)
                           {
                               for (const XmlAttribute* a = element->first_attribute(); a != nullptr;
                                    a = a->next_attribute())
                               {
                                   const std::string value = Text(a);
                                   for (const std::string& name : replaced)
                                   {
                                       // Skips this one name for this attribute; the other
                                       // replaced names are still searched for in it.
                                       if (IsToleratedDefinition(element, a, name))
                                       {
                                           continue;
                                       }
                                       // Moves on by one character and not by the name's length,
                                       // so overlapping occurrences are found as well. A name that
                                       // occurs twice in a value can add the same message twice.
                                       for (size_t at = value.find(name); at != std::string::npos;
                                            at = value.find(name, at + 1))
                                       {
                                           const size_t end = at + name.size();
                                           // The position tests come first so that nothing outside
                                           // the value is read. For KNOB_NAME in KNOB_NAMES, at is
                                           // 0 and end is 9; there is no character before it, but
                                           // value[9] is S, so a problem is added. A value that is
                                           // exactly KNOB_NAME has end equal to its size and
                                           // passes.
                                           if ((at > 0 && IsNameCharacter(value[at - 1])) ||
                                               (end < value.size() && IsNameCharacter(value[end])))
                                           {
                                               problems.push_back(name + " inside the word " + value);
                                           }
                                       }
                                   }
                               }
                           });
    }
    return problems;
}

// Every description of the product, loaded once.
class ProductDescription : public ::testing::Test
{
protected:
    // Runs anew before every test that uses the fixture, so what one test adds to the shared
    // constants and styles does not reach the next. If an ASSERT fails here, GoogleTest does not
    // run the test body, which can therefore rely on all roots being present.
    void SetUp() override
    {
        for (const std::string& name : kDescriptionFiles)
        {
            // mFiles owns the file for the whole test. The roots and styles gathered below are
            // plain pointers into it.
            mFiles[name] = Load(kSource + "/" + name);
            ASSERT_NE(mFiles[name]->mRoot, nullptr) << name;
            mRoots.push_back(mFiles[name]->mRoot);
        }
        const XmlNode* main = mFiles["Corvana_gui.xml"]->mRoot;
        // These two have to be in the map before the constants are read, because expressions in
        // the files are evaluated immediately and may name them.
        mShared.mNumericConstants["__HOSTED__"] = 0;
        mShared.mNumericConstants["SOUND_DESIGN_MODE"] = 0;
        // The main file's section is the single entry point. Constants from other files arrive
        // through its xmlfile elements, or later through the components that WalkComponents
        // includes.
        LoadConstants(main->first_node("constants"), mShared, mNames);
        for (const XmlNode* root : mRoots)
        {
            CollectVariables(root, mNames);
        }
        // Styles are stored as pointers to their nodes, keyed by title. When a title occurs twice,
        // the later element replaces the earlier one.
        ForEachElement(mFiles["gui_xml/corvana-styles.xml"]->mRoot->first_node("predefined-styles"),
                       [&](const XmlNode* style)
                       { mShared.mPredefinedStyles[Text(style->first_attribute("title"))] = style; });
        ForEachElement(main->first_node("lookandfeel"),
                       [&](const XmlNode* element)
                       {
                           // The section may hold other elements, which are passed over. The order
                           // in the file is kept, and a test compares it.
                           if (std::string(element->name()) == "skin")
                           {
                               mSkins.push_back(Text(element->first_attribute("name")));
                           }
                       });
        // The path attribute is used as a folder name: the image check puts values such as 75% in
        // place of __SIZE__.
        ForEachElement(main->first_node("resolutions"), [&](const XmlNode* resolution)
                       { mSizes.push_back(Text(resolution->first_attribute("path"))); });
    }

    // Walks the components as the builder will (flags 3), included files
    // and drawables too, and returns each component's title and image paths.
    void WalkComponents(const XmlNode* components, std::vector<std::string>& titles,
                        std::vector<std::string>& images)
    {
        // Finds a node's background image, taking its predefined style into account. The path may
        // still contain __SKIN__ and __SIZE__, which the caller has to fill in.
        auto imageOf = [&](const XmlNode* node)
        {
            const XmlNode* style =
                GetPredefinedStyleNode(GetAttribute("predefined-style", node, nullptr),
                                       mShared.mPredefinedStyles, mShared.mStringConstants);
            const std::string image =
                GetStringAttribute("bg-image", node, style, "", mShared.mStringConstants);
            // An empty path is the default given above, so a node without a background image adds
            // nothing.
            if (!image.empty())
            {
                images.push_back(image);
            }
        };
        // A std::function is needed because the lambda hands itself on for the children. It
        // records a component's title before going down, so titles lists parents ahead of their
        // children, the order the expected list is written in.
        std::function<void(const XmlNode*)> build = [&](const XmlNode* node)
        {
            const std::string keyword = node->name();
            if (keyword == "graphics")
            {
                // Drawables contribute images but no titles, and nothing below them is visited.
                ForEachElement(node,
                               [&](const XmlNode* drawable)
                               {
                                   if (std::string(drawable->name()) == "drawable-image")
                                   {
                                       imageOf(drawable);
                                   }
                               });
                return;
            }
            if (keyword == "zone" || keyword == "multiple_params")
            {
                // A slider's magnetic zones and extra parameters are its data, not components.
                return;
            }
            if (keyword == "xmlfile_component")
            {
                // Kept: the styles it brings point into it.
                mIncluded.push_back(
                    Load(kSource + "/" +
                         GetStringAttribute("filename", node, nullptr, "", mShared.mStringConstants)));
                // Taking the raw pointer after the push is fine even though nested includes may
                // add to the vector: growth moves the unique_ptr objects, not the files they own.
                const LoadedFile* file = mIncluded.back().get();
                // On failure this returns from the lambda for the one component, and the walk
                // continues with its siblings.
                ASSERT_NE(file->mRoot, nullptr);
                // An included file brings its own constants and styles, as in the build.
                LoadConstants(file->mRoot->first_node("constants"), mShared, mNames);
                // Styles are optional in an included file. They stay in the shared map after the
                // include is done, so components visited later see them too, and an equal title
                // replaces the earlier style.
                if (const XmlNode* styles = file->mRoot->first_node("predefined-styles"))
                {
                    ForEachElement(
                        styles, [&](const XmlNode* style)
                        { mShared.mPredefinedStyles[Text(style->first_attribute("title"))] = style; });
                }
                const XmlNode* included = file->mRoot->first_node("components");
                ASSERT_NE(included, nullptr);
                // The title belongs to the including element, while the image is read from the
                // components element of the included file. Unlike the ordinary components below, a
                // title missing here is recorded as an empty string.
                titles.push_back(GetStringAttribute("title", node, nullptr, "", mShared.mStringConstants));
                imageOf(included);
                ForEachChildNode(included, mShared, build, kMacroDefineNumeric | kMacroTiming);
                return;
            }
            // Reached by everything that is not graphics, slider data or an include, so a new
            // keyword that carries no title needs a branch of its own above.
            titles.push_back(
                GetRequiredStringAttribute("title", node, nullptr, mShared.mStringConstants, keyword));
            imageOf(node);
            ForEachChildNode(node, mShared, build, kMacroDefineNumeric | kMacroTiming);
        };
        // The outermost components element can have a background image of its own, but it is not
        // passed to build and so has no entry in titles.
        imageOf(components);
        ForEachChildNode(components, mShared, build, kMacroDefineNumeric | kMacroTiming);
    }

    // Declared ahead of the other members, so it is destroyed after them; mRoots and the styles in
    // mShared point into these files.
    std::map<std::string, std::unique_ptr<LoadedFile>> mFiles;
    // Grows during WalkComponents and is not cleared, because the style map may point into any of
    // its files.
    std::vector<std::unique_ptr<LoadedFile>> mIncluded;
    // Roots of the listed files, in list order and never null after SetUp. Files that the walk
    // includes are not added here.
    std::vector<const XmlNode*> mRoots;
    SShared mShared;
    SNames mNames;
    std::vector<std::string> mSkins;
    std::vector<std::string> mSizes;
};

} // namespace

// Checks the raw elements, before any macro expansion, so a keyword inside a branch that would not
// be taken is covered as well. EXPECT lets one run list all the unknown keywords.
TEST_F(ProductDescription, ParsesAndUsesKnownKeywordsOnly)
{
    for (const std::string& name : kDescriptionFiles)
    {
        ForEachElementDeep(
            mFiles[name]->mRoot, [&](const XmlNode* element)
            { EXPECT_EQ(kKnownKeywords.count(element->name()), 1u) << name << ": " << element->name(); });
        // The assembled folder holds the same files.
        EXPECT_EQ(ReadBytes(kBuild + "/" + name), ReadBytes(kSource + "/" + name)) << name;
    }
    // These values are gathered by SetUp. The comparisons of the two lists are sensitive to order,
    // so reordering skins or sizes in the main file fails here.
    EXPECT_EQ(mNames.mSkin, "Dark");
    EXPECT_EQ(mSkins, (std::vector<std::string>{"Dark", "Light"}));
    EXPECT_EQ(mSizes, (std::vector<std::string>{"75%", "100%"}));
}

TEST_F(ProductDescription, ComponentsAndActionsExpandWithUniqueTitles)
{
    std::vector<std::string> titles;
    std::vector<std::string> images;
    // Has to come before the actions: they are checked against the titles found here, and the walk
    // also adds the included files' constants to mShared, which the expansion of the actions then
    // uses.
    WalkComponents(mFiles["Corvana_gui.xml"]->mRoot->first_node("components"), titles, images);
    // Every component, in the order the walk meets them.
    const std::vector<std::string> expected = {
#include "ComponentTitles.inc"
    };
    // Compares order and repetitions as well as names. The include above pastes its lines into the
    // initialiser, so that file has to contain comma-separated string literals.
    EXPECT_EQ(titles, expected);

    // Every connection, and every action on a component, names components
    // that exist.
    std::vector<std::string> connected;
    std::vector<std::string> animated;
    std::vector<std::string> converted;
    std::vector<std::string> tours;
    std::vector<std::string> paged;
    // Filled as actions are met. A connection can name an action as one of its ends only if that
    // action stands before it in the file.
    std::vector<std::string> actionTitles;
    ForEachChildNode(
        mFiles["Corvana_gui.xml"]->mRoot->first_node("actions"), mShared,
        [&](const XmlNode* action)
        {
            if (std::string(action->name()) == "tuto_action")
            {
                // The tours, the first offered on the first start, are the
                // tutorials folder the settings menu lists.
                EXPECT_NE(action->first_attribute("launch-first-time"), nullptr);
                // The list of tours comes from the folder, so a tuto child written into the action
                // counts as an error.
                EXPECT_EQ(action->first_node("tuto"), nullptr);
                actionTitles.push_back(
                    GetRequiredStringAttribute("title", action, nullptr, mShared.mStringConstants, ""));
                // A separate object whose resources folder is the assembled one. The tours are
                // thus looked up among the built files, and mShared stays as it was.
                SShared assembled;
                assembled.mResourcesFolder = kBuild;
                for (const std::string& path : TutorialFiles::GetTutorialPaths(action, assembled))
                {
                    // Cut down to a path relative to the build folder, so the expected value does
                    // not depend on where the tree lies. The call works on the text of the paths
                    // and does not touch the disk.
                    tours.push_back(fs::path(path).lexically_relative(kBuild).string());
                }
                return;
            }
            if (std::string(action->name()) == "discrete_param_converter")
            {
                // The destination is the one end that has to be a component.
                const std::string name =
                    GetRequiredStringAttribute("dest", action, nullptr, mShared.mStringConstants, "");
                EXPECT_NE(std::find(titles.begin(), titles.end(), name), titles.end()) << name;
                converted.push_back(name);
                return;
            }
            // A tabbed group pairs tabs with pages, both components.
            if (std::string(action->name()) == "tabbed_group")
            {
                ForEachElement(action,
                               [&](const XmlNode* pair)
                               {
                                   if (std::string(pair->name()) != "controller")
                                   {
                                       return;
                                   }
                                   // The tab is handled before its page, so paged alternates
                                   // between them: Output_Tab_Tone, Output_Page_Tone and so on.
                                   for (const char* end : {"control", "component"})
                                   {
                                       const std::string name = GetRequiredStringAttribute(
                                           end, pair, nullptr, mShared.mStringConstants, "");
                                       EXPECT_NE(std::find(titles.begin(), titles.end(), name), titles.end())
                                           << name;
                                       paged.push_back(name);
                                   }
                               });
                return;
            }
            // The parameter actions name parameters only.
            if (std::string(action->name()) == "abcomparison" ||
                std::string(action->name()) == "localpresetmanager")
            {
                // Recorded because connections refer to these actions by title, as the ones ending
                // in AB_Comparison and Amp_LocalPresets do.
                actionTitles.push_back(
                    GetRequiredStringAttribute("title", action, nullptr, mShared.mStringConstants, ""));
                return;
            }
            // Whatever was not handled above and is not a connection is expected to name its
            // target in a component attribute. A new kind of action without one needs its own
            // branch before this point.
            if (std::string(action->name()) != "connect")
            {
                const std::string name =
                    GetRequiredStringAttribute("component", action, nullptr, mShared.mStringConstants, "");
                EXPECT_NE(std::find(titles.begin(), titles.end(), name), titles.end()) << name;
                // The kind goes in front of the name, so that a layout and an animation of the
                // same component remain distinguishable in the list.
                animated.push_back(std::string(action->name()) + " " + name);
                return;
            }
            // The source is pushed before the destination, so the flat list below reads in pairs:
            // Body to Preset Toolbar, Footer_Info to Build_Info_Panel and so on. A new connection
            // adds two entries at its place in the file order.
            for (const char* end : {"src", "dest"})
            {
                const std::string name =
                    GetRequiredStringAttribute(end, action, nullptr, mShared.mStringConstants, "");
                // "View Component" is the root that the builder builds into.
                const bool isAction =
                    std::find(actionTitles.begin(), actionTitles.end(), name) != actionTitles.end();
                EXPECT_TRUE(name == "View Component" || isAction ||
                            std::find(titles.begin(), titles.end(), name) != titles.end())
                    << name;
                connected.push_back(name);
            }
        },
        kMacroDefineNumeric);
    EXPECT_EQ(connected, (std::vector<std::string>{"Body",
                                                   "Preset Toolbar",
                                                   "Footer_Info",
                                                   "Build_Info_Panel",
                                                   "Header_Mark",
                                                   "AboutPanel",
                                                   "Header_Title",
                                                   "View Component",
                                                   "Footer_ZoomOut",
                                                   "View Component",
                                                   "Footer_ZoomIn",
                                                   "View Component",
                                                   "Preset Toolbar",
                                                   "View Component",
                                                   "Preset Toolbar",
                                                   "View Component",
                                                   "Preset Toolbar",
                                                   "View Component",
                                                   "Preset Toolbar",
                                                   "tuto_action",
                                                   "Header_Tips",
                                                   "Knob_PickupDistance bg",
                                                   "Header_Tips",
                                                   "Knob_PickupAlignment bg",
                                                   "Header_Tips",
                                                   "Knob_TonebarResonance bg",
                                                   "Header_Tips",
                                                   "Knob_DamperDistance bg",
                                                   "Header_Tips",
                                                   "Knob_Dynamics bg",
                                                   "Header_Tips",
                                                   "Knob_HammerHardness bg",
                                                   "Header_Tips",
                                                   "Knob_HammerNoise bg",
                                                   "Header_Tips",
                                                   "Combo_SpectrumProfile bg",
                                                   "Header_Tips",
                                                   "Combo_KeyboardModel bg",
                                                   "Header_Tips",
                                                   "Knob_ChorusAmount_1 bg",
                                                   "Header_Tips",
                                                   "Knob_ChorusMix_1 bg",
                                                   "Header_Tips",
                                                   "Knob_PhaserRate_1 bg",
                                                   "Header_Tips",
                                                   "Knob_DelayTime_1 bg",
                                                   "Header_Tips",
                                                   "Knob_DelayFeedback_1 bg",
                                                   "Header_Tips",
                                                   "Knob_OverdriveDrive_1 bg",
                                                   "Toolbar_AB_Switch",
                                                   "AB_Comparison",
                                                   "Toolbar_AB_Copy",
                                                   "AB_Comparison",
                                                   "Toolbar_Amp_Previous",
                                                   "Amp_LocalPresets",
                                                   "Toolbar_Amp_Next",
                                                   "Amp_LocalPresets"}));
    EXPECT_EQ(converted, (std::vector<std::string>{"Effects_Slot1_Title", "Highlight Overlay"}));
    EXPECT_EQ(tours, std::vector<std::string>{"gui_xml/tutorials/corvana_tour.xml"});
    EXPECT_EQ(paged, (std::vector<std::string>{"Output_Tab_Tone", "Output_Page_Tone", "Output_Tab_Macros",
                                               "Output_Page_Macros"}));
    // Build_Info_Panel is listed twice because two animation actions name it; the list counts
    // actions, not components.
    EXPECT_EQ(animated,
              (std::vector<std::string>{"layout Header_Brand", "layout Footer", "animation Build_Info_Panel",
                                        "animation Build_Info_Panel", "animation AboutPanel"}));

    // Each image exists for every skin and size (the eight image knobs' plates
    // and the two zoom icons, the toolbar's three icon buttons, the
    // keyboard's plate and the frames of the 24 stomp boxes and the 4 vacant
    // slots among them).
    ASSERT_EQ(images.size(), 50u);
    for (std::string image : images)
    {
        // A path without the placeholder is the same for all skins and sizes and is checked once.
        // One with it stands for four files, two skins by two sizes.
        if (image.find("__SKIN__") == std::string::npos)
        {
            EXPECT_TRUE(fs::is_regular_file(kBuild + "/" + image)) << image;
            continue;
        }
        for (const std::string& skin : mSkins)
        {
            for (const std::string& size : mSizes)
            {
                std::string path = image;
                // Both placeholders are eight characters long, hence the 8 in both calls. A path
                // of the form bitmap/__SKIN__/__SIZE__/x.png becomes bitmap/Dark/75%/x.png. A path
                // with __SKIN__ must also contain __SIZE__, because replace throws when find has
                // returned npos.
                path.replace(path.find("__SKIN__"), 8, skin);
                path.replace(path.find("__SIZE__"), 8, size);
                EXPECT_TRUE(fs::is_regular_file(kBuild + "/" + path)) << path;
            }
        }
    }
}

TEST_F(ProductDescription, AuthoringRulesHold)
{
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print
    // every problem found.
    EXPECT_EQ(AuthoringProblems(mRoots, mNames), std::vector<std::string>());
    // Pins the exact set, so a new variable in a replace or item element has to be entered here as
    // well as declared as a string constant.
    EXPECT_EQ(mNames.mArrayVariables, (std::set<std::string>{"MACRO_NUMBER", "MACRO_ROW", "SECTION_CAPTION",
                                                             "SECTION_NAME", "SECTION_SLOT", "STOMP_INDEX",
                                                             "STOMP_LABEL", "STOMP_PARAM", "STOMP_PART"}));

    // The rules catch what substring replacement would get wrong.
    struct Case
    {
        // One small input and one problem it must cause. The names are given directly instead of
        // being collected from the XML, so a case can set up a combination that the XML itself
        // does not show.
        const char* xml;
        SNames names;
        std::string problem;
    };
    // The cases cover containment between authored names and in both directions with reserved
    // ones, the shape rule, uses inside a word, and the two variable rules. The BROWSER_FONT case
    // shows that the tolerated pair is excused as a definition but not when a label uses it.
    const std::vector<Case> cases = {
        {"<rootnode/>", {{"TEXT_COLOR", "TEXT_COLOR_DIM"}}, "TEXT_COLOR is contained in TEXT_COLOR_DIM"},
        {"<rootnode/>", {{}, {"GRAPH_WIDTH"}}, "PH is contained in GRAPH_WIDTH"},
        {"<rootnode/>", {{"DESIGN_MODE"}}, "DESIGN_MODE is contained in SOUND_DESIGN_MODE"},
        {"<rootnode/>",
         {{"NAME"}},
         "NAME is not an upper-case name of five or more characters with an underscore"},
        {R"(<rootnode><c title="KNOB_NAMES"/></rootnode>)",
         {{"KNOB_NAME"}},
         "KNOB_NAME inside the word KNOB_NAMES"},
        {R"(<rootnode><label fontsize="BROWSER_FONTSIZE_TITLE_2"/></rootnode>)",
         {{"BROWSER_FONT"}, {"BROWSER_FONTSIZE_TITLE_2"}},
         "BROWSER_FONT inside the word BROWSER_FONTSIZE_TITLE_2"},
        {"<rootnode/>",
         {{}, {}, {}, {"ROW_INDEX"}},
         "array variable ROW_INDEX is not a declared string constant"},
        {"<rootnode/>",
         {{"ROW_INDEX"}, {}, {}, {}, {"ROW_INDEX"}},
         "loop variable ROW_INDEX is also a declared string constant"},
    };
    for (const Case& c : cases)
    {
        ParsedXml xml(c.xml);
        const std::vector<std::string> problems = AuthoringProblems({xml.mRoot}, c.names);
        // Requires the expected message to be among those reported; further messages do not
        // matter.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end()) << c.problem;
    }
}

namespace
{

// Reads a big-endian number, as font files store them: the bytes 01 02 give 258. If fewer than two
// bytes remain the result is 0, so a truncated font leads to zero values and not to a read beyond
// the string.
uint32_t Read16(const std::string& bytes, size_t at)
{
    if (at + 2 > bytes.size())
    {
        return 0;
    }
    // The conversion to unsigned char comes first because char may be signed; a byte of 0x80 or
    // more would otherwise fill the upper bits with ones.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at]) << 8 |
                                 static_cast<unsigned char>(bytes[at + 1]));
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    // Joins two halves, the higher one first: 0x0001 and 0x0002 give 0x00010002, which is 65538.
    return Read16(bytes, at) << 16 | Read16(bytes, at + 2);
}

// Looks a table up in the font's directory: a header of 12 bytes with the table count at byte 4,
// followed by records of 16 bytes. A tag that is not found gives 0.
size_t TableOffset(const std::string& font, const char* tag)
{
    const uint32_t tables = Read16(font, 4);
    for (uint32_t i = 0; i < tables; ++i)
    {
        if (font.compare(12 + 16 * i, 4, tag) == 0)
        {
            // The table's offset stands 8 bytes into its record, after the tag and a checksum. For
            // the third record, i is 2, the record starts at byte 44 and the offset is read at
            // byte 52.
            return Read32(font, 12 + 16 * i + 8);
        }
    }
    return 0;
}

// Code points of the font's format-4 character map whose glyph has an outline.
std::set<uint32_t> DrawnCodePoints(const std::string& font)
{
    const size_t cmap = TableOffset(font, "cmap");
    const size_t loca = TableOffset(font, "loca");
    // This field of the head table says how loca stores its offsets: zero means 16-bit entries
    // holding half the offset, anything else full 32-bit entries.
    const bool longOffsets = Read16(font, TableOffset(font, "head") + 50) != 0;
    auto glyphLength = [&](uint32_t glyph)
    {
        // A glyph's data runs from its own loca entry to the next one. In the short form, entries
        // of 10 and 16 stand for bytes 20 to 32, a length of 12. Two equal entries give 0, which
        // is how a glyph without an outline, such as a space, is stored.
        const uint32_t begin =
            longOffsets ? Read32(font, loca + 4 * glyph) : Read16(font, loca + 2 * glyph) * 2;
        const uint32_t end =
            longOffsets ? Read32(font, loca + 4 * glyph + 4) : Read16(font, loca + 2 * glyph + 2) * 2;
        return end - begin;
    };
    std::set<uint32_t> codes;
    // The map may offer several subtables, listed in records of 8 bytes whose last four give the
    // offset from the start of cmap. Codes found in more than one subtable merge in the set.
    for (uint32_t i = 0, count = Read16(font, cmap + 2); i < count; ++i)
    {
        const size_t table = cmap + Read32(font, cmap + 4 + 8 * i + 4);
        if (Read16(font, table) != 4)
        {
            continue;
        }
        // The field holds twice the number of segments, and the four arrays that follow have one
        // 16-bit entry per segment.
        const uint32_t segments = Read16(font, table + 6) / 2;
        const size_t ends = table + 14;
        // The extra 2 steps over a padding field between the end codes and the start codes. With 3
        // segments the ends begin at byte 14 of the subtable, the starts at 22, the deltas at 28
        // and the ranges at 34.
        const size_t starts = ends + 2 * segments + 2;
        const size_t deltas = starts + 2 * segments;
        const size_t ranges = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s)
        {
            const uint32_t first = Read16(font, starts + 2 * s);
            const uint32_t last = Read16(font, ends + 2 * s);
            const uint32_t delta = Read16(font, deltas + 2 * s);
            const uint32_t range = Read16(font, ranges + 2 * s);
            // Code 0xFFFF belongs to the closing segment of the format and is not a character. The
            // counter is 32 bits wide, so it can pass a last value of 0xFFFF without wrapping
            // round to 0.
            for (uint32_t code = first; code <= last && code != 0xFFFF; ++code)
            {
                // With a zero range the glyph is the code plus delta, modulo 65536: code 0x41 with
                // delta 0xFFE4 gives 0x25, which is 37. Otherwise the range is a byte distance
                // counted from the range entry's own position, which is why that position appears
                // in the sum.
                uint32_t glyph = range == 0 ? (code + delta) & 0xFFFF
                                            : Read16(font, ranges + 2 * s + range + 2 * (code - first));
                // A 0 read from the glyph array means that the character is missing. Adding delta
                // to it would turn it into some other, existing glyph.
                if (range != 0 && glyph != 0)
                {
                    glyph = (glyph + delta) & 0xFFFF;
                }
                // Glyph 0 is the missing-character shape, so a code mapped to it does not count as
                // drawn, and neither does a glyph with no outline.
                if (glyph != 0 && glyphLength(glyph) > 0)
                {
                    codes.insert(code);
                }
            }
        }
    }
    return codes;
}

// Keys are paths relative to the folder, so the results for two different folders can be compared
// directly. All contents are held in memory, and a folder without files leaves no trace in the
// result.
std::map<std::string, std::string> FilesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path().string());
        }
    }
    return files;
}

// An empty text gives no parts, and a separator at the very end adds no empty part. Between two
// adjacent separators there is one.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
    {
        parts.push_back(part);
    }
    return parts;
}

int RunCommand(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& argument : arguments)
    {
        // The quotes keep a path with blanks together as one argument for the shell.
        command += "'" + argument + "' ";
    }
    // Ordinary output is dropped, while error output still reaches the test log. The caller
    // compares the returned status with 0.
    return std::system((command + "> /dev/null").c_str());
}

} // namespace

TEST(UiResources, FontsAreBundledWithTheIconGlyphs)
{
    for (const char* name : {"RobotoCondensed-Regular.ttf", "RobotoCondensed-Bold.ttf",
                             "fontawesome-webfont.ttf", "Vantrel.ttf"})
    {
        const std::string bytes = ReadBytes(kBuild + "/fonts/" + name);
        // A font that is missing or empty gives an empty signature here, which matches none of the
        // accepted ones, so this check also proves that the file is there.
        const std::string signature = bytes.substr(0, 4);
        // The length is passed explicitly because the first signature starts with a zero byte, at
        // which a plain literal would end.
        EXPECT_TRUE(signature == std::string("\0\1\0\0", 4) || signature == "OTTO" || signature == "true")
            << name;
    }
    for (const char* licence : {"fonts-roboto-unhinted.copyright", "fonts-font-awesome.copyright"})
    {
        EXPECT_GT(fs::file_size(kBuild + "/fonts/LICENSES/" + licence), 0u) << licence;
    }

    std::set<uint32_t> table;
    std::ifstream icons(CORVANA_ICON_TABLE);
    for (std::string line; std::getline(icons, line);)
    {
        if (!line.empty() && line[0] != '#')
        {
            // The code point is the hexadecimal number before the first tab; a line starting with
            // f05a and a tab gives 0xF05A. Without a tab the whole line is handed to stoul, which
            // stops at the first character that is no hex digit.
            table.insert(static_cast<uint32_t>(std::stoul(line.substr(0, line.find('\t')), nullptr, 16)));
        }
    }
    // The set drops duplicates, so a code point listed twice would also make this count fall short
    // of the number of lines.
    ASSERT_EQ(table.size(), 18u);
    // Exact equality, so a glyph that is drawn but not listed fails just as a listed one without
    // an outline does.
    EXPECT_EQ(DrawnCodePoints(ReadBytes(kBuild + "/fonts/Vantrel.ttf")), table);
    // The packaged icon font draws the info mark the footer shows.
    EXPECT_EQ(DrawnCodePoints(ReadBytes(kBuild + "/fonts/fontawesome-webfont.ttf")).count(0xF05A), 1u);
}

TEST(UiResources, GeneratorsGiveTheSameBytesEveryTime)
{
    Vantrel::TestSupport::TempFolder folder;
    // The command's layout is generator, first source, output folder, further sources. The two
    // empty places are filled below, the output folder anew for each run.
    std::vector<std::string> skinCommand = {CORVANA_SKIN_GEN, "", ""};
    const std::vector<std::string> sources = Split(CORVANA_SKIN_SOURCES, '|');
    skinCommand[1] = sources.front();
    // Starts at the second source, since the first already sits in place 1. The source list must
    // therefore hold at least one entry.
    skinCommand.insert(skinCommand.end(), sources.begin() + 1, sources.end());
    for (const char* run : {"first", "second"})
    {
        skinCommand[2] = folder / run;
        ASSERT_EQ(RunCommand(skinCommand), 0);
        // The font goes into the same folder as the run's images, so it takes part in both the
        // file count and the comparison.
        ASSERT_EQ(RunCommand({CORVANA_PYTHON, CORVANA_ICON_FONT_SCRIPT, CORVANA_FONTAWESOME_TTF,
                              CORVANA_ICON_TABLE, folder / (std::string(run) + "/Vantrel.ttf")}),
                  0);
    }
    // The count checked below adds up as 18+132+140+123+139+4+9+7+2+5+49+4+2+15 = 649 images for
    // one skin and size. Two skins and two sizes make 2596, and with the five predefined images
    // and the font that is 2602. An image added for every skin and size raises the total by four.
    const auto first = FilesBelow(folder / "first");
    // Eighteen skin images (four of them the image knobs', two the zoom icons,
    // six the toolbar's, one the on-screen keyboard's plate, one the stomp
    // boxes' frame), the parameter controls' 132 (two knob strips of
    // 64 frames, two fader cursors, two power-button faces) and the amplifier's
    // 140 (two film strips of 64 frames, a digit strip of 12 from frame 0),
    // the on-screen keyboard's 123 (61 keys up and down, its info file), the
    // eight-position keyboard's 139 (an octave: eight upper and eight front
    // images of each white key, two of each black key, its info file) and the
    // drawn keyboard's four key images and the organ drawer's nine drawbars in two skins and two sizes, five
    // predefined images, the image buttons' seven (a switch in four states, its
    // two assigned faces, a lamp), the ring knobs' switch face and fader thumb
    // in two skins and two sizes, the envelope editors' five (two point discs,
    // three shape buttons), the joystick's strip of 49 frames in two skins and
    // two sizes, the sample loader's button in four states in two skins and
    // two sizes, the patch-cable jacks' two in two skins and two sizes, the
    // curve editors' fifteen (the curve handle and its hover, the envelope
    // mixer's ten handles, the equaliser pin, the velocity-curve list button
    // and its hover) in two skins and two sizes, the font.
    EXPECT_EQ(first.size(), 2602u);
    // The name of a strip's image ends in the frame count followed by the frame number. The digit
    // strip runs from 0 to 11, so digits_120 exists and digits_1212 does not, while the joystick
    // and knob strips end at their own count, as in 4949 and 6464.
    EXPECT_EQ(first.count("bitmap/Dark/75%/digits_120.png"), 1u);
    EXPECT_EQ(first.count("bitmap/Light/100%/joystick_4949.png"), 1u);
    EXPECT_EQ(first.count("bitmap/Dark/75%/digits_1212.png"), 0u);
    EXPECT_EQ(first.count("bitmap/Light/100%/amp-knob-hover_6464.png"), 1u);
    EXPECT_EQ(first.count("bitmap/Light/75%/control-knob-hover_6464.png"), 1u);
    EXPECT_EQ(first.count("bitmap/predefined/CrossBtn_Hover.png"), 1u);
    EXPECT_EQ(first.count("bitmap/Light/75%/switchHoverOn.png"), 1u);
    // Compares the names and the bytes of both runs. EXPECT_TRUE is used with a plain comparison,
    // so a failure does not print the contents of thousands of files.
    EXPECT_TRUE(first == FilesBelow(folder / "second"));
    // The build renders from the same sources.
    EXPECT_EQ(first.at("bitmap/Dark/100%/header.png"), ReadBytes(kBuild + "/bitmap/Dark/100%/header.png"));
    // The generated font lies at the top of the run's folder but under fonts in the build. A
    // missing key makes at throw, which also fails the test.
    EXPECT_EQ(first.at("Vantrel.ttf"), ReadBytes(kBuild + "/fonts/Vantrel.ttf"));
}

TEST(UiResources, BundleCarriesTheDescriptionImagesAndFonts)
{
    const std::string resources = std::string(CORVANA_BUNDLE_DIR) + "/Contents/Resources/";
    // A tree built without the plug-in has no such folder. GTEST_SKIP then leaves the test and
    // marks it as skipped, not as passed.
    if (!fs::is_directory(resources))
    {
        GTEST_SKIP() << "no plug-in bundle in this tree";
    }
    // The descriptions are compared with the authored files, the remaining items below with the
    // assembled folder, because images and the icon font exist only there.
    for (const std::string& name : kDescriptionFiles)
    {
        EXPECT_EQ(ReadBytes(resources + name), ReadBytes(kSource + "/" + name)) << name;
    }
    // A sample with at least one file from each kind of folder: images of both skins, fonts, a
    // licence and a tutorial. It does not list the bundle's whole contents.
    for (const char* file : {"bitmap/Dark/75%/header.png", "bitmap/Light/100%/panel.png", "fonts/Vantrel.ttf",
                             "fonts/RobotoCondensed-Bold.ttf", "fonts/LICENSES/fonts-font-awesome.copyright",
                             "gui_xml/tutorials/corvana_tour.xml"})
    {
        EXPECT_EQ(ReadBytes(resources + file), ReadBytes(kBuild + "/" + file)) << file;
    }
}
