/*
 * Loads an XML file, finds its top element and offers helpers for child nodes, attributes and
 * folder names. The constructor keeps both text and document as members, because rapidxml nodes
 * point into the text and neither may go before the nodes do. A file that cannot be opened or has
 * no root is logged, whereas a parse error leaves as the CException from ReadXMLFile. The folder
 * helpers work on the string alone and do not look at the disk.
 */
#include "basictools/xml_tools/XMLReader.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <boost/filesystem/path.hpp>

#include <cstdio>
#include <cstring>

namespace Vantrel
{

XMLReader::XMLReader(const std::string& path)
{
    // This open gives a missing file its own log message; ReadXMLFile opens the path again by
    // itself.
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        CLog::GetInstance()->Log("gui", 4, "XMLReader.cpp", ":", __LINE__, " [ XMLReader ] ",
                                 " File not found : ", path);
        return;
    }
    std::fclose(file);
    mDocument = std::make_unique<rapidxml::xml_document<char>>();
    if (ReadXMLFile(path, *mDocument, mFileText, false))
    {
        for (rapidxml::xml_node<char>* node = mDocument->first_node(); node != nullptr;
             node = node->next_sibling())
        {
            // The size test comes first, so memcmp does not read past a shorter name.
            if (node->type() == rapidxml::node_element && node->name_size() == 8 &&
                std::memcmp(node->name(), "rootnode", 8) == 0)
            {
                mRootNode = node;
                mValid = true;
                return;
            }
        }
    }
    CLog::GetInstance()->Log("gui", 4, "XMLReader.cpp", ":", __LINE__, " [ XMLReader ] ",
                             " Error on opening XML file : ", path);
}

XMLReader::~XMLReader() = default;

// A null element gives the range as constructed. A null name starts at the first child of whatever
// type, text nodes included.
XMLChildRange FindChildNode(rapidxml::xml_node<char>* element, const char* name)
{
    XMLChildRange range;
    if (element == nullptr)
    {
        return range;
    }
    if (name == nullptr)
    {
        range.mNameIsAny = true;
        range.mFirst = element->first_node();
        return range;
    }
    range.mName = name;
    for (rapidxml::xml_node<char>* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->name_size() == range.mName.size() &&
            std::memcmp(child->name(), range.mName.data(), range.mName.size()) == 0)
        {
            range.mFirst = child;
            break;
        }
    }
    return range;
}

std::string GetRequiredAttributeText(const rapidxml::xml_node<char>* element, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute =
        element != nullptr ? element->first_attribute(name) : nullptr;
    // A null element and a missing attribute both arrive here as null, so this check has to stand
    // before value() is read.
    XmlRequireAttribute(attribute, "XMLReader", __LINE__, name, "");
    return std::string(attribute->value(), attribute->value_size());
}

std::string ParentFolder(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\'))
    {
        --end;
    }
    const std::string trimmed = path.substr(0, end);
    const size_t slash = trimmed.find_last_of('/');
    // "/a/b/" gives "/a", but a bare name and a direct child of the root, such as "/a", give an
    // empty string.
    if (slash == std::string::npos || slash == 0)
    {
        return std::string();
    }
    return trimmed.substr(0, slash);
}

// For "/p/data/x.xml" the parent is "/p/data", so folder becomes "/p" and the result is true. For
// "/p/x.xml" folder is also "/p", but the result is false.
bool ResolveProductFolder(const std::string& filePath, std::string& folder)
{
    const std::string parent = ParentFolder(filePath);
    size_t end = parent.size();
    while (end > 0 && (parent[end - 1] == '/' || parent[end - 1] == '\\'))
    {
        --end;
    }
    const std::string trimmed = parent.substr(0, end);
    const size_t slash = trimmed.find_last_of('/');
    const std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (last == "data")
    {
        folder = ParentFolder(parent);
        return true;
    }
    folder = parent;
    return false;
}

bool IsDataFolder(const std::string& folder, std::string& normalised)
{
    std::string text = boost::filesystem::path(folder).lexically_normal().string();
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '/' || text[end - 1] == '\\'))
    {
        --end;
    }
    text.resize(end);
    // lexically_normal keeps a trailing "." for a folder written with a
    // final separator.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "/.") == 0)
    {
        text.resize(text.size() - 2);
    }
    // Set whatever the answer is; the root folder alone ends up as an empty string.
    normalised = text;
    const size_t slash = text.find_last_of('/');
    return (slash == std::string::npos ? text : text.substr(slash + 1)) == "data";
}

} // namespace Vantrel
