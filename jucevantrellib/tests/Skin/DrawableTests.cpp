/*
 * Checks how XML attributes turn into the state of an ADrawable and how that state behaves when
 * sizes, fonts or skins change. SRead parses one element, sets the parent size and runs
 * GetDrawableAttribute, after which a test looks at the getters or the caught error. Most sizes
 * are stored relative to the drawable and turned back into pixels on reading, so the geometry
 * tests change the parent size and compare stored with computed values. The font and skin tests
 * also depend on singletons, which they destroy before and after use.
 */
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"

#include "SkinTestSupport.h"
#include "TestLog.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::SShared;

namespace
{

const std::string kSystemFonts = CORVANA_SYSTEM_FONTS;

// A drawable read from one element inside a parent of 200 x 100.
struct SRead
{
    explicit SRead(const std::string& element, int pw = 200, int ph = 100, bool coversParent = false)
        : xml("<root>" + element + "</root>"), drawable("D")
    {
        // Reading fails for a parent whose width or height is 0, so the size has to be set before
        // the element is read.
        drawable.SetParentBounds(pw, ph);
        // The error is caught here because an exception leaving the constructor would take the
        // drawable with it. This way tests can look at what had been set before the failing step;
        // an empty error means success.
        error = Outcome(
            [&]
            {
                GetDrawableAttribute(xml.mRoot->first_node(), drawable, shared, coversParent);
                return std::string();
            });
    }
    ParsedXml xml;
    SShared shared;
    ADrawable drawable;
    std::string error;
};

// Puts the number or the error message into one text, so that a table row can expect either.
std::string Flags(const std::function<int()>& parse)
{
    return Outcome([&] { return std::to_string(parse()); });
}

} // namespace

TEST(DrawableText, JustificationTexts)
{
    // Numbers follow the C prefixes: 0x11 is 17 and 010 is octal 8. Letters add up JUCE's flags in
    // either order and case, and an axis not named is centred: "l" is 1 + 32 = 33, "tr" is 8 + 2 =
    // 10. The length is checked before the letters, so "ltr" is a bad type though each letter is
    // known.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"36", "36"},
        {"0", "0"},
        {"0x11", "17"},
        {"010", "8"},
        {"c", "36"},
        {"cc", "36"},
        {"l", "33"},
        {"tr", "10"},
        {"lt", "9"},
        {"J", "96"},
        {"LR", "!2 horizontal flags in justification type for drawable D: \"LR\"."},
        {"tb", "!2 vertical flags in justification type for drawable D: \"tb\"."},
        {"", "!Bad justification type for drawable D: \"\"."},
        {"ltr", "!Bad justification type for drawable D: \"ltr\"."},
        {"x", "!Unknown justification flag 'x' for drawable D: \"x\"."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Flags([&] { return GetJustificationFromAttribute(c.text, "D"); }), c.expected) << c.text;
    }
    // Outcome leaves out the source place, so the function named in the message is checked through
    // Thrown.
    EXPECT_NE(
        Thrown([] { GetJustificationFromAttribute("x", "D"); }).find("(GetJustificationFromAttribute::Line "),
        std::string::npos);
}

TEST(DrawableText, CornerTexts)
{
    // The letters are bits: top 1, bottom 2, left 4 and right 8, so "tl" is 5 and "a" is 15. The
    // digits are not bits: "1" means all corners and "2" none. As with justification, a text of
    // three letters is refused whole.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1", "15"},
        {"2", "0"},
        {"a", "15"},
        {"tb", "3"},
        {"tl", "5"},
        {"R", "8"},
        {"abc", "!Bad corner flag for drawable panel: \"abc\"."},
        {"", "!Bad corner flag for drawable panel: \"\"."},
        {"q", "!Unknown Corner flag 'q' for drawable panel: \"q\"."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Flags([&] { return GetCornerFromAttribute(c.text, "panel"); }), c.expected) << c.text;
    }
    EXPECT_NE(Thrown([] { GetCornerFromAttribute("q", "panel"); }).find("(GetCornerFromAttribute::Line "),
              std::string::npos);
}

