/*
 * Walks XML text as rapidxml's parser would, without building nodes or changing the text, to find
 * how deeply elements nest. Scanner moves one pointer through the text: Document handles the top
 * level, Node picks the kind of markup, and Contents works through the open elements. These are
 * kept in a list and not by recursion, so deep input does not use up the call stack. Failures and
 * excess depth are thrown as private types, which Run turns into a result. The text must end in a
 * NUL, the only end the scan knows.
 */
#include "basictools/xml_tools/XmlNesting.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstring>
#include <vector>

namespace xml_tools
{

namespace
{

// The parser's own character classes, so that the scan cannot disagree with
// it on which character ends a name, a value or a text.
using Tables = rapidxml::internal::lookup_tables<0>;

// A plain char may be negative and would then index in front of the 256-entry tables.
unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

bool IsWhitespace(char c)
{
    return Tables::lookup_whitespace[Byte(c)] != 0;
}

bool IsNodeName(char c)
{
    return Tables::lookup_node_name[Byte(c)] != 0;
}

bool IsAttributeName(char c)
{
    return Tables::lookup_attribute_name[Byte(c)] != 0;
}

// message is a string literal and where points into the scanned text, so both stay valid after the
// scanner is gone.
struct SFailure
{
    const char* message;
    const char* where;
};

struct STooDeep
{
    // The '<' of the element that went over the limit.
    const char* tag;
};

// One character class for a run of characters: the stop test and the one
// that needs no translation.
struct SRun
{
    // Despite the name, a non-zero entry means the run goes on; it ends at the first character
    // whose entry is zero.
    const unsigned char* stop;
    const unsigned char* pure;
};

constexpr SRun kText{Tables::lookup_text, Tables::lookup_text_pure_no_ws};
constexpr SRun kSingleQuoted{Tables::lookup_attribute_data_1, Tables::lookup_attribute_data_1_pure};
constexpr SRun kDoubleQuoted{Tables::lookup_attribute_data_2, Tables::lookup_attribute_data_2_pure};

class Scanner
{
public:
    Scanner(const char* text, int flags, int limit) : mP(text), mFlags(flags), mLimit(limit) {}

    SNestingScan Run()
    {
        SNestingScan result;
        try
        {
            Document();
        }
        catch (const SFailure& failure)
        {
            result.outcome = SNestingScan::Outcome::Malformed;
            result.message = failure.message;
            result.where = failure.where;
        }
        catch (const STooDeep& tooDeep)
        {
            result.outcome = SNestingScan::Outcome::TooDeep;
            result.where = tooDeep.tag;
        }
        // Set on every outcome, so after a failure it tells the deepest level reached until then.
        result.depth = mDeepest;
        return result;
    }

private:
    [[noreturn]] static void Fail(const char* message, const char* where) { throw SFailure{message, where}; }

    void SkipWhitespace()
    {
        while (IsWhitespace(*mP))
        {
            ++mP;
        }
    }

    void SkipNodeName()
    {
        while (IsNodeName(*mP))
        {
            ++mP;
        }
    }

    // Skips to just past marker; the end of the text is an error.
    void SkipPast(const char* marker)
    {
        const size_t length = std::strlen(marker);
        // strncmp stops at the NUL, so a marker cut off by the end of the text is no match and
        // nothing behind the end is read.
        while (std::strncmp(mP, marker, length) != 0)
        {
            if (*mP == '\0')
            {
                Fail("unexpected end of data", mP);
            }
            ++mP;
        }
        mP += length;
    }

    void Document()
    {
        // Skips a UTF-8 byte order mark. The tests stop at the first mismatch, so a shorter text
        // is not read past its NUL.
        if (Byte(mP[0]) == 0xEF && Byte(mP[1]) == 0xBB && Byte(mP[2]) == 0xBF)
        {
            mP += 3;
        }
        while (true)
        {
            SkipWhitespace();
            if (*mP == '\0')
            {
                return;
            }
            if (*mP != '<')
            {
                Fail("expected <", mP);
            }
            ++mP;
            Node();
            // Returns at once if Node left nothing open; otherwise it returns only when mOpen is
            // empty, so each round starts at the top level.
            Contents();
        }
    }

    // After '<': a node of any kind. An element that is not closed by "/>"
    // is left open, its contents for Contents() to read.
    void Node()
    {
        // mP is already past the '<', so this steps back to it for the error position.
        const char* tag = mP - 1;
        if (mP[0] == '?')
        {
            ++mP;
            // The whitespace test sends a longer target such as "<?xml-stylesheet" to
            // ProcessingInstruction.
            if ((mP[0] == 'x' || mP[0] == 'X') && (mP[1] == 'm' || mP[1] == 'M') &&
                (mP[2] == 'l' || mP[2] == 'L') && IsWhitespace(mP[3]))
            {
                mP += 4;
                Declaration();
            }
            else
            {
                ProcessingInstruction();
            }
            return;
        }
        if (mP[0] == '!')
        {
            MarkupDeclaration();
            return;
        }
        Element(tag);
    }

