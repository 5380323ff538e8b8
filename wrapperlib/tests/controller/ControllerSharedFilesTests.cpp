// Two instances of the plug-in in one process share the user's MIDI
// configuration file and preferences file. Each makes its own change, they
// close in either order, and a third start finds every change of both; an
// instance opened meanwhile finds what is on disk when made; an instance
// that changed nothing leaves both files as they were.
#include "ControllerHarness.h"

#include "jucevantrellib/Midi/MidiConfigFiles.h"

#include "VST3/PluginFiles.h"
#include "basictools/MidiNoteTable.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; posix_spawn takes it below, so that the
// saver's process gets the same environment as the test.
extern char** environ;

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;
namespace jvl = Vantrel::JuceVantrelLib;

namespace
{

// Each value names a pair of changes, one for each instance: Change makes it and ExpectKept checks
// it, both by the instance number. A new value needs a case in both and in ChangeName, and a place
// in the list of AllCases, or no test runs it.
enum class EChange
{
    kLearn,
    kSavedConfig,
    kDeletedConfig,
    kGuiPreference,
    kEditorSize,
};

// One run of the two-instance test. With mOtherChanges false the second instance is only open, and
// its close must leave both files byte for byte as they were; mFirstClosesLast decides whose
// end-of-session write comes last.
struct SCase
{
    EChange mChange;
    bool mOtherChanges;
    bool mFirstClosesLast;
};

// The name ends up in the generated test names, where googletest takes only letters, digits and
// underscores.
const char* ChangeName(EChange change)
{
    switch (change)
    {
    case EChange::kLearn:
        return "learn";
    case EChange::kSavedConfig:
        return "saved_config";
    case EChange::kDeletedConfig:
        return "deleted_config";
    case EChange::kGuiPreference:
        return "gui_preference";
    case EChange::kEditorSize:
        return "editor_size";
    }
    // Reached only by a value that is none of the enumerators, since each of those returns above.
    return "";
}

// Googletest finds this overload through the namespace of SCase and prints the row with it when a
// case fails; without it the message shows raw bytes.
void PrintTo(const SCase& row, std::ostream* out)
{
    *out << ChangeName(row.mChange) << (row.mOtherChanges ? ", other changes" : ", other idle")
         << (row.mFirstClosesLast ? ", first closes last" : ", other closes last");
}

// The configuration of a user who has no file yet: controller 7 drives parameter 0. The learns of
// these tests use other controllers, so this link is not in their way.
const char kFactoryMidi[] =
    "<rootnode><defaultmidiconfig name=\"Stage\"/><midiconfig name=\"Stage\">"
    "<assignment controller=\"7\" channel=\"0\" paramid=\"0\"/></midiconfig></rootnode>";

// What each of the two instances changes: instance 0 is the one opened
// first, instance 1 the other.
const char* const kLearnedParams[] = {"Tuning", "Dynamics"};
// One controller and one parameter for each instance, with no overlap, so that neither learn can
// rightly replace the other and both must be found after the restart.
const int32_t kLearnedControllers[] = {20, 21};
const char* const kSavedConfigs[] = {"First Rig", "Second Rig"};
const char* const kDeletedConfigs[] = {"Old One", "Old Two"};
// The second entry also serves the editor-size case, where instance 1 sets it while instance 0
// changes the size.
const char* const kGuiPreferences[] = {"Pref_WarnAboutPresetDuplication", "Pref_BrowserSortColumn"};
// Both values are exact as floats, so ExpectKept can compare with plain equality, and both differ
// from the -1 it starts from: a read that leaves its output alone is noticed.
const float kGuiValues[] = {0.0f, 3.0f};

// The helpers take the controller as an argument because several instances are open at once, while
// the mController of the base names one at most.
class SharedFilesTest : public ControllerFixture
{
protected:
    // The base comes first, and the factory file is written before a test body creates its first
    // instance.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        mFolder.WriteFile("Resources/plugin.prefmidi.xml", kFactoryMidi);
    }

    // Folder and name are joined with nothing between them, so the folder has to end with a
    // separator; the tests below that append a file name to it rely on the same.
    std::string PreferencesPath() const
    {
        return PluginFiles::UserConfigurationFolder() + Preferences::kFileName;
    }
    std::string MidiPath() const { return BaseController::GetUserMidiLearnFilePath(); }
    // Both files as one string to compare before and after a close. A file that is not there
    // counts as its own text, so creating or removing one shows as a difference too, and the
    // separator keeps the end of one from passing for the start of the next.
    std::string Files() const
    {
        std::string bytes;
        for (const std::string& path : {PreferencesPath(), MidiPath()})
        {
            bytes += fs::is_regular_file(path) ? TempFolder::ReadFile(path) : "(no file)";
            bytes += "\n--\n";
        }
        return bytes;
    }

    void Close(BaseController* controller)
    {
        // Work already queued for the message thread runs while the controller still exists.
        SyncMessageThread();
        // The list gives the pointer up before the object is destroyed, so nothing that walks
        // mControllers later meets a destroyed controller. Every test that closes an instance
        // itself has to go through here.
        mControllers.erase(std::remove(mControllers.begin(), mControllers.end(), controller),
                           mControllers.end());
        Destroy(controller);
        // Only the instance that mController names clears it; closing another one leaves it
        // pointing at a live controller.
        if (mController == controller)
        {
            mController = nullptr;
        }
    }

    // A name that is not found records a failure but does not stop the test: the caller goes on
    // with id 0, which can be the id of a real parameter.
    static uint32_t Id(BaseController* controller, const char* name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(controller->GetInstrumentParamDescProxy().FindParamIdByName(0, name, id)) << name;
        return id;
    }
    static void Set(BaseController* controller, uint32_t id, float value)
    {
        // The value is posted as coming from kOriginController and set on the message thread; the
        // call returns when the lambda has run, so steps made with Set follow each other in order.
        OnMessageThread(
            [&]
            {
                ParamValue posted;
                posted.SetFloat(value);
                controller->SetParamFromX(BaseController::kOriginController, id, posted);
            });
    }
    // As a musician learns: learn mode on, the parameter chosen, the
    // controller moved, learn mode off.
    static void Learn(BaseController* controller, const char* param, int32_t cc)
    {
        // Learn mode has to be on before the parameter is chosen and the controller moves; the
        // last step switches it off, so that a later move is no learn.
        Set(controller, BaseController::kMidiAssignParamId, 1.0f);
        // The parameter's id travels as the float value of another parameter, which is exact for
        // whole numbers up to 2 to the power of 24.
        Set(controller, BaseController::kSelectedForAssignmentParamId,
            static_cast<float>(Id(controller, param)));
        // A controller move reaches the plug-in as a change of a helper parameter. The helpers of
        // the first channel follow each other by controller number, so controller 20 is the first
        // helper id plus 20, and the link is later looked up on channel 0.
        EXPECT_EQ(controller->setParamNormalized(
                      controller->GetFirstMidiHelperId() + static_cast<uint32_t>(cc), 0.5),
                  Steinberg::kResultOk);
        // The move is made outside the message thread; waiting here lets what it queued there
        // finish while learn mode is still on.
        SyncMessageThread();
        Set(controller, BaseController::kMidiAssignParamId, 0.0f);
    }
    // The configuration toolbar's save: the current one under a new name,
    // chosen.
    static void SaveCurrentAs(BaseController* controller, const std::string& name)
    {
        OnMessageThread(
            [&]
            {
                // A copy by value: the new name goes to the copy, and the current configuration
                // keeps its own name and links.
                jvl::MidiAssignmentConfig copy = *controller->GetCurrentMIDIConfig(false);
                copy.SetName(name);
                // The batch lives to the end of the lambda, so storing the configuration and
                // choosing it both fall inside it. Declared after them, or left as an unnamed
                // temporary, it would span neither.
                const jvl::MidiConfigManager::EditBatch batch(*controller);
                controller->StoreMIDIConfig(name, &copy, false);
                controller->SetCurrentMIDIConfig(name);
            });
    }
    static bool HasConfig(BaseController* controller, const std::string& name)
    {
        bool has = false;
        OnMessageThread([&] { has = controller->HasMIDIConfig(name); });
        return has;
    }
    // Read on the message thread, where Set writes; the -1 it starts from is no normalized value.
    static float ParamValueOf(BaseController* controller, uint32_t id)
    {
        float value = -1.0f;
        OnMessageThread([&] { value = controller->GetParameter(id)->GetValue().GetFloat(); });
        return value;
    }

