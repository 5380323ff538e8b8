/*
 * Drives a file_navigator widget, built from a markup description, against real files in a
 * temporary folder. A scripted picker stands in for the file dialog, and a fake parameter model
 * holds the block in which the widget stores its folder. A test queues the picker's answers first,
 * then clicks or calls the widget, and compares the chosen file, the recorded requests, the
 * emitted signals and the stored bytes. One test covers file mode; the other covers folder mode,
 * default paths and refused modes.
 */
#include "widgets/FileNavigator.h"

#include "jucevantrellib/DeclarativeUI/IFilePicker.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// The description refers to this parameter by the name "Folder", the tests by this id; the
// fixture's AddData call ties the two together.
constexpr uint32_t kFolder = 40;

// Answers the chooser from a script and records what it was asked.
class PickerScript : public IFilePicker
{
public:
    // The instance registers itself, so it must not be copied, and the destructor takes the
    // registration back before the object is gone.
    PickerScript() { Install(this); }
    ~PickerScript() override { Install(nullptr); }
    PickerScript(const PickerScript&) = delete;
    PickerScript& operator=(const PickerScript&) = delete;

    // The "file " and "folder " prefixes let a test see which kind of dialog was requested.
    std::optional<std::string> BrowseToOpen(const std::string& title, const std::string& start,
                                            const std::string& patterns) override
    {
        mAsked.push_back("file " + title + " | " + start + " | " + patterns);
        return Next();
    }
    // Behaves like a cancelled dialog and leaves no record in mAsked.
    std::optional<std::string> BrowseToSave(const std::string&, const std::string&, const std::string&,
                                            bool) override
    {
        return std::nullopt;
    }
    std::optional<std::string> BrowseForDirectory(const std::string& title, const std::string& start) override
    {
        mAsked.push_back("folder " + title + " | " + start);
        return Next();
    }

    // Used up from the front. An explicit nullopt entry is a cancelled dialog, and so is an empty
    // queue.
    std::vector<std::optional<std::string>> mAnswers;
    std::vector<std::string> mAsked;

private:
    std::optional<std::string> Next()
    {
        if (mAnswers.empty())
        {
            return std::nullopt;
        }
        // A copy, because the erase below destroys the element that front() refers to.
        auto answer = mAnswers.front();
        mAnswers.erase(mAnswers.begin());
        return answer;
    }
};

// Members are destroyed in reverse order: the widgets go before the model they refer to, and the
// temporary folder goes last.
class Navigator : public ::testing::Test
{
protected:
    Navigator()
    {
        // Created out of name order, so that stepping cannot pass by following creation order.
        for (const char* name : {"c.wav", "a.aif", "b.wav", "LOUD.WAV", "notes.txt"})
        {
            std::ofstream(mTemp / name) << "x";
        }
        mTemp.MakeFolder("kits");
        mTemp.MakeFolder("drums");
        mModel.AddData(kFolder, "Folder", std::vector<uint8_t>(256, 0));
        Ui::DeliverUpdatesToViews(mModel);
    }

    // The attributes land inside the opening tag, and the child titled "file_selector" is the part
    // a test clicks. A null result leaves its reason in LastError().
    FileNavigator* Build(const std::string& attributes)
    {
        return mWidgets.BuildAs<FileNavigator>(
            R"(<file_navigator title="N" x="0" y="0" w="200" h="24" )" + attributes +
                R"(><smartcomponent title="file_selector" x="0" y="0" w="200" h="24"/></file_navigator>)",
            "N");
    }

