/*
 * Checks how a SampleLoader takes a path from a caller to the samples manager and how it shows the
 * outcome as a status, a popup or a log line. LoadSample examines the file itself and calls the
 * manager after that succeeds, while AcceptSample hands the path straight on. The manager's answer
 * comes back as a code or as a later report, which also updates the short name parameter. A fake
 * manager records the calls and returns prepared codes, so these have to be set before the step
 * that uses them.
 */
#include "jucevantrellib/widgets/SampleLoader.h"

#include "FakeSamplesManager.h"
#include "SampleFiles.h"
#include "dialogs/MessagePopup.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace Files = Vantrel::TestSupport::SampleFiles;

// Goes into the same XML as the loader. With popups switched on, a build that lacks this dialog
// fails, as BuildFailures shows.
const char* const kPopup =
    R"(<message-popup title="MessagePopup" x="40" y="40" w="400" h="200" hide="1" bg-color="F81C1E22">
         <icon-button title="MessagePopup Title" icon-font="Vantrel.ttf" x="0" y="0" w="400" h="36" bg-color="FF2A2E35" text-color="FFE8E2D0"/>
         <label title="MessagePopup Message" x="24" y="44" w="352" h="90" text-color="FFE8E2D0"/>
         <button title="MessagePopup Buttons 1" x="290" y="154" w="90" h="30" text-color="FFE8E2D0"/>
         <button title="MessagePopup Buttons 2" x="190" y="154" w="90" h="30" text-color="FFE8E2D0"/>
         <button title="MessagePopup Buttons 3" x="90" y="154" w="90" h="30" text-color="FFE8E2D0"/>
       </message-popup>)";

constexpr uint32_t kSampleId = 100;
constexpr uint32_t kNameId = 7;

class SampleLoaderTest : public ::testing::Test
{
protected:
    SampleLoaderTest()
    {
        Ui::UseUiResources();
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mModel.AddData(kSampleId, "Sample", std::vector<uint8_t>(16, 0));
        // Eight bytes set the room for the short name. The 0xAA filling differs from both letters
        // and zeros, so bytes left unwritten would be noticed.
        mModel.AddData(kNameId, "Short name", std::vector<uint8_t>(8, 0xAA));
        mWidgets.SetSamplesManager(&mManager);
        mOne = mFolder / "one.wav";
        // 48047 frames at 48 kHz last 1000.98 ms. The limit of 1000 compares whole milliseconds,
        // so this is the longest file at this rate that still passes.
        Files::WriteTone(mOne, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 48047);
        mOver = mFolder / "over.wav";
        // One frame more makes exactly 1001 ms, which is over the limit. The second channel does
        // not count towards the length.
        Files::WriteTone(mOver, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, 48048);
    }

    // The popup is added beside the loader, not inside it; children go inside and can name further
    // parameters.
    SampleLoader* Build(const std::string& attributes, bool popup = true, const std::string& children = "")
    {
        return mWidgets.BuildAs<SampleLoader>(
            R"(<sampleloader title="Loader" x="10" y="10" w="120" h="28" text="Load sample" bg-color="FF2A2E35" )"
            R"(text-color="FFE8E2D0" param="Sample" )" +
                attributes + ">" + children + "</sampleloader>" + (popup ? kPopup : ""),
            "Loader");
    }

    std::string PopupText(SampleLoader& loader) const
    {
        MessagePopup* popup = loader.GetPopup();
        // A missing popup and a hidden one read the same here, so a test that must tell them apart
        // asks GetPopup itself.
        if (popup == nullptr || !popup->isVisible())
        {
            return "(closed)";
        }
        return popup->GetTitle()->GetText() + " / " + popup->GetMessage()->GetText();
    }

    Vantrel::TestSupport::TempFolder mFolder;
    FakeSamplesManager mManager;
    Ui::FakeParamModel mModel;
    // Declared after the manager and the model it works with, so it is destroyed before them.
    Ui::WidgetBuilder mWidgets{mModel};
    std::string mOne;
    std::string mOver;
};

