/*
 * Exercises VantrelImageManager on real files in temporary resource folders: path and macro
 * handling, file lookup, decoding, reloads on skin or size changes, strip frames, predefined
 * images, drawables, loading time and the path case check. WriteImage makes bitmaps whose distinct
 * widths tell which file was opened. Each test builds a FreshImageManager over its folder and
 * reaches the shared manager through it, so skin, size and loaded entries do not carry over
 * between tests. Where a result alone cannot show a reload, the captured log does.
 */
#include "ImageTestSupport.h"

#include "TestLog.h"

#include "basictools/xml_tools/CException.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using Vantrel::CException;
using Vantrel::JuceVantrelLib::IsImageFullyTransparent;
using Vantrel::JuceVantrelLib::VantrelImageManager;
using Vantrel::TestSupport::TempFolder;

// Registered during static initialisation, so it is in place before the tests run. GoogleTest owns
// the object and deletes it.
static ::testing::Environment* const kJuce = ::testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);

namespace
{

// Writes a width x height image of one colour in the format the name asks for.
std::string WriteImage(const TempFolder& folder, const std::string& relative, int width, int height,
                       juce::Colour colour = juce::Colours::red)
{
    // Writing an empty file first yields the full path inside the folder.
    const std::string path = folder.WriteFile(relative, "");
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    juce::File file(path);
    // FileOutputStream opens an existing file at its end rather than replacing it, so the
    // placeholder is removed first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    std::unique_ptr<juce::ImageFileFormat> format;
    // Every name without a jpg extension is written as PNG, including names with no extension such
    // as "strip2".
    if (file.hasFileExtension("jpg"))
    {
        format = std::make_unique<juce::JPEGImageFormat>();
    }
    else
    {
        format = std::make_unique<juce::PNGImageFormat>();
    }
    // The stream is closed when the function returns, so the caller gets the path of a completely
    // written file.
    EXPECT_TRUE(format->writeImageToStream(image, stream)) << relative;
    return path;
}

// A square from 4 to 20 inside a 24 x 24 view box, so its bounds are not empty.
const char* const kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)"
                               R"(<path d="M4 4h16v16H4z"/></svg>)";

std::string LogLevels()
{
    return "gui debug\nconf debug\n";
}

// Runs in a folder of its own and goes back afterwards.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const std::string& folder)
        : mPrevious(juce::File::getCurrentWorkingDirectory())
    {
        // The previous folder was stored by the initialiser before this call; afterwards it could
        // no longer be asked for. The working folder belongs to the whole process, hence the
        // return in the destructor.
        EXPECT_EQ(::chdir(folder.c_str()), 0);
    }
    ~ScopedWorkingFolder() { mPrevious.setAsCurrentWorkingDirectory(); }

private:
    juce::File mPrevious;
};

} // namespace

TEST(ImageManager, PathTermsAndMacros)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());

    struct SPathCase
    {
        std::string path;
        std::string extension;
        bool svg;
    };
    // The extension starts at the last dot after the last slash, so a dot in a folder name does
    // not count. IsSvgFile compares case-sensitively: "icon.SVG" is refused.
    const std::vector<SPathCase> paths = {
        {"", "", false},           {"icon.SVG", ".SVG", false}, {"folder.svg/icon", "", false},
        {"a/b.svg", ".svg", true}, {"a.b/c", "", false},        {"bitmap/knob.png", ".png", false},
    };
    for (const SPathCase& entry : paths)
    {
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(VantrelImageManager::GetExtension(entry.path), entry.extension);
        // Stem and extension must join to exactly the input, folders included, since frame numbers
        // are inserted between the two.
        EXPECT_EQ(VantrelImageManager::GetStem(entry.path) + entry.extension, entry.path);
        EXPECT_EQ(VantrelImageManager::IsSvgFile(entry.path), entry.svg);
    }

    // Before a skin is set the macro expands to nothing, which leaves the double slash in the next
    // result.
    EXPECT_EQ(manager->ExpandMacros("__SKIN__"), "");
    EXPECT_EQ(manager->ExpandMacros("bitmap/__SKIN__/knob.png"), "bitmap//knob.png");
    manager->SetSkin("Dark");
    manager->SetSize("75%");
    EXPECT_EQ(manager->ExpandMacros("__SKIN__"), "Dark");
    // A macro is replaced wherever it stands, also in the middle of a file name.
    EXPECT_EQ(manager->ExpandMacros("bitmap/__SKIN__/__SIZE__/a__SKIN__.png"), "bitmap/Dark/75%/aDark.png");
    EXPECT_EQ(manager->GetSkin(), "Dark");
    EXPECT_EQ(manager->GetSize(), "75%");

    EXPECT_EQ(manager->GetPredefinedImagePath(6), "bitmap/predefined/Save.svg");
    // Two ids may share one file: 6 and 7 both give Save.svg.
    EXPECT_EQ(manager->GetPredefinedImagePath(7), "bitmap/predefined/Save.svg");
    // 10 is a gap inside the range, while -1 and 20 lie just outside it.
    for (int unknown : {-1, 10, 20})
    {
        EXPECT_EQ(manager->GetPredefinedImagePath(unknown), "") << unknown;
    }
}

