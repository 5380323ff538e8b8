/*
 * Checks the XML helpers from reading a file to using its values. ReadXMLFile joins the lines of a
 * file into a buffer, refuses nesting that is too deep, parses the buffer in place and turns a
 * parse error into a CException. ParseXmlText is the checked parse on its own and lets the
 * parser's own error through. The remaining tests cover strict boolean attributes and the
 * substitution of named constants. Many expected strings are whole messages with a location and a
 * line number, so a change to either has to be repeated here.
 */
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "basictools/xml_tools/XmlNesting.h"
#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using Vantrel::CException;
using Vantrel::TestSupport::DeepXml;
using Vantrel::TestSupport::DeepXmlCases;
using Vantrel::TestSupport::EDeepXml;
using Vantrel::TestSupport::TempFolder;

TEST(CException, Text)
{
    // The suffix is written even when the message is empty or the line is negative; no part is
    // left out.
    EXPECT_STREQ(CException("Bad value", "loc", 12).what(), "Bad value(loc::Line 12)");
    EXPECT_STREQ(CException("", "evaluate", -1).what(), "(evaluate::Line -1)");
    // Binding to the base class shows that what() is reached through std::exception. The const
    // reference keeps the temporary alive until the end of the test.
    const std::exception& asStd = CException("m", "l", 0);
    EXPECT_STREQ(asStd.what(), "m(l::Line 0)");
}

class ReadXML : public ::testing::Test
{
protected:
    // Reads the file and returns what the call threw, or "" when it did not.
    std::string Read(const std::string& path, bool keepAll, bool* result = nullptr)
    {
        mBuffer.clear();
        try
        {
            const bool read = ReadXMLFile(path, mDocument, mBuffer, keepAll);
            if (result != nullptr)
            {
                *result = read;
            }
            return "";
        }
        catch (const CException& error)
        {
            return error.what();
        }
    }

    TempFolder mTemp;
    // rapidxml parses in place, so names and values in this document point into mBuffer. They can
    // be read only until the next Read, which clears the buffer.
    rapidxml::xml_document<char> mDocument;
    std::string mBuffer;
};

TEST_F(ReadXML, LinesAreJoinedWithoutLineFeeds)
{
    bool read = false;
    EXPECT_EQ(Read(mTemp.WriteFile("a.xml", "<a>\n</a>\n"), false, &read), "");
    EXPECT_TRUE(read);
    // The parser writes its terminators into the buffer; the length shows the
    // line feeds are gone.
    EXPECT_EQ(mBuffer.size(), 7u);
    EXPECT_NE(mDocument.first_node("a"), nullptr);

    EXPECT_EQ(Read(mTemp.WriteFile("crlf.xml", "<a>\r\n</a>\r\n"), false, &read), "");
    // Only the line feed is dropped. "<a>" with its carriage return takes 4 characters and "</a>"
    // with its own takes 5, which makes 9 with the returns at 3 and 8.
    ASSERT_EQ(mBuffer.size(), 9u);
    EXPECT_EQ(mBuffer[3], '\r');
    EXPECT_EQ(mBuffer[8], '\r');

    // No space takes the place of the line feed, so text on both sides of it runs together.
    EXPECT_EQ(Read(mTemp.WriteFile("text.xml", "<a>ab\ncd</a>"), false, &read), "");
    EXPECT_EQ(std::string(mDocument.first_node("a")->value()), "abcd");
}

TEST_F(ReadXML, MissingOrEmptyFilesReturnFalse)
{
    for (const std::string& path :
         {mTemp / "missing.xml", mTemp.WriteFile("empty.xml", ""), mTemp.WriteFile("feeds.xml", "\n\n\n")})
    {
        // Starts as true so that the false checked below must come from the call. The file with
        // only line feeds counts as empty because nothing is left after the lines are joined.
        bool read = true;
        EXPECT_EQ(Read(path, false, &read), "") << path;
        EXPECT_FALSE(read) << path;
        EXPECT_TRUE(mBuffer.empty());
    }
}