    // The user's files as an earlier session left them: two configurations
    // of the user's own and a preference.
    void MakeTheUsersFiles()
    {
        // A whole session of its own, opened and closed, so that the instances of the test read
        // these files at their start instead of having made them.
        BaseController* controller = Create();
        SaveCurrentAs(controller, kDeletedConfigs[0]);
        SaveCurrentAs(controller, kDeletedConfigs[1]);
        // SaveCurrentAs chooses what it saves, so "Old Two" is current here. Going back to "Stage"
        // means that the later deletions remove a configuration that is not the current one, and
        // that a learn starts from the factory's.
        OnMessageThread([&] { controller->SetCurrentMIDIConfig("Stage"); });
        // ExpectKept looks for this key in each case: a save that wrote only its own instance's
        // keys would lose it.
        controller->SetGuiPreference("Pref_WelcomeTourSeen", 1.0f);
        Close(controller);
        // A failed ASSERT returns from this helper only. That is why callers check HasFatalFailure
        // directly after it.
        ASSERT_TRUE(fs::is_regular_file(PreferencesPath()));
        ASSERT_TRUE(fs::is_regular_file(MidiPath()));
    }

    // The argument who is 0 or 1 and indexes the tables above. The learn and the saved
    // configuration go through helpers that switch to the message thread themselves; the deletion
    // is handed over here.
    void Change(BaseController* controller, EChange change, int who)
    {
        switch (change)
        {
        case EChange::kLearn:
            Learn(controller, kLearnedParams[who], kLearnedControllers[who]);
            break;
        case EChange::kSavedConfig:
            SaveCurrentAs(controller, kSavedConfigs[who]);
            break;
        case EChange::kDeletedConfig:
            OnMessageThread([&] { controller->DeleteMIDIConfig(kDeletedConfigs[who]); });
            break;
        case EChange::kGuiPreference:
            controller->SetGuiPreference(kGuiPreferences[who], kGuiValues[who]);
            break;
        case EChange::kEditorSize:
            // The two instances differ in what they change: instance 0 resizes the editor,
            // instance 1 sets a preference. Both land in the preferences file, so the case shows
            // that a size and a key written by different instances do not displace each other.
            if (who == 0)
            {
                // 75 %, written when it changes, as the preferences timer does.
                Set(controller, Id(controller, "GUI Size"), 0.0f);
                // Called directly instead of waiting for the timer, so the size is on disk before
                // the other instance acts.
                OnMessageThread([&] { controller->SavePreferencesIfDirty(); });
            }
            else
            {
                controller->SetGuiPreference(kGuiPreferences[1], kGuiValues[1]);
            }
            break;
        }
    }

    // Every change of instance who is there; with bothChanged false, the
    // other instance changed nothing.
    void ExpectKept(BaseController* controller, EChange change, int who, bool bothChanged = false)
    {
        // One test calls this for several instances, and the trace tells which call a failure
        // belongs to.
        SCOPED_TRACE(std::string(ChangeName(change)) + " of instance " + std::to_string(who));
        switch (change)
        {
        case EChange::kLearn:
            // The link is asked of the controller that started after the change, so the answer
            // comes from what it read and not from the instance that learnt.
            EXPECT_EQ(controller->GetAssignedParamId(kLearnedControllers[who], 0, false),
                      static_cast<int32_t>(Id(controller, kLearnedParams[who])));
            break;
        case EChange::kSavedConfig:
            EXPECT_TRUE(HasConfig(controller, kSavedConfigs[who]));
            break;
        case EChange::kDeletedConfig:
            EXPECT_FALSE(HasConfig(controller, kDeletedConfigs[who]));
            // The configuration of the other instance must still be there when that instance was
            // idle, and be gone when it deleted it. Example for who 0: "Old One" is gone in both
            // cases, "Old Two" is there with bothChanged false and gone with true.
            EXPECT_EQ(HasConfig(controller, kDeletedConfigs[1 - who]), !bothChanged)
                << "only the deleted one goes";
            break;
        case EChange::kGuiPreference:
        {
            float value = -1.0f;
            EXPECT_TRUE(controller->GetGuiPreference(kGuiPreferences[who], value));
            EXPECT_EQ(value, kGuiValues[who]);
            break;
        }
        case EChange::kEditorSize:
            if (who == 0)
            {
                EXPECT_EQ(ParamValueOf(controller, Id(controller, "GUI Size")), 0.0f) << "75 %";
            }
            else
            {
                float value = -1.0f;
                EXPECT_TRUE(controller->GetGuiPreference(kGuiPreferences[1], value));
                EXPECT_EQ(value, kGuiValues[1]);
            }
            break;
        }
        // Outside the switch, so it holds for each kind of change, those of the MIDI file
        // included.
        float tour = 0.0f;
        EXPECT_TRUE(controller->GetGuiPreference("Pref_WelcomeTourSeen", tour)) << "the earlier session's";
    }
};

// Adds only the parameter, so that the plain tests below can use the same helpers without one.
class SharedFilesCaseTest : public SharedFilesTest, public ::testing::WithParamInterface<SCase>
{
};

// Runs in four stages: the user's files are made, both instances open, changes and closes happen
// in the order of the row, and a new start is checked. What makes it hard is that each instance
// read the files before the other's change, so a save of its whole memory would undo that change.
TEST_P(SharedFilesCaseTest, EveryChangeOfBothInstancesIsThereAfterARestart)
{
    const SCase& row = GetParam();
    // The three changes of the MIDI file are expected on disk as soon as they are made, so an
    // instance opened next must show them. The two preference kinds are checked after the restart
    // only.
    const bool onDiskWhenMade = row.mChange == EChange::kLearn || row.mChange == EChange::kSavedConfig ||
                                row.mChange == EChange::kDeletedConfig;
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    // Both are open before the first change; created after it, the second would simply read the
    // change and the case would prove little.
    BaseController* first = Create();
    BaseController* second = Create();
    Change(first, row.mChange, 0);
    if (onDiskWhenMade)
    {
        SCOPED_TRACE("an instance opened after the change, while the first is open");
        BaseController* later = Create();
        ExpectKept(later, row.mChange, 0);
        // Taken after the later instance has started, so the comparison covers its close alone.
        const std::string before = Files();
        Close(later);
        EXPECT_EQ(Files(), before) << "an idle instance's close writes nothing";
    }
    if (row.mOtherChanges)
    {
        Change(second, row.mChange, 1);
    }
    BaseController* closesFirst = row.mFirstClosesLast ? second : first;
    BaseController* closesLast = row.mFirstClosesLast ? first : second;
    // The snapshot is taken anew for each close: the first instance to close may well write, and
    // that must not be held against the idle one.
    for (BaseController* closing : {closesFirst, closesLast})
    {
        const std::string before = Files();
        Close(closing);
        // Only the second instance can be idle, since the first makes its change in each row.
        if (closing == second && !row.mOtherChanges)
        {
            EXPECT_EQ(Files(), before) << "an idle instance's close writes nothing";
        }
    }

    BaseController* restarted = Create();
    // The last argument tells whether the other instance's deletion is to be expected as well; the
    // second call passes true because it runs only when both changed.
    ExpectKept(restarted, row.mChange, 0, row.mOtherChanges);
    if (row.mOtherChanges)
    {
        ExpectKept(restarted, row.mChange, 1, true);
    }
}

