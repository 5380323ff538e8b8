// The steps of initialize and terminate that read and write files: the
// hardware-controllers file, the instrument names, the preset database
// configuration, the MIDI-learn files, the preferences and the init preset;
// the preset-loading bracket and the hardware display.
#include "ControllerHarness.h"

#include "VST3/PluginFiles.h"

#include "midi/FakeMidi.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/UserFolders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include <sys/stat.h>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

using Vantrel::TestSupport::TempFolder;

// Two controllers, with the second named as the default. The item list puts the default in front
// and then repeats it in file order, so this text gives the three items Gamma, Beta, Gamma. The
// midiname is the port name that a connected device is matched by.
const char* const kThreeControllers = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<defaultcontroller name="Gamma"/>
	<controller name="Beta" midiname="Beta Out"/>
	<controller name="Gamma" midiname="Gamma Out"/>
	<defaultmidiconfig name="Gamma"/>
	<midiconfig name="Gamma"/>
</rootnode>
)";

// Shares no controller name with the product's text above, so the item list alone shows which of
// the two files was read.
const char* const kCommonControllers = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<defaultcontroller name="Common Two"/>
	<controller name="Common One" midiname="Common One Out"/>
	<controller name="Common Two" midiname="Common Two Out"/>
	<defaultmidiconfig name="Common Two"/>
	<midiconfig name="Common Two"/>
</rootnode>
)";

// Builds a file with one configuration, also named as the default, that links controller 7 on
// channel 0 to the given parameter. The name goes in unescaped, so it must hold no character that
// XML reserves. The id has to come from a controller that already exists.
std::string MidiLearnFile(const std::string& name, uint32_t paramId)
{
    return "<rootnode><defaultmidiconfig name=\"" + name + "\"/><midiconfig name=\"" + name +
           "\"><assignment controller=\"7\" channel=\"0\" paramid=\"" + std::to_string(paramId) +
           "\"/></midiconfig></rootnode>";
}

// The content with one more internal parameter declaration.
void AddInternal(std::string& content, const std::string& declaration)
{
    // The new line goes in front of the first closing tag, so repeated calls keep their order. If
    // the tag is absent, find returns npos and insert throws std::out_of_range.
    const std::string anchor = "\t</internal>";
    content.insert(content.find(anchor), "\t\t" + declaration + "\n");
}

// Adds attributes to the declaration of a parameter.
void AddAttributes(std::string& content, const std::string& name, const std::string& attributes)
{
    // The closing quote is part of the search text, so a name that is merely the beginning of a
    // longer one does not match. The name must be the first attribute of the declaration.
    const std::string from = "<param name=\"" + name + "\"";
    const size_t at = content.find(from);
    // A fatal assertion leaves this helper but not the test that called it; the test goes on with
    // unchanged content and is reported as failed.
    ASSERT_NE(at, std::string::npos) << name;
    // The insertion point is just behind the quoted name, still inside the same tag, and the
    // leading blank separates the new attributes from it.
    content.insert(at + from.size(), " " + attributes);
}

// Turns an entry of the internal parameters into the id used with the host and the messages. A
// failed lookup is reported without stopping the test, because a fatal assertion needs a function
// that returns void; the id is then -1 cast to unsigned.
uint32_t InternalId(BaseController* controller, uint32_t entry)
{
    int32_t id = -1;
    EXPECT_TRUE(controller->GetInternalParamId(entry, id, 0)) << entry;
    return static_cast<uint32_t>(id);
}

// The same lookup for the hardware parameters, with the same result on failure.
uint32_t HardwareId(BaseController* controller, uint32_t entry)
{
    int32_t id = -1;
    EXPECT_TRUE(controller->GetHardwareParamId(entry, id, 0)) << entry;
    return static_cast<uint32_t>(id);
}

using InitTest = ControllerFixture;