TEST(DrawableReading, AttributeTable)
{
    // Coordinates may be expressions, and what has no usable value is forced into range: 0/0
    // becomes 0, while -1/0 and 99999999999 stop at 1048576, or 2 to the power of 20, with their
    // sign.
    const struct
    {
        const char* element;
        std::function<std::string(const ADrawable&)> probe;
        const char* expected;
    } cases[] = {
        {R"(<d x="20" y="10" w="100" h="50"/>)",
         [](const ADrawable& d) { return d.GetBounds().toString().toStdString(); }, "20 10 100 50"},
        {R"(<d x="99999999999" w="0/0" h="-1/0"/>)",
         [](const ADrawable& d) { return d.GetBounds().toString().toStdString(); }, "1048576 0 0 -1048576"},
        {R"(<d rounded-corners-size="10"/>)",
         [](const ADrawable& d)
         { return std::to_string(d.GetRoundedCorners()) + " " + std::to_string(d.GetRoundedCornersSize()); },
         "15 10.000000"},
        {R"(<d rounded-corners="b" rounded-corners-size="4"/>)",
         [](const ADrawable& d) { return std::to_string(d.GetRoundedCorners()); }, "2"},
        {R"(<d uppercase="0"/>)", [](const ADrawable& d) { return std::to_string(d.GetUpperCase()); }, "1"},
        {R"(<d text-multiline="0" text-fitted="1" fitted-max-lines="2"/>)",
         [](const ADrawable& d)
         {
             // The expected "001000" is 0, 0 and 1000 run together. text-multiline is present,
             // though 0, so text-fitted and its limit have no effect and the line limit stays at
             // 1000. A negative limit further down ends at 1000 too.
             return std::to_string(d.GetTextMultiline()) + std::to_string(d.GetTextFitted()) +
                    std::to_string(d.GetFittedMaxLines());
         },
         "001000"},
        {R"(<d text-fitted="1" fitted-max-lines="2" fitted-horizontal-squeeze="0.5"/>)",
         [](const ADrawable& d)
         {
             return std::to_string(d.GetTextFitted()) + " " + std::to_string(d.GetFittedMaxLines()) + " " +
                    std::to_string(d.GetFittedHorizontalSqueeze());
         },
         "1 2 0.500000"},
        {R"(<d text-fitted="1" fitted-max-lines="-3"/>)",
         [](const ADrawable& d) { return std::to_string(d.GetFittedMaxLines()); }, "1000"},
        {R"(<d/>)",
         [](const ADrawable& d)
         {
             // An element without attributes shows the values a drawable has when nothing is
             // given: direction 1, size 0, centred text and the bottom border on.
             return std::to_string(d.GetGradientDirection()) + " " + std::to_string(d.GetGradientSize()) +
                    " " + Hex(d.GetGradientColour()) + " " + std::to_string(d.GetTextJustification()) + " " +
                    std::to_string(d.GetBorderBottom());
         },
         "1 0.000000 0x00FFFFFF 36 1"},
        {R"(<d gradient-direction="sideways" gradient-size="0.25" gradient-color="red" grad-down="1"
              grad-invert-hover="1" grad-outline-color="FF00FF00" grad-vertical-outline="1"/>)",
         [](const ADrawable& d)
         {
             // An unknown direction falls back to 1 and raises no error, unlike text-rotate-style.
             // In the expected text the last two digits after the first colour are the down and
             // hover flags, not part of the colour.
             return std::to_string(d.GetGradientDirection()) + " " + std::to_string(d.GetGradientSize()) +
                    " " + Hex(d.GetGradientColour()) + std::to_string(d.GetGradientDown()) +
                    std::to_string(d.GetGradientInvertOnHover()) + " " + Hex(d.GetGradientOutlineColour()) +
                    std::to_string(d.GetGradientVerticalOutline());
         },
         "1 0.250000 0xFFFF000011 0xFF00FF001"},
        {R"(<d gradient-direction="left"/>)",
         [](const ADrawable& d) { return std::to_string(d.GetGradientDirection()); }, "2"},
        {R"(<d border="1"/>)", [](const ADrawable& d) { return std::to_string(d.GetBorderThickness()); },
         "1.000000"},
        {R"(<d border-color="blue" border-thickness="3" border-dash-length="4" inner-shadow="backlight"
              inner-shadow-radius="2"/>)",
         [](const ADrawable& d)
         {
             // border itself is not given, yet it reads as 1, so its companion attributes switch
             // it on. A dash length likewise makes the border dashed. The shadow radius is a
             // factor of the thickness: 2 * 3 = 6 pixels.
             return std::to_string(d.GetBorder()) + Hex(d.GetBorderColour()) + " " +
                    std::to_string(d.GetBorderThickness()) + " " + std::to_string(d.GetBorderDashed()) + " " +
                    std::to_string(d.GetBorderDashLength()) + " " + std::to_string(d.GetInnerShadow()) + " " +
                    std::to_string(d.GetInnerShadowRadius());
         },
         "10xFF0000FF 3.000000 1 4.000000 1 6.000000"},
        {R"(<d inner-shadow="sideways"/>)",
         [](const ADrawable& d) { return std::to_string(d.GetInnerShadow()); }, "0"},
        {R"(<d inner-shadow="linear-backlight"/>)",
         [](const ADrawable& d) { return std::to_string(d.GetInnerShadow()); }, "2"},
        {R"(<d border-resize="0"/>)",
         [](const ADrawable& d)
         {
             // The effective thickness is 0 while the border is off, so the border is switched on
             // in a copy. The configured thickness needs no such step, and both show the minimum
             // of 0.1.
             ADrawable copy(d);
             copy.SetBorder(true);
             return std::to_string(d.GetConfiguredBorderThickness()) + " " +
                    std::to_string(copy.GetBorderThickness());
         },
         "0.100000 0.100000"},
        {R"(<d text-rotate="90"/>)",
         [](const ADrawable& d)
         {
             // Seven decimals are needed to see the float nearest to pi / 2; std::to_string stops
             // after six.
             char text[32];
             std::snprintf(text, sizeof(text), "%.7f %d", d.GetTextRotation(), d.GetTextRotationStyle());
             return std::string(text);
         },
         "1.5707964 0"},
        {R"(<d text-rotate="sideways" text-rotate-style="left"/>)",
         [](const ADrawable& d)
         { return std::to_string(d.GetTextRotation()) + " " + std::to_string(d.GetTextRotationStyle()); },
         "0.000000 1"},
        {R"(<d text="Hi" text-x="10" text-y="20" text-w="50" text-h="30" text-display="0" text-glow="1"/>)",
         [](const ADrawable& d)
         {
             // text-x counts from the drawable's own left edge. In the row that follows, x 20 and
             // text-x 10 put the text at 30, and of the width of 100 there remain 90.
             return d.GetText() + " " + d.GetTextBounds().toString().toStdString() + " " +
                    std::to_string(d.GetTextDisplayed()) + std::to_string(d.GetTextGlow());
         },
         "Hi 10 20 50 30 01"},
        {R"(<d x="20" w="100" text-x="10"/>)",
         [](const ADrawable& d) { return d.GetTextBounds().toString().toStdString(); }, "30 0 90 100"},
        {R"(<d text-color="FF102030" border-bottom="0"/>)",
         [](const ADrawable& d) { return Hex(d.GetTextColour()) + std::to_string(d.GetBorderBottom()); },
         "0xFF1020300"},
        {R"(<d fontsize="12" italic="1" underline="1"/>)",
         [](const ADrawable& d)
         {
             // fontsize is in points, while juce::Font::getHeight would return another unit, so
             // the height is read back in points.
             const juce::Font f = d.GetStoredFont();
             char text[32];
             std::snprintf(text, sizeof(text), "%.3f %d%d", f.getHeightInPoints(), f.isItalic(),
                           f.isUnderlined());
             return std::string(text);
         },
         "12.000 11"},
    };
    for (const auto& c : cases)
    {
        // A fresh object for each row keeps the attributes of one row from acting as defaults for
        // the next.
        SRead read(c.element);
        EXPECT_EQ(read.error, "") << c.element;
        EXPECT_EQ(c.probe(read.drawable), c.expected) << c.element;
    }
}