// Five changes, the other instance idle or not, and two closing orders give 5 x 2 x 2 = 20 cases.
std::vector<SCase> AllCases()
{
    std::vector<SCase> cases;
    for (EChange change : {EChange::kLearn, EChange::kSavedConfig, EChange::kDeletedConfig,
                           EChange::kGuiPreference, EChange::kEditorSize})
    {
        for (bool other : {false, true})
        {
            for (bool firstLast : {true, false})
            {
                cases.push_back({change, other, firstLast});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TwoInstances, SharedFilesCaseTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SCase>& info)
                         {
                             // Builds names such as learn_other_idle_first_closes_last. They have
                             // to differ for each row, as googletest refuses duplicates.
                             return std::string(ChangeName(info.param.mChange)) +
                                    (info.param.mOtherChanges ? "_other_changes" : "_other_idle") +
                                    (info.param.mFirstClosesLast ? "_first_closes_last"
                                                                 : "_other_closes_last");
                         });

// A configuration file that another program wrote, its name in Latin-1
// bytes, imported; then a learn. After a restart the configuration is there,
// named in UTF-8, with the learn and the user's other configurations.
TEST_F(SharedFilesTest, AConfigurationNamedInLatin1IsSavedWithEverythingElse)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    // The byte E9 is an accented e in Latin-1 and does not form valid UTF-8 before a space. The
    // text declares no encoding, so the reader has to cope with the byte itself.
    const std::string imported =
        mFolder.WriteFile("import.prefmidi.xml", "<rootnode><midiconfig name=\"Caf\xe9 Rig\"><assignment "
                                                 "controller=\"30\" channel=\"0\" paramid=\"3\"/>"
                                                 "</midiconfig></rootnode>");
    BaseController* controller = Create();
    bool read = false;
    OnMessageThread([&] { read = jvl::ImportMIDIConfigFromFile(*controller, imported); });
    ASSERT_TRUE(read);
    // The learn changes the MIDI configurations after the import, so the imported name has to pass
    // through the writer along with it.
    Learn(controller, kLearnedParams[0], kLearnedControllers[0]);
    // Emptied after the import, so that a message about the encoding found below comes from the
    // close and its save.
    mLog->Clear();
    Close(controller);
    EXPECT_EQ(mLog->All().find("Invalid UTF-8"), std::string::npos) << mLog->All();
    // The writer puts the character as a reference to code point E9, while the program holds it in
    // memory as the two UTF-8 bytes C3 A9, which the check after the restart uses.
    EXPECT_NE(TempFolder::ReadFile(MidiPath()).find("name=\"Caf&#xe9; Rig\""), std::string::npos);

    BaseController* restarted = Create();
    EXPECT_TRUE(HasConfig(restarted, "Caf\xc3\xa9 Rig"));
    ExpectKept(restarted, EChange::kLearn, 0);
    EXPECT_TRUE(HasConfig(restarted, kDeletedConfigs[0]));
    EXPECT_TRUE(HasConfig(restarted, kDeletedConfigs[1]));
}

// Take-over modes come from the user's own file only: a learn rewrites the
// file, and every mode of every configuration in it reads back, those of the
// configurations the learn did not touch too. (The ids are no parameter's:
// the learn moves nothing of them.)
TEST_F(SharedFilesTest, ALearnKeepsEveryTakeoverModeOfTheUsersFile)
{
    // The position of a name is the number expected in mTakeoverMode further down, so the order
    // here has to follow the values of the take-over modes.
    const char* const modes[] = {"none", "hook", "scale", "legacy_relative", "knob", "global"};
    const int count = static_cast<int>(std::size(modes));
    const char* const names[] = {"Stage", "Studio", "Currently Used"};
    std::string file =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode><defaultmidiconfig name=\"Studio\"/>";
    // Each configuration gets the modes shifted by its own index, so that two configurations
    // swapped or merged would show. In "Studio", index 1, controller 40 gets mode 1, "hook", and
    // controller 45 gets (1 + 5) % 6 = 0, "none".
    for (int c = 0; c < 3; ++c)
    {
        file += std::string("<midiconfig name=\"") + names[c] + "\">";
        for (int m = 0; m < count; ++m)
        {
            file += "<assignment controller=\"" + std::to_string(40 + m) + "\" channel=\"1\" paramid=\"" +
                    std::to_string(1000 + m) + "\" takeover=\"" + modes[(c + m) % count] + "\"/>";
        }
        file += "</midiconfig>";
    }
    file += "</rootnode>\n";
    // No instance has run in this test yet, so the folder may not exist, and an output stream does
    // not create one.
    fs::create_directories(fs::path(MidiPath()).parent_path());
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // controller starts.
    std::ofstream(MidiPath()) << file;

    BaseController* controller = Create();
    Learn(controller, "Tuning", 30);
    // A separate manager reads the file while the controller is still open: what it finds was
    // written by the learn, not by a close.
    jvl::MidiConfigManager reread;
    ASSERT_TRUE(jvl::LoadMIDIConfigFile(reread, MidiPath()));
    for (int c = 0; c < 3; ++c)
    {
        SCOPED_TRACE(names[c]);
        ASSERT_TRUE(reread.HasMIDIConfig(names[c]));
        const jvl::MidiAssignmentConfig* config = reread.GetMIDIConfig(names[c]);
        for (int m = 0; m < count; ++m)
        {
            const jvl::SMidiAssignment& slot =
                config->mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(40 + m, 1)];
            EXPECT_EQ(slot.mParamId, 1000 + m);
            // The learn went into a copy of "Studio".
            const int expected = (c == 2 ? 1 + m : c + m) % count;
            // For "Currently Used" the modes of "Studio" are expected in place of its own:
            // controller 40 had (2 + 0) % 6 = 2 in the file and must now read 1. The other two
            // configurations keep (c + m) % 6.
            EXPECT_EQ(slot.mTakeoverMode, expected) << modes[expected];
        }
    }
    // The file named "Studio" as the default; the learn moves the choice to the configuration it
    // wrote into.
    EXPECT_EQ(reread.GetCurrentMIDIConfigName(), "Currently Used");
    EXPECT_EQ(reread.GetMIDIConfig("Currently Used")
                  ->mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(30, 0)]
                  .mParamId,
              static_cast<int32_t>(Id(controller, "Tuning")));
}

// A learn that cannot be written is told where the MIDI configurations are
// shown, and kept: the end of the session writes it once the file can be
// written again.
TEST_F(SharedFilesTest, ALearnThatCannotBeWrittenIsToldAndKept)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    BaseController* controller = Create();
    // A folder where the file was: nothing can be renamed over it, root or not.
    fs::remove(MidiPath());
    fs::create_directory(MidiPath());
    Learn(controller, kLearnedParams[0], kLearnedControllers[0]);
    // Taken before the folder is removed, so the notice can only come from the learn's own attempt
    // to write.
    const std::string notice = controller->TakeFileNotice();
    EXPECT_NE(notice.find("Your MIDI configurations could not be saved ("), std::string::npos) << notice;
    EXPECT_NE(notice.find(MidiPath()), std::string::npos) << notice;
    // The path is free again before the close, whose write is the one that has to bring the learn
    // to disk.
    fs::remove(MidiPath());
    Close(controller);

    BaseController* restarted = Create();
    ExpectKept(restarted, EChange::kLearn, 0);
}

// The toolbar took the notice of a learn that could not be written; the
// editor opened again tries the write again (CommitMIDIConfigEdits) and
// tells it again while the file still cannot be written, and the learn is
// in the file at the first try that can write it, before the close.
TEST_F(SharedFilesTest, ALearnThatCannotBeWrittenIsToldAgainAndWrittenAtTheNextChance)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    BaseController* controller = Create();
    fs::remove(MidiPath());
    fs::create_directory(MidiPath());
    Learn(controller, kLearnedParams[0], kLearnedControllers[0]);
    EXPECT_NE(controller->TakeFileNotice().find("could not be saved"), std::string::npos);
    // No new edit is made between the two attempts: the commit has to know by itself that the
    // learn is still unwritten, and give a notice although the first one was taken.
    OnMessageThread([&] { controller->CommitMIDIConfigEdits(); });
    EXPECT_NE(controller->TakeFileNotice().find("could not be saved"), std::string::npos) << "told again";
    fs::remove(MidiPath());
    OnMessageThread([&] { controller->CommitMIDIConfigEdits(); });
    EXPECT_EQ(controller->TakeFileNotice(), "");
    const uint32_t tuning = Id(controller, kLearnedParams[0]);
    // Looked up before Close, so that the write at the end of the session cannot be what put the
    // link there.
    EXPECT_EQ(FileLink(kLearnedControllers[0], 0), static_cast<int32_t>(tuning))
        << "written, not at the close";
    Close(controller);
    BaseController* restarted = Create();
    ExpectKept(restarted, EChange::kLearn, 0);
}

