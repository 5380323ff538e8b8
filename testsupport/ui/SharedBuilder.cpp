#include "testsupport/ui/SharedBuilder.h"

#include <rapidxml/rapidxml.hpp>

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

void SharedBuilder::ResetLayoutConstants()
{
    for (const char* name : JuceVantrelLib::DeclarativeUI::kLayoutConstantNames)
    {
        mShared->mNumericConstants[name] = 0.0;
    }
}

} // namespace Vantrel::TestSupport::Ui