    void Declaration()
    {
        // Without this flag rapidxml skips the declaration unread, so faults in its attributes
        // must not be reported here either.
        if ((mFlags & rapidxml::parse_declaration_node) == 0)
        {
            SkipPast("?>");
            return;
        }
        SkipWhitespace();
        Attributes();
        if (mP[0] != '?' || mP[1] != '>')
        {
            Fail("expected ?>", mP);
        }
        mP += 2;
    }

    void ProcessingInstruction()
    {
        // A target name is demanded only when the parser is to keep these nodes; otherwise
        // everything up to "?>" is skipped.
        if ((mFlags & rapidxml::parse_pi_nodes) != 0)
        {
            const char* target = mP;
            SkipNodeName();
            if (mP == target)
            {
                Fail("expected PI target", mP);
            }
            SkipWhitespace();
        }
        SkipPast("?>");
    }

    // After "<!": a comment, CDATA, a document type, or any other "<!" up to
    // its '>'.
    void MarkupDeclaration()
    {
        if (mP[1] == '-' && mP[2] == '-')
        {
            // mP is still at the '!', so 3 passes "!--". In the same way 8 passes "![CDATA[" and 9
            // passes "!DOCTYPE" with one whitespace character.
            mP += 3;
            SkipPast("-->");
            return;
        }
        if (std::strncmp(mP + 1, "[CDATA[", 7) == 0)
        {
            mP += 8;
            SkipPast("]]>");
            return;
        }
        if (std::strncmp(mP + 1, "DOCTYPE", 7) == 0 && IsWhitespace(mP[8]))
        {
            mP += 9;
            DocumentType();
            return;
        }
        ++mP;
        while (*mP != '>')
        {
            if (*mP == '\0')
            {
                Fail("unexpected end of data", mP);
            }
            ++mP;
        }
        ++mP;
    }

    // The internal subset in brackets, nested brackets counted, is skipped
    // whole: nothing in it is markup to the parser.
    void DocumentType()
    {
        while (*mP != '>')
        {
            if (*mP == '\0')
            {
                Fail("unexpected end of data", mP);
            }
            if (*mP != '[')
            {
                ++mP;
                continue;
            }
            ++mP;
            // The increment also runs after the ']' that brings depth to 0, so the loop ends just
            // past it. In "[a[b]c]" depth goes 1, 2, 1, 0, and a '>' inside does not end the
            // document type.
            for (int depth = 1; depth > 0; ++mP)
            {
                if (*mP == '[')
                {
                    ++depth;
                }
                else if (*mP == ']')
                {
                    --depth;
                }
                else if (*mP == '\0')
                {
                    Fail("unexpected end of data", mP);
                }
            }
        }
        ++mP;
    }

    void Element(const char* tag)
    {
        const char* name = mP;
        SkipNodeName();
        if (mP == name)
        {
            Fail("expected element name", mP);
        }
        // mOpen holds the ancestors, so the element itself is one deeper: in "<a><b/></a>" b has
        // depth 2. The test comes before the end of the tag is known, so elements closed by "/>"
        // count towards the limit too.
        const int depth = static_cast<int>(mOpen.size()) + 1;
        if (depth > mLimit)
        {
            throw STooDeep{tag};
        }
        if (depth > mDeepest)
        {
            mDeepest = depth;
        }
        // Taken now, because the calls below move mP away from the end of the name.
        const size_t nameSize = static_cast<size_t>(mP - name);
        SkipWhitespace();
        Attributes();
        if (*mP == '>')
        {
            ++mP;
            // Keeps a pointer into the text and not a copy; Closing compares with it and removes
            // the entry.
            mOpen.push_back({name, nameSize});
        }
        else if (*mP == '/')
        {
            ++mP;
            if (*mP != '>')
            {
                Fail("expected >", mP);
            }
            ++mP;
        }
        else
        {
            Fail("expected >", mP);
        }
    }

    // Reads any number of name and value pairs and leaves mP at the first character that cannot
    // start a name, for the caller to judge. No whitespace is demanded between pairs, so
    // a="1"b="2" passes.
    void Attributes()
    {
        while (IsAttributeName(*mP))
        {
            ++mP;
            while (IsAttributeName(*mP))
            {
                ++mP;
            }
            SkipWhitespace();
            if (*mP != '=')
            {
                Fail("expected =", mP);
            }
            ++mP;
            SkipWhitespace();
            const char quote = *mP;
            if (quote != '\'' && quote != '"')
            {
                Fail("expected ' or \"", mP);
            }
            ++mP;
            Translated(quote == '\'' ? kSingleQuoted : kDoubleQuoted);
            // The run ends only at the matching quote or at the NUL, so a mismatch means that the
            // text ended inside the value.
            if (*mP != quote)
            {
                Fail("expected ' or \"", mP);
            }
            ++mP;
            SkipWhitespace();
        }
    }