TEST(ImageManager, FindsFilesAndKeepsTheCallersMacros)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    manager->SetSkin("Dark");
    WriteImage(resources, "bitmap/Dark/knob1.png", 4, 4);
    WriteImage(resources, "bitmap/Dark/plain.png", 3, 3);
    const std::string folder = resources.Path() + "/";

    std::string full = "untouched";
    // Only knob1.png exists. With the third argument set, the first frame proves that the strip is
    // there, yet the result names knob.png with the macro still unexpanded.
    EXPECT_TRUE(manager->FindImageFile("bitmap/__SKIN__/knob.png", full, true, true));
    EXPECT_EQ(full, folder + "bitmap/__SKIN__/knob.png");
    // No first frame: the plain path is found instead.
    EXPECT_TRUE(manager->FindImageFile("bitmap/__SKIN__/plain.png", full, true, true));
    EXPECT_EQ(full, folder + "bitmap/__SKIN__/plain.png");
    full = "untouched";
    // Without the strip lookup, knob1.png does not count and knob.png itself is absent.
    EXPECT_FALSE(manager->FindImageFile("bitmap/__SKIN__/knob.png", full, false, false));
    EXPECT_FALSE(manager->FindImageFile("bitmap/__SKIN__/none.png", full, true, false));
    // Failed lookups must not touch the output string.
    EXPECT_EQ(full, "untouched");

    EXPECT_EQ(manager->GetFullPath("bitmap/__SKIN__/plain.png"), folder + "bitmap/Dark/plain.png");
    // A path that already starts with the resource folder is expanded but not prefixed a second
    // time.
    EXPECT_EQ(manager->GetFullPath(folder + "bitmap/__SKIN__/plain.png"), folder + "bitmap/Dark/plain.png");
    // When nothing is found the result is the expanded path without the folder.
    EXPECT_EQ(manager->GetFullPath("bitmap/__SKIN__/none.png"), "bitmap/Dark/none.png");
}

// The process's working folder is the host's: a file there never shadows the
// product's resource of the same name.
TEST(ImageManager, WorkingFolderNeverShadowsResources)
{
    TempFolder resources;
    TempFolder host;
    // 5 pixels mark the resource and 9 the file of the same name in the working folder, so the
    // widths below tell which one was opened.
    WriteImage(resources, "shadow.png", 5, 5);
    WriteImage(host, "shadow.png", 9, 9);
    FreshImageManager manager(resources.Path());
    // Declared after the host folder and thus destroyed before it: the process has left that
    // folder by the time host is destroyed.
    ScopedWorkingFolder inHost(host.Path());

    EXPECT_EQ(manager->GetFullPath("shadow.png"), resources.Path() + "/shadow.png");
    EXPECT_EQ(manager->LoadImageFromFile("shadow.png").getWidth(), 5);
    juce::Drawable* const drawable = manager->GetDrawable("shadow.png");
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->getDrawableBounds().getWidth(), 5.0f);
}