    Vantrel::TestSupport::TempFolder mTemp;
    PickerScript mPicker;
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(Navigator, ChoosesStoresTheFolderAndSteps)
{
    FileNavigator* navigator =
        Build(R"(param="Folder" wildcard="*.wav;*.aif" navigator-title="Pick a take")");
    ASSERT_NE(navigator, nullptr) << mWidgets.LastError();
    std::vector<std::string> heard;
    // Both signals write to one vector, so the comparison also checks that the path arrives before
    // the "void" line.
    Ui::SignalOf<void(const std::string&)>(*navigator, "FileChanged")
        ->connect([&](const std::string& path) { heard.push_back(path); });
    Ui::SignalOf<void()>(*navigator, "FileChangedVoid")->connect([&] { heard.push_back("void"); });

    // Nothing chosen yet: stepping does nothing.
    EXPECT_FALSE(navigator->NextFile());
    EXPECT_TRUE(heard.empty());

    // A click on the selector opens the chooser at the home folder.
    mPicker.mAnswers.push_back(mTemp / "b.wav");
    SmartComponent* selector = navigator->GetChildByName("file_selector");
    ASSERT_NE(selector, nullptr);
    navigator->onSmartComponentClicked(selector, Ui::MouseEventAt(*selector, 2, 2, Ui::LeftButton()));
    ASSERT_EQ(mPicker.mAsked.size(), 1u);
    EXPECT_EQ(mPicker.mAsked[0], "file Pick a take | " + navigator->GetDefaultPath() + " | *.wav;*.aif");
    EXPECT_EQ(navigator->GetFile(), mTemp / "b.wav");
    EXPECT_EQ(selector->GetText(), "b.wav");
    EXPECT_EQ(heard, (std::vector<std::string>{mTemp / "b.wav", "void"}));
    // Only the folder is stored, zero-terminated in the 256-byte block; the chooser starts there next.
    const Ui::SFakeParam* folder = mModel.Find(kFolder);
    ASSERT_EQ(folder->mBytes.size(), 256u);
    // Building the string from a char pointer stops at the first zero byte, so this also checks
    // the terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(folder->mBytes.data())), mTemp.Path());
    EXPECT_EQ(navigator->GetChooserStart(), mTemp.Path());

    // Stepping in name order over the kept files, wrapping at both ends; .WAV and .txt are not kept.
    const std::vector<std::string> forward = {"c.wav", "a.aif", "b.wav"};
    // The sorted files are a.aif, b.wav, c.wav. From b.wav the steps give c.wav, then wrap to
    // a.aif, then b.wav.
    for (const std::string& name : forward)
    {
        EXPECT_TRUE(navigator->NextFile());
        EXPECT_EQ(navigator->GetFile(), mTemp / name);
    }
    // Backwards from b.wav comes a.aif, then the wrap to c.wav.
    EXPECT_TRUE(navigator->PreviousFile());
    EXPECT_EQ(navigator->GetFile(), mTemp / "a.aif");
    EXPECT_TRUE(navigator->PreviousFile());
    EXPECT_EQ(navigator->GetFile(), mTemp / "c.wav");

    // A folder in file mode is refused and changes nothing; a cancelled chooser too.
    EXPECT_FALSE(navigator->SetFile(mTemp / "kits", true));
    EXPECT_EQ(navigator->GetFile(), mTemp / "c.wav");
    // The queue is empty here, so the picker answers nullopt.
    EXPECT_FALSE(navigator->OpenFileBrowser(true));
    EXPECT_EQ(navigator->GetFile(), mTemp / "c.wav");

    // A stored folder that is gone (a preset from another machine) does not move the chooser.
    mModel.WriteData(kFolder, std::vector<uint8_t>{'/', 'g', 'o', 'n', 'e', 0});
    EXPECT_EQ(navigator->GetChooserStart(), mTemp.Path());
    // A folder too long for the block is not stored.
    const std::string deep = mTemp.MakeFolder(std::string(200, 'd')) + "/" + std::string(100, 'e');
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/x.wav") << "x";
    // Drops the earlier writes, so that the check below speaks only of the next choice.
    mModel.mWrites.clear();
    mPicker.mAnswers.push_back(deep + "/x.wav");
    // The file itself is still accepted; just the storing of its folder is skipped.
    EXPECT_TRUE(navigator->OpenFileBrowser(true));
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_EQ(navigator->GetChooserStart(), mTemp.Path());
}

TEST_F(Navigator, FoldersDefaultPathsAndModes)
{
    // Must exist before the build: of the three default paths below, the first is missing and the
    // second relative, so this third one is taken.
    std::filesystem::create_directories(Vantrel::UserFolders::GetProgramDataFolder() + "NavigatorStart");
    FileNavigator* navigator =
        Build(R"(mode="1" default-path=")" + (mTemp / "gone") +
              R"(" default-path="relative" default-path="__PROGRAM_DATA__NavigatorStart")");
    ASSERT_NE(navigator, nullptr) << mWidgets.LastError();
    EXPECT_EQ(navigator->GetDefaultPath(), Vantrel::UserFolders::GetProgramDataFolder() + "NavigatorStart");

    // "UseDefaultPath" 1 opens the chooser there; folders only in this mode.
    Ui::SlotOf<void(int)>(*navigator, "UseDefaultPath")(1);
    mPicker.mAnswers.push_back(mTemp / "kits");
    EXPECT_TRUE(navigator->OpenFileBrowser(true));
    // No navigator-title is given here, so the built-in title shows up in the request.
    EXPECT_EQ(mPicker.mAsked.back(),
              "folder Please select the file you want to load... | " + navigator->GetDefaultPath());
    // The mirror of file mode: here a file is refused.
    EXPECT_FALSE(navigator->SetFile(mTemp / "b.wav", true));
    EXPECT_TRUE(navigator->NextFile());
    EXPECT_EQ(navigator->GetFile(), mTemp / "drums"); // kits is the last folder: wraps
    Ui::SlotOf<void(int)>(*navigator, "UseDefaultPath")(0);
    mPicker.mAnswers.push_back(std::nullopt);
    EXPECT_FALSE(navigator->OpenFileBrowser(true));
    EXPECT_EQ(mPicker.mAsked.back(),
              "folder Please select the file you want to load... | " + navigator->GetChooserStart());

    // Other modes choose nothing; a mode that is not a number is refused.
    FileNavigator* none = Build(R"(mode="2")");
    ASSERT_NE(none, nullptr) << mWidgets.LastError();
    // Remembered so that the unchanged count proves no dialog was opened.
    const size_t asked = mPicker.mAsked.size();
    EXPECT_FALSE(none->OpenFileBrowser(true));
    EXPECT_EQ(mPicker.mAsked.size(), asked);
    EXPECT_EQ(Build(R"(mode="files")"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("file_navigator N: mode must be an integer"), std::string::npos)
        << mWidgets.LastError();
}

} // namespace
