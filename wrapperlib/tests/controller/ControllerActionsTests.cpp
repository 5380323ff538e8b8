// The parameter actions file through the real edit controller: the element
// walk with the stand-in creators, included files with the cycle and depth
// guard, the slot's one samples manager and the description of another
// instrument's manager.
#include "ControllerHarness.h"
#include "SamplesContent.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Samples/AudioSample.h"
#include "wrapperlib/VST3/ParamActionFactory.h"

#include <string>
#include <vector>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

class ActionsTest : public ControllerFixture
{
protected:
    ScopedStandInParamActions mStandIns;

    void WriteActions(const std::string& name, const std::string& body)
    {
        mFolder.WriteFile("Resources/" + name,
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode>" + body + "</rootnode>");
    }

    // (element, name, slot) of each action of the slot, in order.
    std::vector<std::string> Actions(uint32_t slot)
    {
        std::vector<std::string> recorded;
        OnMessageThread(
            [&]
            {
                for (const auto& action : mController->GetParamActions(slot))
                {
                    const auto* standIn = dynamic_cast<const StandInParamAction*>(action.get());
                    recorded.push_back(standIn == nullptr ? std::string("?")
                                                          : standIn->mElement + "/" + standIn->mName + "/" +
                                                                std::to_string(standIn->mSlot));
                }
            });
        return recorded;
    }

    std::string ManagerAttribute(uint32_t slot, const std::string& name)
    {
        std::string value = "<none>";
        OnMessageThread(
            [&]
            {
                if (ISamplesManagerAction* manager = mController->GetSamplesManager(slot))
                {
                    for (const auto& [key, text] : manager->GetDescription().mAttributes)
                    {
                        if (key == name)
                        {
                            value = text;
                        }
                    }
                }
            });
        return value;
    }
};

std::string Dispatcher(const std::string& tag)
{
    return "<param_dispatcher tag=\"" + tag + "\"/>";
}

} // namespace

// Known elements become actions in document order, unknown ones are skipped,
// an include's actions stand at its place, a missing include is logged and
// the walk goes on; of two samples managers the second stays.
TEST_F(ActionsTest, WalkCreatesActionsInDocumentOrder)
{
    WriteActions("Corvana_actions.xml", Dispatcher("a") + "<not_an_action/>" + "<param_linked/>" +
                                            "<samplesmanager which=\"first\"/>" +
                                            "<xmlfile_actions filename=\"more_actions.xml\"/>" +
                                            "<xmlfile_actions filename=\"missing_actions.xml\"/>" +
                                            "<param_reseter/>" + "<samplesmanager which=\"second\"/>");
    WriteActions("more_actions.xml", "<param_info_modifier/><xml_data_loader/>");
    Create();
    EXPECT_EQ(Actions(0), (std::vector<std::string>{
                              "param_dispatcher/param_dispatcher/0", "param_linked/param_linked/0",
                              "param_info_modifier/param_info_modifier/0",
                              "xml_data_loader/xml_data_loader/0", "param_reseter/param_reseter/0"}));
    EXPECT_TRUE(mLog->Contains("[XML] Could not get file: missing_actions.xml")) << mLog->All();
    EXPECT_EQ(ManagerAttribute(0, "which"), "second");
}

