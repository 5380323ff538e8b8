#pragma once

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>

namespace Vantrel
{

// Opens one product XML file and finds its "rootnode" element. A missing or
// empty file, or one without that root, leaves mValid false (logged); a file
// that is not well-formed throws CException.
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader();
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool mValid = false;
    std::unique_ptr<rapidxml::xml_document<char>> mDocument;
    std::string mFileText;
    rapidxml::xml_node<char>* mRootNode = nullptr;
};

// The first child of a name (every child when the name is null); walk the
// others with next_sibling(range.mName).
struct XMLChildRange
{
    rapidxml::xml_node<char>* mFirst = nullptr;
    std::string mName;

    rapidxml::xml_node<char>* Next(rapidxml::xml_node<char>* node) const
    {
        return mName.empty() && mNameIsAny ? node->next_sibling()
                                           : node->next_sibling(mName.c_str(), mName.size());
    }
    bool mNameIsAny = false;
};

XMLChildRange FindChildNode(rapidxml::xml_node<char>* element, const char* name);
// Throws CException "Attribute (name) required not defined" when missing.
std::string GetRequiredAttributeText(const rapidxml::xml_node<char>* element, const char* name);

// The folder holding the last component ("/a/b/c/" gives "/a/b"; empty when
// no separator is left or the only one is the first character).
std::string ParentFolder(const std::string& path);
// The product folder above a file that lies in a "data" folder: true and
// that folder's parent; otherwise false and the file's folder.
bool ResolveProductFolder(const std::string& filePath, std::string& folder);
// Whether the folder's last component, once the folder is normalised and its
// trailing separators removed, is exactly "data"; normalised receives it.
bool IsDataFolder(const std::string& folder, std::string& normalised);

} // namespace Vantrel
