// The skin layer on the product's own description and bundled fonts, as the
// build assembles them in <build>/resources.
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"

#include "SkinTestSupport.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Names are joined to it with an added slash, and the fixture also hands it to Resources as the
// resources folder, so fonts and descriptions come from the same tree.
const std::string kResources = CORVANA_UI_RESOURCES;

// Reads the bytes unchanged in one go. A file that cannot be opened reaches the parser as an empty
// text, so SetUp checks for the main description first. The document is returned on the heap
// because the fixture keeps raw node pointers into it.
std::unique_ptr<ParsedXml> Load(const std::string& relative)
{
    std::ifstream file(kResources + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return std::make_unique<ParsedXml>(text.str());
}

// Takes the length from value_size instead of relying on a terminator. A missing attribute and an
// empty one both give an empty string, so callers cannot tell them apart.
std::string Text(const XmlAttribute* attribute)
{
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// The description's constants, styles and skins, read as the builder reads
// them.
class ProductDescription : public ::testing::Test
{
protected:
    // The order matters: the singletons are dropped, the resources folder is set, then constants
    // and styles are filled in, and the skins come last because LoadSkin is given mShared. A skip
    // returns from here, so the test body does not run.
    void SetUp() override
    {
        if (!std::filesystem::exists(kResources + "/Corvana_gui.xml") ||
            !std::filesystem::exists(kResources + "/fonts/Vantrel.ttf"))
        {
            GTEST_SKIP() << "the assembled user-interface resources are missing";
        }
        // Colours, fonts and the folder live in process-wide singletons. Dropping them first keeps
        // an earlier case's state from leaking into this one.
        AColour::DestroyInstance();
        AFont::DestroyInstance();
        Vantrel::Resources::DestroyInstance();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(kResources);
        mMain = Load("Corvana_gui.xml");
        ReadConstants(mMain->mRoot->first_node("constants"));
        mStyles = Load("gui_xml/corvana-styles.xml");
        // Indexes the styles by title. The map holds pointers into mStyles, and a title that
        // occurs twice keeps its last node.
        for (const XmlNode* style = mStyles->mRoot->first_node("predefined-styles")->first_node();
             style != nullptr; style = style->next_sibling())
        {
            mShared.mPredefinedStyles[Text(style->first_attribute("title"))] = style;
        }
        // Skins are loaded in document order and siblings with other names are passed over. mSkins
        // keeps the nodes so that a test can compare the loaded colours with the text they came
        // from.
        for (const XmlNode* skin = mMain->mRoot->first_node("lookandfeel")->first_node("skin");
             skin != nullptr; skin = skin->next_sibling("skin"))
        {
            AColour::GetInstance()->LoadSkin(skin, mShared);
            mSkins.push_back(skin);
        }
    }
    // GoogleTest calls TearDown after a skipped SetUp too, so this must also work when nothing was
    // loaded.
    void TearDown() override
    {
        AColour::DestroyInstance();
        AFont::DestroyInstance();
        Vantrel::Resources::DestroyInstance();
    }

    // Walks the section in document order and evaluates each value at once, so a constant can
    // build on those read before it but not on later ones. A repeated name takes the last value,
    // and elements with other keywords are ignored.
    void ReadConstants(const XmlNode* section)
    {
        for (const XmlNode* element = section->first_node(); element != nullptr;
             element = element->next_sibling())
        {
            const std::string keyword = element->name();
            if (keyword == "xmlfile")
            {
                // An included file is read in place, so its constants are ready for the elements
                // after the include. Nested includes may grow mIncluded during the recursion; that
                // moves the unique_ptrs but not the documents, and the node passed down stays
                // valid. The included file needs a constants section of its own.
                mIncluded.push_back(Load(Text(element->first_attribute("filename"))));
                ReadConstants(mIncluded.back()->mRoot->first_node("constants"));
                continue;
            }
            const std::string name = Text(element->first_attribute("name"));
            const std::string value = Text(element->first_attribute("value"));
            if (keyword == "double")
            {
                mShared.mNumericConstants[name] = EvaluateExpression(value, mShared.mNumericConstants);
            }
            else if (keyword == "color")
            {
                mShared.mColourConstants[name] = GetColourFromString(mShared, value).getARGB();
            }
            else if (keyword == "string")
            {
                mShared.mStringConstants[name] = value;
            }
        }
    }

    // The element's own drawable, inside a parent of the size the
    // description gives it (PW and PH are its parent's size).
    std::unique_ptr<ADrawable> Read(const XmlNode* element, double parentWidth, double parentHeight)
    {
        // PW and PH are set twice. The element's own w and h are worked out against the parent's
        // size; its drawable attributes are then read against the element's size. An element that
        // comes to 300 by 40 inside a 300 by 200 parent is measured with PH 200 and read with PH
        // 40.
        mShared.mNumericConstants["PW"] = parentWidth;
        mShared.mNumericConstants["PH"] = parentHeight;
        const XmlNode* style = GetPredefinedStyleNode(element->first_attribute("predefined-style"),
                                                      mShared.mPredefinedStyles, mShared.mStringConstants);
        // The cast drops any fraction, so 19.9 becomes 19, and that whole number is what PW and PH
        // hold from here on.
        const int w =
            static_cast<int>(GetNumberAttribute("w", element, style, mShared.mNumericConstants).second);
        const int h =
            static_cast<int>(GetNumberAttribute("h", element, style, mShared.mNumericConstants).second);
        mShared.mNumericConstants["PW"] = w;
        mShared.mNumericConstants["PH"] = h;
        auto drawable = std::make_unique<ADrawable>(Text(element->first_attribute("title")));
        drawable->SetParentBounds(w, h);
        GetDrawableAttribute(element, *drawable, mShared, true);
        return drawable;
    }

    // Depth-first search in document order: a child is compared before its own subtree, and the
    // first match wins. The starting node itself is not compared. Titles are matched as written,
    // with constant names still unexpanded. Gives null when nothing matches.
    const XmlNode* Find(const XmlNode* from, const std::string& title)
    {
        for (const XmlNode* child = from->first_node(); child != nullptr; child = child->next_sibling())
        {
            if (Text(child->first_attribute("title")) == title)
            {
                return child;
            }
            if (const XmlNode* found = Find(child, title))
            {
                return found;
            }
        }
        return nullptr;
    }

    SShared mShared;
    std::unique_ptr<ParsedXml> mMain;
    // mShared.mPredefinedStyles points into this document and mSkins into mMain, so both must stay
    // loaded for as long as a test uses those nodes.
    std::unique_ptr<ParsedXml> mStyles;
    std::vector<std::unique_ptr<ParsedXml>> mIncluded;
    std::vector<const XmlNode*> mSkins;
};

// The colour of the most opaque pixel: the inside of a glyph.
juce::Colour InkColour(const juce::Image& image)
{
    // Starts as transparent black, which is also the result for an image with nothing drawn. Edge
    // pixels are blended and lose colour precision at low alpha, hence the search for the highest
    // alpha; among equals the first in row order is kept.
    juce::Colour ink;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() > ink.getAlpha())
            {
                ink = pixel;
            }
        }
    }
    return ink;
}

