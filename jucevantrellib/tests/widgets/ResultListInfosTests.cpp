/*
 * Checks how a list's look is read from a resultlist element: colours, fonts, sizes, a predefined
 * style and the errors for absent attributes. Each test gives an attribute string to Read, which
 * wraps it with Element, parses it and passes the node and the shared values to
 * GetResultListInfos. SetUp registers the constant, the string and the style before a test body
 * runs, so attributes can refer to them by name.
 */
#include "jucevantrellib/widgets/ResultListInfos.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::TestSupport::Ui;

const char* const kColours = R"(title-color="FFE0D8C8" header-color="FF303438" bar-color="FF505860"
    bg-hover-color="FF283038" bg-active-color="FF3A5068" text-hover-color="FFFFFFFF"
    text-active-color="FFF0C060" text-color-grey="FF808080")";

// Puts the eight colours in front of the given attributes, so a test names only what it is about.
// A test that needs a colour left out has to write its own element.
std::string Element(const std::string& attributes)
{
    return std::string("<resultlist title=\"List\" ") + kColours + " " + attributes + "/>";
}

class ResultListInfosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The style yields row height 24 (22 + 2), font size 13 and font Styled. The tests use
        // other values, so a result shows which source it came from.
        mShared.Constant("ROW", 22)
            .String("LISTFONT", "Roboto Condensed")
            .Style("list", R"(<style row-height="ROW + 2" fontsize="13" font="Styled"/>)");
    }

    SResultListInfos Read(const std::string& attributes)
    {
        return GetResultListInfos(mShared.Parse(Element(attributes)), "List", mShared.Get());
    }

    SharedBuilder mShared;
};

TEST_F(ResultListInfosTest, DefaultsAndTheFontTitleFallback)
{
    const SResultListInfos infos =
        Read(R"(font="LISTFONT" fontsize-title="15" fontsize="12" scrollbar-width="8" row-height="ROW")");
    EXPECT_EQ(infos.font, "Roboto Condensed");
    // No font-title is given, so the title takes the list font after LISTFONT has been looked up,
    // not the raw word.
    EXPECT_EQ(infos.fontTitle, "Roboto Condensed");
    EXPECT_FLOAT_EQ(infos.fontSizeTitle, 15.0f);
    EXPECT_FLOAT_EQ(infos.rowHeight, 22.0f);
    EXPECT_FLOAT_EQ(infos.scrollbarWidth, 8.0f);
    EXPECT_FLOAT_EQ(infos.paddingX, 0.0f);
    EXPECT_TRUE(infos.nonClickableIcon.empty());
    EXPECT_EQ(infos.titleColor.getARGB(), 0xFFE0D8C8u);
    EXPECT_EQ(infos.textActiveColor.getARGB(), 0xFFF0C060u);
    EXPECT_EQ(infos.textColorGrey.getARGB(), 0xFF808080u);
    // Without any element a colour starts as fully transparent black.
    EXPECT_EQ(SResultListInfos().barColor.getARGB(), 0u);
}

TEST_F(ResultListInfosTest, ThePredefinedStyleFillsInAndTheElementWins)
{
    const SResultListInfos infos = Read(R"(predefined-style="list" font="Own" font-title="Title"
        fontsize-title="15" scrollbar-width="8" row-height="30" padding-x="4" non-clickable-icon="lock.png")");
    EXPECT_FLOAT_EQ(infos.fontSize, 13.0f);  // from the style
    EXPECT_FLOAT_EQ(infos.rowHeight, 30.0f); // the element's own
    EXPECT_EQ(infos.font, "Own");
    EXPECT_EQ(infos.fontTitle, "Title");
    EXPECT_FLOAT_EQ(infos.paddingX, 4.0f);
    EXPECT_EQ(infos.nonClickableIcon, "lock.png");
}

TEST_F(ResultListInfosTest, MissingRequiredAttributesFail)
{
    const std::string sizes =
        R"(font="F" fontsize-title="15" fontsize="12" scrollbar-width="8" row-height="20")";
    struct SCase
    {
        std::string mXml;
        std::string mMessage;
    };
    // The first element is written by hand because Element would supply text-color-grey. The last
    // has its required attributes in place, so the unknown style name alone must make it fail.
    const SCase cases[] = {
        {std::string(
             R"(<resultlist title="List" title-color="FFE0D8C8" header-color="FF303438" bar-color="FF505860"
            bg-hover-color="FF283038" bg-active-color="FF3A5068" text-hover-color="FFFFFFFF"
            text-active-color="FFF0C060" )") +
             sizes + "/>",
         "List: Attribute (text-color-grey) required not defined"},
        {Element(R"(fontsize-title="15" fontsize="12" scrollbar-width="8" row-height="20")"),
         "List: Attribute (font) required not defined"},
        {Element(R"(font="F" fontsize-title="15" fontsize="12" scrollbar-width="8")"),
         "List: Attribute (row-height) required not defined"},
        {Element("predefined-style=\"nostyle\" " + sizes), "Style nostyle not existing"},
    };
    for (const SCase& c : cases)
    {
        try
        {
            GetResultListInfos(mShared.Parse(c.mXml), "List", mShared.Get());
            ADD_FAILURE() << "no exception for " << c.mMessage;
        }
        catch (const Vantrel::CException& error)
        {
            // A substring is enough, so the exception may carry further text around the expected
            // message.
            EXPECT_NE(std::string(error.what()).find(c.mMessage), std::string::npos) << error.what();
        }
    }
}

} // namespace
