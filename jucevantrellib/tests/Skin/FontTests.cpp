/*
 * Runs the AFont registry against real font files copied into temporary folders and checks three
 * things: the font that comes back, the error text and the lines written to the log. A request
 * goes first to the names installed on the system, then to a file below the "fonts" folder of the
 * paths Resources searches. AFont and Resources are singletons, so the fixture destroys both
 * around each case and sets a fresh resources folder before a font is asked for. The captured log
 * is the evidence for whether a lookup happened, since a kept font returns without a new line.
 */
#include "style/AFont.h"

#include "SkinTestSupport.h"
#include "TestLog.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::Resources;

namespace
{

const std::string kSystemFonts = CORVANA_SYSTEM_FONTS;
const std::string kRobotoRegular = kSystemFonts + "/roboto/unhinted/RobotoCondensed-Regular.ttf";
const std::string kRobotoBold = kSystemFonts + "/roboto/unhinted/RobotoCondensed-Bold.ttf";
const std::string kDejaVu = kSystemFonts + "/dejavu/DejaVuSans.ttf";
const std::string kFontAwesome = kSystemFonts + "/font-awesome/fontawesome-webfont.ttf";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// The folder must end with a separator, because "fonts" is appended to it directly. The copy
// throws if the target exists, so a name can be used once per folder.
void CopyFont(const std::string& from, const std::string& folder, const std::string& name)
{
    std::filesystem::create_directories(folder + "fonts");
    std::filesystem::copy_file(from, folder + "fonts/" + name);
}

// Creates no folders: the target's parent must exist, which SetUp arranges for "fonts".
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream file(path, std::ios::binary);
    file << content;
}

// A registry and a resource finder of its own for each case, with the
// temporary folder as the resources folder.
class FontRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PackagedFontsPresent())
        {
            GTEST_SKIP() << "packaged fonts missing";
        }
        // A font kept by an earlier case would be returned without touching the files of this one.
        AFont::DestroyInstance();
        Resources::DestroyInstance();
        std::filesystem::create_directories(mResources + "fonts");
        Resources::GetInstance()->SetResourcesFolder(mResources);
    }
    void TearDown() override
    {
        AFont::DestroyInstance();
        Resources::DestroyInstance();
    }

    std::string Failure(const std::string& name)
    {
        return Thrown([&] { AFont::GetInstance()->GetFont(name); });
    }

    const std::string mResources = LastingFolder();
    LogCapture mLog{"gui debug\ndescription debug\n"};
};

} // namespace

