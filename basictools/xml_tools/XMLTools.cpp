/*
 * Loads XML into a rapidxml document and interprets attribute texts as flags or constants. The
 * file goes into the caller's buffer and is parsed in place, so names and values point into that
 * buffer, which must stay alive and unchanged while the document is used. A file that cannot be
 * opened or yields no text gives false, while a parse error becomes a CException with the path and
 * an excerpt. CheckXmlText reports through the same rapidxml error type that ReadXMLFile catches.
 */
#include "basictools/xml_tools/XMLTools.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XmlNesting.h"

#include <bitset>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{

constexpr const char* kLocation = "basictools/xml_tools";
constexpr int kParseErrorLine = 225;
constexpr int kBoolErrorLine = 139;
constexpr size_t kContextLength = 100;

// Appends the file's text without its line feeds, in large blocks, so a big
// file is copied once.
void AppendWithoutLineFeeds(std::FILE* file, std::string& buffer)
{
    // The size is only a hint for reserve; if fstat fails, append still enlarges the buffer as
    // needed.
    struct stat info;
    if (::fstat(fileno(file), &info) == 0 && info.st_size > 0)
    {
        buffer.reserve(buffer.size() + static_cast<size_t>(info.st_size));
    }
    char block[1 << 16];
    size_t count;
    while ((count = std::fread(block, 1, sizeof(block), file)) > 0)
    {
        const char* start = block;
        const char* end = block + count;
        while (start < end)
        {
            // For "ab\ncd" the first pass appends "ab" and the second "cd", so lines are joined
            // with nothing between them.
            const char* lineFeed = static_cast<const char*>(std::memchr(start, '\n', end - start));
            const char* stop = lineFeed != nullptr ? lineFeed : end;
            buffer.append(start, stop);
            start = lineFeed != nullptr ? lineFeed + 1 : end;
        }
    }
}

// Copies at most kContextLength characters, ending with the first '>' or before a NUL, which
// rapidxml writes into the text as a terminator while parsing. A position outside the buffer gives
// an empty string.
std::string ErrorContext(const std::string& buffer, const char* where)
{
    std::string context;
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    for (const char* p = where; p != nullptr && p >= begin && p < end && context.size() < kContextLength; ++p)
    {
        if (*p == '\0' || *p == '\n')
        {
            break;
        }
        context.push_back(*p);
        if (*p == '>')
        {
            break;
        }
    }
    return context;
}

} // namespace

bool ReadXMLFile(const std::string& path, rapidxml::xml_document<char>& document, std::string& buffer,
                 bool keepAllNodes)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
    {
        return false;
    }
    // The text is appended, so whatever the buffer already holds stays in front and is parsed too.
    AppendWithoutLineFeeds(file, buffer);
    std::fclose(file);
    // A file of nothing but line feeds counts as empty as well.
    if (buffer.empty())
    {
        return false;
    }
    try
    {
        // rapidxml takes its flags as template arguments, so a choice made at run time needs two
        // calls.
        if (keepAllNodes)
        {
            xml_tools::ParseXmlText<rapidxml::parse_full>(document, &buffer[0]);
        }
        else
        {
            xml_tools::ParseXmlText<rapidxml::parse_default>(document, &buffer[0]);
        }
    }
    catch (const rapidxml::parse_error& error)
    {
        const std::string message = "Failed to parse file: " + path + "\n" + "with message: \"" +
                                    error.what() + "\"\n" +
                                    "at location: " + ErrorContext(buffer, error.where<char>());
        throw Vantrel::CException(message, kLocation, kParseErrorLine);
    }
    return true;
}