// "Is Relative" is written when ticked: one that cannot be written is told
// as a learn's is, and kept for the close, with the range the dialog set
// meanwhile.
TEST_F(SharedFilesTest, ADialogEditThatCannotBeWrittenIsToldAndKept)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    BaseController* controller = Create();
    Learn(controller, kLearnedParams[0], kLearnedControllers[0]);
    // The learn went to disk without a notice, so the one taken further down belongs to the
    // dialog's edit.
    ASSERT_TRUE(controller->TakeFileNotice().empty());
    fs::remove(MidiPath());
    fs::create_directory(MidiPath());
    OnMessageThread(
        [&]
        {
            controller->SetMIDICCRelative(true, kLearnedControllers[0], 0, false);
            // Set after the tick whose write cannot succeed. The close therefore has to write the
            // state as it is by then, not just repeat the write that did not work.
            controller->SetMIDICCRange(kLearnedControllers[0], 0, false, 0.25f, 0.75f);
        });
    const std::string notice = controller->TakeFileNotice();
    EXPECT_NE(notice.find("Your MIDI configurations could not be saved ("), std::string::npos) << notice;
    fs::remove(MidiPath());
    Close(controller);

    BaseController* restarted = Create();
    ExpectKept(restarted, EChange::kLearn, 0);
    EXPECT_TRUE(restarted->IsMIDICCRelative(kLearnedControllers[0], 0, false));
    jvl::SMidiAssignment slot{};
    OnMessageThread(
        [&]
        {
            // Copied out on the message thread, so the checks below need no access to the live
            // table.
            slot = restarted->GetCurrentMIDIConfig(false)
                       ->mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(kLearnedControllers[0], 0)];
        });
    // The slot stores the range as a converted MIDI value, so the expectation goes through the
    // same conversion instead of comparing fractions.
    EXPECT_EQ(slot.mMin, NormalizedToMidiValue(0.25f));
    EXPECT_EQ(slot.mMax, NormalizedToMidiValue(0.75f));
}

// A file that holds a parameter on two controllers (as saves of two
// instances used to leave it): a learn of the parameter on one of them
// leaves it there only, though this instance's table had it there already.
TEST_F(SharedFilesTest, ALearnLeavesOneLinkOfAParameterTheFileHeldTwice)
{
    // The instance is opened only to learn the parameter's id, which the file below needs as a
    // number. It is closed first, so its own save cannot overwrite that file.
    BaseController* probe = Create();
    const std::string tuning = std::to_string(Id(probe, "Tuning"));
    Close(probe);
    std::ofstream(MidiPath()) << "<rootnode><defaultmidiconfig name=\"Currently Used\"/>"
                                 "<midiconfig name=\"Currently Used\">"
                                 "<assignment controller=\"20\" channel=\"0\" paramid=\"" +
                                     tuning +
                                     "\"/>"
                                     "<assignment controller=\"21\" channel=\"0\" paramid=\"" +
                                     tuning + "\"/></midiconfig></rootnode>";
    BaseController* controller = Create();
    // Controller 21 already drives Tuning when this runs, so the link itself hardly changes. The
    // learn must still clear controller 20, which is what is read back from the file.
    Learn(controller, "Tuning", 21);
    Close(controller);

    jvl::MidiConfigManager reread;
    ASSERT_TRUE(jvl::LoadMIDIConfigFile(reread, MidiPath()));
    const jvl::MidiAssignmentConfig* config = reread.GetMIDIConfig("Currently Used");
    EXPECT_EQ(config->mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(20, 0)].mAssigned, 0);
    EXPECT_EQ(config->mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(21, 0)].mParamId,
              std::stoi(tuning));
}

// The saver (SettingsSaver.cpp) in a process of its own on the folder.
class Saver
{
public:
    // Starts the program with its standard output on a pipe; Rounds reads its marks from the other
    // end. When the pipe or the start fails, the constructor reports nothing, but Rounds then
    // returns false and Stop returns -1.
    explicit Saver(const std::string& folder)
    {
        int out[2];
        // With O_CLOEXEC the child keeps only the copy made as its standard output. If it
        // inherited the pipe's read end as well, closing ours in Stop would not break the pipe for
        // it.
        if (::pipe2(out, O_CLOEXEC) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The argument array takes pointers to characters that are not const, so the strings are
        // local and writable; they only have to last until posix_spawn returns.
        std::string program = CORVANA_SETTINGS_SAVER;
        std::string folderArg = folder;
        char* argv[] = {program.data(), folderArg.data(), nullptr};
        if (::posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        {
            // After a failed start the content of mPid is not defined, and a stray positive number
            // would be a process to kill.
            mPid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The parent's write end is closed by now, so the child holds the only one, and a read
        // here ends when the child does instead of waiting for ever.
        mOut = out[0];
    }
    // A test that returns early through an ASSERT leaves the process running; it is killed and
    // waited for here. After Kill or Stop both members are -1 and nothing is left to do.
    ~Saver()
    {
        if (mPid > 0)
        {
            ::kill(mPid, SIGKILL);
        }
        Stop();
    }
    // A copy would close the same descriptor and wait for the same process a second time.
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;

    // Waits for that many more rounds; false when the saver stopped or a
    // save of it failed.
    bool Rounds(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            char mark = 0;
            // One byte stands for one round. The read blocks until the saver writes; it returns 0
            // when the saver has ended, and a letter other than s tells of a save that failed.
            if (mPid <= 0 || ::read(mOut, &mark, 1) != 1 || mark != 's')
            {
                return false;
            }
        }
        return true;
    }
    // Stopped wherever its next round is.
    void Kill()
    {
        // The signal comes before Stop, so that the saver cannot finish its round. Stop then waits
        // for it, and after the return no process is left that could still touch the folder.
        if (mPid > 0)
        {
            ::kill(mPid, SIGKILL);
        }
        Stop();
    }
    // Told to stop once its round is done: its exit status.
    int Stop()
    {
        // Closing the read end is the message to stop: the saver's next write to its output fails.
        // It has to come before waitpid, which would otherwise wait for a process that has no
        // reason to end.
        if (mOut >= 0)
        {
            ::close(mOut);
            mOut = -1;
        }
        int status = -1;
        if (mPid > 0)
        {
            // A signal can interrupt the wait, and that is no answer about the child, so the call
            // is repeated.
            while (::waitpid(mPid, &status, 0) < 0 && errno == EINTR)
            {
            }
            // Once waited for, the number may be given to another process, so it must not be
            // signalled again.
            mPid = -1;
        }
        // A saver ended by a signal gives -1, as does one that was not started: the status is then
        // still -1, which does not read as a normal exit. Only a saver that ended by itself gives
        // its own exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Positive only while there is a child that has not been waited for.
    pid_t mPid = -1;
    int mOut = -1;
};

// A save's temporary file of one of the two files: its name, a dot and six
// letters or digits.
bool IsSaveTemporary(const std::string& name)
{
    for (const std::string file : {Preferences::kFileName, PluginFiles::kMidiLearnFileName})
    {
        const std::string prefix = file + ".";
        // The exact length comes first, so the comparison and the loop see one dot and six
        // characters. The ranges are written out rather than asked of the locale, so bytes above
        // ASCII are refused: "ab-123" has six characters and fails at the dash.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) {
                            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                        }))
        {
            return true;
        }
    }
    return false;
}

