#pragma once

// The fuzzer's bytes read as an XML document, for the targets that read
// user-interface descriptions.

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vantrel::Fuzz
{

// Holds the text and the document that points into it. Root() is null when
// the bytes do not parse or hold no element.
class FuzzXmlDocument
{
public:
    FuzzXmlDocument(const uint8_t* data, size_t size) : mText(reinterpret_cast<const char*>(data), size)
    {
        try
        {
            mDocument.parse<rapidxml::parse_default>(&mText[0]);
            mRoot = mDocument.first_node();
        }
        catch (const rapidxml::parse_error&)
        {
            mRoot = nullptr;
        }
    }
    FuzzXmlDocument(const FuzzXmlDocument&) = delete;
    FuzzXmlDocument& operator=(const FuzzXmlDocument&) = delete;

    const rapidxml::xml_node<char>* Root() const { return mRoot; }

private:
    std::string mText;
    rapidxml::xml_document<char> mDocument;
    const rapidxml::xml_node<char>* mRoot = nullptr;
};

} // namespace Vantrel::Fuzz
