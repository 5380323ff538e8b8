/*
 * Drop targets are built from small XML descriptions and offered the paths of real entries in a
 * temporary folder, because the decision depends on what the entry on disk is as well as on its
 * name. One test runs lists of paths through isInterestedInFileDrag and checks that faulty
 * descriptions build nothing and leave their reason in LastError. The other follows a drag through
 * enter and exit, then makes a drop and compares all signals with one expected sequence. Both get
 * their targets from the fixture's Build and their paths from Paths.
 */
#include "widgets/FileDropTarget.h"

#include "testsupport/TempFolder.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

class DropTarget : public ::testing::Test
{
protected:
    DropTarget()
    {
        // The upper-case ending tests that patterns ignore case. The pipe below has a matching
        // .wav name but is neither a regular file nor a folder, so only a look at the disk can
        // refuse it.
        std::ofstream(mTemp / "a.WAV") << "RIFF";
        std::ofstream(mTemp / "b.wav") << "RIFF";
        std::ofstream(mTemp / "c.txt") << "x";
        ::mkdir((mTemp / "kit").c_str(), 0700);
        ::mkfifo((mTemp / "pipe.wav").c_str(), 0600);
    }

    // The attributes are pasted into the opening tag, so they must be well-formed XML. A refused
    // description gives a null pointer, which callers check before use.
    FileDropTarget* Build(const std::string& attributes)
    {
        return mWidgets.BuildAs<FileDropTarget>(
            R"(<filedroptarget title="D" x="0" y="0" w="100" h="40" text="Drop here" bg-color="FF202020" )" +
                attributes + "/>",
            "D");
    }

    juce::StringArray Paths(const std::vector<const char*>& names) const
    {
        juce::StringArray paths;
        for (const char* name : names)
        {
            paths.add(mTemp / name);
        }
        return paths;
    }

    Vantrel::TestSupport::TempFolder mTemp;
    // Declared before the builder, which is initialised from it.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(DropTarget, DecidesOverRealFiles)
{
    struct Case
    {
        std::string attributes;
        std::vector<const char*> names;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"", {"c.txt"}, true},
        {"", {"kit"}, false},
        {"", {"a.WAV", "b.wav"}, false},
        {"", {"pipe.wav"}, false},
        {R"(accept-file="0" accept-folder="1" wildcard="*.wav")", {"kit"}, true},
        {R"(accept-file="0" accept-folder="1")", {"a.WAV"}, false},
        {R"(accept-file="0")", {"a.WAV"}, false},
        {R"(wildcard="*.wav" accept-multiple="1")", {"a.WAV", "b.wav"}, true},
        {R"(wildcard="*.wav" accept-multiple="1")", {"a.WAV", "c.txt"}, false},
        {R"(regex=".*/c\.TXT")", {"c.txt"}, true},
    };
    for (const Case& c : cases)
    {
        FileDropTarget* target = Build(c.attributes);
        ASSERT_NE(target, nullptr) << c.attributes << ": " << mWidgets.LastError();
        EXPECT_EQ(target->isInterestedInFileDrag(Paths(c.names)), c.accepted) << c.attributes;
    }
    // Parts of the expected messages. The regex one stops after the colon, where further detail
    // may follow.
    const std::vector<std::pair<std::string, std::string>> errors = {
        {R"(wildcard="*.wav" regex=".*")", "filedroptarget: pattern and regex are mutually exclusive."},
        {R"(regex="(a")", "Bad regex in filedroptarget: \"(a\" : "},
        {R"(accept-file="2")", "accept-file"},
    };
    for (const auto& [attributes, error] : errors)
    {
        EXPECT_EQ(Build(attributes), nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos) << mWidgets.LastError();
    }
}

TEST_F(DropTarget, HoverShowsTheHintAndDropSignalsInOrder)
{
    // The hover colour replaces either the background or the text colour, depending on
    // use-bg-color. Both runs must show the drag colour and then get back the exact colour from
    // before.
    for (const bool background : {false, true})
    {
        FileDropTarget* target = Build(std::string(R"(accept-multiple="1" fg-color-drag="FF40A0E0" )") +
                                       R"(drag-text="Release to load" fg-color="20FFFFFF" use-bg-color=")" +
                                       (background ? "1" : "0") + R"(")");
        ASSERT_NE(target, nullptr) << mWidgets.LastError();
        const juce::Colour before = target->GetReplacedColour();
        EXPECT_EQ(before, background ? juce::Colour(0xFF202020) : juce::Colour(0x20FFFFFF));
        const juce::StringArray paths = Paths({"a.WAV", "c.txt"});
        target->fileDragEnter(paths, 5, 5);
        EXPECT_EQ(target->GetReplacedColour(), juce::Colour(0xFF40A0E0));
        EXPECT_EQ(target->GetText(), "Release to load");
        target->fileDragExit(paths);
        EXPECT_EQ(target->GetReplacedColour(), before);
        EXPECT_EQ(target->GetText(), "Drop here");
    }

    FileDropTarget* target = Build(R"(accept-multiple="1")");
    ASSERT_NE(target, nullptr);
    // All four signals write into this one list, so their order relative to each other is checked
    // and not just their arguments.
    std::vector<std::string> heard;
    Ui::SignalOf<void(const std::string&)>(*target, "FileDropped")
        ->connect([&](const std::string& path) { heard.push_back("file " + path); });
    Ui::SignalOf<void(const std::string&, int, int)>(*target, "FileDroppedCoords")
        ->connect([&](const std::string& path, int x, int y)
                  { heard.push_back("at " + path + " " + std::to_string(x) + "," + std::to_string(y)); });
    Ui::SignalOf<void()>(*target, "FileDroppedVoid")->connect([&] { heard.push_back("done"); });
    Ui::SignalOf<void(const std::string&)>(*target, "MultipleFilesDropped")
        ->connect([&](const std::string& all) { heard.push_back("all " + all); });
    const std::string a = mTemp / "a.WAV";
    const std::string c = mTemp / "c.txt";
    target->filesDropped(Paths({"a.WAV", "c.txt"}), 12, 7);
    // Each file sends its path and then its path with the position, before the next file begins.
    // After the last file come one plain signal and one with all paths joined by semicolons.
    const std::vector<std::string> expected = {
        "file " + a, "at " + a + " 12,7", "file " + c, "at " + c + " 12,7", "done", "all " + a + ";" + c};
    EXPECT_EQ(heard, expected);
}

} // namespace