TEST(DrawableReading, Failures)
{
    // Each expected text is a beginning that reaches into the source place, so it also fixes which
    // function or file raises the error. With a parent of 0 x 0 the width is reported, as it is
    // checked before the height.
    const struct
    {
        const char* element;
        int pw;
        int ph;
        const char* expected;
    } cases[] = {
        {"<d/>", 0, 0, "Parent Component WIDTH of drawable D is null(CheckParentBounds"},
        {"<d/>", 10, 0, "Parent Component HEIGHT of drawable D is null(CheckParentBounds"},
        {R"(<d text-rotate="10" text-rotate-style="right"/>)", 10, 10,
         "Component: D, text-rotate-style expected string value left.(GetDrawableAttribute"},
        {R"(<d text-multiline="1" text-fitted="1"/>)", 10, 10,
         "Component: D, text-multiline and text-fitted are exclusive.(GetDrawableAttribute"},
        {R"(<d predefined-style="nowhere"/>)", 10, 10, "Style nowhere not existing(UIBuilderUtils.cpp"},
        {R"(<d text-justify="lr"/>)", 10, 10,
         "2 horizontal flags in justification type for drawable D: \"lr\".(GetJustificationFromAttribute"},
        {R"(<d bg-color="purple!"/>)", 10, 10, "Attribute color malformed purple!(AColour.cpp"},
        {R"(<d border="yes"/>)", 10, 10, "Invalid argument for attribute border in node d: required 0 or 1"},
    };
    for (const auto& c : cases)
    {
        ParsedXml xml(std::string("<root>") + c.element + "</root>");
        SShared shared;
        ADrawable drawable("D");
        drawable.SetParentBounds(c.pw, c.ph);
        const std::string thrown =
            Thrown([&] { GetDrawableAttribute(xml.mRoot->first_node(), drawable, shared, false); });
        // Comparing just as many characters as expected leaves out the line number that follows.
        EXPECT_EQ(thrown.substr(0, std::string(c.expected).size()), c.expected) << c.element;
    }
    // What was read before the failing step stays.
    SRead partial(R"(<d bg-color="red" text="kept" text-rotate="1" text-rotate-style="up"/>)");
    EXPECT_EQ(Hex(partial.drawable.GetBgColour()), "0xFFFF0000");
    EXPECT_EQ(partial.drawable.GetText(), "kept");

    ADrawable unparented("U");
    EXPECT_EQ(Outcome(
                  [&]
                  {
                      // Relative bounds are a quotient of pixels and parent size, so without a
                      // parent they raise an error and are not stored.
                      unparented.SetRelBounds(0, 0, 10, 10);
                      return std::string();
                  }),
              "!Parent Bounds should be defined before parsing the line");
}

