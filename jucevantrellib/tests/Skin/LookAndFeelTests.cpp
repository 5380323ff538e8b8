/*
 * Checks how ALookAndFeel takes its settings from a "lookandfeel" XML section and how it then
 * draws JUCE's widgets. Named colours go into the AColour registry and constants into the look and
 * feel as the children are read; JUCE's own colour ids are set from the registry once the whole
 * section has been read. The drawing cases paint into transparent images and sample a few pixels,
 * or compare two renderings. ALookAndFeel, AColour and VantrelImageManager are singletons, so the
 * cases depend on when each one is destroyed and made again.
 */
#include "jucevantrellib/images/VantrelImageManager.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include "basictools/Resources.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{
// Gives each case a look and feel with its default constants. AColour is not reset here, so a case
// that depends on a fresh colour registry destroys it itself.
class LookAndFeelTest : public ::testing::Test
{
protected:
    void SetUp() override { ALookAndFeel::DestroyInstance(); }
    void TearDown() override { ALookAndFeel::DestroyInstance(); }
    SShared mShared;
};
} // namespace

TEST_F(LookAndFeelTest, SectionAppliesChildrenInOrder)
{
    ParsedXml xml("<lookandfeel><user_togglebutton/>"
                  "<colour name=\"popupmenu-bg\" value=\"FF102030\"/>"
                  "<constants name=\"combo-two-triangles\" value=\"0.5\"/>"
                  "<constants name=\"scrollbar-thumbindent\" value=\"many\"/>"
                  "</lookandfeel>");
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    EXPECT_TRUE(laf.UsesFrameworkToggleButtons());
    // The default, read before the section is applied; ProductSection expects its own value to
    // replace it.
    EXPECT_FLOAT_EQ(laf.GetConstant("popupmenu-item-height"), 42.0f);
    EXPECT_TRUE(laf.InitFromXML(xml.mRoot, mShared));
    EXPECT_FALSE(laf.UsesFrameworkToggleButtons());
    EXPECT_EQ(Hex(laf.findColour(juce::PopupMenu::backgroundColourId)), "0xFF102030");
    // The section does not name this colour, yet it must have its own value after the read.
    EXPECT_EQ(Hex(laf.findColour(juce::TooltipWindow::backgroundColourId)), "0xFF103D6A");
    EXPECT_FLOAT_EQ(laf.GetConstant("combo-two-triangles"), 0.5f);
    // The value "many" is not a number and reads as 0 without raising an error.
    EXPECT_FLOAT_EQ(laf.GetConstant("scrollbar-thumbindent"), 0.0f);
    // A null section counts as success, so a caller without one needs no check of its own.
    EXPECT_TRUE(laf.InitFromXML(nullptr, mShared));
    EXPECT_EQ(laf.getDefaultScrollbarWidth(), 5);
    EXPECT_EQ(laf.getAlertBoxWindowFlags(),
              juce::ComponentPeer::windowIsSemiTransparent | juce::ComponentPeer::windowHasDropShadow);
}

TEST_F(LookAndFeelTest, FailingChildLeavesEarlierOnesApplied)
{
    struct SFailure
    {
        std::string third;
        std::string message;
    };
    // Each entry is the third child of a section whose first two are valid. The last two leave out
    // a required attribute, and the message is merely searched for that attribute's name.
    const std::vector<SFailure> failures = {
        {"<knob/>", "[XML] Invalid Node in LookAndFeel: knob"},
        {"<constants name=\"combo-width\" value=\"3\"/>",
         "Attribute combo-width not initialized on lookandfeel CTOR"},
        {"<colour name=\"no-such-colour\" value=\"FF000000\"/>", "Colour no-such-colour not defined."},
        {"<constants value=\"3\"/>", "name"},
        {"<colour name=\"scrollbar-bg\"/>", "value"},
    };
    for (const SFailure& entry : failures)
    {
        SCOPED_TRACE(entry.third);
        ALookAndFeel::DestroyInstance();
        // Every round writes the same popupmenu-bg. Without a new registry the check for FF445566
        // could pass on the value left by the round before.
        AColour::DestroyInstance();
        ALookAndFeel& laf = *ALookAndFeel::GetInstance();
        // Taken before the read, so the last check can show that the JUCE colour did not move
        // although the registry entry did.
        const juce::Colour before = laf.findColour(juce::PopupMenu::backgroundColourId);
        ParsedXml xml("<lookandfeel><colour name=\"popupmenu-bg\" value=\"FF445566\"/>"
                      "<constants name=\"combo-txt-padding\" value=\"7\"/>" +
                      entry.third + "</lookandfeel>");
        const std::string thrown = Thrown([&] { laf.InitFromXML(xml.mRoot, mShared); });
        EXPECT_NE(thrown.find(entry.message), std::string::npos) << thrown;
        // The first two are applied; the toolkit colours wait for a complete read.
        EXPECT_EQ(Hex(AColour::GetInstance()->GetColour("popupmenu-bg")), "0xFF445566");
        EXPECT_FLOAT_EQ(laf.GetConstant("combo-txt-padding"), 7.0f);
        EXPECT_EQ(laf.findColour(juce::PopupMenu::backgroundColourId), before);
    }
}