TEST_F(ReadXML, ParseErrorReports)
{
    // The data ends where the error occurs, so nothing follows "at location: ".
    const std::string truncated = mTemp.WriteFile("truncated.xml", "<rootnode>\n<a>");
    EXPECT_EQ(Read(truncated, false), "Failed to parse file: " + truncated +
                                          "\nwith message: \"unexpected end of data\"\nat location: "
                                          "(basictools/xml_tools::Line 225)");

    const std::string mismatched = mTemp.WriteFile("mismatched.xml", "<a></b>");
    // Closing tag names are compared only when all nodes are kept, so the same file passes in one
    // mode and fails in the other.
    EXPECT_EQ(Read(mismatched, false), "");
    EXPECT_EQ(Read(mismatched, true), "Failed to parse file: " + mismatched +
                                          "\nwith message: \"invalid closing tag name\"\nat location: >"
                                          "(basictools/xml_tools::Line 225)");

    // The context stops after the first '>' it meets.
    const std::string attribute = mTemp.WriteFile("attribute.xml", "<a x=1/><b/></a>");
    // The error is at the unquoted 1, so the context is 1/> and the elements after it do not
    // appear.
    EXPECT_EQ(Read(attribute, false), "Failed to parse file: " + attribute +
                                          "\nwith message: \"expected ' or \"\"\nat location: 1/>"
                                          "(basictools/xml_tools::Line 225)");

    // ...and after 100 characters.
    const std::string longText(150, 'z');
    const std::string unclosed = mTemp.WriteFile("long.xml", "<a x=" + longText + "/>");
    const std::string text = Read(unclosed, false);
    // The opening bracket right after the z characters shows that the context has exactly 100 of
    // the 150, since a longer one would put another z there.
    EXPECT_NE(text.find("at location: " + std::string(100, 'z') + "(basictools"), std::string::npos) << text;
}

TEST_F(ReadXML, DeepNestingIsRefusedBeforeParsing)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
    {
        deep += "<a>";
    }
    const std::string path = mTemp.WriteFile("deep.xml", deep);
    // None of these elements is closed, so a parser that reached the end would complain about
    // missing data. The nesting message shows that the check came first.
    EXPECT_EQ(Read(path, false), "Failed to parse file: " + path +
                                     "\nwith message: \"element nesting too deep\"\nat location: <a>"
                                     "(basictools/xml_tools::Line 225)");

    // Within the limit, and with markup that must not count as nesting.
    std::string fine = "<?xml version=\"1.0\"?><!-- <x><x> --><root a=\"<b>\" c='>'>";
    // The root, 500 nested elements and a leaf make 502 levels, under the limit of 512. Each level
    // also holds two unclosed tags inside CDATA; counting those would add 1000 and fail the file.
    for (int i = 0; i < 500; ++i)
    {
        fine += "<n k=\"v\"><leaf/><![CDATA[<c><c>]]>";
    }
    for (int i = 0; i < 500; ++i)
    {
        fine += "</n>";
    }
    fine += "</root>";
    EXPECT_EQ(Read(mTemp.WriteFile("fine.xml", fine), true), "");
}

TEST_F(ReadXML, NestingHiddenFromAPlainCountIsRefusedInBothModes)
{
    for (const auto& deep : DeepXmlCases())
    {
        const std::string path = mTemp.WriteFile("deep.xml", DeepXml(deep.mShape, "rootnode"));
        // The two modes parse with different flags, so the check has to hold for each of them.
        for (const bool keepAll : {false, true})
        {
            SCOPED_TRACE(std::string(deep.mLabel) + (keepAll ? ", all nodes kept" : ""));
            EXPECT_EQ(Read(path, keepAll),
                      "Failed to parse file: " + path +
                          "\nwith message: \"element nesting too deep\"\nat location: <a>"
                          "(basictools/xml_tools::Line 225)");
        }
    }
    // Enough levels to overflow any thread's stack in the parser.
    const std::string path =
        mTemp.WriteFile("deeper.xml", DeepXml(EDeepXml::kBehindDocumentType, "rootnode", "", 100000));
    // 100000 levels must end in an ordinary exception; recursion that deep in the parser would
    // crash the test process instead.
    EXPECT_NE(Read(path, false).find("element nesting too deep"), std::string::npos);
}

