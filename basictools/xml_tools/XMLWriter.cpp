/*
 * Builds XML trees in a rapidxml document, prints them as text and saves them through a temporary
 * file. Names and values are copied into the document's memory pool, so the caller's strings may
 * go at once, but nodes live only as long as the document. CreateXMLDocument starts a tree,
 * AddChildNode and AddAttribute extend it, and SaveXMLDocument prints and writes it.
 * RemoveSaveTemporaries clears away files that interrupted saves left beside the target.
 */
#include "basictools/xml_tools/XMLWriter.h"

#include <utf8.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vantrel::WrapperLib
{

namespace
{

// rapidxml nodes store bare pointers, so without this copy the tree would depend on the lifetime
// of the caller's text. Null becomes an empty string.
const char* Copy(XmlDocument* document, const char* text)
{
    return document->allocate_string(text != nullptr ? text : "");
}

// Appends text with the entity and character-reference rules; quote is the
// delimiter of an attribute value (0 for element text).
void AppendEscaped(std::string& out, const char* begin, const char* end, char quote)
{
    const char* position = begin;
    while (position != end)
    {
        const unsigned char c = static_cast<unsigned char>(*position);
        if (c < 0x80)
        {
            switch (c)
            {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                // Inside double quotes an apostrophe is written as it is; inside single quotes, or
                // in element text where quote is 0, it becomes a reference. The next case mirrors
                // this.
                out += quote == '"' ? "'" : "&apos;";
                break;
            case '"':
                out += quote == '\'' ? "\"" : "&quot;";
                break;
            default:
                out.push_back(static_cast<char>(c));
            }
            ++position;
            continue;
        }
        // Decodes one whole sequence and moves position past it, so no increment follows. The two
        // bytes of "é" become "&#xe9;", which keeps the output ASCII. Invalid UTF-8 makes the
        // library throw.
        const uint32_t codePoint = utf8::next(position, end);
        // The longest reference, "&#x10ffff;", needs 10 characters and a terminator.
        char reference[16];
        std::snprintf(reference, sizeof(reference), "&#x%x;", codePoint);
        out += reference;
    }
}

void PrintNode(std::string& out, const rapidxml::xml_node<char>& node, int depth)
{
    const std::string indent(static_cast<size_t>(depth), '\t');
    auto printAttributes = [&out](const rapidxml::xml_node<char>& element)
    {
        for (const rapidxml::xml_attribute<char>* attribute = element.first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const char* value = attribute->value();
            const char* valueEnd = value + attribute->value_size();
            // Single quotes are used only for a value that holds a double quote: a"b is printed as
            // 'a"b', and an apostrophe in such a value is escaped.
            const char quote = std::memchr(value, '"', attribute->value_size()) != nullptr ? '\'' : '"';
            out += ' ';
            out.append(attribute->name(), attribute->name_size());
            out += '=';
            out += quote;
            AppendEscaped(out, value, valueEnd, quote);
            out += quote;
        }
    };
    switch (node.type())
    {
    case rapidxml::node_declaration:
        out += indent + "<?xml";
        printAttributes(node);
        out += "?>\n";
        return;
    case rapidxml::node_element:
    {
        out += indent + "<";
        out.append(node.name(), node.name_size());
        printAttributes(node);
        const rapidxml::xml_node<char>* child = node.first_node();
        if (child == nullptr && node.value_size() == 0)
        {
            out += "/>\n";
            return;
        }
        out += ">";
        // The element's own value is printed only when it has no children. rapidxml by default
        // stores text both as a data child and as the parent's value, so printing both would
        // double it.
        if (child == nullptr)
        {
            AppendEscaped(out, node.value(), node.value() + node.value_size(), 0);
        }
        else
        {
            out += "\n";
            for (; child != nullptr; child = child->next_sibling())
            {
                PrintNode(out, *child, depth + 1);
            }
            out += indent;
        }
        out += "</";
        out.append(node.name(), node.name_size());
        out += ">\n";
        return;
    }
    // A text child gets a line of its own, with tabs and a line feed around it, unlike an
    // element's own value. CDATA comes out as ordinary escaped text.
    case rapidxml::node_data:
    case rapidxml::node_cdata:
        out += indent;
        AppendEscaped(out, node.value(), node.value() + node.value_size(), 0);
        out += "\n";
        return;
    // Comments, document types and processing instructions are left out of the output.
    default:
        return;
    }
}

} // namespace

// Expects an empty document, as nodes are appended and nothing is cleared. The declaration goes in
// first because XML allows it only at the very start, and "rootnode" is the name XMLReader looks
// for.
XmlNode* CreateXMLDocument(XmlDocument* document)
{
    if (document == nullptr)
    {
        return nullptr;
    }
    XmlNode* declaration = document->allocate_node(rapidxml::node_declaration);
    AddAttribute(document, declaration, "version", "1.0");
    AddAttribute(document, declaration, "encoding", "utf-8");
    document->append_node(declaration);
    XmlNode* root = document->allocate_node(rapidxml::node_element, Copy(document, "rootnode"));
    document->append_node(root);
    return root;
}

// With a null parent the element is created but attached to nothing, so it is not printed until
// the caller appends it.
XmlNode* AddChildNode(XmlDocument* document, const char* name, XmlNode* parent, const char* name1,
                      const char* value1, const char* name2, const char* value2)
{
    XmlNode* element = document->allocate_node(rapidxml::node_element, Copy(document, name));
    if (parent != nullptr)
    {
        parent->append_node(element);
    }
    AddAttributePair(document, element, name1, value1, name2, value2);
    return element;
}

void AddAttributePair(XmlDocument* document, XmlNode* element, const char* name1, const char* value1,
                      const char* name2, const char* value2)
{
    AddAttribute(document, element, name1, value1);
    AddAttribute(document, element, name2, value2);
}

// Appends without looking for the name, so a second call with the same name adds another entry and
// does not replace the first.
void AddAttribute(XmlDocument* document, XmlNode* element, const char* name, const char* value)
{
    element->append_attribute(document->allocate_attribute(Copy(document, name), Copy(document, value)));
}

std::string PrintXMLDocument(const XmlDocument& document)
{
    std::string out;
    for (const rapidxml::xml_node<char>* node = document.first_node(); node != nullptr;
         node = node->next_sibling())
    {
        PrintNode(out, *node, 0);
    }
    return out;
}

// The target is replaced only by the final rename, so a failure before it leaves the old file as
// it was.
bool SaveXMLDocument(const std::string& path, const XmlDocument* document)
{
    if (document == nullptr)
    {
        return false;
    }
    // Printing comes first, so an exception over badly encoded text is thrown before a temporary
    // file exists.
    const std::string text = PrintXMLDocument(*document);
    // mkstemp overwrites the six X in place, so the string then holds the real name. Staying in
    // the target's folder matters because rename cannot cross file systems.
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
    {
        return false;
    }
    ::fchmod(descriptor, 0644);
    // On success the stream owns the descriptor and fclose closes it; on failure it has to be
    // closed by hand.
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr)
    {
        ::close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fflush hands the data to the kernel and fsync then sends it to the disk. Without this order
    // a crash after the rename could leave a short file under the final name.
    const bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// For "out/a.xml" this searches "out" for "a.xml." plus six letters or digits: "a.xml.Ab12Z9" is
// deleted, "a.xml.bak" stays. A save still running has such a file too, so the two must not
// overlap on one path.
int RemoveSaveTemporaries(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    // Has to equal the number of X that SaveXMLDocument puts in its template.
    constexpr std::size_t kRandomLength = 6;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
    {
        return 0;
    }
    // Names are gathered first and deleted after closedir, so the folder is not changed by this
    // loop while readdir walks it.
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kRandomLength || name.compare(0, prefix.size(), prefix) != 0)
        {
            continue;
        }
        bool random = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i)
        {
            const char c = name[i];
            random = random && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        }
        if (random)
        {
            found.push_back(name);
        }
    }
    ::closedir(directory);
    int removed = 0;
    for (const std::string& name : found)
    {
        const std::string temporary = folder + "/" + name;
        struct stat info
        {
        };
        // A link or a folder of that name is not a save's.
        if (::lstat(temporary.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(temporary.c_str()) == 0)
        {
            ++removed;
        }
    }
    return removed;
}

} // namespace Vantrel::WrapperLib