TEST(ImageManager, LoadsDecodesAndRefusesBadFiles)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    WriteImage(resources, "a.png", 7, 5);
    WriteImage(resources, "b.jpg", 9, 4);
    juce::File(CORVANA_IMAGE_FIXTURES "/tiny.gif").copyFileTo(juce::File(resources / "c.gif"));
    // The signature and half of the header chunk.
    resources.WriteFile("truncated.png", TempFolder::ReadFile(resources / "a.png").substr(0, 20));
    resources.WriteFile("garbage.png", std::string(200, 'x'));
    // A damaged header chunk, a JPEG cut inside its frame header and one
    // whose entropy data stops half-way.
    std::string damaged = TempFolder::ReadFile(resources / "a.png");
    // Offset 20 is the first byte of the height, after 8 bytes of signature, 4 of length, 4 of
    // type and 4 of width. Changing it alone breaks the chunk's checksum, so decoding fails while
    // the size fields can still be read.
    damaged[20] = static_cast<char>(damaged[20] ^ 0x55);
    resources.WriteFile("damaged.png", damaged);
    const std::string jpeg = TempFolder::ReadFile(resources / "b.jpg");
    resources.WriteFile("header.jpg", jpeg.substr(0, 30));
    resources.WriteFile("half.jpg", jpeg.substr(0, jpeg.size() / 2));
    // The ten header bytes are complete and give 65535 x 65535, but no decodable picture follows.
    resources.WriteFile("gif.gif", "GIF89a" + std::string(40, '\xFF'));

    struct SLoadCase
    {
        const char* path;
        int width;
        int height;
        // The header alone tells the size of a file that fails to decode.
        bool headerKnown = false;
    };
    // A width of 0 marks a file that must not load. truncated.png keeps 20 bytes, which end before
    // the height, so its header tells no size either.
    for (const SLoadCase& entry : std::vector<SLoadCase>{{"a.png", 7, 5},
                                                         {"b.jpg", 9, 4},
                                                         {"c.gif", 3, 2},
                                                         {"truncated.png", 0, 0},
                                                         {"garbage.png", 0, 0},
                                                         {"damaged.png", 0, 0, true},
                                                         {"header.jpg", 0, 0},
                                                         {"gif.gif", 0, 0, true},
                                                         {"missing.png", 0, 0}})
    {
        SCOPED_TRACE(entry.path);
        const juce::Image image = manager->LoadImageFromFile(entry.path);
        EXPECT_EQ(image.isValid(), entry.width != 0);
        EXPECT_EQ(image.getWidth(), entry.width);
        EXPECT_EQ(image.getHeight(), entry.height);
        int32_t width = -1;
        int32_t height = -1;
        // For missing.png GetFullPath returns the bare name, and reading the size of that must
        // fail as well.
        const bool known = manager->GetImageFileSize(manager->GetFullPath(entry.path), width, height);
        // Decoding and reading the size are separate: damaged.png gives an invalid image and still
        // reports a size. That size is not compared, since the damage changed it.
        EXPECT_EQ(known, entry.width != 0 || entry.headerKnown);
        if (entry.width != 0)
        {
            EXPECT_EQ(width, entry.width);
            EXPECT_EQ(height, entry.height);
        }
    }
}

TEST(ImageManager, SkinAndSizeChangesReloadEveryImageAndStrip)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    for (const char* skin : {"Dark", "Light"})
    {
        // The four widths 10, 20, 30 and 40 identify both the skin and the kind of image later on.
        WriteImage(resources, std::string("bitmap/") + skin + "/bg.png", skin[0] == 'D' ? 10 : 20, 2);
        WriteImage(resources, std::string("bitmap/") + skin + "/knob3.png", skin[0] == 'D' ? 30 : 40, 2);
    }
    WriteImage(resources, "plain.png", 2, 2);
    resources.WriteFile("iconDark.svg", kSquareSvg);
    resources.WriteFile("icon.svg", kSquareSvg);
    manager->SetSkin("Dark");
    manager->ReloadImage("bitmap/__SKIN__/bg.png");
    manager->ReloadImage("plain.png");
    // An empty path has to be tolerated.
    manager->ReloadImage("");
    ASSERT_NE(manager->FindLoadedImage("bitmap/__SKIN__/bg.png"), nullptr);
    EXPECT_EQ(manager->FindLoadedImage("bitmap/__SKIN__/bg.png")->getWidth(), 10);
    // Entries are stored under the path the caller gave, macro included, so the expanded path
    // finds nothing. This is what lets one entry follow a skin change.
    EXPECT_EQ(manager->FindLoadedImage("bitmap/Dark/bg.png"), nullptr);
    // The frame number goes in front of the extension: frame 3 of knob.png is knob3.png.
    EXPECT_EQ(manager->GetImageStripFrame("bitmap/__SKIN__/knob.png", 3).getWidth(), 30);
    juce::Drawable* const drawable = manager->GetDrawable("icon__SKIN__.svg");
    ASSERT_NE(drawable, nullptr);

    LogCapture log(LogLevels());
    // Setting the current skin again must not read any image file.
    manager->SetSkin("Dark");
    EXPECT_FALSE(log.Contains("Load image from file"));
    manager->SetSkin("Light");
    EXPECT_TRUE(log.Contains("[VantrelImageManager] Load image from file bitmap/Light/bg.png"));
    // A real change reloads every loaded image, even one whose path holds no macro.
    EXPECT_TRUE(log.Contains("[VantrelImageManager] Load image from file plain.png"));
    EXPECT_EQ(manager->FindLoadedImage("bitmap/__SKIN__/bg.png")->getWidth(), 20);
    // Frames fetched under the old skin are not served any more: 40 is the width of the Light
    // file.
    EXPECT_EQ(manager->GetImageStripFrame("bitmap/__SKIN__/knob.png", 3).getWidth(), 40);
    // Drawables stay as they are across a skin change. There is no iconLight.svg, so loading it
    // again could not give this drawable.
    EXPECT_EQ(manager->GetDrawable("icon__SKIN__.svg"), drawable);

    // Without this the lines of the skin change would satisfy the next check.
    log.Clear();
    manager->SetSize("100%");
    EXPECT_TRUE(log.Contains("Load image from file plain.png"));
    log.Clear();
    manager->SetSize("100%");
    EXPECT_FALSE(log.Contains("Load image from file"));

    // Drops the image entries but keeps the skin and the drawables, whose pointers callers may
    // still hold.
    manager->ClearImages();
    EXPECT_EQ(manager->FindLoadedImage("plain.png"), nullptr);
    EXPECT_EQ(manager->GetSkin(), "Light");
    EXPECT_EQ(manager->GetDrawable("icon__SKIN__.svg"), drawable);
}