// The check before each parse, at the readers' limit: what it lets through
// and what it refuses, with the parser's own message for a text that is not
// well-formed.
TEST(ParseXmlText, RefusesOnlyWhatNestsTooDeepOrDoesNotParse)
{
    // Gives depth opening tags, then inner, then as many closing tags: nested(2, "<b/>") is
    // <a><a><b/></a></a>.
    const auto nested = [](int depth, const std::string& inner = "")
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
        {
            text += "<a>";
        }
        text += inner;
        for (int i = 0; i < depth; ++i)
        {
            text += "</a>";
        }
        return text;
    };
    // The limit is 512 open levels, and a leaf that closes itself counts as a level too. In the
    // subset row the closing tags and brackets sit inside a quoted value, so they must neither
    // lower the count nor end the subset early. Elements side by side do not add up, which is why
    // 512 levels may follow a closed <r>.
    const struct
    {
        const char* mLabel;
        std::string mText;
        int mFlags;
        // Null means that the text must parse.
        const char* mError;
    } rows[] = {
        {"at the limit", nested(512), rapidxml::parse_default, nullptr},
        {"one past it", nested(513), rapidxml::parse_default, "element nesting too deep"},
        {"a closed leaf past it", nested(512, "<b/>"), rapidxml::parse_default, "element nesting too deep"},
        {"subset with nested brackets", "<!DOCTYPE r [<!ENTITY e \"[</a></a>]\"> ]>" + nested(513),
         rapidxml::parse_default, "element nesting too deep"},
        {"markup that holds '<'",
         "<r><!-- <a><a> --><![CDATA[<b><b>]]><?pi <c> ?><!x <d>><e k=\"<f>\" l='>'/></r>" + nested(512),
         rapidxml::parse_full, nullptr},
        {"declaration with '?>' in a value", "<?xml version=\"1.0\" note=\"?><a><a>\"?>" + nested(512),
         rapidxml::parse_full, nullptr},
        {"the text ends at its first NUL", nested(1) + std::string(1, '\0') + nested(600),
         rapidxml::parse_default, nullptr},
        {"unclosed", "<a><b>", rapidxml::parse_default, "unexpected end of data"},
        {"stray closing tag", "</a>", rapidxml::parse_default, "expected element name"},
        {"mismatched closing tag checked", "<a></b>", rapidxml::parse_validate_closing_tags,
         "invalid closing tag name"},
        {"mismatched closing tag not checked", "<a></b>", rapidxml::parse_default, nullptr},
        {"reference without ';'", "<a>&#65</a>", rapidxml::parse_default, "expected ;"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        // The parser writes into the text it is given, so each row works on its own copy.
        std::string buffer = row.mText;
        rapidxml::xml_document<char> document;
        std::string error;
        try
        {
            // The flags are a template argument, so the run-time value has to be mapped to an
            // instantiation. A row with any other flags needs its own case here, or it would be
            // parsed with the default flags.
            switch (row.mFlags)
            {
            case rapidxml::parse_full:
                xml_tools::ParseXmlText<rapidxml::parse_full>(document, &buffer[0]);
                break;
            case rapidxml::parse_validate_closing_tags:
                xml_tools::ParseXmlText<rapidxml::parse_validate_closing_tags>(document, &buffer[0]);
                break;
            default:
                xml_tools::ParseXmlText<rapidxml::parse_default>(document, &buffer[0]);
            }
        }
        catch (const rapidxml::parse_error& failure)
        {
            error = failure.what();
        }
        EXPECT_EQ(error, row.mError != nullptr ? row.mError : "");
        // In the failing rows the error comes before the first top-level element is complete, so
        // the document must have no nodes at all.
        EXPECT_EQ(document.first_node() != nullptr, row.mError == nullptr);
    }
}

