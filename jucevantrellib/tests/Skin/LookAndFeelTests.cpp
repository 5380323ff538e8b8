#include "ALookAndFeel.h"
#include "AColour.h"
#include "VantrelImageManager.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{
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
    EXPECT_FLOAT_EQ(laf.GetConstant("popupmenu-item-height"), 42.0f);
    EXPECT_TRUE(laf.InitFromXML(xml.mRoot, mShared));
    EXPECT_FALSE(laf.UsesFrameworkToggleButtons());
    EXPECT_EQ(Hex(laf.findColour(juce::PopupMenu::backgroundColourId)), "0xFF102030");
    EXPECT_EQ(Hex(laf.findColour(juce::TooltipWindow::backgroundColourId)), "0xFF103D6A");
    EXPECT_FLOAT_EQ(laf.GetConstant("combo-two-triangles"), 0.5f);
    EXPECT_FLOAT_EQ(laf.GetConstant("scrollbar-thumbindent"), 0.0f);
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
        AColour::DestroyInstance();
        ALookAndFeel& laf = *ALookAndFeel::GetInstance();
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
    (void) library;
    VantrelImageManager::GetInstance();
    InstallGuiLibraryLookAndFeel();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), ALookAndFeel::GetExistingInstance());
    ReleaseGuiLibrarySingletons();
    EXPECT_EQ(ALookAndFeel::GetExistingInstance(), nullptr);
    EXPECT_EQ(VantrelImageManager::GetExistingInstance(), nullptr);
    EXPECT_EQ(AColour::GetExistingInstance(), nullptr);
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
    ALookAndFeel::GetInstance()->StrokePathWithGlow(g, path, juce::Colours::white, 2.0f, 16.0f);
    // Solid on the path, fading with distance, nothing beyond half the glow.
    const int onPath = image.getPixelAt(30, 10).getAlpha();
    const int near = image.getPixelAt(30, 13).getAlpha();
    const int far = image.getPixelAt(30, 17).getAlpha();
    EXPECT_EQ(onPath, 255);
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);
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
    const XmlNode* section = xml.mRoot->first_node("lookandfeel");
    ASSERT_NE(section, nullptr);
    AColour::DestroyInstance();
    ALookAndFeel& laf = *ALookAndFeel::GetInstance();
    ASSERT_TRUE(laf.InitFromXML(section, mShared));
    EXPECT_FALSE(laf.UsesFrameworkToggleButtons());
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
        EXPECT_EQ(laf.findColour(id), AColour::GetInstance()->GetColour(name)) << name;
    }
    EXPECT_EQ(Hex(laf.findColour(juce::PopupMenu::backgroundColourId)), "0xFF1E2126");
    EXPECT_EQ(Hex(laf.findColour(juce::TextButton::textColourOnId)), "0xFF99B9E7");
    EXPECT_EQ(Hex(laf.findColour(juce::ComboBox::outlineColourId)), "0x00000000");
    EXPECT_FLOAT_EQ(laf.GetConstant("combo-roundedcorner"), 4.0f);
    EXPECT_FLOAT_EQ(laf.GetConstant("scrollbar-roundedcorner"), 5.0f);
    EXPECT_FLOAT_EQ(laf.GetConstant("popupmenu-item-height"), 18.0f);
    EXPECT_EQ(Hex(AColour::GetInstance()->GetStyleColour("Light", "accent")), "0xFFA8641A");
}