// One start of the plug-in: which files the bundle holds, which MIDI outputs are connected, and
// what the controller must make of them.
struct SControllersRow
{
    const char* mLabel;
    bool mProductFile;
    bool mCommonFile;
    // Port names as the system would report them; they are compared with a controller's midiname
    // and not with its name.
    std::vector<std::string> mDevices;
    // File name without its folder; empty means that no file may be found.
    std::string mExpectedFile;
    // The default controller comes first and appears again at its place in the file, so the list
    // is one longer than the number of controllers.
    std::vector<std::string> mExpectedItems;
    // Normalized position in the item list, index / (count - 1): the second of three items is 1 /
    // 2 = 0.5 and the first is 0.
    float mExpectedValue;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages in
// place of the raw bytes of the row.
void PrintTo(const SControllersRow& row, std::ostream* stream)
{
    *stream << row.mLabel;
}

class ControllersFileTest : public ControllerFixture, public ::testing::WithParamInterface<SControllersRow>
{
};

// The file is chosen among the two names, its controller names become the
// items of "MIDI Controller", and that parameter shows the connected
// controller, else the file's default one.
TEST_P(ControllersFileTest, ControllerFileNamesAndTheConnectedController)
{
    const SControllersRow& row = GetParam();
    // The files have to be in place before Create, since the choice between them is made during
    // initialize.
    if (row.mProductFile)
    {
        mFolder.WriteFile("Resources/controllers/controllers.prefmidi.xml", kThreeControllers);
    }
    if (row.mCommonFile)
    {
        mFolder.WriteFile("Resources/controllers/controllers-common.prefmidi.xml", kCommonControllers);
    }
    auto devices = std::make_shared<Testing::FakeMidiDevices>(row.mDevices);
    // The override is static and is set before the controller exists, so the search for a
    // connected controller sees the row's ports and not those of the machine.
    BaseController::SetMidiOutDevicesOverride(devices);
    BaseController* controller = Create();
    const std::string file = controller->GetControllersMidiFile();
    if (row.mExpectedFile.empty())
    {
        EXPECT_TRUE(file.empty()) << file;
        EXPECT_TRUE(controller->GetOutputMidiManager().GetControllers().empty());
    }
    else
    {
        // Only the last path component is compared, because the folder in front of it is a
        // temporary one.
        EXPECT_EQ(std::filesystem::path(file).filename().string(), row.mExpectedFile);
        // The list names the default controller first, then every controller.
        EXPECT_EQ(controller->GetOutputMidiManager().GetControllers().size(), row.mExpectedItems.size() - 1);
    }
    // The id is looked up in all rows, including the one without a file: the parameter exists
    // there too, with the single item "None".
    const uint32_t midiController = HardwareId(controller, IParametersModifier::kMIDIController);
    EXPECT_EQ(controller->GetDescriptor(midiController).mItemNames, row.mExpectedItems);
    EXPECT_FLOAT_EQ(Value(midiController), row.mExpectedValue);
}

// In the Product row "Beta Out" is the second port, but the value follows the item list: Beta has
// index 1 of 0 to 2, hence 0.5. The same 0.5 in the Neither row is the parameter's default and no
// position. The labels become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Files, ControllersFileTest,
                         ::testing::Values(
                             // Neither file: no hardware set-up, the parameter keeps its default.
                             SControllersRow{"Neither", false, false, {"Beta Out"}, "", {"None"}, 0.5f},
                             // The common file when the product's own is missing; nothing
                             // connected: the file's default controller, the first item.
                             SControllersRow{"Common",
                                             false,
                                             true,
                                             {},
                                             "controllers-common.prefmidi.xml",
                                             {"Common Two", "Common One", "Common Two"},
                                             0.0f},
                             // The product's own file wins; of its three items the second is connected.
                             SControllersRow{"Product",
                                             true,
                                             true,
                                             {"Other Port", "Beta Out"},
                                             "controllers.prefmidi.xml",
                                             {"Gamma", "Beta", "Gamma"},
                                             0.5f}),
                         [](const ::testing::TestParamInfo<SControllersRow>& info)
                         { return std::string(info.param.mLabel); });