TEST_F(ReadXML, KeepAllNodesKeepsDeclarationsAndComments)
{
    const std::string path = mTemp.WriteFile("full.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                         "<!-- c -->\n<rootnode/>\n");
    EXPECT_EQ(Read(path, true), "");
    ASSERT_NE(mDocument.first_node(), nullptr);
    // With all nodes kept, the declaration is a node of its own and comes before the root element.
    // Code that takes the first node as the root depends on the other mode.
    EXPECT_EQ(mDocument.first_node()->type(), rapidxml::node_declaration);
    EXPECT_EQ(Read(path, false), "");
    EXPECT_STREQ(mDocument.first_node()->name(), "rootnode");
}

TEST_F(ReadXML, HundredMegabyteFileIsReadOnce)
{
    const std::string path = mTemp / "big.xml";
    const std::string line(99, 'x');
    const size_t lines = 1'000'000;
    {
        // The enclosing block closes the stream, so the whole file is written out before it is
        // read. Binary mode keeps each line feed a single byte.
        std::ofstream out(path, std::ios::binary);
        out << "<rootnode>\n";
        for (size_t i = 0; i < lines; ++i)
        {
            out << line << '\n';
        }
        out << "</rootnode>\n";
    }
    EXPECT_EQ(Read(path, false), "");
    ASSERT_NE(mDocument.first_node("rootnode"), nullptr);
    // A million lines of 99 characters plus a line feed make 100 MB on disk. Without the line
    // feeds the value is 99,000,000 characters long.
    EXPECT_EQ(mDocument.first_node("rootnode")->value_size(), lines * line.size());
}

TEST(ParseBoolAttribute, OnlyZeroAndOne)
{
    EXPECT_TRUE(xml_tools::ParseBoolAttribute("1", "knob", "visible"));
    EXPECT_FALSE(xml_tools::ParseBoolAttribute("0", "knob", "visible"));
    // The text is compared as it stands and not read as a number, so " 1", "01" and "+1" are
    // refused although they equal 1.
    for (const char* bad : {"true", "false", " 1", "01", "+1", "", "2"})
    {
        try
        {
            xml_tools::ParseBoolAttribute(bad, "knob", "visible");
            // Reached only when the call did not throw.
            ADD_FAILURE() << bad;
        }
        catch (const CException& error)
        {
            EXPECT_EQ(std::string(error.what()),
                      std::string("Invalid argument for attribute visible in node knob: "
                                  "required 0 or 1 instead of : ") +
                          bad + "(basictools/xml_tools::Line 139)");
        }
    }
}

TEST(ResolveConstants, Substitution)
{
    using Constants = std::map<std::string, std::string>;
    struct SCase
    {
        std::string text;
        Constants constants;
        std::string expected;
    };
    // A text that equals a name gives that name's value as is, so A gives B and not 5. Otherwise
    // the constants are applied in map order, each to the result of the one before: AB becomes BB
    // and then xx. BB turns into AA through B and still ends as 5, although AA comes earlier in
    // the map. Inserted text is not searched again for the same name, so W with the value WW ends
    // after one pass.
    const std::vector<SCase> cases = {
        {"W", {{"W", "10"}}, "10"},
        {"W+W", {{"W", "10"}}, "10+10"},
        {"AB", {{"A", "B"}, {"B", "x"}}, "xx"},
        {"BB", {{"AA", "5"}, {"B", "A"}}, "5"},
        {"A", {{"A", "B"}, {"B", "5"}}, "B"},
        {"none", {{"W", "10"}}, "none"},
        {"WW", {{"W", "WW"}}, "WWWW"},
        // An empty name is never substituted, whole or in part.
        {"a+b", {{"", "zz"}, {"a", "1"}}, "1+b"},
        {"", {{"", "zz"}}, ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(xml_tools::ResolveConstants(c.text, c.constants), c.expected) << c.text;
    }
}

} // namespace