std::vector<std::string> SaveTemporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        // The status of the entry itself is used, not of what it points to; a link to a regular
        // file is therefore no temporary file.
        if (fs::is_regular_file(entry.symlink_status()) && IsSaveTemporary(entry.path().filename().string()))
        {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

// Saves of both files killed at random points of their work in another
// process leave their temporary files; the next start removes exactly those,
// and both files read whole with what was saved before.
TEST_F(SharedFilesTest, AStartRemovesTheTemporaryFilesOfKilledSavesOnly)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = PluginFiles::UserConfigurationFolder();
    // Each name misses the form in one point: five or seven characters, a dash, a short ending,
    // another file, no dot. The last has six bytes after the dot, two of them not ASCII; its
    // literal is split because the digits 12 would otherwise be read as part of the hex escape.
    const std::vector<std::string> lookAlikes = {"plugin.pref.xml.abc12",
                                                 "plugin.pref.xml.abc1234",
                                                 "plugin.pref.xml.ab-123",
                                                 "plugin.prefmidi.xml.bck",
                                                 "plugin.prefmidi.xml.ABCDE",
                                                 "other.xml.abcdef",
                                                 "plugin.pref.xmlXabcdef",
                                                 "plugin.pref.xml.ab\xC3\xA9"
                                                 "12"};
    for (const std::string& name : lookAlikes)
    {
        std::ofstream(folder + name) << "kept";
    }
    // The exact form, but a folder and a link: no save made them.
    fs::create_directory(folder + "plugin.pref.xml.Folder");
    // The target exists and is a regular file, so a clean-up that followed links would take this
    // for a save's file.
    fs::create_symlink(folder + Preferences::kFileName, folder + "plugin.prefmidi.xml.Link00");
    // As a save killed between its write and its rename leaves it.
    std::ofstream(folder + "plugin.prefmidi.xml.Ab3xYz") << "<?xml version";

    constexpr int kKills = 25;
    for (int kill = 0; kill < kKills; ++kill)
    {
        Saver saver(folder);
        // Waits for one, two or three finished rounds in turn, so the kill comes while the saver
        // works and at varying points. At least one save of each process is complete by then.
        ASSERT_TRUE(saver.Rounds(1 + kill % 3)) << "kill " << kill;
        saver.Kill();
    }
    // Counted when all savers have ended. How many kills hit a save halfway depends on timing, so
    // only the planted file is certain.
    const std::size_t left = SaveTemporaries(folder).size();
    EXPECT_GE(left, 1u) << "the planted one at least";

    BaseController* controller = Create();
    // The clean-up belongs to the start, so it is checked before the close. The message is built
    // only when the expectation fails, and then the list has a first element.
    EXPECT_TRUE(SaveTemporaries(folder).empty()) << SaveTemporaries(folder).front();
    for (const std::string& name : lookAlikes)
    {
        EXPECT_EQ(TempFolder::ReadFile(folder + name), "kept") << name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "plugin.pref.xml.Folder"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder + "plugin.prefmidi.xml.Link00")));
    // Closed before the files are read, so what follows also covers what this session wrote at its
    // end.
    Close(controller);

    Preferences preferences;
    preferences.SetPath(folder);
    EXPECT_EQ(preferences.LoadFile(), Preferences::ELoad::kLoaded);
    jvl::MidiConfigManager manager;
    EXPECT_TRUE(jvl::LoadMIDIConfigFile(manager, MidiPath()));
    // The configuration the other process saves: its presence shows that those saves reached the
    // file, beside the user's own entries checked next.
    EXPECT_TRUE(manager.HasMIDIConfig("Saver"));
    BaseController* restarted = Create();
    EXPECT_TRUE(HasConfig(restarted, kDeletedConfigs[0])) << "the earlier session's";
    float tour = 0.0f;
    EXPECT_TRUE(restarted->GetGuiPreference("Pref_WelcomeTourSeen", tour)) << "the earlier session's";
}

// A save running in another process while instances start keeps its file:
// a start removes only what no save is writing.
TEST_F(SharedFilesTest, ASaveInAnotherProcessKeepsItsFileWhileInstancesStart)
{
    MakeTheUsersFiles();
    ASSERT_FALSE(HasFatalFailure());
    const std::string folder = PluginFiles::UserConfigurationFolder();
    Saver saver(folder);
    // One mark before the first start makes sure that the saver is up and saving.
    ASSERT_TRUE(saver.Rounds(1));
    for (int start = 0; start < 5; ++start)
    {
        Close(Create());
        // A start that removed the file a save was working on would make that save fail, and the
        // round would then not bring its mark.
        ASSERT_TRUE(saver.Rounds(1)) << "a save of the other process failed at start " << start;
    }
    // The exit status covers the rounds whose marks were not read here.
    EXPECT_EQ(saver.Stop(), 0) << "every save of the other process kept its file";
    EXPECT_TRUE(SaveTemporaries(folder).empty());
    Preferences preferences;
    preferences.SetPath(folder);
    EXPECT_EQ(preferences.LoadFile(), Preferences::ELoad::kLoaded);
}

// What a player does in one instance to the links of the current
// configuration, as the editor does it: a learn, the dialog's removal, its
// "Is Relative" and its range (at the end of the slider's drag, or left to
// the close).
enum class EEdit
{
    kLearn,
    kRemove,
    kRelative,
    // Ends with a commit, as releasing the slider does; kRangeUnwritten makes the same moves and
    // leaves the write to the close.
    kRange,
    kRangeUnwritten,
};

// The edit decides which fields count: a removal goes by the parameter and ignores the controller,
// the relative flag and the range go by the controller and ignore the parameter, and a learn uses
// both. mWho picks the instance, 0 or 1.
struct SEditStep
{
    int mWho;
    EEdit mEdit;
    const char* mParam;
    int32_t mController;
};

// A parameter's one link after the restart (controller -1: none).
struct SLink
{
    // The name of the parameter to look for; its link has to be the only one in the whole table.
    // The range is a flag because the rows know just two: the full one and kNarrowMin to
    // kNarrowMax.
    const char* mParam;
    int32_t mController;
    bool mRelative = false;
    bool mNarrowRange = false;
    int32_t mTakeover = jvl::kTakeoverNone;
};

// Steps run in the order given. A parameter that mLinks leaves out is not checked, so a row says
// only what matters for it.
struct SLinkCase
{
    const char* mName;
    std::vector<SEditStep> mSteps;
    std::vector<SLink> mLinks;
};

void PrintTo(const SLinkCase& row, std::ostream* out)
{
    *out << row.mName;
}

// The dialog's range: what the narrow rows set.
constexpr float kNarrowMin = 0.2f;
constexpr float kNarrowMax = 0.8f;
// Has to stay equal to the controller number written as text in the factory file of SetUp.
constexpr int32_t kHookedController = 22;

class SharedLinksTest : public SharedFilesTest,
                        public ::testing::WithParamInterface<std::tuple<SLinkCase, bool>>
{
protected:
    void SetUp() override
    {
        SharedFilesTest::SetUp();
        // The factory configuration holds Dynamics on controller 22 with a
        // take-over mode of its own.
        BaseController* probe = Create();
        const uint32_t dynamics = Id(probe, "Dynamics");
        Close(probe);
        // What the probe may have saved goes away, so that both instances start from the factory
        // configuration alone. Removing a file that does not exist is no error.
        fs::remove(MidiPath());
        mFolder.WriteFile("Resources/plugin.prefmidi.xml",
                          "<rootnode><defaultmidiconfig name=\"Stage\"/><midiconfig name=\"Stage\">"
                          "<assignment controller=\"7\" channel=\"0\" paramid=\"0\"/>"
                          "<assignment controller=\"22\" channel=\"0\" paramid=\"" +
                              std::to_string(dynamics) + "\" takeover=\"hook\"/></midiconfig></rootnode>");
    }

    static void Apply(BaseController* controller, const SEditStep& step)
    {
        switch (step.mEdit)
        {
        case EEdit::kLearn:
            Learn(controller, step.mParam, step.mController);
            return;
        case EEdit::kRemove:
        {
            // Looked up before the lambda, because Id itself can record a failure for the step.
            const auto id = static_cast<int32_t>(Id(controller, step.mParam));
            OnMessageThread([&] { controller->SetMIDICCAssigned(id, -1, -1, false); });
            return;
        }
        case EEdit::kRelative:
            OnMessageThread([&] { controller->SetMIDICCRelative(true, step.mController, 0, false); });
            return;
        case EEdit::kRange:
        case EEdit::kRangeUnwritten:
            OnMessageThread(
                [&]
                {
                    // A drag: the range moves step by step to its end.
                    for (float max = 1.0f; max >= kNarrowMax; max -= 0.05f)
                    {
                        // Each move is an edit of its own and none of them commits, as during a
                        // drag.
                        controller->SetMIDICCRange(step.mController, 0, false, kNarrowMin, max);
                    }
                    // Repeated subtraction of 0.05 does not reach 0.8 exactly, and the loop may
                    // end before it, so the last range is set explicitly.
                    controller->SetMIDICCRange(step.mController, 0, false, kNarrowMin, kNarrowMax);
                    if (step.mEdit == EEdit::kRange)
                    {
                        controller->CommitMIDIConfigEdits();
                    }
                });
            return;
        }
    }
};