juce::Image Paint(ADrawable& drawable)
{
    // The size is the one given to SetParentBounds. The image starts cleared and only the text is
    // drawn, so any ink found in it belongs to the glyphs. The software image type keeps the
    // pixels in plain memory, whatever the platform's native image is.
    const juce::Rectangle<int> bounds = drawable.GetParentBounds();
    juce::Image image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    drawable.DrawText(g, false);
    return image;
}

} // namespace

TEST_F(ProductDescription, EverySkinStyleResolves)
{
    // Must stop the test on failure: the loop below indexes the two-element styles array by skin
    // number.
    ASSERT_EQ(mSkins.size(), 2u);
    std::set<std::string> styles[2];
    for (size_t i = 0; i < mSkins.size(); ++i)
    {
        const std::string skin = Text(mSkins[i]->first_attribute("name"));
        // From the first style on, every following sibling is taken as a style. The colour that
        // AColour stored is compared with the one parsed directly from the attribute text.
        for (const XmlNode* style = mSkins[i]->first_node("style"); style != nullptr;
             style = style->next_sibling())
        {
            const std::string name = Text(style->first_attribute("name"));
            styles[i].insert(name);
            EXPECT_EQ(AColour::GetInstance()->GetStyleColour(skin, name),
                      ParseColour(Text(style->first_attribute("color"))))
                << skin << " " << name;
        }
    }
    // Both skins give every style a colour of their own.
    EXPECT_EQ(styles[0], styles[1]);
    // Looking in the first set is enough because both sets were just compared. Different colours
    // in Dark and Light show that the lookup really depends on the skin name.
    for (const char* style : {"title", "label", "dim", "accent"})
    {
        EXPECT_EQ(styles[0].count(style), 1u) << style;
        EXPECT_NE(AColour::GetInstance()->GetStyleColour("Dark", style),
                  AColour::GetInstance()->GetStyleColour("Light", style))
            << style;
    }
}