TEST_F(InitTest, InstrumentNameThatDoesNotMatchTheTableFailsInitialize)
{
    // This declaration agrees with the instrument table, 17 being Corvana, so the failure below
    // cannot come from it.
    AddInternal(mContent, "<param name=\"SlotChoice1\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" "
                          "default_item=\"0\"><item text=\"Corvana\" processorvalue=\"17\"/></param>");
    // The first item is right and the second pairs id 1 with a wrong name, which shows that the
    // check goes past the first item of a parameter.
    AddInternal(mContent, "<param name=\"SlotChoice2\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" "
                          "default_item=\"0\"><item text=\"Corvana\" processorvalue=\"17\"/>"
                          "<item text=\"Nobody\" processorvalue=\"1\"/></param>");
    // Construct leaves the call of initialize to the test, which is what lets it look at a failing
    // result.
    BaseController* controller = Construct();
    EXPECT_EQ(Initialize(controller), Steinberg::kResultFalse);
    // The message names the file, the id, the expected name and the one found, so the whole text
    // is compared.
    EXPECT_TRUE(mLog->Contains("Error in " + controller->GetParamXmlPath() +
                               ":\ninstrument id 1 corresponds to name 'Sonvista', but the name in the param "
                               "xml is 'Nobody'.\nPlease modify the param xml to match the content of "
                               "InstrumentIds.\n"))
        << mLog->All();
}

// What the browser creator is asked for; it makes no browser.
struct SBrowserRequest
{
    std::string mDatabasePath;
    std::vector<std::string> mInstruments;
    // Starts as true, so the later check for false holds only if the creator was really called
    // with false.
    bool mSoundStore = true;
    int mCalls = 0;
};

TEST_F(InitTest, UserInterfaceDescriptionConfiguresThePresetDatabase)
{
    SBrowserRequest request;
    // The creator is registered globally and holds a reference to the local request, so it has to
    // be taken back before this function ends.
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [&request](const std::string& path, Vantrel::JuceVantrelLib::IPresetManager&,
                   const std::vector<std::string>& instruments, bool, int32_t, bool soundStore)
        {
            request.mDatabasePath = path;
            request.mInstruments = instruments;
            request.mSoundStore = soundStore;
            ++request.mCalls;
            // A null browser is an accepted answer: initialize still succeeds, and the manager
            // then reports that it has none.
            return std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>();
        });
    // With no instruments attribute the database covers the plug-in's own instrument, Corvana with
    // id 17. A list is kept in its written order, so "Sonvista 4,Corvana" gives the ids 1 and 17.
    // One unknown name makes initialize fail as a whole, even next to a valid one.
    const struct
    {
        const char* mGui;
        Steinberg::tresult mResult;
        // Null means that the row makes no claim about the log.
        const char* mLogged;
        std::vector<std::string> mInstruments;
        std::vector<int32_t> mIds;
    } rows[] = {
        {nullptr, Steinberg::kResultOk, "GUI XML file not found for database initialization ", {}, {}},
        {"<rootnode/>", Steinberg::kResultOk, nullptr, {"Corvana"}, {17}},
        {"<rootnode><database/></rootnode>", Steinberg::kResultOk, nullptr, {"Corvana"}, {17}},
        {"<rootnode><database instruments=\"Sonvista 4,Corvana\"/></rootnode>",
         Steinberg::kResultOk,
         nullptr,
         {"Sonvista 4", "Corvana"},
         {1, 17}},
        {"<rootnode><database instruments=\"Corvana,Nobody\"/></rootnode>",
         Steinberg::kResultFalse,
         "Error: Unknown instrument name 'Nobody' in gui xml. ",
         {},
         {}},
    };
    // Keeps the logger (and its capture) in use while the rows' controllers come and go.
    Construct();
    for (const auto& row : rows)
    {
        const std::string label = row.mGui != nullptr ? row.mGui : "(none)";
        const std::string gui = mFolder / "Resources/Corvana_gui.xml";
        // Clears the previous row's description, so a row without text really starts without a
        // file. Removing a file that does not exist is no error.
        std::filesystem::remove(gui);
        if (row.mGui != nullptr)
        {
            mFolder.WriteFile("Resources/Corvana_gui.xml", row.mGui);
        }
        // Assigning to the same object keeps the creator's reference valid while it resets the
        // count to 0 and the store flag to true.
        request = SBrowserRequest();
        mLog->Clear();
        BaseController* controller = Construct();
        // Construct is used in place of Create, so the fixture's current controller is set by
        // hand.
        mController = controller;
        EXPECT_EQ(Initialize(controller), row.mResult) << label;
        if (row.mLogged != nullptr)
        {
            EXPECT_TRUE(mLog->Contains(row.mLogged)) << label << mLog->All();
        }
        // The remaining rows, a missing description and an unknown instrument, must not reach the
        // creator at all; the other branch checks that.
        if (row.mResult == Steinberg::kResultOk && row.mGui != nullptr)
        {
            EXPECT_EQ(request.mCalls, 1) << label;
            EXPECT_EQ(request.mInstruments, row.mInstruments) << label;
            EXPECT_FALSE(request.mSoundStore) << label;
            EXPECT_EQ(std::filesystem::path(request.mDatabasePath).filename().string(), "db.db3") << label;
            // The names went to the creator; the matching ids are read separately and must stand
            // in the same order.
            std::vector<int32_t> ids;
            EXPECT_TRUE(controller->InitDatabase(ids)) << label;
            EXPECT_EQ(ids, row.mIds) << label;
            EXPECT_FALSE(controller->GetPresetManager()->HasPresetBrowserController()) << label;
        }
        else
        {
            EXPECT_EQ(request.mCalls, 0) << label;
        }
        // The last entry of mControllers belongs to this row, as the idle controller was
        // constructed before the loop. Dropping the entry and the pointer leaves nothing that
        // refers to the destroyed controller.
        Destroy(controller);
        mControllers.pop_back();
        mController = nullptr;
    }
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
}