TEST_P(SharedLinksTest, EveryParameterHasItsNewestLinkOnceAfterARestart)
{
    const SLinkCase& row = std::get<0>(GetParam());
    const bool firstClosesLast = std::get<1>(GetParam());
    // Both start before the first step and with equal tables; from then on each knows the other's
    // edits only as far as the code under test brings them over.
    BaseController* instances[] = {Create(), Create()};
    for (const SEditStep& step : row.mSteps)
    {
        Apply(instances[step.mWho], step);
    }
    Close(instances[firstClosesLast ? 1 : 0]);
    Close(instances[firstClosesLast ? 0 : 1]);

    BaseController* restarted = Create();
    jvl::MidiAssignmentConfig config;
    OnMessageThread([&] { config = *restarted->GetCurrentMIDIConfig(false); });
    for (const SLink& link : row.mLinks)
    {
        SCOPED_TRACE(link.mParam);
        const auto id = static_cast<int32_t>(Id(restarted, link.mParam));
        std::vector<int32_t> controllers;
        // The whole table is searched instead of asking for the parameter's controller, which
        // would give one answer and hide a second link.
        for (int32_t channel = 0; channel < jvl::MidiAssignmentConfig::kNbChannels; ++channel)
        {
            for (int32_t cc = 0; cc < jvl::MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
            {
                const jvl::SMidiAssignment& slot =
                    config.mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(cc, channel)];
                if (slot.mAssigned != 0 && slot.mParamId == id)
                {
                    // The channel is folded into the number: controller 20 on channel 0 is 20, on
                    // channel 1 it is 1020. A link on a wrong channel therefore fails the
                    // comparison below.
                    controllers.push_back(cc + channel * 1000);
                }
            }
        }
        if (link.mController < 0)
        {
            EXPECT_TRUE(controllers.empty()) << ::testing::PrintToString(controllers);
            continue;
        }
        // Compares the complete list, so a missing link and a doubled one both fail. It stops the
        // test because the slot read next would otherwise be the wrong one.
        ASSERT_EQ(controllers, std::vector<int32_t>{link.mController});
        const jvl::SMidiAssignment& slot =
            config.mAssignments[jvl::MidiAssignmentConfig::SlotIndexOf(link.mController, 0)];
        EXPECT_EQ(slot.mIsRelative, link.mRelative ? 1 : 0);
        EXPECT_EQ(slot.mMin, NormalizedToMidiValue(link.mNarrowRange ? kNarrowMin : 0.0f));
        EXPECT_EQ(slot.mMax, NormalizedToMidiValue(link.mNarrowRange ? kNarrowMax : 1.0f));
        EXPECT_EQ(slot.mTakeoverMode, link.mTakeover);
    }
}

const char* const kTuning = "Tuning";
const char* const kPickup = "Pickup Distance";
const char* const kDynamics = "Dynamics";

// The newest edit wins, but only on a link that still exists. In
// relative_after_controller_relearnt, instance 1 gives controller 20 to Pickup Distance, then
// instance 0 ticks relative for the Tuning link it still remembers there: Tuning ends with no
// link, and Pickup Distance stays on 20 and not relative.
std::vector<SLinkCase> LinkCases()
{
    // The take-over mode belongs to the controller, not to the parameter: when Pickup Distance is
    // learnt on controller 22, it is expected with the hook mode that Dynamics had there.
    const SLink dynamicsAsShipped{kDynamics, kHookedController, false, false, jvl::kTakeoverHook};
    return {
        {"learnt_in_each",
         {{0, EEdit::kLearn, kTuning, 20}, {1, EEdit::kLearn, kTuning, 21}},
         {{kTuning, 21}, dynamicsAsShipped}},
        {"learnt_in_each_other_first",
         {{1, EEdit::kLearn, kTuning, 21}, {0, EEdit::kLearn, kTuning, 20}},
         {{kTuning, 20}, dynamicsAsShipped}},
        {"learnt_three_times",
         {{0, EEdit::kLearn, kTuning, 20}, {1, EEdit::kLearn, kTuning, 21}, {0, EEdit::kLearn, kTuning, 23}},
         {{kTuning, 23}}},
        {"relative_then_controller_relearnt",
         {{0, EEdit::kLearn, kTuning, 20},
          {0, EEdit::kRelative, kTuning, 20},
          {1, EEdit::kLearn, kPickup, 20}},
         {{kTuning, -1}, {kPickup, 20}}},
        {"relative_after_controller_relearnt",
         {{0, EEdit::kLearn, kTuning, 20},
          {1, EEdit::kLearn, kPickup, 20},
          {0, EEdit::kRelative, kTuning, 20}},
         {{kTuning, -1}, {kPickup, 20}}},
        {"relative_kept_beside_other_learn",
         {{0, EEdit::kLearn, kTuning, 20},
          {0, EEdit::kRelative, kTuning, 20},
          {1, EEdit::kLearn, kPickup, 21}},
         {{kTuning, 20, true}, {kPickup, 21}}},
        {"range_then_controller_relearnt",
         {{0, EEdit::kLearn, kTuning, 20}, {0, EEdit::kRange, kTuning, 20}, {1, EEdit::kLearn, kPickup, 20}},
         {{kTuning, -1}, {kPickup, 20}}},
        {"unwritten_range_then_controller_relearnt",
         {{0, EEdit::kLearn, kTuning, 20},
          {0, EEdit::kRangeUnwritten, kTuning, 20},
          {1, EEdit::kLearn, kPickup, 20}},
         {{kTuning, -1}, {kPickup, 20}}},
        {"unwritten_range_kept_beside_other_learn",
         {{0, EEdit::kLearn, kTuning, 20},
          {0, EEdit::kRangeUnwritten, kTuning, 20},
          {1, EEdit::kLearn, kPickup, 21}},
         {{kTuning, 20, false, true}, {kPickup, 21}}},
        {"relative_and_range_after_parameter_relearnt",
         {{0, EEdit::kLearn, kTuning, 20},
          {1, EEdit::kLearn, kTuning, 21},
          {0, EEdit::kRelative, kTuning, 20},
          {0, EEdit::kRange, kTuning, 20}},
         {{kTuning, 21}}},
        // The removal clears the link its dialog named (controller 20): the
        // other instance's newer link stays, as that instance held it.
        {"removed_after_learn_in_other",
         {{0, EEdit::kLearn, kTuning, 20}, {1, EEdit::kLearn, kTuning, 21}, {0, EEdit::kRemove, kTuning, -1}},
         {{kTuning, 21}}},
        {"removed_then_learnt_in_other",
         {{0, EEdit::kLearn, kTuning, 20}, {0, EEdit::kRemove, kTuning, -1}, {1, EEdit::kLearn, kTuning, 21}},
         {{kTuning, 21}}},
        {"removal_in_other_keeps_other_links",
         {{0, EEdit::kLearn, kTuning, 20}, {1, EEdit::kLearn, kPickup, 21}, {1, EEdit::kRemove, kPickup, -1}},
         {{kTuning, 20}, {kPickup, -1}, dynamicsAsShipped}},
        {"relative_of_shipped_link_keeps_its_takeover",
         {{0, EEdit::kLearn, kTuning, 20}, {1, EEdit::kRelative, kDynamics, kHookedController}},
         {{kTuning, 20}, {kDynamics, kHookedController, true, false, jvl::kTakeoverHook}}},
        {"range_of_shipped_link_after_its_controller_relearnt",
         {{0, EEdit::kLearn, kPickup, kHookedController},
          {1, EEdit::kRange, kDynamics, kHookedController},
          {1, EEdit::kRelative, kDynamics, kHookedController}},
         {{kDynamics, -1}, {kPickup, kHookedController, false, false, jvl::kTakeoverHook}}},
        {"shipped_link_relearnt_in_each",
         {{0, EEdit::kLearn, kDynamics, 20}, {1, EEdit::kRange, kDynamics, kHookedController}},
         {{kDynamics, 20}}},
    };
}

// Each row runs with both closing orders and the same expected links, so the result must depend on
// the order of the edits and not on who closes last.
INSTANTIATE_TEST_SUITE_P(TwoInstances, SharedLinksTest,
                         ::testing::Combine(::testing::ValuesIn(LinkCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SLinkCase, bool>>& info)
                         {
                             return std::string(std::get<0>(info.param).mName) +
                                    (std::get<1>(info.param) ? "_first_closes_last" : "_other_closes_last");
                         });

} // namespace