TEST(ImageManager, StripFramePaths)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    manager->SetSkin("Dark");
    WriteImage(resources, "bitmap/Dark/knob3.png", 3, 1);
    // Index -1 is no special value: it is appended like any other number and names knob-1.png.
    WriteImage(resources, "bitmap/Dark/knob-1.png", 11, 1);
    WriteImage(resources, "strip2", 2, 1);
    WriteImage(resources, "a.b/c1", 1, 1);

    struct SFrameCase
    {
        const char* path;
        int index;
        int width;
    };
    // Frame 2 of the knob has no file and gives an image of width 0. "strip" and "a.b/c" have no
    // extension, so the number goes at the very end.
    for (const SFrameCase& entry : std::vector<SFrameCase>{{"bitmap/__SKIN__/knob.png", 3, 3},
                                                           {"bitmap/__SKIN__/knob.png", -1, 11},
                                                           {"bitmap/__SKIN__/knob.png", 2, 0},
                                                           {"strip", 2, 2},
                                                           {"a.b/c", 1, 1}})
    {
        SCOPED_TRACE(std::string(entry.path) + " " + std::to_string(entry.index));
        EXPECT_EQ(manager->GetImageStripFrame(entry.path, entry.index).getWidth(), entry.width);
    }
    // Frames are not image entries.
    EXPECT_EQ(manager->FindLoadedImage("bitmap/Dark/knob3.png"), nullptr);
}

TEST(ImageManager, PredefinedImagesByNumber)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    WriteImage(resources, "bitmap/predefined/CrossBtn_Inactive.png", 18, 18);

    LogCapture log(LogLevels());
    EXPECT_EQ(manager->GetImage(10), nullptr);
    EXPECT_TRUE(log.Contains("Predefined image path not found : 10"));
    EXPECT_EQ(manager->GetImage(-3), nullptr);
    EXPECT_TRUE(log.Contains("Predefined image path not found : -3"));

    juce::Image* const image = manager->GetImage(2);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 18);
    // The second call must return the same object, so the image is kept after its first load.
    EXPECT_EQ(manager->GetImage(2), image);
    // A predefined file that is missing gives an empty image, never a crash.
    juce::Image* const missing = manager->GetImage(0);
    EXPECT_TRUE(missing == nullptr || !missing->isValid());
}