TEST(DrawableGeometry, RelativeValuesFollowTheParent)
{
    // A corner radius set before the parent size is known is pixels until
    // the first resize, then relative.
    ADrawable drawable("D");
    drawable.SetRoundedCornersSize(6.0f);
    drawable.SetBorderDashLength(3.0f);
    EXPECT_FLOAT_EQ(drawable.GetStoredRoundedCornersSize(), 6.0f);
    drawable.SetParentBounds(120, 40);
    EXPECT_FLOAT_EQ(drawable.GetStoredRoundedCornersSize(), 6.0f / 120.0f);
    EXPECT_FLOAT_EQ(drawable.GetRoundedCornersSize(), 6.0f);
    // The radius is stored as 6 / 120 = 0.05 of the width, so a parent twice as wide gives 12
    // pixels. The dash length follows in the same way, from 3 to 6.
    drawable.SetParentBounds(240, 40);
    EXPECT_FLOAT_EQ(drawable.GetRoundedCornersSize(), 12.0f);
    EXPECT_FLOAT_EQ(drawable.GetBorderDashLength(), 6.0f);
    // New relative bounds keep the pixel sizes.
    drawable.SetRelBounds(0, 0, 60, 40);
    // The width falls from 240 to 60, so the stored share has to grow from 0.05 to 0.2 for the
    // radius to stay at 12. Left alone, it would read as 3 pixels.
    EXPECT_FLOAT_EQ(drawable.GetRoundedCornersSize(), 12.0f);

    // A border of 1 pixel at the reading size scales with the component.
    SRead border(R"(<d border="1"/>)", 100, 20);
    border.drawable.SetParentBounds(300, 20);
    EXPECT_FLOAT_EQ(border.drawable.GetBorderThickness(), 3.0f);

    // Toggling border-resize keeps a pixel thickness of 0.1 or more; a
    // relative thickness below 0.1 pixels reads as 0.1.
    ADrawable thin("T");
    thin.SetParentBounds(100, 10);
    thin.SetBorder(true);
    thin.SetBorderThickness(0.05f);
    EXPECT_FLOAT_EQ(thin.GetBorderThickness(), 0.1f);
    thin.SetBorderThickness(2.5f);
    thin.SetBorderResize(false);
    EXPECT_FLOAT_EQ(thin.GetBorderThickness(), 2.5f);
    thin.SetBorderResize(true);
    // Each switch converts the value and not just the flag: 2.5 pixels at a width of 100 are
    // stored as 0.025, which reads as 2.5 again.
    EXPECT_FLOAT_EQ(thin.GetBorderThickness(), 2.5f);
    EXPECT_FLOAT_EQ(thin.GetStoredBorderThickness(), 0.025f);
    thin.SetBorder(false);
    // Switching the border off hides the thickness but keeps it, as the configured value shows.
    // The shadow radius is a multiple of the effective thickness and so becomes 0 as well.
    EXPECT_FLOAT_EQ(thin.GetBorderThickness(), 0.0f);
    EXPECT_FLOAT_EQ(thin.GetConfiguredBorderThickness(), 2.5f);
    EXPECT_FLOAT_EQ(thin.GetInnerShadowRadius(), 0.0f);
}