TEST_F(FontRegistry, InstalledNamesReadNoFileAndOtherCaseGoesToTheFile)
{
    // Files that would fail if they were read.
    WriteFile(mResources + "fonts/DejaVu Sans", "not a font");
    // The same font under a lower-case name, without an extension: the name differs from the
    // installed one by case alone, so it has to come from this file.
    CopyFont(kDejaVu, mResources, "dejavu sans");
    AFont* fonts = AFont::GetInstance();
    ASSERT_NE(
        std::find(fonts->GetSystemFontNames().begin(), fonts->GetSystemFontNames().end(), "DejaVu Sans"),
        fonts->GetSystemFontNames().end());

    const juce::Font installed = fonts->GetFont("DejaVu Sans");
    EXPECT_EQ(installed.getTypefaceName(), "DejaVu Sans");
    EXPECT_FLOAT_EQ(installed.getHeight(), 14.0f);
    EXPECT_FALSE(installed.isBold());
    // The log line that starts a file lookup is absent, which shows that the junk file of the same
    // name was not tried.
    EXPECT_EQ(mLog.Text().find("not available"), std::string::npos) << mLog.Text();

    const juce::Font fromFile = fonts->GetFont("dejavu sans");
    EXPECT_EQ(fromFile.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ(Count(mLog.Text(), "Font dejavu sans not available on the system"), 1u) << mLog.Text();
}

TEST_F(FontRegistry, AFileIsReadOnceAndKept)
{
    CopyFont(kRobotoRegular, mResources, "RobotoCondensed-Regular.ttf");
    const juce::Font first = AFont::GetInstance()->GetFont("RobotoCondensed-Regular.ttf");
    // The typeface name comes from the font data, not from the file name used as the key.
    EXPECT_EQ(first.getTypefaceName(), "Roboto Condensed");
    EXPECT_FLOAT_EQ(first.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(first.getHorizontalScale(), 1.0f);

    // The second request neither looks the file up nor logs.
    const juce::Font second = AFont::GetInstance()->GetFont("RobotoCondensed-Regular.ttf");
    EXPECT_EQ(second.getTypefaceName(), "Roboto Condensed");
    EXPECT_EQ(Count(mLog.Text(), "Font RobotoCondensed-Regular.ttf not available on the system"), 1u)
        << mLog.Text();
    EXPECT_EQ(Count(mLog.Text(), "File found on"), 1u) << mLog.Text();
}

TEST_F(FontRegistry, TheFirstSearchFolderWins)
{
    const std::string first = LastingFolder();
    const std::string second = LastingFolder();
    CopyFont(kRobotoBold, first, "Shared.ttf");
    CopyFont(kDejaVu, second, "Shared.ttf");
    // The path added last is searched first: "first" goes in after "second", so its bold Roboto
    // must win over DejaVu under the same file name.
    Resources::GetInstance()->AddNewResourcesPath(second);
    Resources::GetInstance()->AddNewResourcesPath(first);
    // The resources folder, searched before them, holds no font.
    Resources::GetInstance()->SetResourcesFolder(mResources);
    const juce::Font font = AFont::GetInstance()->GetFont("Shared.ttf");
    EXPECT_EQ(font.getTypefaceName(), "Roboto Condensed");
    EXPECT_EQ(font.getTypefaceStyle(), "Bold");
}

TEST_F(FontRegistry, FailuresAreNeverKept)
{
    WriteFile(mResources + "fonts/Junk.ttf", std::string(4096, 'x'));
    WriteFile(mResources + "fonts/Big.ttf", "");
    std::filesystem::copy_file(kRobotoRegular, mResources + "Outside.ttf");
    // Grows the empty file to one byte over the limit, so the size is what gets it refused.
    std::filesystem::resize_file(mResources + "fonts/Big.ttf", AFont::kMaxFontFileSize + 1);
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"Missing.ttf", "Font Missing.ttf not existing on folder fonts/(LoadFont::Line "},
        {"Junk.ttf", "Font Junk.ttf is not a readable font file(LoadFont::Line "},
        {"Big.ttf", "Font Big.ttf is too large(LoadFont::Line "},
        // Names stay inside the fonts folder.
        {"../Outside.ttf", "Font ../Outside.ttf not existing on folder fonts/(LoadFont::Line "},
    };
    for (const auto& c : cases)
    {
        // The second attempt must fail with the same text and log again; a kept failure would
        // leave the count at 1.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const std::string thrown = Failure(c.name);
            // Cuts the text just after "::Line ", which is 7 characters long, so the source line
            // number that follows is not compared. Without that marker npos + 7 wraps to 6, and
            // the six characters left cannot match.
            EXPECT_EQ(thrown.substr(0, thrown.find("::Line ") + 7), c.message) << c.name;
        }
        EXPECT_EQ(Count(mLog.Text(), std::string("Font ") + c.name + " not available on the system"), 2u)
            << c.name;
    }
    EXPECT_EQ(Count(mLog.Text(), "File not found on "), 2u);
    // The two "not available" lines already account for both mentions, so no further log line may
    // name this file.
    EXPECT_EQ(Count(mLog.Text(), "Outside.ttf"), 2u) << mLog.Text();
    // A missing file that appears later is found then.
    CopyFont(kRobotoRegular, mResources, "Missing.ttf");
    EXPECT_EQ(AFont::GetInstance()->GetFont("Missing.ttf").getTypefaceName(), "Roboto Condensed");
}

TEST_F(FontRegistry, IconGlyphsOfABundledFontHaveOutlines)
{
    CopyFont(kFontAwesome, mResources, "fontawesome-webfont.ttf");
    const juce::Font font = AFont::GetInstance()->GetFont("fontawesome-webfont.ttf").withHeight(24.0f);
    juce::GlyphArrangement glyphs;
    // The character is passed as a code point and laid out with its baseline at y = 20. A font
    // without an outline for it would leave the path empty.
    glyphs.addLineOfText(font, juce::String::charToString(static_cast<juce::juce_wchar>(0xF001)), 0.0f,
                         20.0f);
    juce::Path path;
    glyphs.createPath(path);
    EXPECT_FALSE(path.isEmpty());
    EXPECT_GT(path.getBounds().getWidth(), 5.0f);
}