TEST_F(ProductDescription, BundledFontsLoad)
{
    AFont* fonts = AFont::GetInstance();
    for (const char* file : {"RobotoCondensed-Regular.ttf", "RobotoCondensed-Bold.ttf",
                             "fontawesome-webfont.ttf", "Vantrel.ttf"})
    {
        EXPECT_FALSE(fonts->GetFont(file).getTypefaceName().isEmpty()) << file;
    }
    EXPECT_EQ(fonts->GetFont("RobotoCondensed-Bold.ttf").getTypefaceStyle(), "Bold");

    // Bold on the bundled face passes the reader's check.
    ParsedXml bold(R"(<label title="B" font="RobotoCondensed-Regular.ttf" fontsize="14" bold="1"/>)");
    // The label names the regular face and asks for bold through the attribute, so the bold flag
    // checked below comes from the reader and not from the file name.
    ADrawable drawable("B");
    drawable.SetParentBounds(100, 20);
    GetDrawableAttribute(bold.mRoot, drawable, mShared, true);
    EXPECT_TRUE(drawable.GetStoredFont().isBold());

    // The icon font's private-use glyphs have outlines.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(fonts->GetFont("Vantrel.ttf").withHeight(24.0f),
                         juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)), 0.0f, 20.0f);
    juce::Path path;
    glyphs.createPath(path);
    EXPECT_FALSE(path.isEmpty());
    // At a height of 24 a glyph wider than 4 is a real shape, not a sliver.
    EXPECT_GT(path.getBounds().getWidth(), 4.0f);
}

TEST_F(ProductDescription, TitleTextsFollowTheSkin)
{
    // Read with at(), which throws on an unknown name, so a constant missing from the description
    // fails here instead of counting as size 0.
    const double width = mShared.mNumericConstants.at("EDITOR_WIDTH");
    const double header = mShared.mNumericConstants.at("HEADER_HEIGHT");
    const double section = mShared.mNumericConstants.at("SECTION_WIDTH");
    const double sectionHeight = mShared.mNumericConstants.at("SECTION_HEIGHT");
    mShared.mSkinName = "Dark";
    // The sections' array gives each copy its name.
    mShared.mStringConstants["SECTION_NAME"] = "Engine";
    mShared.mStringConstants["SECTION_CAPTION"] = "Tines, hammers and pickups";

    // The titles contain SECTION_NAME literally because Find compares unexpanded text. A null
    // style means that the element must name some style, without fixing which one.
    const struct
    {
        const char* title;
        double parentWidth;
        double parentHeight;
        const char* style;
    } cases[] = {
        {"Header_Title", width, header, "title"},
        {"Section_SECTION_NAME_Title", section, sectionHeight, nullptr},
        {"Section_SECTION_NAME_Caption", section, sectionHeight, nullptr},
    };
    for (const auto& c : cases)
    {
        const XmlNode* element = Find(mMain->mRoot->first_node("components"), c.title);
        ASSERT_NE(element, nullptr) << c.title;
        mShared.mSkinName = "Dark";
        std::unique_ptr<ADrawable> drawable = Read(element, c.parentWidth, c.parentHeight);
        const std::string style = drawable->GetTextColourStyle();
        ASSERT_FALSE(style.empty()) << c.title;
        if (c.style != nullptr)
        {
            EXPECT_EQ(style, c.style);
        }
        // Without text the image would stay transparent and the colour checks below would fail
        // with a misleading message.
        ASSERT_FALSE(drawable->GetText().empty()) << c.title;

        const juce::Colour dark = AColour::GetInstance()->GetStyleColour("Dark", style);
        const juce::Colour light = AColour::GetInstance()->GetStyleColour("Light", style);
        juce::Colour ink = InkColour(Paint(*drawable));
        EXPECT_TRUE(Near(ink, dark, 2)) << c.title << ": " << Hex(ink) << " for " << Hex(dark);
        // The same drawable is painted again without being read anew, so the new colour must come
        // from the style name it kept. The tolerance of 2 per channel leaves room for rounding.
        drawable->SetSkin("Light");
        ink = InkColour(Paint(*drawable));
        EXPECT_TRUE(Near(ink, light, 2)) << c.title << ": " << Hex(ink) << " for " << Hex(light);
    }
}

