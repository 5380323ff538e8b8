#include "testsupport/ui/SharedBuilder.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <rapidxml/rapidxml.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Vantrel::TestSupport::Ui
{

struct SharedBuilder::SDocument
{
    std::string mText;
    WrapperLib::XmlDocument mDocument;
};

SharedBuilder::SharedBuilder() : mShared(std::make_unique<SShared>())
{
    ResetLayoutConstants();
}

SharedBuilder::~SharedBuilder() = default;

SharedBuilder& SharedBuilder::Constant(const std::string& name, double value)
{
    mShared->mNumericConstants[name] = value;
    return *this;
}

SharedBuilder& SharedBuilder::String(const std::string& name, const std::string& value)
{
    mShared->mStringConstants[name] = value;
    return *this;
}

SharedBuilder& SharedBuilder::Colour(const std::string& name, uint32_t argb)
{
    mShared->mColourConstants[name] = argb;
    return *this;
}

SharedBuilder& SharedBuilder::Style(const std::string& name, const std::string& xml)
{
    mShared->mPredefinedStyles[name] = Parse(xml);
    return *this;
}

SharedBuilder& SharedBuilder::PredefinedStyles()
{
    Style("panel", R"(<style title="panel" bg-color="FF24272C" border="1" border-color="FF4A4E55"/>)");
    Style("caption", R"(<style title="caption" text-color="FFB8B2A7" fontsize="12"/>)");
    Style("fixed", R"(<style title="fixed" is-resizing="0" check-bounds="0"/>)");
    return *this;
}

SharedBuilder& SharedBuilder::Hosted(bool hosted)
{
    mShared->mHosted = hosted;
    return *this;
}

const XmlNode* SharedBuilder::Parse(const std::string& xml)
{
    auto document = std::make_unique<SDocument>();
    document->mText = xml;
    document->mText.push_back('\0');
    document->mDocument.parse<rapidxml::parse_default>(&document->mText[0]);
    const XmlNode* node = document->mDocument.first_node();
    if (node == nullptr)
    {
        throw std::invalid_argument("no element in: " + xml);
    }
    mDocuments.push_back(std::move(document));
    return node;
}

const XmlNode* SharedBuilder::ParseFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return nullptr;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::string xml = text.str();
    // The declaration is not an element.
    const size_t root = xml.find("<rootnode");
    return Parse(root == std::string::npos ? xml : xml.substr(root));
}

namespace
{
std::string Text(const XmlNode* node, const char* attribute)
{
    const auto* found = node->first_attribute(attribute);
    return found != nullptr ? std::string(found->value(), found->value_size()) : std::string();
}
} // namespace

void SharedBuilder::ReadConstants(const XmlNode* section, const std::string& folder)
{
    using namespace JuceVantrelLib;
    for (const XmlNode* element = section != nullptr ? section->first_node() : nullptr; element != nullptr;
         element = element->next_sibling())
    {
        const std::string keyword = element->name();
        const std::string name = Text(element, "name");
        const std::string value = Text(element, "value");
        if (keyword == "xmlfile")
        {
            if (const XmlNode* included = ParseFile(folder + Text(element, "filename")))
            {
                ReadConstants(included->first_node("constants"), folder);
            }
        }
        else if (keyword == "double")
        {
            mShared->mNumericConstants[name] =
                DeclarativeUI::EvaluateExpression(value, mShared->mNumericConstants);
        }
        else if (keyword == "color")
        {
            mShared->mColourConstants[name] = GetColourFromString(*mShared, value).getARGB();
        }
        else if (keyword == "string" && name == "__SKIN__")
        {
            // The skin is a setting, never replaced into paths: images keep
            // the macro so that a skin change reloads them.
            mShared->mSkinName = value;
        }
        else if (keyword == "string" && name == "__SIZE__")
        {
            // The resolutions' size parameter: a binding, no text.
        }
        else if (keyword == "string")
        {
            mShared->mStringConstants[name] = value;
        }
    }
}

const XmlNode* SharedBuilder::ProductDescription(const std::string& resourcesFolder)
{
    const std::string folder = resourcesFolder + "/";
    const XmlNode* root = ParseFile(folder + "Corvana_gui.xml");
    if (root == nullptr)
    {
        throw std::runtime_error("no description in " + folder);
    }
    mShared->mSkinName = "Dark";
    ReadConstants(root->first_node("constants"), folder);
    mShared->mSizeName = "100%";
    if (const XmlNode* styles = root->first_node("predefined-styles"))
    {
        for (const XmlNode* file = styles->first_node("predef-xml-file"); file != nullptr;
             file = file->next_sibling("predef-xml-file"))
        {
            const XmlNode* included = ParseFile(folder + Text(file, "filename"));
            const XmlNode* section =
                included != nullptr ? included->first_node("predefined-styles") : nullptr;
            for (const XmlNode* style = section != nullptr ? section->first_node() : nullptr;
                 style != nullptr; style = style->next_sibling())
            {
                mShared->mPredefinedStyles[Text(style, "title")] = style;
            }
        }
    }
    if (const XmlNode* look = root->first_node("lookandfeel"))
    {
        for (const XmlNode* skin = look->first_node("skin"); skin != nullptr;
             skin = skin->next_sibling("skin"))
        {
            JuceVantrelLib::AColour::GetInstance()->LoadSkin(skin, *mShared);
        }
    }
    ResetLayoutConstants();
    return root;
}

void SharedBuilder::ResetLayoutConstants()
{
    for (const char* name : JuceVantrelLib::DeclarativeUI::kLayoutConstantNames)
    {
        mShared->mNumericConstants[name] = 0.0;
    }
}

} // namespace Vantrel::TestSupport::Ui