// Files that include each other, and a chain longer than the limit: the
// refused include is logged, the elements after it are still handled.
TEST_F(ActionsTest, IncludeCyclesAndDeepChainsAreRefused)
{
    WriteActions("Corvana_actions.xml", Dispatcher("root") + "<xmlfile_actions filename=\"a_actions.xml\"/>" +
                                            "<xmlfile_actions filename=\"chain0.xml\"/>" +
                                            Dispatcher("after"));
    WriteActions("a_actions.xml", Dispatcher("a") + "<xmlfile_actions filename=\"b_actions.xml\"/>");
    WriteActions("b_actions.xml",
                 Dispatcher("b") + "<xmlfile_actions filename=\"a_actions.xml\"/>" + Dispatcher("b-end"));
    // The product file plus chain0 .. chain15 make 17 files in one chain.
    for (int k = 0; k < 16; ++k)
    {
        WriteActions("chain" + std::to_string(k) + ".xml", Dispatcher("c" + std::to_string(k)) +
                                                               "<xmlfile_actions filename=\"chain" +
                                                               std::to_string(k + 1) + ".xml\"/>");
    }
    Create();
    const std::vector<std::string> actions = Actions(0);
    // root, a, b, b-end, chain0..chain14 (15), after.
    ASSERT_EQ(actions.size(), 4u + 15u + 1u) << mLog->All();
    EXPECT_TRUE(mLog->Contains("[XML] Actions include refused: a_actions.xml")) << mLog->All();
    EXPECT_TRUE(mLog->Contains("[XML] Actions include refused: chain15.xml")) << mLog->All();
    EXPECT_FALSE(mLog->Contains("refused: chain14.xml"));
    EXPECT_FALSE(mLog->Contains("Could not get file")) << "chain16.xml is never looked for";
}

// A broken file is reported and passed on: the controller does not start,
// and what was created before the error stays in the slot.
TEST_F(ActionsTest, ErrorsAreReportedAndPassedOn)
{
    struct SCase
    {
        const char* mBody;
        const char* mIncludedName;
        const char* mIncluded;
        const char* mLogged;
    };
    const SCase cases[] = {
        {"<param_dispatcher/><xmlfile_actions/>", nullptr, nullptr,
         "Attribute (filename) required not defined"},
        {"<xmlfile_actions filename=\"broken.xml\"/>", "broken.xml", "<rootnode><unclosed></rootnode>",
         "Failed to parse file"},
        {"<xmlfile_actions filename=\"noroot.xml\"/>", "noroot.xml", "<other/>",
         "Node (rootnode) required not defined"},
        {"<xmlfile_actions filename=\"../escape.xml\"/>", "../escape.xml", "<rootnode/>",
         "[XML] Could not get file: ../escape.xml"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mBody);
        WriteActions("Corvana_actions.xml", test.mBody);
        if (test.mIncluded != nullptr)
        {
            mFolder.WriteFile("Resources/" + std::string(test.mIncludedName), test.mIncluded);
        }
        mLog->Clear();
        BaseController* controller = Construct();
        const bool fails = std::string(test.mLogged).find("Could not get") == std::string::npos;
        EXPECT_EQ(Initialize(controller), fails ? Steinberg::kResultFalse : Steinberg::kResultOk);
        EXPECT_TRUE(mLog->Contains(test.mLogged)) << mLog->All();
        EXPECT_EQ(mLog->Contains("[XML] Error on parse file "), fails) << mLog->All();
    }
}

// The own instrument without a manager reads no file; another instrument's
// actions file gives only its "samplesmanager" element and creates nothing.
TEST_F(ActionsTest, SamplesManagerDescriptionOfAnotherInstrument)
{
    Create();
    const std::string other = Vantrel::JuceVantrelLib::GetInstrumentFullName(2);
    WriteActions(other + "_actions.xml", "<param_dispatcher/><samplesmanager folder=\"Samples\"/>");
    WriteActions("Corvana_actions.xml", "<samplesmanager folder=\"Own\"/>");
    SSamplesDescription description;
    bool own = true;
    bool found = false;
    OnMessageThread(
        [&]
        {
            own = mController->GetSamplesManagerDescription(static_cast<int32_t>(GetThisInstrumentId()),
                                                            description);
            found = mController->GetSamplesManagerDescription(2, description);
        });
    EXPECT_FALSE(own) << "the product's file, written after the start, is not read";
    ASSERT_TRUE(found);
    EXPECT_EQ(description.mInstrument, 2);
    ASSERT_EQ(description.mAttributes.size(), 1u);
    EXPECT_EQ(description.mAttributes[0].second, "Samples");
    EXPECT_TRUE(Actions(0).empty());
    OnMessageThread([&] { found = mController->GetSamplesManagerDescription(3, description); });
    EXPECT_FALSE(found) << "no actions file";
}