TEST(DrawableGeometry, DivisionsByZeroStoreNothingAndWarn)
{
    LogCapture log("gui debug\n");
    // Without a parent the width and height are 0. A setter that has to divide by them leaves its
    // value as it was, so no infinity or NaN is stored.
    ADrawable drawable("Zero");
    drawable.SetTextX(5);
    drawable.SetTextHeight(5);
    drawable.SetBorderThickness(2.0f);
    drawable.SetBorderResize(false);
    // Switching to pixels needs no division and stores the minimum of 0.1. Switching back would
    // divide by the width of 0, so the call is ignored and the flag stays off.
    drawable.SetBorderResize(true);
    EXPECT_EQ(drawable.GetRelativeTextBox().toString(), "0 0 0 0");
    EXPECT_FLOAT_EQ(drawable.GetStoredBorderThickness(), 0.1f);
    EXPECT_FALSE(drawable.GetBorderResize());

    drawable.SetParentBounds(100, 50);
    drawable.SetRoundedCornersSize(8.0f);
    const float relFont = drawable.GetRelFontHeight();
    // Empty bounds would require new shares of a size of 0. The old ones are kept instead, here 8
    // / 100 = 0.08 for the radius.
    drawable.SetRelBounds(10, 10, 0, 0);
    EXPECT_FLOAT_EQ(drawable.GetRelFontHeight(), relFont);
    EXPECT_FLOAT_EQ(drawable.GetStoredRoundedCornersSize(), 0.08f);
    EXPECT_TRUE(std::isfinite(drawable.GetFont().getHeight()));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Drawable Zero: SetTextX ignored while the size it is relative to is 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("SetBorderResize ignored"), std::string::npos) << text;
    EXPECT_NE(text.find("warning"), std::string::npos) << text;
}

