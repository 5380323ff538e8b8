/*
 * Feeds controller configuration texts to OutputMidiManager and checks the model it builds, the
 * errors it raises and the state it is left in. Most tests write a text into a temporary folder,
 * load it with a resolver that turns parameter names into ids, and then read the controllers back.
 * LoadConfigFile and LoadConfigString let format errors out as exceptions, while
 * TryLoadControllersFile turns them into false and an empty name list. A failed load also empties
 * the model, so nothing from an earlier load stays in use.
 */
#include "../LogCapture.h"
#include "FakeMidi.h"
#include "FakeParams.h"
#include "wrapperlib/Midi/OutputMidiManager.h"

#include "basictools/xml_tools/CException.h"
#include "testsupport/DeepXml.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace Vantrel::WrapperLib
{
namespace
{

using Testing::FakeMidiDevices;
using Testing::FakeParamManager;

// Stands in for the parameter lookup each load is given. The last value means that the name is
// unknown; the loader then raises its bad parameter name error, as the "Nope" row shows. The ids
// 10 and 11 come back as mParamId in the model test.
uint32_t ResolveKnown(const std::string& name)
{
    if (name == "Volume")
    {
        return 10;
    }
    if (name == "Mode")
    {
        return 11;
    }
    if (name == "Display")
    {
        return 12;
    }
    return 0xFFFFFFFFu;
}

// Makes a file with one controller that is also the default, so that a row needs to spell out only
// the part it is about. Passing other attributes replaces midiname too, so they must include it.
std::string Wrap(const std::string& controllerBody,
                 const std::string& controllerAttributes = "midiname=\"Port A\"")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n<defaultcontroller name=\"Pad\"/>\n"
           "<controller name=\"Pad\" " +
           controllerAttributes + ">" + controllerBody + "</controller>\n</rootnode>\n";
}

class ControllersFile : public ::testing::Test
{
protected:
    // The fake devices get an empty list, and the managers of one test share them.
    ControllersFile() : mDevices(std::make_shared<FakeMidiDevices>(std::vector<std::string>{})) {}

    // The file name is fixed, so each call overwrites the text before it and returns the same
    // path. A test with several texts has to load one before it writes the next.
    std::string Write(const std::string& text)
    {
        const std::string path = (mFolder / "controllers.prefmidi.xml");
        mFolder.WriteFile("controllers.prefmidi.xml", text);
        return path;
    }

    TestSupport::TempFolder mFolder;
    std::shared_ptr<FakeMidiDevices> mDevices;
};

// One row of the error table. mMessage is a part to be found in the exception's text, not the
// whole of it, and mLabel names the row in a failure.
struct SErrorCase
{
    const char* mLabel;
    std::string mText;
    std::string mMessage;
};

TEST_F(ControllersFile, EveryFormatErrorRaisesItsMessageAndEmptiesTheModel)
{
    // The rows follow the levels of the format: root, controller, action, item, flags. Some pairs
    // mark both sides of a rule: version 3 is a number above the maximum of 2 while "abc" is no
    // number, and onvalue 128 and -1 lie just outside 0 to 127. Item id 0 is refused because the
    // model uses 0 for all_items_off.
    const std::vector<SErrorCase> cases = {
        {"no default", "<rootnode><controller name=\"Pad\" midiname=\"A\"/></rootnode>",
         "Node (defaultcontroller) required not defined "},
        {"no default name",
         "<rootnode><defaultcontroller/><controller name=\"Pad\" midiname=\"A\"/></rootnode>",
         "Attribute (name) required not defined"},
        {"no midiname", "<rootnode><defaultcontroller name=\"Pad\"/><controller name=\"Pad\"/></rootnode>",
         "Attribute (midiname) required not defined"},
        {"port counts", Wrap("", "midiname=\"A\" midiname=\"B\" inputname=\"C\""),
         ": Pad : there must be as much midi input names as output names.(or don't give any input name to "
         "use the "
         "same as output)."},
        {"openoutput yes", Wrap("", "midiname=\"A\" openoutput=\"yes\""),
         "Invalid argument for attribute openoutput in node openoutput: required 0 or 1 instead of : yes"},
        {"unknown type", Wrap("<action type=\"blink\" version=\"1\" init=\"\" itemid=\"1\"/>"),
         "Pad: Unknown midi message type 'blink'"},
        {"lcd at init", Wrap("<action type=\"lcd\" version=\"2\" init=\"\"/>"),
         "Pad: lcd action can't be done at init."},
        {"single without init or param", Wrap("<action type=\"set_value\" version=\"1\" itemid=\"1\"/>"),
         "  Pad: single action node requires \"init\" or \"param\" attribute.\n  Did you mean \"actions\" "
         "instead "
         "of \"action\" ?\n"},
        {"group with init", Wrap("<actions type=\"set_value\" version=\"1\" init=\"\"/>"),
         "  Pad: actions node can't have \"init\" or \"param\" attribute (must be child nodes).\n  Did you "
         "mean "
         "\"action\" instead of \"actions\" ?\n"},
        {"send_current_values group", Wrap("<actions type=\"send_current_values\" version=\"2\"/>"),
         "Pad: Action 'send_current_values' not supported by protocol version 2"},
        {"lcd group init", Wrap("<actions type=\"lcd\" version=\"2\"><init/></actions>"),
         "Pad: lcd or display_value action can't be done at init."},
        {"led colour v1",
         Wrap("<action type=\"set_led_color\" version=\"1\" param=\"Volume\" itemid=\"1\"/>"),
         "Pad: Action 'set_led_color' not supported by protocol version 1"},
        {"lcd v1", Wrap("<action type=\"lcd\" version=\"1\" param=\"Display\"/>"),
         "Pad: Action 'lcd' not supported by protocol version 1"},
        {"version 3", Wrap("<action type=\"lcd\" version=\"3\" param=\"Display\"/>"),
         "Pad: Bad version for action node: '3'. Max version is 2"},
        {"version abc", Wrap("<action type=\"set_led\" version=\"abc\" param=\"Volume\" itemid=\"1\"/>"),
         "Pad: Bad version for action node: 'abc'"},
        {"missing version", Wrap("<action type=\"set_led\" param=\"Volume\" itemid=\"1\"/>"),
         "Attribute (version) required not defined"},
        {"bad param", Wrap("<action type=\"set_led\" version=\"1\" param=\"Nope\" itemid=\"1\"/>"),
         "Pad: bad parameter name: Nope"},
        {"onvalue on lcd", Wrap("<action type=\"lcd\" version=\"2\" param=\"Display\" onvalue=\"1\"/>"),
         "Pad: lcd: can't have 'onvalue' attribute."},
        {"onvalue 128",
         Wrap("<action type=\"set_led\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"128\"/>"),
         "Pad: onvalue must be between 0 and 127."},
        {"onvalue -1",
         Wrap("<action type=\"set_led\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"-1\"/>"),
         "Pad: onvalue must be between 0 and 127."},
        {"onvalue text",
         Wrap("<action type=\"set_led\" version=\"1\" param=\"Volume\" itemid=\"1\" onvalue=\"hi\"/>"),
         "Pad: Bad onvalue: hi"},
        {"both cc filters",
         Wrap("<action type=\"set_led\" version=\"1\" param=\"Volume\" itemid=\"1\" transmitfromcc=\"1\" "
              "onlyfromcc=\"1\"/>"),
         "Pad: can't have both transmitfromcc and onlyfromcc."},
        {"lcd with itemid", Wrap("<action type=\"lcd\" version=\"2\" param=\"Display\" itemid=\"3\"/>"),
         "Pad: lcd action can't have an itemid attribute or a list of items.'"},
        {"param both items",
         Wrap("<actions type=\"set_value\" version=\"1\"><param param=\"Volume\" itemid=\"1\"><item "
              "itemid=\"2\"/>"
              "</param></actions>"),
         "Pad: action on param Volume: can't have an itemid attribute and a list of items'"},
        {"init both items",
         Wrap("<action type=\"set_value\" version=\"1\" init=\"\" itemid=\"1\"><item "
              "itemid=\"2\"/></action>"),
         "Pad: action on init : can't have an itemid attribute and a list of items'"},
        {"no items", Wrap("<action type=\"set_value\" version=\"1\" init=\"\"/>"),
         "Pad: action on init : must have either an itemid attribute or a list of items'"},
        {"bad itemid", Wrap("<action type=\"set_value\" version=\"1\" init=\"\" itemid=\"x1\"/>"),
         "Pad: Bad itemid: x1"},
        {"item id 0",
         Wrap("<action type=\"set_value\" version=\"1\" init=\"\"><item itemid=\"0\"/></action>"),
         "Pad: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
        {"all_items_off 0",
         Wrap("<action type=\"set_value\" version=\"1\" init=\"\"><item all_items_off=\"0\"/></action>"),
         "Pad: noitem=1 is the only syntax enabled with attribute all_items_off"},
        {"item with both",
         Wrap("<action type=\"set_value\" version=\"1\" init=\"\"><item itemid=\"1\" "
              "all_items_off=\"1\"/></action>"),
         "Pad: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {"item with none", Wrap("<action type=\"set_value\" version=\"1\" init=\"\"><item/></action>"),
         "Pad: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
        {"flags not bool", Wrap("<flags display_values=\"2\"/>"),
         "Invalid argument for attribute display_values in node display_values"},
    };
    for (const SErrorCase& errorCase : cases)
    {
        SCOPED_TRACE(errorCase.mLabel);
        // A new manager for each row keeps the result of one row from influencing the next.
        OutputMidiManager manager(nullptr, mDevices);
        const std::string path = Write(errorCase.mText);
        try
        {
            manager.LoadConfigFile(path, ResolveKnown);
            // Reached only if the load did not throw. ADD_FAILURE does not leave the test, so the
            // remaining rows still run; FAIL would return here.
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            // Searches instead of comparing, because the text can carry more around the message,
            // such as the path in front of it.
            EXPECT_NE(std::string(error.what()).find(errorCase.mMessage), std::string::npos) << error.what();
        }
        EXPECT_TRUE(manager.GetControllers().empty());
        EXPECT_EQ(manager.GetCurrentControllerName(), "");

        // The components' entry never lets it escape.
        std::vector<std::string> names{"stale"};
        OutputMidiManager safe(nullptr, mDevices);
        // The same file and resolver that threw above give false here, with the exception caught
        // inside.
        EXPECT_FALSE(safe.TryLoadControllersFile(path, ResolveKnown, names));
        EXPECT_TRUE(names.empty());
        EXPECT_TRUE(safe.GetControllers().empty());
    }
}

TEST_F(ControllersFile, CountErrorBeginsWithThePath)
{
    // Two output names against one input name: the counts must match unless no input name is given
    // at all.
    const std::string path = Write(Wrap("", "midiname=\"A\" midiname=\"B\" inputname=\"C\""));
    OutputMidiManager manager(nullptr, mDevices);
    // Has to exist before the load, since the messages are written while it fails.
    LogCapture log;
    try
    {
        manager.LoadConfigFile(path, ResolveKnown);
        FAIL();
    }
    catch (const CException& error)
    {
        // rfind with start position 0 can match only at the very beginning, so this is a test for
        // a prefix.
        EXPECT_EQ(std::string(error.what()).rfind(path + ": Pad : there must be", 0), 0u) << error.what();
        // The failure is logged twice: once with the full exception text and once with only the
        // path of the file.
        EXPECT_TRUE(log.Contains(std::string("Error when parsing xml file: ") + error.what())) << log.All();
        EXPECT_TRUE(log.Contains(" Error on opening XML file : " + path)) << log.All();
    }
}

TEST_F(ControllersFile, ModelOfAWellFormedFile)
{
    // The repeated midiname is deliberate: a controller lists several ports by repeating the
    // attribute. Strict XML forbids that, but rapidxml accepts it, so another parser could not
    // simply take its place.
    const std::string text =
        "<rootnode><defaultcontroller name=\"Pad\"/>"
        "<controller name=\"Pad\" midiname=\"Out 1\" midiname=\"Out 2\">"
        "<action type=\"send_current_values\" init=\"\"/>"
        "<action type=\"set_value\" version=\"2\" param=\"Volume\" itemid=\"7\" onvalue=\"0x7F\" "
        "transmitfromcc=\"1\"/>"
        "<action type=\"set_led\" version=\"1\" init=\"\" param=\"Unknown\" itemid=\"3\"/>"
        "<actions type=\"set_led\" version=\"2\"><param param=\"Mode\" onlyfromcc=\"1\"><item itemid=\"4\"/>"
        "<item all_items_off=\"1\"/><item itemid=\"6\"/></param><init itemid=\"9\"/></actions>"
        "<action type=\"set_value\" version=\"1\" param=\"Volume\" itemid=\"8\" onvalue=\"010\"/>"
        "<flags display_values=\"1\"/><flags display_values=\"0\"/>"
        "</controller>"
        "<controller name=\"Keys\" midiname=\"K\" inputname=\"K in\" openoutput=\"0\">"
        "<flags display_values=\"1\"/></controller></rootnode>";
    OutputMidiManager manager(nullptr, mDevices);
    ASSERT_TRUE(manager.LoadConfigFile(Write(text), ResolveKnown));
    ASSERT_EQ(manager.GetControllers().size(), 2u);
    // Refers into the manager's own list, so it is valid only until the next load replaces the
    // model.
    const OutputMidiManager::SController& pad = manager.GetControllers()[0];
    EXPECT_EQ(pad.mOutputPortNames, (std::vector<std::string>{"Out 1", "Out 2"}));
    // Without any inputname the input ports take the names of the output ports.
    EXPECT_EQ(pad.mInputPortNames, pad.mOutputPortNames);
    // A missing openoutput counts as 1; the second controller turns it off explicitly.
    EXPECT_TRUE(pad.mOpenOutput);
    // Both flags nodes are applied in file order: the 1 sets the bit and the 0 after it clears it
    // again.
    EXPECT_EQ(pad.mFlags, 0u);
    // The actions are split into two lists, each in file order: the two single actions with "init"
    // and the init child of the group land here, the ones with a parameter in the other list.
    ASSERT_EQ(pad.mInitActions.size(), 3u);
    EXPECT_EQ(pad.mInitActions[0].mType, OutputMidiManager::kSendCurrentValues);
    // This action type may leave out its version and then gets 1, whereas set_led without one is
    // an error.
    EXPECT_EQ(pad.mInitActions[0].mVersion, 1u);
    // The name "Unknown" would make the resolver fail, so the load succeeding at all shows that it
    // was not asked.
    EXPECT_EQ(pad.mInitActions[1].mParamId, -1); // "init" wins and the name is not resolved
    EXPECT_EQ(pad.mInitActions[1].mItemId, 3);
    EXPECT_EQ(pad.mInitActions[2].mItemId, 9);
    ASSERT_EQ(pad.mParamActions.size(), 3u);
    EXPECT_EQ(pad.mParamActions[0].mParamId, 10);
    // onvalue is read with C-style prefixes, so 0x7F is 127, the highest value allowed.
    EXPECT_EQ(pad.mParamActions[0].mOnValue, 127);
    EXPECT_EQ(pad.mParamActions[0].mCcFilter, OutputMidiManager::kCcFilterTransmitFromCc);
    EXPECT_EQ(pad.mParamActions[1].mOnValue, 8); // octal
    // Volume stands twice before this one, with items 7 and 8. Entries for the same parameter are
    // kept apart and not merged.
    EXPECT_EQ(pad.mParamActions[2].mParamId, 11);
    // all_items_off is stored as item 0 at its place in the list. The position matters, because
    // the items stand for the values of the parameter in order.
    EXPECT_EQ(pad.mParamActions[2].mItems, (std::vector<int32_t>{4, 0, 6}));
    EXPECT_EQ(pad.mParamActions[2].mCcFilter, OutputMidiManager::kCcFilterOnlyFromCc);
    const OutputMidiManager::SController& keys = manager.GetControllers()[1];
    EXPECT_FALSE(keys.mOpenOutput);
    // One output name and one input name satisfy the count rule, and the input keeps its own name.
    EXPECT_EQ(keys.mInputPortNames, (std::vector<std::string>{"K in"}));
    EXPECT_EQ(keys.mFlags, OutputMidiManager::kFlagDisplayValues);
    // The default controller is selected by the load itself; no separate call is needed.
    EXPECT_EQ(manager.GetCurrentControllerName(), "Pad");
}

TEST_F(ControllersFile, ItemCountIsCheckedOnlyWithParameterAccess)
{
    FakeParamManager params;
    // The id must be the one the resolver returns for "Mode", or the loader could not find the
    // three values to count.
    params.Add(11, "Mode", {"a", "b", "c"});
    const std::string two =
        Wrap("<actions type=\"set_led\" version=\"2\"><param param=\"Mode\"><item itemid=\"4\"/>"
             "<item itemid=\"5\"/></param></actions>");
    const std::string three =
        Wrap("<actions type=\"set_led\" version=\"2\"><param param=\"Mode\"><item itemid=\"4\"/>"
             "<item itemid=\"5\"/><item itemid=\"6\"/></param></actions>");
    {
        OutputMidiManager manager(&params, mDevices);
        try
        {
            // Two items cannot cover the three values of Mode, so the load throws.
            manager.LoadConfigFile(Write(two), ResolveKnown);
            FAIL();
        }
        catch (const CException& error)
        {
            EXPECT_NE(std::string(error.what()).find("Pad: nb items (2) MUST BE EQUAL to param nb items (3)"),
                      std::string::npos);
        }
        // The same manager loads the corrected file, so a failed load does not leave it unusable.
        EXPECT_TRUE(manager.LoadConfigFile(Write(three), ResolveKnown));
    }
    // Without a parameter manager the number of values is unknown, and the two items rejected
    // above are accepted.
    OutputMidiManager withoutAccess(nullptr, mDevices);
    EXPECT_TRUE(withoutAccess.LoadConfigFile(Write(two), ResolveKnown));
}

TEST_F(ControllersFile, NotErrors)
{
    OutputMidiManager manager(nullptr, mDevices);
    // Missing file, no root, root without controllers: false, empty.
    EXPECT_FALSE(manager.LoadConfigFile((mFolder / "missing.xml"), ResolveKnown));
    // A root element with another name means that there is nothing to load: the result is false,
    // not an exception.
    EXPECT_FALSE(manager.LoadConfigFile(Write("<other/>"), ResolveKnown));
    // A default name alone is not enough; with no controller node the file counts as empty.
    EXPECT_FALSE(
        manager.LoadConfigFile(Write("<rootnode><defaultcontroller name=\"X\"/></rootnode>"), ResolveKnown));
    EXPECT_TRUE(manager.GetControllers().empty());
    // Empty text gives false as well and is not treated as a parse error.
    EXPECT_FALSE(manager.LoadConfigString("", ResolveKnown));

    // A default name that no controller has gets an empty entry, selected.
    EXPECT_TRUE(manager.LoadConfigString(
        "<rootnode><defaultcontroller name=\"Ghost\"/><controller name=\"Pad\" midiname=\"A\"/></rootnode>",
        ResolveKnown));
    // Pad from the file comes first and the entry made for the default name is added behind it.
    ASSERT_EQ(manager.GetControllers().size(), 2u);
    EXPECT_EQ(manager.GetControllers()[1].mName, "Ghost");
    // The added entry has no ports, and its output stays off, unlike a controller read from the
    // file, where the default is on.
    EXPECT_FALSE(manager.GetControllers()[1].mOpenOutput);
    EXPECT_EQ(manager.GetCurrentControllerName(), "Ghost");
    EXPECT_FALSE(manager.HasOpenOutput());

    // Broken text raises the parser's own exception here, while LoadConfigFile reports such errors
    // as CException; callers of the two must catch different types.
    EXPECT_THROW(manager.LoadConfigString("<rootnode><unclosed></rootnode>", ResolveKnown),
                 rapidxml::parse_error);
    // The two controllers loaded just before are gone: the failure empties the model and does not
    // fall back to the old one.
    EXPECT_TRUE(manager.GetControllers().empty());
}

// Nesting deeper than the readers accept, even behind a document type, is a
// parse error of the file or the text: logged, thrown, the model emptied; the
// components' entry reports a file that does not load.
TEST_F(ControllersFile, DeeplyNestedFileOrTextIsAParseError)
{
    for (const auto& deep : TestSupport::DeepXmlCases())
    {
        SCOPED_TRACE(deep.mLabel);
        // The root element gets the name the loader expects, so that the depth is the only thing
        // to object to.
        const std::string text = TestSupport::DeepXml(deep.mShape, "rootnode");
        const std::string path = Write(text);
        LogCapture log;
        OutputMidiManager manager(nullptr, mDevices);
        // Loads a good model first; otherwise the empty list after the failure would prove
        // nothing.
        ASSERT_TRUE(manager.LoadConfigString(Wrap(""), ResolveKnown));
        try
        {
            manager.LoadConfigFile(path, ResolveKnown);
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            EXPECT_NE(std::string(error.what()).find("element nesting too deep"), std::string::npos);
        }
        EXPECT_TRUE(manager.GetControllers().empty());

        // The failure above emptied the model, so it is filled again before the same text is tried
        // as a string.
        ASSERT_TRUE(manager.LoadConfigString(Wrap(""), ResolveKnown));
        try
        {
            manager.LoadConfigString(text, ResolveKnown);
            ADD_FAILURE() << "no exception";
        }
        catch (const rapidxml::parse_error& error)
        {
            // The parser's message arrives unchanged here, so it can be compared whole; the file
            // version above is only searched for it.
            EXPECT_STREQ(error.what(), "element nesting too deep");
        }
        EXPECT_TRUE(manager.GetControllers().empty());
        // The log says "xml string" for a text and "xml file" for a file, which tells the two
        // entries apart.
        EXPECT_TRUE(log.Contains("Error when parsing xml string: element nesting too deep")) << log.All();

        std::vector<std::string> names{"stale"};
        OutputMidiManager safe(nullptr, mDevices);
        EXPECT_FALSE(safe.TryLoadControllersFile(path, ResolveKnown, names));
        EXPECT_TRUE(names.empty());
        // The failed loads must leave the file as it was written.
        EXPECT_EQ(TestSupport::TempFolder::ReadFile(path), text);
    }
}

TEST_F(ControllersFile, ControllerNames)
{
    const std::string path = Write("<rootnode><defaultcontroller name=\"Pad\"/><controller name=\"Pad\" "
                                   "midiname=\"A\"/><controller name=\"Keys\" midiname=\"B\"/></rootnode>");
    // The default name is put in front of the names of all controllers, so Pad appears twice: once
    // as the default and once as a controller.
    EXPECT_EQ(OutputMidiManager::ParseControllerNames(path),
              (std::vector<std::string>{"Pad", "Pad", "Keys"}));
    // A missing file gives an empty list and no exception.
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames((mFolder / "none.xml")).empty());

    OutputMidiManager manager(nullptr, mDevices);
    std::vector<std::string> names;
    EXPECT_TRUE(manager.TryLoadControllersFile(path, ResolveKnown, names));
    // The list handed out by the load has the same form as the one from ParseControllerNames, with
    // the default in front.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Pad", "Keys"}));
    manager.GetControllerNames(names);
    // GetControllerNames reads the model instead, so each controller appears once. It also
    // replaces the three old entries and does not append to them.
    EXPECT_EQ(names, (std::vector<std::string>{"Pad", "Keys"}));

    // The MIDI-learn configurations of the same file load first; their failure is contained too.
    std::vector<std::string> loaded;
    // The extra callback is called once, with the path of the controllers file, and its true lets
    // the load go on.
    EXPECT_TRUE(manager.TryLoadControllersFile(path, ResolveKnown, names,
                                               [&loaded](const std::string& p)
                                               {
                                                   loaded.push_back(p);
                                                   return true;
                                               }));
    EXPECT_EQ(loaded, (std::vector<std::string>{path}));
    // The file is good and only the callback throws, yet the whole load counts as failed: the
    // result is false, and both the names and the model loaded earlier are cleared.
    EXPECT_FALSE(manager.TryLoadControllersFile(
        path, ResolveKnown, names,
        [](const std::string& p) -> bool
        { throw CException("Failed to load controller MIDI Config on file " + p, "test", 1); }));
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(manager.GetControllers().empty());
    // A root without a default controller gives no names here, while the full load raises an error
    // when controllers are present without one.
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(Write("<rootnode/>")).empty());
}

TEST_F(ControllersFile, ProductControllersFileLoads)
{
    const std::string path = std::string(CORVANA_RESOURCES) + "/controllers/controllers.prefmidi.xml";
    OutputMidiManager manager(nullptr, mDevices);
    std::vector<std::string> names;
    // Uses the same small resolver, so a parameter action in this file naming anything other than
    // its three names would make the load fail.
    ASSERT_TRUE(manager.TryLoadControllersFile(path, ResolveKnown, names));
    // The name appears once as the default and once for the controller, so the file holds exactly
    // one controller.
    EXPECT_EQ(names, (std::vector<std::string>{OutputMidiManager::ControllerNameGeneric(),
                                               OutputMidiManager::ControllerNameGeneric()}));
    EXPECT_EQ(manager.GetCurrentControllerName(), OutputMidiManager::ControllerNameGeneric());
    // Selecting the generic controller opens no output port.
    EXPECT_FALSE(manager.HasOpenOutput());
}

} // namespace
} // namespace Vantrel::WrapperLib