    // The contents of the open elements, until the last of them is closed.
    void Contents()
    {
        while (!mOpen.empty())
        {
            const char* contentsStart = mP;
            SkipWhitespace();
            if (*mP != '<' && *mP != '\0')
            {
                // Text keeps its leading whitespace.
                mP = contentsStart;
                Translated(kText);
            }
            // Whichever way was taken above, mP is now at '<' or the NUL. Once the NUL is ruled
            // out, mP[1] can be read.
            if (*mP == '\0')
            {
                Fail("unexpected end of data", mP);
            }
            if (mP[1] == '/')
            {
                Closing();
            }
            else
            {
                ++mP;
                Node();
            }
        }
    }

    // Called only while an element is open, so back() and pop_back() have an entry to work on.
    void Closing()
    {
        mP += 2;
        const char* name = mP;
        SkipNodeName();
        // Without this flag rapidxml does not compare the names, and "</b>" closes an open "a".
        // One entry is removed either way, so the depth stays right.
        if ((mFlags & rapidxml::parse_validate_closing_tags) != 0)
        {
            const auto& open = mOpen.back();
            const size_t size = static_cast<size_t>(mP - name);
            if (size != open.second || std::memcmp(name, open.first, size) != 0)
            {
                Fail("invalid closing tag name", mP);
            }
        }
        SkipWhitespace();
        if (*mP != '>')
        {
            Fail("expected >", mP);
        }
        ++mP;
        mOpen.pop_back();
    }

    // A text or an attribute value with its character references: the parser
    // stops at a numeric reference without ';' and at a code beyond Unicode,
    // the latter reported where the translated text has got to.
    void Translated(const SRun& run)
    {
        while (run.pure[Byte(*mP)] != 0)
        {
            ++mP;
        }
        // Follows the place the parser would write to, as it translates in place and references
        // shrink: "&amp;" moves mP by 5 but dest by 1. Up to here nothing was translated, so both
        // start level.
        const char* dest = mP;
        while (run.stop[Byte(*mP)] != 0)
        {
            if (mP[0] == '&')
            {
                if (const size_t length = NamedReference(mP))
                {
                    mP += length;
                    ++dest;
                    continue;
                }
                if (mP[1] == '#')
                {
                    // NumericReference moves mP itself, so only dest is advanced here.
                    dest += NumericReference(dest);
                    continue;
                }
            }
            // An '&' that starts no known reference, as in "a & b", is passed as an ordinary
            // character.
            ++mP;
            ++dest;
        }
    }

    // The length of the named reference at p ("&amp;" …), or 0.
    static size_t NamedReference(const char* p)
    {
        for (const char* name : {"&amp;", "&apos;", "&quot;", "&gt;", "&lt;"})
        {
            const size_t length = std::strlen(name);
            if (std::strncmp(p, name, length) == 0)
            {
                return length;
            }
        }
        return 0;
    }

    // Reads "&#…;" or "&#x…;" at mP; returns the bytes it becomes.
    size_t NumericReference(const char* dest)
    {
        // "&#x20AC;" is read in base 16 as 8364, which is below 0x10000, so it counts as 3 bytes,
        // its length in UTF-8.
        unsigned long code = 0;
        const unsigned long base = mP[2] == 'x' ? 16 : 10;
        mP += base == 16 ? 3 : 2;
        for (unsigned char digit; (digit = Tables::lookup_digits[Byte(*mP)]) != 0xFF; ++mP)
        {
            code = code * base + digit;
        }
        size_t bytes = 0;
        if (code < 0x80)
        {
            bytes = 1;
        }
        else if (code < 0x800)
        {
            bytes = 2;
        }
        else if (code < 0x10000)
        {
            bytes = 3;
        }
        else if (code < 0x110000)
        {
            bytes = 4;
        }
        else
        {
            // The range is tested before the ';', so "&#x110000" with no ';' is reported as an
            // invalid code and not as a missing ';'.
            Fail("invalid numeric character entity", dest);
        }
        if (*mP != ';')
        {
            Fail("expected ;", mP);
        }
        ++mP;
        return bytes;
    }

    // The current position; it moves forward only, except where Contents returns to the start of a
    // text.
    const char* mP;
    const int mFlags;
    const int mLimit;
    int mDeepest = 0;
    // The names of the open elements, innermost last.
    std::vector<std::pair<const char*, size_t>> mOpen;
};

} // namespace

// flags should be those of the later parse, since they decide whether declarations, processing
// instructions and closing tag names are checked. A limit of 1 allows a root element with no
// elements inside.
SNestingScan ScanElementNesting(const char* text, int flags, int limit)
{
    return Scanner(text, flags, limit).Run();
}

} // namespace xml_tools
