// Walks a user-interface description through the macro expander and the
// attribute readers, as the builder does with its sections: malformed input
// must end in CException (or the XML parser's error), never crash or hang.
#include "FuzzXml.h"
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Vantrel::Fuzz::FuzzXmlDocument document(data, size);
    const XmlNode* root = document.Root();
    if (root == nullptr)
    {
        return 0;
    }
    SShared shared;
    // The string constants an array may overwrite.
    for (const char* name : {"SECTION_NAME", "SECTION_INDEX", "ITEM_COLOUR"})
    {
        shared.mStringConstants[name] = "";
    }
    std::function<void(const XmlNode*)> build = [&](const XmlNode* node)
    {
        const XmlNode* style = GetPredefinedStyleNode(GetAttribute("predefined-style", node, nullptr),
                                                      shared.mPredefinedStyles, shared.mStringConstants);
        GetStringAttribute("title", node, style, "", shared.mStringConstants);
        GetBoundedAttribute<int>("x", node, style, 0, shared.mNumericConstants, INT_MAX);
        GetBoundedAttribute<unsigned int>("w", node, style, 0u, shared.mNumericConstants, 100000u);
        GetBoundedAttribute<float>("alpha", node, style, 1.0f, shared.mNumericConstants, 1.0f);
        GetBoolAttribute("visible", node, style, true, shared.mNumericConstants);
        ForEachChildNode(node, shared, build, kMacroDefineNumeric | kMacroTiming);
    };
    try
    {
        ForEachChildNode(root, shared, build, kMacroDefineNumeric | kMacroTiming);
    }
    catch (const Vantrel::CException&)
    {
    }
    return 0;
}