// The catalogue's browser, recording the threads it is made and released on.
class ProbedBrowser : public Vantrel::JuceVantrelLib::PresetBrowserController
{
public:
    // The vector belongs to the test and must outlive the browser, because the destructor writes
    // to it as well.
    ProbedBrowser(const std::string& path, Vantrel::JuceVantrelLib::IPresetManager& manager,
                  const std::vector<std::string>& instruments, std::vector<bool>& onMessageThread)
        : PresetBrowserController(path, &manager, instruments), mOnMessageThread(onMessageThread)
    {
        mOnMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }
    // The body of a derived destructor runs before that of its base, so the thread is recorded
    // before the base begins to shut down.
    ~ProbedBrowser() override
    {
        mOnMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
    }
    std::vector<bool>& mOnMessageThread;
};

// With the catalogue's own creator, initialize makes the browser on the
// bundle's message thread and terminate releases it there, its population
// finished; a catalogue that cannot open leaves a working plug-in without one.
TEST_F(InitTest, PresetBrowserLivesOnTheMessageThread)
{
    std::vector<bool> onMessageThread;
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [&onMessageThread](
            const std::string& path, Vantrel::JuceVantrelLib::IPresetManager& manager,
            const std::vector<std::string>& instruments, bool isDefault, int32_t value,
            bool soundStore) -> std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>
        {
            // A path that exists but is no regular file goes to the catalogue's own creator, which
            // can refuse it and return null. A missing path fails the second test and a regular
            // file the first, so both get the probed browser.
            if (!std::filesystem::is_regular_file(path) && std::filesystem::exists(path))
            {
                return Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull(
                    path, manager, instruments, isDefault, value, soundStore);
            }
            return std::make_unique<ProbedBrowser>(path, manager, instruments, onMessageThread);
        });
    // Without a description file initialize asks for no browser, as the test of the database
    // configuration shows; an empty root is enough.
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    const std::string catalogue = Vantrel::UserFolders::GetProgramDataFolder() + "Vantrel/Presets/db.db3";
    // Keeps the logger (and its capture) in use while the two controllers come and go.
    Construct();

    BaseController* controller = Construct();
    mController = controller;
    ASSERT_EQ(Initialize(controller), Steinberg::kResultOk);
    EXPECT_TRUE(controller->GetPresetManager()->HasPresetBrowserController());
    EXPECT_FALSE(mLog->Contains("no preset browser")) << mLog->All();
    EXPECT_TRUE(std::filesystem::is_regular_file(catalogue));
    // A preset asked for by name starts the scan, which holds the lock until
    // the close releases it.
    OnMessageThread(
        [&] { controller->GetPresetManager()->IsPresetInDatabase(Vantrel::JuceVantrelLib::PresetDataId()); });
    Destroy(controller);
    mControllers.pop_back();
    mController = nullptr;
    // Checked after Destroy, because the second entry comes from the destructor. Two entries also
    // show that a single browser was made and that it did not outlive the controller.
    EXPECT_EQ(onMessageThread, (std::vector<bool>{true, true}));
    {
        // A connection of the test's own, opened once the browser is gone. The block closes it
        // again before the catalogue is removed below.
        Vantrel::JuceVantrelLib::Database database(catalogue, 1000);
        std::string lock;
        database.executeToString("SELECT value FROM Status WHERE name='DBUpdate'", lock);
        EXPECT_EQ(lock, "0");
    }

    // A folder or a FIFO where the catalogue belongs: never opened (a FIFO
    // would hold initialize until a program writes into it); the manager
    // keeps the reason, which names the path.
    for (const bool fifo : {false, true})
    {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        // In the first round this removes the catalogue file, in the second the folder the first
        // round made. SQLite's two side files go as well, so that nothing of the old database
        // remains beside the new entry.
        std::filesystem::remove_all(catalogue);
        std::filesystem::remove(catalogue + "-wal");
        std::filesystem::remove(catalogue + "-shm");
        if (fifo)
        {
            // mkfifo fails on a path that exists, so it depends on the removal above.
            ASSERT_EQ(::mkfifo(catalogue.c_str(), 0644), 0);
        }
        else
        {
            std::filesystem::create_directories(catalogue);
        }
        mLog->Clear();
        controller = Construct();
        mController = controller;
        // Initialize succeeds although there is no browser; the log and the manager's reason are
        // the two places that tell of it.
        EXPECT_EQ(Initialize(controller), Steinberg::kResultOk);
        EXPECT_FALSE(controller->GetPresetManager()->HasPresetBrowserController());
        EXPECT_TRUE(mLog->Contains("Preset browser disabled: ")) << mLog->All();
        const std::string reason = controller->GetPresetManager()->GetPresetBrowserUnavailableReason();
        EXPECT_NE(reason.find(catalogue +
                              (fifo ? " is a named pipe (FIFO), not a file" : " is a folder, not a file")),
                  std::string::npos)
            << reason;
        Destroy(controller);
        mControllers.pop_back();
        mController = nullptr;
    }
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
}