TEST(ImageManager, DrawablesAreLoadedOnceEvenWhenNull)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    resources.WriteFile("good.svg", kSquareSvg);
    // The text breaks off inside an attribute, so it does not parse as XML.
    resources.WriteFile("bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=");
    WriteImage(resources, "bitmap.png", 6, 3);

    juce::Drawable* const good = manager->GetDrawable("good.svg");
    ASSERT_NE(good, nullptr);
    EXPECT_FALSE(good->getDrawableBounds().isEmpty());
    EXPECT_EQ(manager->GetDrawable("good.svg"), good);
    juce::Drawable* const bitmap = manager->GetDrawable("bitmap.png");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getDrawableBounds().getWidth(), 6.0f);
    EXPECT_EQ(manager->GetDrawable("bad.svg"), nullptr);

    // The failed load is remembered too: once late.svg exists, the same path still gives null.
    EXPECT_EQ(manager->GetDrawable("late.svg"), nullptr);
    resources.WriteFile("late.svg", kSquareSvg);
    EXPECT_EQ(manager->GetDrawable("late.svg"), nullptr);
}

TEST(ImageManager, LoadingTimeAndTransparency)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    EXPECT_EQ(manager->GetLoadingTimeMs(), 0);
    manager->AddLoadingTime(1999);
    // The time is added in microseconds and reported in whole milliseconds, rounded down: 1999
    // gives 1.
    EXPECT_EQ(manager->GetLoadingTimeMs(), 1);
    WriteImage(resources, "big.png", 512, 512);
    manager->LoadImageFromFile("big.png");
    // Only a lower bound, because the decoding time depends on the machine and may add less than a
    // millisecond.
    EXPECT_GE(manager->GetLoadingTimeMs(), 1);

    // An image without pixels counts as transparent.
    EXPECT_TRUE(IsImageFullyTransparent(juce::Image()));
    juce::Image image(juce::Image::ARGB, 5, 4, true);
    EXPECT_TRUE(IsImageFullyTransparent(image));
    // The last pixel of the 5 x 4 image gets the lowest alpha above zero, so a scan that stops
    // early or ignores faint pixels would fail.
    image.setPixelAt(4, 3, juce::Colour(0x01000000));
    EXPECT_FALSE(IsImageFullyTransparent(image));
}

TEST(ImageManager, PathCaseCheck)
{
    TempFolder resources;
    FreshImageManager manager(resources.Path());
    const std::string good = WriteImage(resources, "Skin/Knob.png", 2, 2);
    const std::string folder = resources.Path() + "/";

    manager->CheckPathCase(good);
    EXPECT_TRUE(manager->IsPathChecked(good));

    struct SCaseCheck
    {
        std::string path;
        std::string message;
        bool logged;
    };
    // With a mere case difference the message names the element as it is on disk. If no entry
    // matches even without regard to case, the error is thrown but not logged.
    const std::vector<SCaseCheck> failures = {
        {folder + "skin/Knob.png",
         "Path " + folder + "skin/Knob.png doesn't have the right case: expected Skin", true},
        {folder + "Skin/KNOB.png",
         "Path " + folder + "Skin/KNOB.png doesn't have the right case: expected Knob.png", true},
        {folder + "Skin/Other.png", "Internal error: path doesn't exist: " + folder + "Skin/Other.png",
         false},
    };
    for (const SCaseCheck& entry : failures)
    {
        SCOPED_TRACE(entry.path);
        // A capture for each case keeps an earlier message from satisfying a later one.
        LogCapture log(LogLevels());
        std::string thrown;
        try
        {
            manager->CheckPathCase(entry.path);
        }
        catch (const CException& error)
        {
            thrown = error.what();
        }
        // Compares only the start, so the exception may add text after it. If nothing was thrown
        // the string is empty and the check fails.
        EXPECT_EQ(thrown.rfind(entry.message, 0), 0u) << thrown;
        EXPECT_EQ(log.Contains(entry.message), entry.logged);
        // A path that failed is not recorded, so it is not taken for a checked one later.
        EXPECT_FALSE(manager->IsPathChecked(entry.path));
    }

    // Only while enabled does the lookup check what it found.
    std::string full;
    manager->SetCacheEnabled(true);
    EXPECT_TRUE(manager->FindImageFile("Skin/Knob.png", full, false, true));
    EXPECT_TRUE(manager->IsPathChecked(folder + "Skin/Knob.png"));
    manager->SetCacheEnabled(false);
    // Disabling also forgets the paths checked so far, including the one checked directly at the
    // start.
    EXPECT_FALSE(manager->IsPathChecked(good));
    EXPECT_FALSE(manager->IsPathChecked(folder + "Skin/Knob.png"));
    EXPECT_TRUE(manager->FindImageFile("Skin/Knob.png", full, false, true));
    EXPECT_FALSE(manager->IsPathChecked(folder + "Skin/Knob.png"));
}