TEST_F(LookAndFeelTest, LibraryHooksInstallAndRelease)
{
    static juce::ScopedJuceInitialiser_GUI* const library = new juce::ScopedJuceInitialiser_GUI;
    (void)library;
    // Created on purpose, so the release below has an image manager to destroy.
    VantrelImageManager::GetInstance();
    InstallGuiLibraryLookAndFeel();
    // Compares addresses: JUCE's default must be the singleton itself, not a copy of it.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), ALookAndFeel::GetExistingInstance());
    ReleaseGuiLibrarySingletons();
    EXPECT_EQ(ALookAndFeel::GetExistingInstance(), nullptr);
    EXPECT_EQ(VantrelImageManager::GetExistingInstance(), nullptr);
    EXPECT_EQ(AColour::GetExistingInstance(), nullptr);
    // After the release JUCE must have gone back to a look and feel of its own, since a default
    // still pointing at the destroyed object would be used by the next component.
    EXPECT_EQ(dynamic_cast<ALookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // Nothing left to release is harmless; a second install makes a new one.
    ReleaseGuiLibrarySingletons();
    InstallGuiLibraryLookAndFeel();
    EXPECT_NE(ALookAndFeel::GetExistingInstance(), nullptr);
    ReleaseGuiLibrarySingletons();
}

TEST_F(LookAndFeelTest, GlowDrawsFourStrokesUnderThePath)
{
    juce::Image image(juce::Image::ARGB, 60, 20, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    juce::Path path;
    path.startNewSubPath(10.0f, 10.0f);
    path.lineTo(50.0f, 10.0f);
    // The line runs along y = 10 with a glow of 16, so it reaches 8 pixels to either side. Row 13
    // is 3 away and row 17 is 7 away, both inside; row 0 is 10 away and must stay empty.
    ALookAndFeel::GetInstance()->StrokePathWithGlow(g, path, juce::Colours::white, 2.0f, 16.0f);
    // Solid on the path, fading with distance, nothing beyond half the glow.
    const int onPath = image.getPixelAt(30, 10).getAlpha();
    const int near = image.getPixelAt(30, 13).getAlpha();
    const int far = image.getPixelAt(30, 17).getAlpha();
    EXPECT_EQ(onPath, 255);
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);
    // Even close to the line the glow has to stay faint, well below a quarter of full alpha.
    EXPECT_LT(near, 60);
    EXPECT_EQ(image.getPixelAt(30, 0).getAlpha(), 0);
}

#include <fstream>
#include <sstream>

// The product's own section, as the build assembles it.
TEST_F(LookAndFeelTest, ProductSection)
{
    std::ifstream file(std::string(CORVANA_UI_RESOURCES) + "/Corvana_gui.xml", std::ios::binary);
    if (!file)
    {
        GTEST_SKIP() << "the assembled user-interface resources are missing";
    }
    std::ostringstream text;
    text << file.rdbuf();
    ParsedXml xml(text.str());
    // The section is a child of the document's root element, whereas the other cases pass the root
    // itself.
    const XmlNode* section = xml.mRoot->first_node("lookandfeel");
    ASSERT_NE(section, nullptr);
    // Colours set by earlier cases would otherwise still be in the registry and could hide an
    // entry this section lacks.
    AColour::DestroyInstance();
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    ASSERT_TRUE(laf.InitFromXML(section, mShared));
    EXPECT_FALSE(laf.UsesFrameworkToggleButtons());
    // Pairs a JUCE colour id with the registry name that feeds it. Names may repeat: combobox-text
    // supplies the text, the button and the arrow of a combo box.
    const std::vector<std::pair<int, const char*>> registry = {
        {juce::PopupMenu::backgroundColourId, "popupmenu-bg"},
        {juce::PopupMenu::headerTextColourId, "popupmenu-text"},
        {juce::PopupMenu::textColourId, "popupmenu-text"},
        {juce::PopupMenu::highlightedBackgroundColourId, "popupmenu-active-bg"},
        {juce::PopupMenu::highlightedTextColourId, "popupmenu-active-text"},
        {juce::ScrollBar::backgroundColourId, "scrollbar-bg"},
        {juce::ScrollBar::thumbColourId, "scrollbar-thumb"},
        {juce::ComboBox::backgroundColourId, "combobox-bg"},
        {juce::ComboBox::textColourId, "combobox-text"},
        {juce::ComboBox::buttonColourId, "combobox-text"},
        {juce::ComboBox::arrowColourId, "combobox-text"},
    };
    for (const auto& [id, name] : registry)
    {
        // Compares the two sides with each other, so this loop tests the mapping whatever colours
        // the resource holds. The literal values after it pin the resource's content.
        EXPECT_EQ(laf.findColour(id), AColour::GetInstance()->GetColour(name)) << name;
    }
    EXPECT_EQ(Hex(laf.findColour(juce::PopupMenu::backgroundColourId)), "0xFF1E2126");
    EXPECT_EQ(Hex(laf.findColour(juce::TextButton::textColourOnId)), "0xFF99B9E7");
    EXPECT_EQ(Hex(laf.findColour(juce::ComboBox::outlineColourId)), "0x00000000");
    EXPECT_FLOAT_EQ(laf.GetConstant("combo-roundedcorner"), 4.0f);
    EXPECT_FLOAT_EQ(laf.GetConstant("scrollbar-roundedcorner"), 5.0f);
    EXPECT_FLOAT_EQ(laf.GetConstant("popupmenu-item-height"), 18.0f);
    EXPECT_EQ(Hex(AColour::GetInstance()->GetStyleColour("Light", "accent")), "0xFF7F4B13");
}

namespace
{
// Transparent at the start, so alpha tells what was drawn. The anonymous namespace keeps it apart
// from the helper of the same name in ImageLineDrawableTests.cpp.
juce::Image Canvas(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}
} // namespace

TEST_F(LookAndFeelTest, ToolkitDrawing)
{
    static juce::ScopedJuceInitialiser_GUI* const library = new juce::ScopedJuceInitialiser_GUI;
    (void)library;
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    ParsedXml toggles("<lookandfeel><user_togglebutton/>"
                      "<constants name=\"combo-two-triangles\" value=\"0.5\"/></lookandfeel>");
    // Applied before any drawing: it turns the framework's toggle buttons off and sets the
    // constant that the combo box case depends on.
    laf.InitFromXML(toggles.mRoot, mShared);

    // Tick box: a dark rounded square with the accent tick.
    juce::Component owner;
    juce::Image image = Canvas(20, 20);
    {
        juce::Graphics g(image);
        // The first flag, ticked, is false, so the centre pixel shows the plain fill of the box
        // with no tick over it.
        laf.drawTickBox(g, owner, 0.0f, 0.0f, 20.0f, 20.0f, false, true, false, false);
    }
    EXPECT_EQ(Hex(image.getPixelAt(10, 10)), "0xFF2A2A2A");
    // The rounding leaves the outermost corner pixel uncovered or partly covered.
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() < 255, true);

    // Scroll bars: nothing without a thumb; minimum thumb sizes.
    juce::ScrollBar vertical(true);
    vertical.setSize(10, 200);
    juce::ScrollBar horizontal(false);
    horizontal.setSize(200, 10);
    vertical.setLookAndFeel(&laf);
    // Both bars are 10 thick and 200 long, but the smallest thumb is 20 for the vertical one and
    // 10 for the horizontal one.
    EXPECT_EQ(laf.getMinimumScrollbarThumbSize(vertical), 20);
    EXPECT_EQ(laf.getMinimumScrollbarThumbSize(horizontal), 10);
    EXPECT_EQ(laf.getScrollbarButtonSize(vertical), 12);
    image = Canvas(10, 200);
    {
        juce::Graphics g(image);
        // The thumb starts at 50 with size 0. Sampling the middle column every 7 rows would meet
        // any thumb of normal length.
        laf.drawScrollbar(g, vertical, 0, 0, 10, 200, true, 50, 0, false, false);
    }
    for (int y = 0; y < 200; y += 7)
    {
        ASSERT_EQ(image.getPixelAt(5, y).getAlpha(), 0) << y;
    }
    {
        juce::Graphics g(image);
        // A thumb of 40 from 50 covers about rows 50 to 89, so row 70 is its middle. Column 5 lies
        // on it and column 0 in the inset beside it.
        laf.drawScrollbar(g, vertical, 0, 0, 10, 200, true, 50, 40, false, false);
    }
    // The thumb is inset by 2 pixels inside the track.
    EXPECT_EQ(Hex(image.getPixelAt(5, 70)), Hex(laf.findColour(juce::ScrollBar::thumbColourId)));
    // A transparent track is not drawn, so the inset stays clear.
    EXPECT_TRUE(laf.findColour(juce::ScrollBar::backgroundColourId).isTransparent());
    EXPECT_EQ(image.getPixelAt(0, 70).getAlpha(), 0);
    // Detached after use, because JUCE expects no component to refer to a look and feel that is
    // being destroyed.
    vertical.setLookAndFeel(nullptr);

    // Combo box: two arrows for any constant other than 0.
    juce::ComboBox box;
    box.setSize(120, 24);
    box.setLookAndFeel(&laf);
    image = Canvas(120, 24);
    {
        juce::Graphics g(image);
        // The button area is the 20 pixels at the left edge, so both arrows are centred on x = 10.
        // Rows 9 and 15 lie 3 above and 3 below the middle of the 24-pixel box.
        laf.drawComboBox(g, 120, 24, false, 0, 0, 20, 24, box);
    }
    const juce::Colour arrow = box.findColour(juce::ComboBox::arrowColourId);
    // The triangles are small and have soft edges, hence the wide tolerance of 40.
    EXPECT_TRUE(Near(image.getPixelAt(10, 15), arrow, 40)) << Hex(image.getPixelAt(10, 15));
    EXPECT_TRUE(Near(image.getPixelAt(10, 9), arrow, 40)) << Hex(image.getPixelAt(10, 9));
    box.setLookAndFeel(nullptr);

    // The close button is built from the predefined images.
    Vantrel::Resources::GetInstance()->SetResourcesFolder(CORVANA_UI_RESOURCES);
    // The caller owns the returned button, so it goes straight into a unique_ptr. The resources
    // folder has to be set by then, as the button's images are loaded from it.
    std::unique_ptr<juce::Button> close(laf.createDocumentWindowButton(juce::DocumentWindow::closeButton));
    auto* imageButton = dynamic_cast<juce::ImageButton*>(close.get());
    ASSERT_NE(imageButton, nullptr);
    EXPECT_EQ(imageButton->getName(), "Close");
    EXPECT_EQ(imageButton->getNormalImage().getWidth(), 18);
    EXPECT_EQ(imageButton->getDownImage().getWidth(), 18);
    // The button goes first, so it no longer holds its images when the image manager is destroyed.
    close.reset();
    VantrelImageManager::DestroyInstance();
}