namespace
{

// One slot as a view shows it: the parameter it drives (-1: free) with its
// range and relative flag, and the controller's take-over mode.
struct SSlotView
{
    // The defaults describe a free controller with no mode. Comparing two views compares all five
    // fields.
    int32_t mParam = -1;
    int32_t mMin = 0;
    int32_t mMax = 0;
    bool mRelative = false;
    int32_t mTakeover = jvl::kTakeoverNone;
    bool operator==(const SSlotView& other) const
    {
        return mParam == other.mParam && mMin == other.mMin && mMax == other.mMax &&
               mRelative == other.mRelative && mTakeover == other.mTakeover;
    }
};

// Lets a failed comparison of two tables print its slots in readable form.
std::ostream& operator<<(std::ostream& out, const SSlotView& view)
{
    return out << "{param " << view.mParam << ", " << view.mMin << ".." << view.mMax
               << (view.mRelative ? ", relative" : "") << ", takeover " << view.mTakeover << "}";
}

// Every slot that drives a parameter or keeps a take-over mode, by slot.
using TableView = std::map<int32_t, SSlotView>;

TableView ViewOf(const jvl::MidiAssignmentConfig& config)
{
    TableView view;
    for (int32_t k = 0; k < jvl::MidiAssignmentConfig::kNbAssignableControllers; ++k)
    {
        const jvl::SMidiAssignment& slot = config.mAssignments[k];
        const bool drives = slot.mAssigned != 0 && slot.mParamId != -1;
        // A slot that is free and has no mode is left out, so tables can be compared by what they
        // hold. One that is free but has a mode stays in, since that mode has to survive for the
        // next learn.
        if (!drives && slot.mTakeoverMode == jvl::kTakeoverNone)
        {
            continue;
        }
        SSlotView& shown = view[k];
        shown.mTakeover = slot.mTakeoverMode;
        // The range and flag of a free slot are not copied: values left over from an earlier link
        // would otherwise count as a difference.
        if (drives)
        {
            shown.mParam = slot.mParamId;
            shown.mMin = slot.mMin;
            shown.mMax = slot.mMax;
            shown.mRelative = slot.mIsRelative == 1;
        }
    }
    return view;
}

// A player's edit in the MIDI-learn dialog of a parameter, or a learn.
struct SPlayerEdit
{
    enum class EKind
    {
        kUnassign,
        kLearn,
        kRelative,
        kRange,
    };
    // Only a learn uses mController. The other kinds find their controller through the parameter,
    // as the dialog does.
    EKind mKind;
    const char* mParam;
    int32_t mController = -1;
};

// A link the table holds after the edits (on channel 1); a null parameter
// is a free controller.
struct SHeldLink
{
    // A controller of the first channel, index 0 in the calls. Unlike the rows of the two-instance
    // test, a list of these has to be complete, because whole tables are compared with it.
    int32_t mController;
    const char* mParam;
    float mMin = 0.0f;
    float mMax = 1.0f;
    bool mRelative = false;
    int32_t mTakeover = jvl::kTakeoverNone;
};

struct SRuleRow
{
    const char* mName;
    std::vector<SPlayerEdit> mEdits;
    std::vector<SHeldLink> mLinks;
    // The parameter each dialog is of, and the controller it names (-1:
    // "UNASSIGNED").
    std::vector<std::pair<const char*, int32_t>> mNamed;
};

void PrintTo(const SRuleRow& row, std::ostream* out)
{
    *out << row.mName;
}

// The same range as the text "0.2" and "0.8" in the file of SetUp; the two have to change
// together.
constexpr float kPlayersMin = 0.2f;
constexpr float kPlayersMax = 0.8f;

// The player's file: Tuning on two controllers (0.2 .. 0.8), Pickup
// Distance and Dynamics on controllers with take-over modes of their own,
// and a second configuration.
class LinkRuleTest : public SharedFilesTest, public ::testing::WithParamInterface<SRuleRow>
{
protected:
    void SetUp() override
    {
        SharedFilesTest::SetUp();
        BaseController* probe = Create();
        for (const char* name : {"Tuning", "Pickup Distance", "Dynamics", "Chorus Mix"})
        {
            // Ids are taken from a running instance and kept by name, for the file below and for
            // the checks.
            mIds[name] = static_cast<int32_t>(Id(probe, name));
        }
        Close(probe);
        const auto link = [this](int32_t cc, const char* param, const char* extra)
        {
            return "<assignment controller=\"" + std::to_string(cc) + "\" channel=\"0\" paramid=\"" +
                   std::to_string(mIds[param]) + "\" " + extra + "/>";
        };
        // Written after the probe is closed, so its save cannot replace it. The configuration
        // "Live" takes part in no edit and is there to show that saves leave it alone.
        std::ofstream(MidiPath()) << "<rootnode><defaultmidiconfig name=\"Currently Used\"/>"
                                     "<midiconfig name=\"Currently Used\">" +
                                         link(20, "Tuning", "min=\"0.2\" max=\"0.8\"") +
                                         link(21, "Tuning", "min=\"0.2\" max=\"0.8\"") +
                                         link(22, "Pickup Distance", "takeover=\"hook\"") +
                                         link(23, "Dynamics", "takeover=\"scale\"") +
                                         "</midiconfig><midiconfig name=\"Live\">" +
                                         link(40, "Tuning", "isrelative=\"1\"") + "</midiconfig></rootnode>";
    }

    std::string FactoryPath() const { return mFolder.Path() + "/Resources/plugin.prefmidi.xml"; }

    void Edit(BaseController* controller, const SPlayerEdit& edit)
    {
        const int32_t id = mIds.at(edit.mParam);
        int32_t cc = -1;
        int32_t channel = -1;
        // Asked before each edit, since an earlier one may have changed which controller the
        // dialog names: after the first removal of Tuning it is 21 instead of 20.
        OnMessageThread([&] { controller->FindCCForParam(id, cc, channel, false); });
        switch (edit.mKind)
        {
        case SPlayerEdit::EKind::kUnassign:
            OnMessageThread([&] { controller->SetMIDICCAssigned(id, -1, -1, false); });
            return;
        case SPlayerEdit::EKind::kLearn:
            Learn(controller, edit.mParam, edit.mController);
            return;
        case SPlayerEdit::EKind::kRelative:
            // Without a link there is nothing to edit. The failure leaves only this function, so
            // the test checks HasFatalFailure after each edit.
            ASSERT_NE(cc, -1);
            OnMessageThread([&] { controller->SetMIDICCRelative(true, cc, channel, false); });
            return;
        case SPlayerEdit::EKind::kRange:
            ASSERT_NE(cc, -1);
            OnMessageThread(
                [&]
                {
                    for (float max = kPlayersMax; max >= 0.6f; max -= 0.05f)
                    {
                        controller->SetMIDICCRange(cc, channel, false, 0.3f, max);
                    }
                    // Sets the exact end, which the steps of 0.05 can miss through rounding.
                    controller->SetMIDICCRange(cc, channel, false, 0.3f, 0.6f);
                    controller->CommitMIDIConfigEdits();
                });
            return;
        }
    }

    TableView Expected(const SRuleRow& row)
    {
        TableView view;
        for (const SHeldLink& link : row.mLinks)
        {
            SSlotView& shown = view[jvl::MidiAssignmentConfig::SlotIndexOf(link.mController, 0)];
            // The mode is expected even when the controller is free; the parameter, range and flag
            // only when it drives something.
            shown.mTakeover = link.mTakeover;
            if (link.mParam != nullptr)
            {
                shown.mParam = mIds.at(link.mParam);
                shown.mMin = NormalizedToMidiValue(link.mMin);
                shown.mMax = NormalizedToMidiValue(link.mMax);
                shown.mRelative = link.mRelative;
            }
        }
        return view;
    }