TEST_F(SampleLoaderTest, CheckedLoadsOpenTheFileBeforeTheManager)
{
    const std::string fifo = mFolder / "pipe.wav";
    // Opening a pipe for reading normally blocks until someone writes to it. The file type
    // therefore has to be checked before the file is opened, or this case would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = mFolder.WriteFile("text.wav", "not audio");
    const std::string open = "Error / An error happened while opening the sample. ";
    const struct
    {
        std::string path;
        bool loaded;
        std::string popup; // "*" = the open error with libsndfile's text
    } cases[] = {
        {mOne, true, "(closed)"},
        {mOver, false, "Error / Sample is longer than 1 seconds "},
        {fifo, false, open + "not a regular file"},
        {mFolder.Path(), false, open + "not a regular file"},
        {"one.wav", false, open + "relative path"},
        {text, false, "*"},
    };
    for (const auto& c : cases)
    {
        // A new loader with a new popup for each case, so a message left open by the case before
        // cannot be read as this one's.
        SampleLoader* loader = Build(R"(max-duration="1000")");
        ASSERT_NE(loader, nullptr) << mWidgets.LastError();
        mManager.mCalls.clear();
        EXPECT_EQ(loader->LoadSample(c.path), c.loaded) << c.path;
        if (c.popup == "*")
        {
            // rfind with position 0 tests the beginning of the text. What follows is libsndfile's
            // wording, which may differ between its releases.
            EXPECT_EQ(PopupText(*loader).rfind(open, 0), 0u) << PopupText(*loader);
        }
        else
        {
            EXPECT_EQ(PopupText(*loader), c.popup) << c.path;
        }
        // A refused file must not reach the manager at all; an accepted one reaches it once, with
        // the path unchanged and the id of the bound parameter.
        EXPECT_EQ(mManager.mCalls.size(), c.loaded ? 1u : 0u) << c.path;
        if (c.loaded)
        {
            EXPECT_EQ(mManager.mCalls[0], std::make_pair(c.path, kSampleId));
        }
    }
}

TEST_F(SampleLoaderTest, ManagerCodesSetTheStatus)
{
    SampleLoader* loader = Build("");
    ASSERT_NE(loader, nullptr) << mWidgets.LastError();
    // 260 characters with the leading slash. The fake manager answers by exact path, so the same
    // string has to be used as the key and in the call.
    const std::string longPath = "/" + std::string(259, 'a');
    mManager.mCodes[longPath] = 10;
    mManager.mCodes[""] = 9;
    mManager.mCodes["/gone.wav"] = 6;

    // Unchecked: libsndfile never sees the file; the manager decides.
    loader->AcceptSample("/gone.wav");
    EXPECT_EQ(loader->GetStatus(), "Error");
    EXPECT_EQ(PopupText(*loader), "(closed)");
    // The manager answers 9 here, yet the status is cleared: an empty path counts as taking the
    // sample away, whatever the code.
    loader->AcceptSample("");
    EXPECT_EQ(loader->GetStatus(), "") << "clearing the sample is no error";
    loader->AcceptSample(longPath);
    EXPECT_EQ(loader->GetStatus(), "Error");
    // A successful load also wipes the error left by the call before.
    EXPECT_TRUE(loader->LoadSample(mOne));
    EXPECT_EQ(loader->GetStatus(), "");
    // All four paths got to the manager, including the empty one, which is how it learns that the
    // sample was cleared.
    ASSERT_EQ(mManager.mCalls.size(), 4u);
    EXPECT_EQ(mManager.mCalls[1].first, "");
}

