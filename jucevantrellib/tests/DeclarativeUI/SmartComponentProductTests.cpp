/*
 * Builds parts of the product's real XML description into SmartComponent trees and checks their
 * bounds, texts, colours and painted pixels. The fixture resets the colour and font singletons,
 * loads the description and offers a root of fixed size; Build then turns an XML element and its
 * descendants into components below that root. The tests find components by name and compare them
 * with literal layout values or with colours looked up by style name. Some renders are also saved
 * as PNG files for viewing.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/SmartComponentAttributes.h"

#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "style/AFont.h"

#include "testsupport/ui/UiTestSupport.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

// An element without a title yields an empty string, so callers need no null check on the
// attribute.
std::string Title(const XmlNode* node)
{
    const auto* title = node->first_attribute("title");
    return title != nullptr ? title->value() : "";
}

// Searches depth first in document order and returns the first match, or null. The starting node
// itself is not compared, and it must not be null.
const XmlNode* FindTitled(const XmlNode* from, const std::string& title)
{
    for (const XmlNode* child = from->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (Title(child) == title)
        {
            return child;
        }
        if (const XmlNode* found = FindTitled(child, title))
        {
            return found;
        }
    }
    return nullptr;
}

// Pixels of the area within a small tolerance of the colour.
int CountNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Right and bottom edges are exclusive: a 36 x 36 area at (32, 22) visits x 32 to 67 and y 22
    // to 57, which is 1296 pixels.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            count += Near(Pixel(image, x, y), colour, 3) ? 1 : 0;
        }
    }
    return count;
}

// The root view and one element of the product's description built under it
// the way the builder builds components: made a child, attributes applied,
// recorded, then its own children.
class ProductHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(UiResourcesFolder() + "/Corvana_gui.xml"))
        {
            // Returns from SetUp at once and skips the test body, but TearDown still runs and must
            // cope with an empty root.
            GTEST_SKIP() << "the assembled user-interface resources are missing";
        }
        AColour::DestroyInstance();
        AFont::DestroyInstance();
        UseUiResources();
        mDescription = mShared.ProductDescription(UiResourcesFolder());
        // The expected bounds depend on this width: the header fills all 1000 pixels and the
        // footer slot is placed from the right edge.
        mRoot.setSize(1000, 700);
    }
    void TearDown() override
    {
        // The children go first, before the colour and font singletons they were styled from.
        mRoot.ClearChildren();
        AColour::DestroyInstance();
        AFont::DestroyInstance();
    }

    // Works from the top down: a component has its parent and its own attributes before its
    // children are built, so children are laid out inside a parent that already has its size.
    SmartComponent* Build(const XmlNode* element, SmartComponent& parent)
    {
        auto* component = new SmartComponent(Title(element));
        parent.addAndMakeVisible(component);
        // Constants set while reading the previous element would otherwise carry over into this
        // one.
        mShared.ResetLayoutConstants();
        GetSmartComponentAttribute(element, component, mShared.Get());
        parent.AddChild(component);
        for (const XmlNode* child = element->first_node(); child != nullptr; child = child->next_sibling())
        {
            // Drawings, parameter bindings and included files are no components here.
            const std::string name = child->name();
            if (name != "graphics" && name != "multiple_params" && name != "xmlfile_component")
            {
                Build(child, *component);
            }
        }
        return component;
    }

    SharedBuilder mShared;
    const XmlNode* mDescription = nullptr;
    // Declared after the shared builder and therefore destroyed before it.
    SmartComponent mRoot{"Root"};
};

} // namespace

TEST_F(ProductHeader, BoundsDrawablesImagesAndTheMark)
{
    const XmlNode* element = FindTitled(mDescription->first_node("components"), "Header");
    ASSERT_NE(element, nullptr);
    SmartComponent* header = Build(element, mRoot);

    // Bounds are relative to the direct parent. The mark is at (0, 0) inside the brand area at
    // (32, 22), so it appears at (32, 22) in the header.
    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* text;
    } expected[] = {
        {"Header", {0, 0, 1000, 80}, ""},
        {"Header_Brand", {32, 22, 180, 36}, ""},
        {"Header_Mark", {0, 0, 36, 36}, ""},
        {"Header_Title", {48, 0, 132, 36}, "Corvana"},
        {"Header_Kind", {220, 31, 220, 22}, "Electric Piano"},
    };
    for (const auto& e : expected)
    {
        // The lookup searches below the header, so the header itself has to be supplied
        // separately.
        SmartComponent* c = std::string(e.name) == "Header" ? header : header->GetChildByName(e.name, true);
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(c->getBounds(), e.bounds) << e.name;
        EXPECT_EQ(c->GetXmlBounds(), e.bounds) << e.name;
        EXPECT_EQ(c->GetText(), e.text) << e.name;
    }
    int w = 0;
    int h = 0;
    ASSERT_TRUE(header->GetImageSize("bg-image", w, h));
    // The background image has the same size as the header, 1000 x 80.
    EXPECT_EQ(juce::Point<int>(w, h), juce::Point<int>(1000, 80));
    SmartComponent* mark = header->GetChildByName("Header_Mark", true);
    EXPECT_NE(mark->GetBackgroundImagePath().find("bitmap/icons/corvana-mark.svg"), std::string::npos);
    const juce::Colour accent = AColour::GetInstance()->GetStyleColour("Dark", "accent");
    EXPECT_EQ(mark->GetEnabledTextColour(), accent);
    EXPECT_EQ(header->GetChildByName("Header_Title", true)->GetTextColour(),
              AColour::GetInstance()->GetStyleColour("Dark", "title"));

    // Painted: the mark's tines in the accent colour over the header image.
    const juce::Image picture = Render(mRoot);
    SavePng(picture.getClippedImage({0, 0, 1000, 80}), "smartcomponent-header.png");
    // The mark is rendered alone, without the header image, so its ink can be measured; it must
    // span more than 28 of the 36 rows.
    const juce::Rectangle<int> ink = InkBounds(Render(*mark));
    EXPECT_GT(ink.getHeight(), 28);
    // Here the area is in root coordinates, 32 + 0 and 22 + 0. More than 200 of its 1296 pixels
    // must carry the accent.
    EXPECT_GT(CountNear(picture, {32, 22, 36, 36}, accent), 200);
    // This strip ends at x 29, left of the mark, and shows that the header image does not itself
    // supply the accent pixels.
    EXPECT_EQ(CountNear(picture, {0, 0, 30, 80}, accent), 0);

    // Disabled, the mark follows the disabled text colour under the veil.
    mark->SetDisableColour(juce::Colour(0x00FFFFFFu));
    mark->SetTextDisableColour(juce::Colour(0xFF808080u));
    mark->setEnabled(false);
    EXPECT_GT(CountNear(Render(*mark), {0, 0, 36, 36}, juce::Colour(0xFF808080u)), 200);
    EXPECT_EQ(CountNear(Render(*mark), {0, 0, 36, 36}, accent), 0);
}

TEST_F(ProductHeader, SkinChangeRecoloursTheWholeHeader)
{
    SmartComponent* header = Build(FindTitled(mDescription->first_node("components"), "Header"), mRoot);
    const juce::Image dark = Render(*header);
    // Called on the header alone; the image manager and the descendants must follow, as the checks
    // below show.
    header->SetSkin("Light");
    EXPECT_EQ(VantrelImageManager::GetInstance()->GetSkin(), "Light");
    for (const auto& [name, style] : std::vector<std::pair<std::string, std::string>>{
             {"Header_Mark", "accent"}, {"Header_Title", "title"}, {"Header_Kind", "dim"}})
    {
        EXPECT_EQ(header->GetChildByName(name, true)->GetTextColour(),
                  AColour::GetInstance()->GetStyleColour("Light", style))
            << name;
    }
    const juce::Image light = Render(*header);
    SavePng(light, "smartcomponent-header-light.png");
    EXPECT_GT(MeanDifference(dark, light), 20.0) << "the header image follows the skin";
    // The image manager is shared and TearDown does not destroy it, so the skin has to be put back
    // for later tests.
    header->SetSkin("Dark");
}

TEST_F(ProductHeader, FooterInfoShowsTheCaptionHoverColour)
{
    const XmlNode* footer = mShared.ParseFile(UiResourcesFolder() + "/gui_xml/corvana-footer.xml");
    ASSERT_NE(footer, nullptr);
    const XmlNode* components = footer->first_node("components");
    // The "components" node itself becomes the bar, and its child elements become components
    // inside it.
    SmartComponent* bar = Build(components, mRoot);
    SmartComponent* info = bar->GetChildByName("Footer_Info", true);
    ASSERT_NE(info, nullptr);
    // A missing constant makes at() throw, which fails the test instead of comparing with a
    // default colour.
    const juce::Colour hover(mShared->mColourConstants.at("CAPTION_HOVER_COLOUR"));
    EXPECT_EQ(info->GetHoverColour(), hover);
    EXPECT_EQ(info->getBounds(), juce::Rectangle<int>(0, 8, 24, 24));
    // 1000 - 36 - 24 puts the slot's left edge at 940.
    EXPECT_EQ(bar->GetChildByName("Footer_Info_Slot")->getX(), 1000 - 36 - 24);
    // Samples the 4 leftmost of 24 columns, before and after the forced hover, so the same pixels
    // are compared.
    const juce::Colour still = RegionColour(Render(*info), {0, 0, 4, 24});
    info->SetForcedHover(true);
    const juce::Colour lit = RegionColour(Render(*info), {0, 0, 4, 24});
    EXPECT_GT(lit.getAlpha(), still.getAlpha()) << Hex(lit) << " " << Hex(still);
    SavePng(Render(*bar), "smartcomponent-footer-hover.png");
}