TEST(DrawableGeometry, FontHeightFollowsTheHeight)
{
    SRead read(R"(<d fontsize="12"/>)", 200, 30);
    EXPECT_NEAR(read.drawable.GetFont().getHeightInPoints(), 12.0f, 1e-3);
    // The font follows the height: 12 points at 30 pixels become 24 at 60.
    read.drawable.SetParentBounds(200, 60);
    EXPECT_NEAR(read.drawable.GetFont().getHeightInPoints(), 24.0f, 1e-3);
    // With resizing off the font returns to the size that was read, 12 points, and does not freeze
    // at the current 24.
    read.drawable.SetResizeFont(false);
    EXPECT_NEAR(read.drawable.GetFont().getHeightInPoints(), 12.0f, 1e-3);

    SRead fixed(R"(<d fontsize="12" resize-font="0"/>)", 200, 30);
    fixed.drawable.SetParentBounds(200, 90);
    EXPECT_NEAR(fixed.drawable.GetFont().getHeightInPoints(), 12.0f, 1e-3);
}

// Fonts named by file come from a fonts folder of the resources.
class DrawableFonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PackagedFontsPresent())
        {
            // Skipping in SetUp keeps the test body from running, but TearDown is still called.
            GTEST_SKIP() << "packaged fonts missing";
        }
        // Both singletons are destroyed so that neither fonts nor a folder from an earlier test
        // are used. The folder is filled before Resources is pointed at it.
        AFont::DestroyInstance();
        Vantrel::Resources::DestroyInstance();
        // The folder name is joined without a separator, so mResources has to end with one for the
        // fonts to lie inside it.
        std::filesystem::create_directories(mResources + "fonts");
        for (const char* file :
             {"roboto/unhinted/RobotoCondensed-Regular.ttf", "font-awesome/fontawesome-webfont.ttf"})
        {
            const std::filesystem::path from = kSystemFonts + "/" + file;
            std::filesystem::copy_file(from, mResources + "fonts/" + from.filename().string());
        }
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mResources);
    }
    void TearDown() override
    {
        AFont::DestroyInstance();
        Vantrel::Resources::DestroyInstance();
    }
    const std::string mResources = LastingFolder();
};

TEST_F(DrawableFonts, BoldNeedsABoldFace)
{
    SRead roboto(R"(<d font="RobotoCondensed-Regular.ttf" fontsize="20" bold="1"/>)");
    EXPECT_EQ(roboto.error, "");
    EXPECT_TRUE(roboto.drawable.GetStoredFont().isBold());
    EXPECT_EQ(roboto.drawable.GetStoredFont().getTypefaceName(), "Roboto Condensed");

    // This font offers Regular alone, so asking for bold is an error that lists the available
    // styles, not a request that is quietly dropped.
    SRead icons(R"(<d font="fontawesome-webfont.ttf" bold="1"/>)");
    EXPECT_EQ(icons.error,
              "!Component: D, bold type not available for the following font : FontAwesome<Regular> "
              "Available: [Regular]");
}

TEST(DrawableSkin, TextColourStyleFollowsTheSkin)
{
    AColour::DestroyInstance();
    SShared shared;
    ParsedXml skins(R"(<lf><skin name="Dark"><style name="title" color="FFEEEEEE"/></skin>
                       <skin name="Light"><style name="title" color="FF111111"/></skin></lf>)");
    for (const auto* skin = skins.mRoot->first_node("skin"); skin != nullptr;
         skin = skin->next_sibling("skin"))
    {
        AColour::GetInstance()->LoadSkin(skin, shared);
    }
    ADrawable plain("Plain");
    EXPECT_EQ(Hex(plain.GetTextColour()), "0xFF000000");

    SRead read(R"(<d text="Title" text-color="red" text-color-style="title"/>)");
    // The reader's context names no skin yet.
    EXPECT_EQ(read.error, "!This skin doesn't exist");
    // With a skin named, the same element can be read without an error. It also asks for red, and
    // the expected colour shows that the style wins over text-color.
    read.shared.mSkinName = "Dark";
    ADrawable title("T");
    title.SetParentBounds(100, 20);
    GetDrawableAttribute(read.xml.mRoot->first_node(), title, read.shared, true);
    EXPECT_EQ(Hex(title.GetTextColour()), "0xFFEEEEEE");
    // The colour changes without a second read of the XML, so the drawable has to remember the
    // name of the style and not just the colour found for it.
    title.SetSkin("Light");
    EXPECT_EQ(Hex(title.GetTextColour()), "0xFF111111");
    AColour::DestroyInstance();
}