TEST_F(SampleLoaderTest, ReportsWriteTheShortName)
{
    SampleLoader* loader =
        Build("", true,
              R"(<params><multiple_params param="Sample" title="sample-object"/>)"
              R"(<multiple_params param="Short name" title="sample-short-name"/></params>)");
    ASSERT_NE(loader, nullptr) << mWidgets.LastError();
    // Reads the whole block with its zeros, so the checks see the padding as well as the name.
    const auto nameBytes = [this]
    {
        const std::vector<uint8_t>& bytes = mModel.Find(kNameId)->mBytes;
        return std::string(bytes.begin(), bytes.end());
    };
    // Folder and extension are dropped, and "longname123" is cut to the eight bytes of the block.
    mManager.Report(kSampleId, 0, "/s/longname123.wav");
    EXPECT_EQ(nameBytes(), "longname");
    mManager.Report(kSampleId, 0, "/s/kick.wav");
    // The length is passed because a std::string made from the literal alone would end at the
    // first zero. The four zeros must overwrite "name" from the report before.
    EXPECT_EQ(nameBytes(), std::string("kick\0\0\0\0", 8));
    EXPECT_EQ(loader->GetStatus(), "");
    mManager.Report(kSampleId + 1, 6, "/s/other.wav");
    EXPECT_EQ(nameBytes(), std::string("kick\0\0\0\0", 8)) << "another parameter's report is ignored";
    EXPECT_EQ(loader->GetStatus(), "");
    // Each of the four letters takes two bytes in UTF-8, so the name fills the block exactly. A
    // report with an error code still writes the name and sets the status too.
    mManager.Report(kSampleId, 6, "/s/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.wav");
    EXPECT_EQ(nameBytes(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(loader->GetStatus(), "Error");
}

TEST_F(SampleLoaderTest, StoredSampleIsResolvedAfterTheBuild)
{
    // Has to be in place before the build, because the loader asks for its stored sample while it
    // is being built.
    mManager.mSamples[kSampleId] = AudioSample("Kits/missing.wav", 0, 3);
    mManager.mResolveCode = 6;
    SampleLoader* loader = Build("");
    ASSERT_NE(loader, nullptr) << mWidgets.LastError();
    EXPECT_EQ(mManager.mResolved, std::vector<std::string>{"Kits/missing.wav"});
    EXPECT_EQ(loader->GetStatus(), "Error");
}

TEST_F(SampleLoaderTest, WithoutPopupsRefusalsAreLogged)
{
    // With popups switched off the layout needs no dialog, so the build succeeds without one.
    SampleLoader* loader = Build(R"(show-message-popup="0" max-duration="1000")", false);
    ASSERT_NE(loader, nullptr) << mWidgets.LastError();
    EXPECT_EQ(loader->GetPopup(), nullptr);
    // Emptied after the build, so the text found below can come from the refused load alone.
    Ui::Log().Clear();
    EXPECT_FALSE(loader->LoadSample(mOver));
    EXPECT_TRUE(Ui::Log().Contains("Sample is longer than 1 seconds")) << Ui::Log().Text();
    EXPECT_TRUE(mManager.mCalls.empty());
}

TEST_F(SampleLoaderTest, BuildFailures)
{
    // Each row breaks one thing: no dialog, no manager, a negative duration, and a switch that is
    // neither on nor off.
    const struct
    {
        std::string attributes;
        bool popup;
        bool manager;
        std::string error;
    } cases[] = {
        {"", false, true, "Mandatory component MessagePopup not found"},
        {"", true, false, "[SAMPLE LOADER] Unable to find samples manager"},
        {R"(max-duration="-5")", true, true, "max-duration"},
        {R"(show-message-popup="maybe")", true, true, "show-message-popup"},
    };
    for (const auto& c : cases)
    {
        // The loader looks for the manager while it is built, so the choice has to be made before
        // Build.
        mWidgets.SetSamplesManager(c.manager ? &mManager : nullptr);
        EXPECT_EQ(Build(c.attributes, c.popup), nullptr) << c.attributes;
        EXPECT_NE(mWidgets.LastError().find(c.error), std::string::npos) << mWidgets.LastError();
    }
    mWidgets.SetSamplesManager(&mManager);
    // This loader names no parameter. The manager and the dialog are there again, so neither can
    // be the cause of the failure.
    EXPECT_EQ(mWidgets.Build(
                  R"(<sampleloader title="Bare" x="0" y="0" w="50" h="20"/>)" + std::string(kPopup), "Bare"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("Bare"), std::string::npos) << mWidgets.LastError();
    EXPECT_TRUE(mManager.GetListeners().empty()) << "a loader that failed to build is no listener";
}

TEST_F(SampleLoaderTest, Screenshot)
{
    SampleLoader* loader = Build(R"(max-duration="1000")");
    ASSERT_NE(loader, nullptr) << mWidgets.LastError();
    mManager.mCodes["/gone.wav"] = 6;
    loader->AcceptSample("/gone.wav");
    // The accepted path sets the status and the refused file opens the popup, so one picture shows
    // both.
    loader->LoadSample(mOver);
    EXPECT_EQ(loader->GetStatus(), "Error");
    const juce::Image image = Ui::Render(mWidgets.Root());
    EXPECT_TRUE(Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/sample_loader.png"));

    // The generated button face: a waveform and a drop arrow on the face.
    auto* icon = mWidgets.BuildAs<SampleLoader>(
        R"(<sampleloader title="Icon" x="10" y="10" w="64" h="28" param="Sample" img-path="bitmap/Dark/100%/sample-load"/>)" +
            std::string(kPopup),
        "Icon");
    ASSERT_NE(icon, nullptr) << mWidgets.LastError();
    const juce::Image face = Ui::Render(*icon);
    EXPECT_TRUE(Ui::SavePng(face, std::string(CORVANA_UI_OUTPUT) + "/sample_loader_icon.png"));
    // Both points lie in the same row of the 64 x 28 button, one on the drawing and one beside it,
    // so a shading from top to bottom would not affect the comparison.
    const juce::Colour glyph = Ui::Pixel(face, 45, 10);
    const juce::Colour plain = Ui::Pixel(face, 58, 10);
    EXPECT_GT(glyph.getBrightness(), plain.getBrightness() + 0.3f) << Ui::Hex(glyph) << " " << Ui::Hex(plain);
}

} // namespace