TEST_F(LookAndFeelTest, AlertTabFollowsTheName)
{
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    // An empty name leaves the single curve from (10, 0) to (30, 18).
    const juce::Path empty = laf.AlertBoxShape("", 200, 100);
    // At x = 20 the curve passes between y = 6 and y = 12: the upper point is outside the shape,
    // the lower one inside. Further right the box starts at y = 18, so (100, 10) is outside.
    EXPECT_TRUE(empty.contains(20.0f, 12.0f));
    EXPECT_FALSE(empty.contains(20.0f, 6.0f));
    EXPECT_TRUE(empty.contains(100.0f, 50.0f));
    EXPECT_FALSE(empty.contains(100.0f, 10.0f));
    // A name widens the tab by four thirds of its width.
    const juce::Path named = laf.AlertBoxShape("Preset saved", 200, 100);
    // This point lies above the box's top edge at 18 and right of the bare curve's end at 30, so
    // just a widened tab can contain it.
    EXPECT_TRUE(named.contains(40.0f, 5.0f));
    EXPECT_GT(named.getBounds().getHeight(), 99.0f);
}

TEST_F(LookAndFeelTest, RealMenuItemReachesTheItemDrawing)
{
    static juce::ScopedJuceInitialiser_GUI* const library = new juce::ScopedJuceInitialiser_GUI;
    (void)library;
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    const juce::Rectangle<int> area(0, 0, 160, 28);

    juce::PopupMenu::Item item("Load preset");
    item.setTicked(true);
    item.shortcutKeyDescription = "Ctrl+L";
    // Draws the same item twice, once through the options call that JUCE's menus use and once by
    // calling the item drawing directly. Equal pixels show that text, tick, shortcut and highlight
    // all arrive.
    for (const bool highlighted : {false, true})
    {
        juce::Image throughMenu = Canvas(160, 28);
        {
            juce::Graphics g(throughMenu);
            laf.drawPopupMenuItemWithOptions(g, area, highlighted, item, juce::PopupMenu::Options());
        }
        juce::Image direct = Canvas(160, 28);
        {
            juce::Graphics g(direct);
            // The flags are, in order: no separator, active, highlighted, ticked, no submenu. They
            // must describe the same item as above, or the comparison fails for the wrong reason.
            laf.drawPopupMenuItem(g, area, false, true, highlighted, true, false, "Load preset", "Ctrl+L",
                                  nullptr, nullptr);
        }
        int inked = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 160; ++x)
            {
                // ASSERT stops at the first differing pixel; EXPECT could report up to 4480 of
                // them for one image.
                ASSERT_EQ(throughMenu.getPixelAt(x, y), direct.getPixelAt(x, y))
                    << "highlighted " << highlighted << " at " << x << "," << y;
                inked += direct.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            }
        // Two blank images would be equal too, so a minimum of drawn pixels is required.
        EXPECT_GT(inked, 50) << "highlighted " << highlighted;
    }
}