    // The table, the audio component (from the files it read at its start
    // and every record since) and the user's file, each with the dialogs'
    // names, as this instance holds them.
    void ExpectEveryViewHolds(BaseController* controller, const SRuleRow& row,
                              const std::vector<std::string>& componentStart)
    {
        const TableView expected = Expected(row);
        jvl::MidiAssignmentConfig table;
        OnMessageThread([&] { table = *controller->GetCurrentMIDIConfig(false); });
        EXPECT_EQ(ViewOf(table), expected) << "the table";

        // Rebuilds what the audio component knows from two sources, the files as they were at the
        // start and the records sent to mPeer since. A change the controller makes without telling
        // the component shows up here.
        ComponentLinks component(mPeer, componentStart);
        jvl::MidiAssignmentConfig heard;
        {
            // What the audio thread reads for each controller.
            for (int32_t k = 0; k < jvl::MidiAssignmentConfig::kNbAssignableControllers; ++k)
            {
                // Undoes the slot numbering: with n controllers to a channel, slot n + 3 is
                // controller 3 of channel 1.
                const int32_t cc = k % jvl::MidiAssignmentConfig::kNbControllersPerChannel;
                const int32_t channel = k / jvl::MidiAssignmentConfig::kNbControllersPerChannel;
                float min = 0.0f;
                float max = 1.0f;
                bool relative = false;
                int32_t takeover = 0;
                int32_t param = -1;
                component.Get(cc, channel, param, min, max, relative, takeover);
                jvl::SMidiAssignment& slot = heard.mAssignments[k];
                // The component's answer is put into an ordinary table, so that the same ViewOf
                // serves all comparisons.
                slot.mAssigned = param != -1 ? 1 : 0;
                slot.mParamId = param;
                slot.mMin = NormalizedToMidiValue(min);
                slot.mMax = NormalizedToMidiValue(max);
                slot.mIsRelative = relative ? 1 : 0;
                slot.mTakeoverMode = takeover;
            }
        }
        TableView driving = expected;
        for (auto it = driving.begin(); it != driving.end();)
        {
            // The component is compared by the links that drive something, so controllers that are
            // free and only keep a mode are taken out of the expectation. Erasing returns the next
            // entry, which keeps the loop valid.
            it = it->second.mParam == -1 ? driving.erase(it) : std::next(it);
        }
        EXPECT_EQ(ViewOf(heard), driving) << "the audio component";

        jvl::MidiConfigManager file;
        ASSERT_TRUE(jvl::LoadMIDIConfigFile(file, MidiPath()));
        EXPECT_EQ(file.GetCurrentMIDIConfigName(), "Currently Used");
        EXPECT_EQ(ViewOf(*file.GetCurrentMIDIConfig(false)), expected) << "the file";
        ASSERT_TRUE(file.HasMIDIConfig("Live"));
        const TableView live = ViewOf(*file.GetMIDIConfig("Live"));
        ASSERT_EQ(live.size(), 1u) << "the second configuration as it was";
        EXPECT_EQ(live.begin()->first, jvl::MidiAssignmentConfig::SlotIndexOf(40, 0));
        EXPECT_EQ(live.begin()->second.mParam, mIds.at("Tuning"));

        for (const auto& [param, named] : row.mNamed)
        {
            SCOPED_TRACE(param);
            int32_t cc = -1;
            int32_t channel = -1;
            const auto id = mIds.at(param);
            OnMessageThread([&] { controller->FindCCForParam(id, cc, channel, false); });
            EXPECT_EQ(cc, named) << "the dialog's controller";
            // A parameter without a link has no controller to ask the component about.
            if (named != -1)
            {
                EXPECT_EQ(channel, 0);
                // The table can hold two links for a parameter, so it is also checked that the one
                // the dialog names is live in the component.
                EXPECT_EQ(component.At(cc, channel), mIds.at(param)) << "the controller named moves it";
            }
        }
    }

    std::map<std::string, int32_t> mIds;
};

TEST_P(LinkRuleTest, TheTableTheComponentAndTheFileHoldTheSameLinksBeforeAndAfterARestart)
{
    const SRuleRow& row = GetParam();
    // A copy made before the start, because the edits rewrite the user's file; the component has
    // to be rebuilt from what was there when the instance began.
    const std::string started = mFolder.WriteFile("component-start.xml", TempFolder::ReadFile(MidiPath()));
    // Records of the instance that SetUp opened would otherwise be applied on top of the start
    // files.
    mPeer.Clear();
    BaseController* controller = Create();
    for (const SPlayerEdit& edit : row.mEdits)
    {
        Edit(controller, edit);
        ASSERT_FALSE(HasFatalFailure());
    }
    {
        SCOPED_TRACE("while the plug-in runs");
        ExpectEveryViewHolds(controller, row, {FactoryPath(), started});
    }
    Close(controller);
    // Copied again after the close, as this is the file the next start reads. Its table, records
    // and file must then match the same row with no further edit.
    const std::string closed = mFolder.WriteFile("component-restart.xml", TempFolder::ReadFile(MidiPath()));
    mPeer.Clear();
    BaseController* restarted = Create();
    SCOPED_TRACE("after the next start");
    ExpectEveryViewHolds(restarted, row, {FactoryPath(), closed});
}

using EK = SPlayerEdit::EKind;
const SHeldLink kTuningOn20{20, "Tuning", kPlayersMin, kPlayersMax};
const SHeldLink kTuningOn21{21, "Tuning", kPlayersMin, kPlayersMax};
const SHeldLink kPickupHooked{22, "Pickup Distance", 0.0f, 1.0f, false, jvl::kTakeoverHook};
const SHeldLink kDynamicsScaled{23, "Dynamics", 0.0f, 1.0f, false, jvl::kTakeoverScale};
// What a controller looks like after its parameter has moved elsewhere: no parameter, but still
// its mode.
const SHeldLink kFreeHooked{22, nullptr, 0.0f, 1.0f, false, jvl::kTakeoverHook};
const SHeldLink kFreeScaled{23, nullptr, 0.0f, 1.0f, false, jvl::kTakeoverScale};

// In learn_of_another_parameters_first_controller, Pickup Distance takes controller 20: Tuning
// keeps 21 and its dialog names that one, while controller 22 becomes free but keeps its hook
// mode. A learn also starts from the full range: Tuning learnt on 30 has 0 to 1, not the 0.2 to
// 0.8 of its old links.
INSTANTIATE_TEST_SUITE_P(
    PlayersFile, LinkRuleTest,
    ::testing::Values(
        SRuleRow{"as_read", {}, {kTuningOn20, kTuningOn21, kPickupHooked, kDynamicsScaled}, {{"Tuning", 20}}},
        SRuleRow{"unassign_clears_the_link_named",
                 {{EK::kUnassign, "Tuning"}},
                 {kTuningOn21, kPickupHooked, kDynamicsScaled},
                 {{"Tuning", 21}}},
        SRuleRow{"unassign_twice",
                 {{EK::kUnassign, "Tuning"}, {EK::kUnassign, "Tuning"}},
                 {kPickupHooked, kDynamicsScaled},
                 {{"Tuning", -1}}},
        SRuleRow{"learn_anew",
                 {{EK::kLearn, "Tuning", 30}},
                 {{30, "Tuning"}, kPickupHooked, kDynamicsScaled},
                 {{"Tuning", 30}}},
        SRuleRow{"learn_anew_on_its_first_controller",
                 {{EK::kLearn, "Tuning", 20}},
                 {{20, "Tuning"}, kPickupHooked, kDynamicsScaled},
                 {{"Tuning", 20}}},
        SRuleRow{"learn_of_another_parameters_second_controller",
                 {{EK::kLearn, "Pickup Distance", 21}},
                 {kTuningOn20, {21, "Pickup Distance"}, kFreeHooked, kDynamicsScaled},
                 {{"Tuning", 20}, {"Pickup Distance", 21}}},
        SRuleRow{"learn_of_another_parameters_first_controller",
                 {{EK::kLearn, "Pickup Distance", 20}},
                 {{20, "Pickup Distance"}, kTuningOn21, kFreeHooked, kDynamicsScaled},
                 {{"Tuning", 21}, {"Pickup Distance", 20}}},
        SRuleRow{"unassigned_controller_learnt_again_keeps_its_mode",
                 {{EK::kUnassign, "Dynamics"}, {EK::kLearn, "Chorus Mix", 23}},
                 {kTuningOn20,
                  kTuningOn21,
                  kPickupHooked,
                  {23, "Chorus Mix", 0.0f, 1.0f, false, jvl::kTakeoverScale}},
                 {{"Dynamics", -1}, {"Chorus Mix", 23}}},
        SRuleRow{"unassigned_controller_kept_free",
                 {{EK::kUnassign, "Dynamics"}},
                 {kTuningOn20, kTuningOn21, kPickupHooked, kFreeScaled},
                 {{"Dynamics", -1}}},
        SRuleRow{"relearnt_controller_learnt_again_keeps_its_mode",
                 {{EK::kLearn, "Pickup Distance", 24}, {EK::kLearn, "Chorus Mix", 22}},
                 {kTuningOn20,
                  kTuningOn21,
                  {22, "Chorus Mix", 0.0f, 1.0f, false, jvl::kTakeoverHook},
                  kDynamicsScaled,
                  {24, "Pickup Distance"}},
                 {{"Pickup Distance", 24}, {"Chorus Mix", 22}}},
        SRuleRow{
            "relative_ticked_on_the_link_named",
            {{EK::kRelative, "Tuning"}},
            {{20, "Tuning", kPlayersMin, kPlayersMax, true}, kTuningOn21, kPickupHooked, kDynamicsScaled},
            {{"Tuning", 20}}},
        SRuleRow{"range_dragged_on_the_link_named",
                 {{EK::kRange, "Tuning"}},
                 {{20, "Tuning", 0.3f, 0.6f}, kTuningOn21, kPickupHooked, kDynamicsScaled},
                 {{"Tuning", 20}}}),
    [](const ::testing::TestParamInfo<SRuleRow>& info) { return std::string(info.param.mName); });

} // namespace