// The product's own description builds the browser without the store: the
// creator hears the store flag false, no store controller exists, the store
// counts as closed for the display updates and the browser, nothing asks for
// pack downloads, and the description and its fragments name no store part.
TEST_F(InitTest, StoreStaysOffInTheProduct)
{
    std::vector<bool> storeFlags;
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        [&storeFlags](const std::string& path, Vantrel::JuceVantrelLib::IPresetManager& manager,
                      const std::vector<std::string>& instruments, bool isDefault, int32_t value,
                      bool soundStore) -> std::unique_ptr<Vantrel::JuceVantrelLib::IPresetBrowserController>
        {
            storeFlags.push_back(soundStore);
            // Hands everything on to the catalogue's creator, so the checks below run against a
            // real browser while the flag is recorded.
            return Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull(path, manager, instruments,
                                                                                isDefault, value, soundStore);
        });
    // copy_file does not create missing parent folders, and it fails on an existing target unless
    // told to overwrite.
    std::filesystem::create_directories(mFolder / "Resources");
    std::filesystem::copy_file(CORVANA_GUI_DESCRIPTION, mFolder / "Resources/Corvana_gui.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // Keeps the logger (and its capture) in use while the controller comes and goes.
    Construct();
    BaseController* controller = Construct();
    mController = controller;
    ASSERT_EQ(Initialize(controller), Steinberg::kResultOk);
    // Comparing the whole vector checks two things: one call was made, and its flag was false.
    EXPECT_EQ(storeFlags, std::vector<bool>{false});
    auto* manager = controller->GetPresetManager();
    // Fatal on failure, because the browser is used through a reference a few lines below.
    ASSERT_TRUE(manager->HasPresetBrowserController());
    EXPECT_EQ(manager->GetSoundStoreController(), nullptr);
    EXPECT_FALSE(manager->GetPresetBrowserController().IsSoundStoreController());
    EXPECT_FALSE(controller->IsSoundStoreOpen());
    EXPECT_FALSE(manager->RequestPackDownload(7, mFolder / "tmp/Pack"));
    Destroy(controller);
    mControllers.pop_back();
    mController = nullptr;
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);

    // From here on the test reads the description and its fragments as plain text; no controller
    // is involved.
    std::vector<std::filesystem::path> files{CORVANA_GUI_DESCRIPTION};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVANA_GUI_FRAGMENTS))
    {
        if (entry.path().extension() == ".xml")
        {
            files.push_back(entry.path());
        }
    }
    // At least one fragment must have been found, or the search below would pass having looked at
    // the main description alone.
    ASSERT_GT(files.size(), 1u);
    for (const auto& file : files)
    {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty, and an empty text would pass each search
        // below.
        ASSERT_FALSE(text.empty()) << file;
        // The tags are searched without their closing bracket, so they match with any attributes,
        // and also inside an XML comment.
        for (const char* part :
             {"<soundstore", "<pack-info-viewer", "<purchasablepacksfilter", "<storeresultlist",
              "Toolbar_SoundStore", "title=\"Sound Store\"", "SoundStoreOpened"})
        {
            EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << file;
        }
    }
}