TEST_F(ProductDescription, SectionBandsHaveAGradientAndAnOutline)
{
    mShared.mSkinName = "Dark";
    mShared.mStringConstants["SECTION_NAME"] = "Engine";
    const XmlNode* element = Find(mMain->mRoot->first_node("components"), "Section_SECTION_NAME_Title");
    ASSERT_NE(element, nullptr);
    std::unique_ptr<ADrawable> band = Read(element, mShared.mNumericConstants.at("SECTION_WIDTH"),
                                           mShared.mNumericConstants.at("SECTION_HEIGHT"));
    const juce::Rectangle<int> size = band->GetParentBounds();
    // An opaque colour that stands out from the band, so that a pixel the band did not cover can
    // be recognised.
    const juce::Colour backdrop(0xFF2A2D33u);
    juce::Image image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        g.fillAll(backdrop);
        // As the component paints its own decoration with its bg-gradient flag.
        band->DrawBackground(g, false, false, NoColour(), true);
        // Drawn over the background and before the text; the edge rows sampled below rely on the
        // outline lying on top of the gradient.
        band->DrawBorder(g);
        band->DrawText(g, false);
    }
    // The column lies away from the rounded corners, and the two rows lie equally far inside the
    // edges: in a band 24 high, rows 3 and 20. Brightness runs from 0 to 1, so the top must be
    // lighter by more than 0.05.
    const int middle = size.getWidth() * 3 / 4;
    const float top = image.getPixelAt(middle, 3).getBrightness();
    const float bottom = image.getPixelAt(middle, size.getHeight() - 4).getBrightness();
    EXPECT_GT(top, bottom + 0.05f);
    // The outline: a light line along the top edge, a line of the darker
    // bevel colour along the bottom one.
    EXPECT_GT(image.getPixelAt(middle, 0).getBrightness(), top);
    // The bottom row must differ from the fill three rows above it by more than 4 in at least one
    // channel, which shows that a line was drawn there.
    const juce::Colour edge = image.getPixelAt(middle, size.getHeight() - 1);
    EXPECT_FALSE(Near(edge, image.getPixelAt(middle, size.getHeight() - 4), 4)) << Hex(edge);
    EXPECT_LT(edge.getBrightness(), image.getPixelAt(middle, 0).getBrightness());
    // Rounded top corners leave the corner pixel to what lies below.
    EXPECT_TRUE(Near(image.getPixelAt(0, 0), backdrop, 2)) << Hex(image.getPixelAt(0, 0));
    // The bottom corner is covered, so only the top corners are rounded.
    EXPECT_FALSE(Near(image.getPixelAt(0, size.getHeight() - 1), backdrop, 2));
}