namespace xml_tools
{

void CheckXmlText(const char* text, int flags)
{
    const SNestingScan scan = ScanElementNesting(text, flags, kMaxElementNesting);
    // rapidxml's parse_error wants a non-const pointer, hence the cast; the scan itself only reads
    // the text.
    void* where = const_cast<char*>(scan.where);
    if (scan.outcome == SNestingScan::Outcome::TooDeep)
    {
        throw rapidxml::parse_error("element nesting too deep", where);
    }
    if (scan.outcome == SNestingScan::Outcome::Malformed)
    {
        throw rapidxml::parse_error(scan.message, where);
    }
}

// Only the exact texts "0" and "1" pass; "true", " 1" and an empty value throw.
bool ParseBoolAttribute(const std::string& value, const std::string& nodeName,
                        const std::string& attributeName)
{
    if (value == "0")
    {
        return false;
    }
    if (value == "1")
    {
        return true;
    }
    throw Vantrel::CException("Invalid argument for attribute " + attributeName + " in node " + nodeName +
                                  ": required 0 or 1 instead of : " + value,
                              kLocation, kBoolErrorLine);
}

namespace
{

// The constant whose (non-empty) name is the whole text, if any.
const std::string* WholeMatch(const std::string& text, const std::map<std::string, std::string>& constants)
{
    if (text.empty())
    {
        return nullptr;
    }
    const auto it = constants.find(text);
    return it != constants.end() ? &it->second : nullptr;
}

// The characters and adjacent character pairs of a text: a name with a pair
// that the text lacks cannot occur in it. Descriptions hold many constants
// and short texts, so most names are ruled out without a search.
class CharacterPairs
{
public:
    explicit CharacterPairs(const std::string& text) { Reset(text); }

    void Reset(const std::string& text)
    {
        mPairs.reset();
        mSingles.reset();
        for (size_t i = 0; i < text.size(); ++i)
        {
            mSingles.set(Byte(text[i]));
            if (i + 1 < text.size())
            {
                mPairs.set(Pair(text[i], text[i + 1]));
            }
        }
    }

    // A true answer may be wrong, a false one not: in "abxbc" the name "abc" passes because "ab"
    // and "bc" both occur, and the later find settles it. A one-character name has no pair, hence
    // the second set.
    bool MayContain(const std::string& name) const
    {
        if (name.size() == 1)
        {
            return mSingles.test(Byte(name[0]));
        }
        for (size_t i = 0; i + 1 < name.size(); ++i)
        {
            if (!mPairs.test(Pair(name[i], name[i + 1])))
            {
                return false;
            }
        }
        return true;
    }

private:
    // Without the cast a negative char would become a huge index. Pair puts the first byte in the
    // high half, so "ab" gives 0x6162.
    static size_t Byte(char c) { return static_cast<unsigned char>(c); }
    static size_t Pair(char a, char b) { return Byte(a) << 8 | Byte(b); }

    std::bitset<65536> mPairs;
    std::bitset<256> mSingles;
};

} // namespace

// Tries the whole text as a name, then replaces names inside it in map order. With A = "B" and B =
// "2", "A+1" becomes "B+1" and then "2+1"; a value that brings in an earlier name is not replaced
// again in the loop.
std::string ResolveConstants(const std::string& text, const std::map<std::string, std::string>& constants)
{
    if (const std::string* value = WholeMatch(text, constants))
    {
        return *value;
    }
    std::string working = text;
    bool replaced = false;
    CharacterPairs pairs(working);
    for (const auto& [name, value] : constants)
    {
        // An empty name would match everywhere and never let the search end.
        if (name.empty() || !pairs.MayContain(name))
        {
            continue;
        }
        bool changed = false;
        for (size_t pos = working.find(name); pos != std::string::npos; pos = working.find(name, pos))
        {
            working.replace(pos, name.size(), value);
            // Steps over the inserted value; otherwise X = "X1" would match its own result and the
            // loop would not end.
            pos += value.size();
            changed = true;
        }
        if (changed)
        {
            replaced = true;
            // The new value can bring in new pairs, and with the old sets a later name that now
            // occurs would be skipped.
            pairs.Reset(working);
        }
    }
    if (replaced)
    {
        // Only a changed text can give a new answer here, and it is looked up just once more.
        if (const std::string* value = WholeMatch(working, constants))
        {
            return *value;
        }
    }
    return working;
}

} // namespace xml_tools