TEST_F(InitTest, UserMidiLearnCopyIsReadAfterTheFactoryFileAndWrittenAtTerminate)
{
    // This first controller supplies the parameter ids, which the MIDI-learn files written below
    // must contain.
    BaseController* probe = Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t treble = IdOf("Preamp Treble");
    probe->terminate();
    // The terminate just above has written a user copy, which would take precedence over the
    // factory file in the next start.
    std::filesystem::remove(BaseController::GetUserMidiLearnFilePath());
    mController = nullptr;

    mFolder.WriteFile("Resources/plugin.prefmidi.xml", MidiLearnFile("Factory", tuning));
    const std::string user = BaseController::GetUserMidiLearnFilePath();
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(std::filesystem::exists(user));

    // No user copy: the factory assignment; terminate writes the copy
    // although nothing changed.
    BaseController* first = Create();
    EXPECT_EQ(first->GetAssignedParamId(7, 0, false), static_cast<int32_t>(tuning));
    first->terminate();
    ASSERT_TRUE(std::filesystem::exists(user));
    EXPECT_NE(TempFolder::ReadFile(user).find("<defaultmidiconfig name=\"Factory\""), std::string::npos)
        << TempFolder::ReadFile(user);

    // A user copy is read after the factory file and wins.
    std::filesystem::remove(user);
    // WriteFile takes a path relative to the test folder, while the user path is complete, so it
    // is converted first. Both files link controller 7 on channel 0, the factory one to Tuning and
    // this one to Preamp Treble, so the assigned id tells which one won.
    mFolder.WriteFile(std::filesystem::relative(user, mFolder.Path()).string(),
                      MidiLearnFile("Mine", treble));
    mController = nullptr;
    BaseController* second = Create();
    EXPECT_EQ(second->GetAssignedParamId(7, 0, false), static_cast<int32_t>(treble));
    EXPECT_EQ(second->GetCurrentMIDIConfigName(), "Mine");
}

TEST_F(InitTest, TerminateWritesPreferenceParametersUnlessTheyMayBeLeftOut)
{
    // The attributes are added before Create, because the declarations are read during initialize.
    AddAttributes(mContent, "MIDITakeOverMode", "savedinpreffile=\"1\" optimizesave=\"1\"");
    AddAttributes(mContent, "MIDIAccelerationMode", "savedinpreffile=\"1\"");
    BaseController* controller = Create();
    const std::string path = Vantrel::WrapperLib::PluginFiles::UserConfigurationFolder() + "plugin.pref.xml";
    // Whatever start-up left behind is removed, so the text read below was written by terminate.
    std::filesystem::remove(path);
    controller->terminate();
    const std::string saved = TempFolder::ReadFile(path);
    const struct
    {
        const char* mName;
        bool mWritten;
    } rows[] = {
        // At its default with "optimizesave": left out.
        {"MIDITakeOverMode", false},
        // Only "savedinpreffile": written whatever its value.
        {"MIDIAccelerationMode", true},
        {"ShowLegacy", true},
    };
    for (const auto& row : rows)
    {
        // The name is searched with its quotes, so a longer name containing it does not count. The
        // two truth values are compared, which covers both the written and the omitted parameters.
        EXPECT_EQ(saved.find(std::string("\"") + row.mName + "\"") != std::string::npos, row.mWritten)
            << row.mName << "\n"
            << saved;
    }
}