// The sample files of a preset of this instrument come from slot 0's
// manager, with no name prefix; another instrument's from its actions file.
TEST_F(ActionsTest, PresetSampleFilesWalkTheDescriptions)
{
    WriteActions("Corvana_actions.xml", "<samplesmanager folder=\"Own\"/>");
    Create();
    WriteActions(Vantrel::JuceVantrelLib::GetInstrumentFullName(2) + "_actions.xml",
                 "<samplesmanager folder=\"Other\"/>");
    std::vector<std::string> seen;
    SSamplesManagerFunctions functions;
    functions.mFilesToExport = [&seen](Vantrel::JuceVantrelLib::PresetData&,
                                       std::vector<Vantrel::JuceVantrelLib::FileToExport>&,
                                       const SSamplesDescription& description, const std::string& prefix)
    { seen.push_back(description.mAttributes.at(0).second + "|" + prefix); };
    RegisterSamplesManagerFunctions(functions);
    Vantrel::JuceVantrelLib::PresetData own;
    own.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    Vantrel::JuceVantrelLib::PresetData other;
    other.mId.mInstrumentId = 2;
    std::vector<Vantrel::JuceVantrelLib::FileToExport> files;
    OnMessageThread(
        [&]
        {
            mController->GetPresetFilesToExport(own, files);
            mController->GetPresetFilesToExport(other, files);
        });
    RegisterSamplesManagerFunctions({});
    EXPECT_EQ(seen, (std::vector<std::string>{"Own|", "Other|"}));
}

// The product's actions file with a "samplesmanager" element gives slot 0 the
// real manager: it stores a chosen file in the controller's parameters, and
// the preset bundles' callbacks reach its export and import steps.
TEST_F(ActionsTest, RealSamplesManagerFromTheActionsFile)
{
    using Vantrel::JuceVantrelLib::AudioSample;
    ScopedSamplesManager samples(mContent, mFolder);
    Create();
    const std::string folder = mUserFolders->DataHome() + "/Vantrel/Samples/Corvana";
    const std::string file = mFolder.WriteFile("user/data/Vantrel/Samples/Corvana/Kit/a.wav", "RIFF");
    const std::string outside = mFolder.WriteFile("elsewhere/b.wav", "RIFF b");
    uint32_t code = 99;
    Vantrel::JuceVantrelLib::ISamplesManager* manager = nullptr;
    OnMessageThread(
        [&]
        {
            ISamplesManagerAction* action = mController->GetSamplesManager(0);
            manager = action != nullptr ? action->AsSamplesManager() : nullptr;
            if (manager != nullptr)
            {
                code = manager->SetSampleFromFile(file, IdOf("Sample1"), true);
            }
        });
    ASSERT_NE(manager, nullptr) << mLog->All();
    EXPECT_EQ(manager->GetSamplesRootFolder(), folder);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(AudioSample::Deserialize(Bytes(IdOf("Sample1"))), AudioSample("Kit/a.wav", 0, 0));
    EXPECT_EQ(Bytes(IdOf("Sample1Path")), file + std::string(1, '\0'));

    Vantrel::JuceVantrelLib::PresetData preset;
    preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    preset.mId.mPack = "P";
    preset.mStringParams["Sample1"] = AudioSample(outside.c_str(), 0, -1).Serialize();
    std::vector<Vantrel::JuceVantrelLib::FileToExport> exported;
    OnMessageThread([&] { mController->GetPresetFilesToExport(preset, exported); });
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].mSourcePath, outside);
    EXPECT_EQ(exported[0].mPath, "User/b.wav");
    EXPECT_EQ(AudioSample::Deserialize(preset.mStringParams["Sample1"]), AudioSample("User/b.wav", 0, 0));

    std::vector<Vantrel::JuceVantrelLib::FileToImport> imported{{"User/b.wav", "RIFF b"}};
    OnMessageThread([&] { mController->ResolvePresetFilesToImport(preset, imported); });
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].mPath, folder + "/User/P/b.wav");
    EXPECT_EQ(AudioSample::Deserialize(preset.mStringParams["Sample1"]), AudioSample("User/P/b.wav", 0, 0));
}
