// The missing-sample popup over the real samples manager, on machine B after
// a preset from machine A: it lists the sample that is missing there, and
// "Locate" with the user's file relocates it.
#include "SamplesFixture.h"

#include "ScriptedFilePicker.h"
#include "jucevantrellib/dialogs/SampleMissingPopup.h"
#include "jucevantrellib/widgets/Button.h"

#include "testsupport/ui/UiTestSupport.h"

using namespace SamplesTest;
using Vantrel::JuceVantrelLib::SampleMissingPopup;
using Vantrel::JuceVantrelLib::SampleMissingPopupStyle;
using Vantrel::TestSupport::TempFolder;

TEST(SamplesPopup, ListsTheMissingSampleAndLocatesIt)
{
    TempFolder temp;
    Machine b(temp.Path() + "/B");
    SamplesManager& manager = b.Make();
    b.mParams.mPresetLoading = true;
    b.mParams.SetBytes(kSample1, AudioSample("Kit/Tine.wav", 0, 0).Serialize());
    b.mParams.SetBytes(kPath1, std::string("/machine-a/Samples/Corvana/Kit/Tine.wav") + '\0');
    b.mParams.mPresetLoading = false;
    manager.OnCurrentPresetChanged();

    Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent parent("Root");
    parent.setSize(800, 700);
    SampleMissingPopupStyle style;
    style.pathFont = juce::Font(14.0f);
    style.buttonFont = juce::Font(16.0f);
    auto* popup = new SampleMissingPopup("SampleMissingPopup", style);
    popup->setBounds(100, 100, 600, 150);
    parent.addChildComponent(popup);
    parent.AddChild(popup);
    for (const auto& [name, y, height] : {std::tuple<const char*, int, int>{"SampleMissingPopup Top", 0, 60},
                                          {"SampleMissingPopup Bottom", 60, 90}})
    {
        auto* part = new Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent(name);
        part->setBounds(0, y, 600, height);
        popup->addAndMakeVisible(part);
        popup->AddChild(part);
        if (y != 0)
        {
            auto* ok = new Vantrel::JuceVantrelLib::Button("SampleMissingPopup Ok Button");
            ok->setBounds(250, 30, 100, 30);
            part->addAndMakeVisible(ok);
            part->AddChild(ok);
        }
    }
    popup->UpdateAfterChildrenLoading();
    popup->AddSamplesManager(&manager);
    EXPECT_TRUE(popup->GetRows().empty()) << "nothing is told before the refresh";

    manager.RefreshAllSamples();
    const std::string expected = b.SamplesFolder() + "/Kit/Tine.wav";
    ASSERT_EQ(popup->GetRows().size(), 1u);
    EXPECT_EQ(popup->GetRows()[0].sampleId, kSample1);
    EXPECT_EQ(popup->GetRows()[0].path, expected);
    EXPECT_TRUE(popup->isVisible());

    ScriptedFilePicker picker;
    // A located file that is no sample is not taken as the fix: the row stays.
    const std::vector<std::string> wrong = {temp.WriteFile("B/home/Downloads/notes.txt", "notes"),
                                            temp.MakeFolder("B/home/Downloads/Folder.wav")};
    for (const std::string& file : wrong)
    {
        picker.Answer(file);
        popup->Locate(kSample1, expected);
        ASSERT_EQ(popup->GetRows().size(), 1u) << file;
        EXPECT_EQ(popup->GetRows()[0].sampleId, kSample1);
        EXPECT_TRUE(popup->isVisible()) << file;
    }
    const std::string found = temp.WriteFile("B/home/Downloads/Tine.wav", "RIFF");
    picker.Answer(found);
    popup->Locate(kSample1, expected);
    ASSERT_EQ(picker.mAsked.size(), wrong.size() + 1);
    EXPECT_EQ(picker.mAsked[0].patterns, "*.wav");
    EXPECT_TRUE(popup->GetRows().empty());
    std::string path;
    EXPECT_EQ(manager.ResolveSample(manager.GetSample(kSample1), path), 0u);
    EXPECT_EQ(path, found);
    EXPECT_EQ(b.ProcessorPath(kPath1), found);
    popup->RemoveSamplesManager(&manager);
}