TEST_F(InitTest, PresetLoadingBracketRaisesAndLowersTheLoadingParameters)
{
    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    const uint32_t soundsOff = IdOf("VST3_CtrlAllSoundsOff");
    const uint32_t notesOff = IdOf("VST3_CtrlAllNotesOff");
    int32_t helper = -1;
    ASSERT_TRUE(controller->GetHelperParamId(IParametersModifier::kVST_PresetLoading, helper, 0));
    const uint32_t loading = InternalId(controller, IParametersModifier::kPresetLoading);
    // Clears what start-up sent, so the counts below belong to the bracket alone.
    mHandler.Clear();
    mPeer.Clear();

    // The start takes two routes: the host sees all-sounds-off and the helper parameter as
    // performed edits, while the audio component gets the internal loading parameter as a message.
    OnMessageThread([&] { manager->LoadPresetOnEngine(true, 0); });
    EXPECT_TRUE(manager->IsLoadingPreset());
    EXPECT_FALSE(manager->IsPreloading());
    ASSERT_EQ(mHandler.Performs(soundsOff).size(), 1u);
    EXPECT_DOUBLE_EQ(mHandler.Performs(soundsOff)[0].mValue, 1.0);
    ASSERT_EQ(mHandler.Performs(static_cast<uint32_t>(helper)).size(), 1u);
    EXPECT_DOUBLE_EQ(mHandler.Performs(static_cast<uint32_t>(helper))[0].mValue, 1.0);
    ASSERT_EQ(mPeer.MessagesFor(loading).size(), 1u);
    EXPECT_FLOAT_EQ(mPeer.MessagesFor(loading)[0].Float(), 1.0f);

    // The recordings are not cleared between the two calls, so the closing entries are found at
    // index 1 and the totals grow from 1 to 2.
    OnMessageThread([&] { manager->LoadPresetOnEngine(false, 0); });
    EXPECT_FALSE(manager->IsLoadingPreset());
    // Silencing happens at the start only, and never both ways.
    EXPECT_EQ(mHandler.Performs(soundsOff).size(), 1u);
    EXPECT_TRUE(mHandler.Performs(notesOff).empty());
    ASSERT_EQ(mHandler.Performs(static_cast<uint32_t>(helper)).size(), 2u);
    EXPECT_DOUBLE_EQ(mHandler.Performs(static_cast<uint32_t>(helper))[1].mValue, 0.0);
    ASSERT_EQ(mPeer.MessagesFor(loading).size(), 2u);
    EXPECT_FLOAT_EQ(mPeer.MessagesFor(loading)[1].Float(), 0.0f);

    // The engine-loading reset writes 0 with its own origin, which goes to
    // neither the host nor the audio component.
    const uint32_t engine = InternalId(controller, IParametersModifier::kEngineLoading);
    // The parameter is raised to 1 first, so the reset has a value to change. The messages are
    // cleared afterwards, so none from this write can be mistaken for one from the reset.
    OnMessageThread(
        [&]
        {
            ParamValue one;
            one.SetFloat(1.0f);
            controller->GetParameter(engine)->SetValue(one, BaseController::kOriginController);
        });
    mPeer.Clear();
    OnMessageThread([&] { manager->ResetEngineLoading(); });
    EXPECT_FLOAT_EQ(Value(engine), 0.0f);
    EXPECT_TRUE(mPeer.MessagesFor(engine).empty());
    EXPECT_TRUE(mLog->Contains("[Controller] reset param EngineLoading to 0"));
}

TEST_F(InitTest, WithoutAllSoundsOffTheBracketSendsAllNotesOff)
{
    const std::string declaration = "<param name=\"VST3_CtrlAllSoundsOff\"";
    const size_t at = mContent.find(declaration);
    ASSERT_NE(at, std::string::npos);
    // Erases from the start of the tag up to the line break, which itself stays. The declaration
    // therefore has to stand on a single line.
    mContent.erase(at, mContent.find('\n', at) - at);
    BaseController* controller = Create();
    const uint32_t notesOff = IdOf("VST3_CtrlAllNotesOff");
    mHandler.Clear();
    OnMessageThread([&] { controller->GetPresetManager()->LoadPresetOnEngine(true, 0); });
    ASSERT_EQ(mHandler.Performs(notesOff).size(), 1u);
    EXPECT_DOUBLE_EQ(mHandler.Performs(notesOff)[0].mValue, 1.0);
    EXPECT_TRUE(mLog->Contains("[Controller] set param VST3_CtrlAllNotesOff to 1"));
}

TEST_F(InitTest, HardwareDisplayTextReachesItsParameter)
{
    BaseController* controller = Create();
    const uint32_t display = HardwareId(controller, IParametersModifier::kHardwareDisplay);
    // The capacity is read from the parameter's own descriptor, so the test follows the declared
    // size and does not repeat it.
    const size_t capacity = controller->GetDescriptor(display).mData.GetDataSize();
    ASSERT_GT(capacity, 0u);
    const std::string longText(capacity + 8, 'x');
    // A text eight characters too long is cut to the capacity. The empty text comes right after
    // it, so it also shows that a full display is cleared completely.
    const struct
    {
        std::string mText;
        std::string mShown;
    } rows[] = {
        {"Tuning:\n 440 Hz", "Tuning:\n 440 Hz"},
        {longText, longText.substr(0, capacity)},
        {"", ""},
    };
    for (const auto& row : rows)
    {
        controller->ShowHardwareDisplayText(row.mText);
        // Waits for the message thread before the parameter is read.
        SyncMessageThread();
        EXPECT_EQ(Bytes(display), row.mShown);
    }
    // A state shows its preset's name.
    Vantrel::JuceVantrelLib::PresetData preset;
    preset.mId.mName = "Warm Keys";
    EXPECT_EQ(controller->setStateFromPresetData(preset, true, false), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_EQ(Bytes(display), "Preset:\nWarm Keys");
}

TEST_F(InitTest, InitPresetIsAppliedAndInstalledBeforeInitializeReturns)
{
    // A bundle that ships the init preset: the presets root is seeded from it.
    mFolder.WriteFile("Resources/presets/Corvana/presets.featured.xml",
                      "<rootnode version=\"1\"><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>");
    // The pack, bank folder and name must agree with the listed path
    // /Corvana/Factory/Factory/Init, and id 17 with the instrument Corvana.
    Vantrel::JuceVantrelLib::PresetData init;
    init.mId = Vantrel::JuceVantrelLib::PresetDataId("Factory", "Init", "Keys", "", 0);
    init.mId.mInstrumentId = 17;
    init.mParamValues["Tuning"] = 0.8f;
    ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(
        mFolder / "Resources/presets/Corvana/Factory/Factory/Init", init));

    BaseController* controller = Construct();
    mController = controller;
    // There is no wait for the message thread after this call, so the checks below show that the
    // preset was complete when initialize returned.
    EXPECT_EQ(Initialize(controller), Steinberg::kResultOk) << mLog->All();
    EXPECT_EQ(controller->mInitPreset.mId.mName, "Init");
    EXPECT_TRUE(mLog->Contains("[Controller] Preset Initialization"));
    EXPECT_NEAR(Value(IdOf("Tuning")), 0.8f, 1e-6);
    const Vantrel::JuceVantrelLib::PresetDataId& current =
        controller->GetPresetManager()->mPresetState.mPreset.mId;
    EXPECT_EQ(current.mName, "Init");
    EXPECT_EQ(current.mPack, "Factory");
    EXPECT_FALSE(controller->IsPresetModified());
    EXPECT_FALSE(controller->IsApplyingPresetData());
    EXPECT_FALSE(controller->GetPresetManager()->IsLoadingPreset());
    // Applying the init preset does not count as having received a state from the host.
    EXPECT_FALSE(controller->mHasHostState);
}

} // namespace
