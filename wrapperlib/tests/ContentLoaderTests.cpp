/*
 * Checks how XML content documents become parameter and processor descriptors, and how bad
 * documents are refused. Good documents are built from fragments, loaded, and compared field by
 * field with the descriptors held in the singletons; bad ones must return 3 and leave the expected
 * text in the captured log. Loops that load one document per row first reset the singletons and
 * clear the log, so that a row cannot match what the row before it left behind. Many expected ids
 * and counts include parameters the loader adds after the document's own: 17 host helpers and, for
 * instrument 0, 2080 MIDI CC helpers.
 */
#include "ContentFixture.h"

#include "wrapperlib/Params/FilePathIndexer.h"

#include "basictools/xml_tools/CException.h"

#include <cstring>

using namespace Vantrel::WrapperLib;

namespace
{

// The attributes are pasted in as raw XML text without escaping. The element closes itself, so
// parameters with items or mappings inside are written out by hand in the tests.
std::string Param(const std::string& name, const std::string& attributes = std::string())
{
    return "<param name=\"" + name + "\" " + attributes + "/>";
}

// Numbering starts at 1, so Notes("NoteColor", 128) ends with NoteColor128.
std::string Notes(const std::string& stem, int count, const std::string& attributes = std::string())
{
    std::string text;
    for (int i = 1; i <= count; ++i)
    {
        text += Param(stem + std::to_string(i), attributes);
    }
    return text;
}

// Start of the source location that closes many parse errors. Where an expected text continues
// with a number, that number is compared too; where it stops here, any line is accepted.
const std::string kLoc = "(ContentLoader.cpp::Line ";

// Changes the first match only. Without a match the text comes back as it was, so a test relying
// on the change fails on its load result instead of on an exception.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t position = text.find(from);
    if (position != std::string::npos)
    {
        text.replace(position, from.size(), to);
    }
    return text;
}

} // namespace

// Fixes the defaults of a parameter that has nothing but a name: both other names copy it, it is
// automatable and MIDI assignable, and it starts at 0.5.
TEST_F(ContentTest, MinimalDocumentLoads)
{
    ASSERT_EQ(Load(Doc(Param("Cutoff"))), 0) << mLog.All();
    const SParamDescriptor& cutoff = ByName("Cutoff");
    EXPECT_EQ(cutoff.mDisplayName, "Cutoff");
    EXPECT_EQ(cutoff.mProcessorParamName, "Cutoff");
    EXPECT_EQ(cutoff.mVstFlags, 1u);
    EXPECT_EQ(cutoff.mFlags, 0xbu);
    EXPECT_TRUE(cutoff.mMidiAssignable);
    EXPECT_EQ(cutoff.mData.GetFloat(), 0.5f);
    EXPECT_EQ(cutoff.mProcessorInstanceId, 0);

    // Internal ids have the top bit set and count from 0x80000000 in document order.
    // ParamIdMidiAssignmentChanged is the fifth mandatory entry, hence 4; it is declared with
    // datasize 8.
    const SParamDescriptor& changed = Desc().GetDescriptor(0x80000004u);
    EXPECT_EQ(changed.mData.GetDataSize(), 24u) << "replaced by 24 zero bytes whatever was declared";
    EXPECT_NE(changed.mFlags & kParamFlagNotSetModified, 0u);
    EXPECT_EQ(Desc().GetDescriptor(0x80000000u).mVstFlags, 0u);
    EXPECT_FALSE(Desc().GetDescriptor(0x80000000u).mMidiAssignable);

    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance()->GetMainProcessor();
    EXPECT_EQ(processor.mProcessorInstanceName, "Proc");
    // The type is put together from libpath, "/lib", libname and ".so".
    EXPECT_EQ(processor.mProcessorType, "engines/libproc.so");
    // One document parameter, 17 host helpers and 2080 MIDI CC helpers (130 controllers on 16
    // channels) make 2098.
    EXPECT_TRUE(mLog.Contains("[XML] Nb Vst      Params = 2098"));
}

// Every malformed construct ends the read with result 3 and the reader's own text.
TEST_F(ContentTest, MalformedDocuments)
{
    // Three items have the indexes 0 to 2, so default_item 3 is the first one out of range.
    const std::string items3 = "<item text=\"One\"/><item text=\"Two\"/><item text=\"Three\"/>";
    // One note short of the 128 that a started series needs.
    const std::string noteSeries =
        Notes("KeyboardNote", 127, "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    struct Row
    {
        const char* label;
        std::string xml;
        std::string text; // after "[XML] Error on parse file <path> : ", or a plain log line
        // Tells the two kinds of failure apart: a parse error is logged with the document path in
        // front, while a failed check of the finished internal parameters logs its own plain line.
        bool parseError;
    };
    // Each document has a single defect, so the text shows which check fired. In "id gap" A has id
    // 0 and B has 2 where 1 is due; in "id duplicate" B repeats 0. "automatable after
    // non-automatable" fixes the order inside the host section: once a parameter is declared with
    // vstnoflag, a plain one may not follow. The two Gain constants clash because Gain is
    // contained in GainMax. The MIDI Channel row shortens the range to 1 to 15, which leaves 16
    // items with All instead of 17.
    const std::vector<Row> rows = {
        {"version 128", Doc(Param("A"), "", "", "128.0.0"),
         "Version major should be inferior to 127(ReadContent::Line 273)", true},
        {"minor 128", Doc(Param("A"), "", "", "1.128.0"),
         "Version minor should be inferior to 127(ReadContent::Line 276)", true},
        {"version 1.2", Doc(Param("A"), "", "", "1.2"), "Version without 2 . : 1.2", true},
        {"no vst",
         "<rootnode version=\"1.0.0\"><processor instance=\"Proc\" libname=\"p\" "
         "libpath=\".\"/><internal/></rootnode>",
         "Node (vst) required not defined " + kLoc + "431)", true},
        {"two vst",
         "<rootnode version=\"1.0.0\"><processor instance=\"Proc\" libname=\"p\" "
         "libpath=\".\"/><vst/><vst/></rootnode>",
         "Only one vst node is allowed" + kLoc + "433)", true},
        {"name in both sections", Doc(Param("CPU")), "CPU: duplicate parameter name." + kLoc + "145)", true},
        {"automatable after non-automatable", Doc(Param("A", "vstnoflag=\"1\"") + Param("B")),
         "Parameter B can't be automatable because the previous parameter  is non automatable." + kLoc +
             "154)",
         true},
        {"id gap", Doc(Param("A", "paramid=\"0\"") + Param("B", "paramid=\"2\"")),
         "Missing param id 1 (B has id 2)" + kLoc + "1193)", true},
        {"id duplicate", Doc(Param("A", "paramid=\"0\"") + Param("B", "paramid=\"0\"")),
         "Duplicate param id 0 in B" + kLoc + "1190)", true},
        {"bad default_item", Doc("<param name=\"Mode\" default_item=\"3\">" + items3 + "</param>"),
         "Mode: default_item 3 invalid. Parameter has 3 discrete values." + kLoc + "1545)", true},
        {"to with nb", Doc("<param name=\"Mode\"><item from=\"1\" to=\"3\" nb=\"3\"/></param>"),
         "Mode: 'to' and 'nb' are mutually exclusive." + kLoc + "1464)", true},
        {"versioned lists out of order",
         Doc("<param name=\"Mode\"><item_list name=\"L\" version=\"2.0.0\"/><item_list name=\"L\" "
             "version=\"1.5.0\"/></param>",
             "", "<item_list name=\"L\"><item text=\"x\"/></item_list>"),
         "Versionned item lists must be ordered by version number" + kLoc + "1392)", true},
        {"idx without block index",
         Doc("<block name=\"Osc\" nbblock=\"1\"><param name=\"Level\" display_name=\"Level "
             "IDX_Osc\"/></block>"),
         "Couldn't find idx in block Osc for parameter Osc_Level" + kLoc, true},
        {"unknown child", Doc("<parameter name=\"A\"/>"),
         "Node not enabled parameter under parent vst" + kLoc, true},
        {"constant 2x", Doc(Param("A"), "", "<constants><double name=\"2x\" value=\"1\"/></constants>"),
         "Constants can't begin with a '-' or a number: 2x" + kLoc + "373)", true},
        {"constants Gain GainMax",
         Doc(Param("A"), "",
             "<constants><double name=\"Gain\" value=\"1\"/><double name=\"GainMax\" "
             "value=\"2\"/></constants>"),
         "Conflict in constant names (one is a substring of the other): GainMax vs Gain " + kLoc + "389)",
         true},
        {"duplicate processor",
         "<rootnode version=\"1.0.0\"><processor instance=\"Proc\" libname=\"p\" libpath=\".\"/>"
         "<processor instance=\"Proc\" libname=\"q\" libpath=\".\"/><vst/><internal/></rootnode>",
         "Duplicate processor name Proc" + kLoc + "524)", true},
        {"no main processor",
         "<rootnode version=\"1.0.0\"><processor instance=\"P1\" libname=\"p\" libpath=\".\"/>"
         "<processor instance=\"P2\" libname=\"q\" libpath=\".\"/><vst/><internal/></rootnode>",
         "No main processor !" + kLoc, true},
        {"midi channel with 16 items", Replace(Doc(Param("A")), "to=\"16\"", "to=\"15\""),
         "[XML] Internal Params Mandatory kMidiChannel support only a list of 17 channel [All, 1, ..., 16]",
         false},
        {"broken KeyboardNote series", Doc(Param("A"), noteSeries),
         "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle the keyboard gui "
         "automatically",
         false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Reset();
        mLog.Clear();
        EXPECT_EQ(Load(row.xml), 3);
        // Built after Load(), because ParseError() uses the path that Load() has just stored.
        const std::string expected = row.parseError ? ParseError(row.text) : row.text;
        EXPECT_TRUE(mLog.Contains(expected)) << "expected: " << expected << "\n" << mLog.All();
        // A failed check leaves a second line that names the document, with the path directly
        // after the full stop.
        if (!row.parseError)
        {
            EXPECT_TRUE(mLog.Contains(
                "[XML] CheckInternalVantrelMandatoryParameterDescriptors failed, exit." + mLastPath));
        }
    }
}

// Both cases edit a finished document, since Doc() can produce neither a second section nor
// another order of the mandatory parameters.
TEST_F(ContentTest, SecondSectionAndMandatoryOrder)
{
    std::string twoInternal = Doc(Param("A"));
    // 11 is the length of the closing tag, so the empty second section goes in just before the end
    // of the root node.
    twoInternal.replace(twoInternal.find("</rootnode>"), 11, "<internal/></rootnode>");
    EXPECT_EQ(Load(twoInternal), 3);
    EXPECT_TRUE(mLog.Contains(ParseError("Only one internal node is allowed" + kLoc + "467)")));

    Reset();
    mLog.Clear();
    std::string swapped = Doc(Param("A"));
    // The swap needs a placeholder because find() returns the first match. If PluginEnabled were
    // renamed to MIDI Assign directly, the next search would find that new text and turn it back.
    swapped.replace(swapped.find("PluginEnabled"), 13, "SWAP");
    swapped.replace(swapped.find("MIDI Assign"), 11, "PluginEnabled");
    swapped.replace(swapped.find("SWAP"), 4, "MIDI Assign");
    EXPECT_EQ(Load(swapped), 3);
    // 2147483648 is 0x80000000, the id of the first internal parameter. The spelling of the
    // message has to match the log as it is.
    EXPECT_TRUE(mLog.Contains(
        "[XML] Internal Params Mandatory (2147483648) shoud be PluginEnabled but is MIDI Assign"));
    EXPECT_FALSE(mLog.Contains("shoud be MIDI Assign")) << "the first mismatch ends the series";
}

// Covers how constants feed numeric attributes and how parameters are tied to a processor.
TEST_F(ContentTest, ProcessorsAndConstants)
{
    // Half refers to the earlier Full and becomes 5. The second Full is skipped thanks to
    // ignore-if-exists, otherwise Half * 2 would not tell which value won. The second constants
    // node holds a double whose value is no number, and the load below must still succeed with it
    // present.
    const std::string head =
        "<constants><double name=\"Full\" value=\"10\"/><double name=\"Half\" value=\"Full/2\"/>"
        "<double name=\"Full\" value=\"99\" ignore-if-exists=\"1\"/>"
        "<string name=\"Ver\" value=\"1.2\"/></constants>"
        "<constants><double name=\"Ignored\" value=\"x\"/></constants>";
    // A datasize attribute is what makes a parameter a data parameter; there is no separate type
    // for it.
    ASSERT_EQ(Load(Doc(Param("A", "datasize=\"Half\"").replace(0, 0, ""), "", head)), 3)
        << "data parameters are refused in the host section";
    EXPECT_TRUE(mLog.Contains("Param Data not allowed in vst params A"));

    Reset();
    // The same head now serves an internal parameter, where data is allowed. The expression gives
    // 5 * 2 + 0.9 = 10.9, which becomes 10 bytes.
    ASSERT_EQ(Load(Doc(Param("A"),
                       Param("Buffer",
                             "datasize=\"Half * 2 + 0.9\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""),
                       head)),
              0)
        << mLog.All();
    EXPECT_EQ(ByName("Buffer").mData.GetDataSize(), 10u) << "Half is 5 and the fraction is truncated";

    // Two processors, one main; the default instance is the main one.
    Reset();
    // Processor ids follow the order in the document, so Fx is 0 and Main is 1. That keeps the id
    // of the main processor different from 0, and a default of "first processor" would show up as
    // a wrong id for A.
    const std::string two =
        "<rootnode version=\"1.0.0\"><processor instance=\"Fx\" libname=\"fx\" libpath=\"a\"/>"
        "<processor instance=\"Main\" libname=\"m\" libpath=\"b\" is_main=\"1\"/><vst>" +
        Param("A") + Param("B", "processor_instance=\"Fx\"") + "</vst><internal>" + MandatoryInternals() +
        "</internal></rootnode>";
    ASSERT_EQ(Load(two), 0) << mLog.All();
    EXPECT_EQ(ByName("A").mProcessorInstanceId, 1);
    EXPECT_EQ(ByName("B").mProcessorInstanceId, 0);
    // This parameter is not in the document; the loader adds it, and it goes to the main processor
    // as well.
    EXPECT_EQ(ByName("GUI Visible").mProcessorInstanceId, 1);
    // The dump is compared as a whole, with the order of the lines and the final line break.
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->DumpToString(),
              "ProcessorDescriptor idx0 Type:a/libfx.so Name:Fx Id:0\nProcessorDescriptor idx1 "
              "Type:b/libm.so Name:Main Id:1\n");

    Reset();
    mLog.Clear();
    // With is_main present the value must be 0 or 1, even though this only processor would be the
    // main one without the attribute.
    const std::string badMain =
        "<rootnode version=\"1.0.0\"><processor instance=\"P\" libname=\"p\" libpath=\".\" "
        "is_main=\"yes\"/><vst/><internal/></rootnode>";
    EXPECT_EQ(Load(badMain), 3);
    EXPECT_TRUE(mLog.Contains(
        ParseError("Invalid argument for attribute is_main in node P: required 0 or 1 instead of : yes")));
}

// Loads one document in which each parameter carries a different attribute, then checks the flags,
// start value or data that come out of it.
TEST_F(ContentTest, ParameterAttributes)
{
    // Set before the load because the reading of automatable="0" depends on the host executable.
    // This path stands for an ordinary host.
    SetExecutablePathProvider(
        [](std::string& path)
        {
            path = "/usr/bin/testhost";
            return true;
        });
    // Mapped gives its default in mapped units: 50 in the range 0 to 100 is 0.5 normalised.
    // Clamped asks for 150, which would be 1.5 and is limited to 1.
    const std::string vst =
        Param("Switch", "bypass=\"1\"") +
        Param("Mapped", "mapping-min=\"0\" mapping-max=\"100\" defaultvalmapped=\"50\" unit=\"noUnit\"") +
        Param("Clamped", "mapping-min=\"0\" mapping-max=\"100\" defaultvalmapped=\"150\"") +
        Param("ReadOnly", "automatable=\"0\"") + Param("Meter", "ismetervalue=\"1\"") +
        Param("Helper", "midicc=\"yes\"");
    // Internal parameters carry either transmittedtoprocessor="0" or the DONT_TRANSMIT_TO_ENGINE
    // name here. The two are not interchangeable: a file indexer must have the first, and the
    // KeyboardNote series needs the second.
    const std::string internal =
        Param("Floats",
              "datasize=\"8\" datainitval=\"0.25\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"") +
        Param("Bytes",
              "datasize=\"3\" datainitval=\"7\" datainittype=\"byte\" transmittedtoprocessor=\"0\"") +
        Param("Indexer", "is_file_indexer=\"1\" transmittedtoprocessor=\"0\" indexer_max_paths_count=\"4\"") +
        Param("Sample", "is_audio_sample_object=\"1\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"") +
        Param("Pref", "savedinpreffile=\"1\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    ASSERT_EQ(Load(Doc(vst, internal)), 0) << mLog.All();
    // Read-only gives 2, and a meter gives 34, which is that 2 plus 32.
    EXPECT_EQ(ByName("ReadOnly").mVstFlags, 2u);
    EXPECT_EQ(ByName("Meter").mVstFlags, 34u);
    // A meter shows a momentary output, so neither the saved state nor a preset may contain it.
    EXPECT_EQ(ByName("Meter").mFlags & (kParamFlagSavedInState | kParamFlagSavedInPreset), 0u);
    EXPECT_EQ(ByName("Helper").mVstFlags, 16u);
    // 0x10001 is the plain automatable 1 plus one more bit for bypass.
    EXPECT_EQ(ByName("Switch").mVstFlags, 0x10001u);
    EXPECT_FLOAT_EQ(ByName("Mapped").mData.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(ByName("Mapped").mResetValueNorm, 0.5f);
    // The word noUnit is turned into an empty unit and does not appear as text.
    EXPECT_TRUE(ByName("Mapped").mUnit.empty());
    EXPECT_FLOAT_EQ(ByName("Clamped").mData.GetFloat(), 1.0f);

    const ParamValue& floats = ByName("Floats").mData;
    // Fatal on purpose, because the copy below reads 8 bytes from the data.
    ASSERT_EQ(floats.GetDataSize(), 8u);
    float values[2];
    // Eight bytes initialised with 0.25 hold two floats, since a float is the default element
    // type. Copying them out avoids reading raw bytes through a float pointer that may not be
    // aligned.
    std::memcpy(values, floats.GetDataPtr(), 8);
    EXPECT_EQ(values[0], 0.25f);
    EXPECT_EQ(values[1], 0.25f);
    // With datainittype="byte" the value is repeated for each byte, so the size need not be a
    // multiple of 4. The last of the three bytes shows that the fill reaches the end.
    EXPECT_EQ(static_cast<const uint8_t*>(ByName("Bytes").mData.GetDataPtr())[2], 7);

    const SParamDescriptor& indexer = ByName("Indexer");
    EXPECT_NE(indexer.mFlags & kParamFlagFileIndexer, 0u);
    EXPECT_NE(indexer.mFlags & kParamFlagVariableSize, 0u);
    // Reads the start value back through the class that defines its layout. The document gives no
    // datasize; the stored limit of 4 comes from indexer_max_paths_count, and the id is -1 at the
    // start.
    const FilePathIndexer stored(indexer.mData.GetDataPtr(), indexer.mData.GetDataSize());
    EXPECT_EQ(stored.GetMaxCount(), 4);
    EXPECT_EQ(stored.GetId(), -1);
    // The size follows from the is_audio_sample_object attribute alone.
    EXPECT_EQ(ByName("Sample").mData.GetDataSize(), 290u);
    // Masking three flags and comparing with two of them checks both sides at once: the preference
    // file and not-set-modified bits are set, and the saved-in-state bit is clear.
    EXPECT_EQ(ByName("Pref").mFlags &
                  (kParamFlagSavedInPrefFile | kParamFlagNotSetModified | kParamFlagSavedInState),
              kParamFlagSavedInPrefFile | kParamFlagNotSetModified);

    // The one host that treats read-only parameters differently.
    Reset();
    // Replaces the provider above, and the document is loaded again under a new path. With this
    // executable automatable="0" gives no flags at all, where the ordinary host got 2.
    SetExecutablePathProvider(
        [](std::string& path)
        {
            path = "/opt/Studio One 6/bin/Studio One";
            return true;
        });
    ASSERT_EQ(Load(Doc(Param("ReadOnly", "automatable=\"0\""))), 0);
    EXPECT_EQ(ByName("ReadOnly").mVstFlags, 0u);
}

// Each row breaks one rule for attributes, mappings, items or blocks.
TEST_F(ContentTest, ParameterAttributeErrors)
{
    // Several rules look at whether an attribute is present and not at its value:
    // isprogramchange="0" still clashes with bypass, mappable="0" still asks for mapping_param,
    // and is_macro_name_param="0" still needs a datasize. Others sit at a limit: a datasize of 6
    // is no whole number of floats, an item text may have 256 characters but not 257, and 1.1.9
    // sorts before 1.2.0. In the last row 300 is accepted for each block by itself, but 300 * 300
    // makes 90000 parameters.
    const struct
    {
        // Goes into the host section; the mandatory internal parameters are added by Doc() either
        // way.
        std::string vst;
        std::string internal;
        // Only the beginning of the message. Contains() accepts whatever follows, such as the
        // source location.
        std::string text;
    } rows[] = {
        {Param("A", "automatable=\"1\""), "", "Useless parameters CanAutomate"},
        {Param("A", "bypass=\"1\" isprogramchange=\"0\""), "",
         "Attributes vstnoflag, bypass, automatable, midicc, and isprogramchange are exclusive."},
        {"", Param("M", "ismetervalue=\"1\""), "Internal parameter M can't have vst flags."},
        {"", Param("M", "midiassignable=\"1\""), "An internal parameter cannot be midiassignable : M"},
        {"", Param("D", "datasize=\"6\" datainitval=\"1\""),
         "D: When using datainitval, the datasize should be a multiple of 4"},
        {"", Param("D", "datasize=\"8\" datainitval=\"300\" datainittype=\"byte\""),
         "D: byte datainitval must be between 0 and 255."},
        {"", Param("D", "datasize=\"8\" datainitval=\"-1\" datainittype=\"byte\""),
         "D: byte datainitval must be between 0 and 255."},
        {"", Param("D", "datasize=\"4\" variablesize=\"1\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""),
         "D: variablesize param MUST have transmittedtoprocessor=\"0\""},
        {"", Param("D", "datasize=\"2000000\" transmittedtoprocessor=\"0\""),
         "D: datasize 2000000 above the limit"},
        {Param("A", "mappable=\"0\""), "", "Attribute (mapping_param) required not defined"},
        {"", Param("N", "is_macro_name_param=\"0\""),
         "Parameter with is_macro_name_param must be a data parameter. (requires attribute datasize)"},
        {Param("A", "defaultvalnorm=\"0\" defaultvalmapped=\"1\""), "",
         "Param A: can't have both defaultvalnorm and defaultvalmapped."},
        {"", Param("I", "is_file_indexer=\"1\""),
         "I: file indexer param MUST have transmittedtoprocessor=\"0\""},
        {"",
         Param("I", "is_file_indexer=\"1\" transmittedtoprocessor=\"0\" indexer_max_paths_count=\"5000\""),
         "I: indexer_max_paths_count 5000 above the limit of 1024"},
        {Param("A", "processor_instance=\"Nope\""), "", "Processor name not defined Nope"},
        {Param("A", "mapping=\"Wobble\""), "", "Potard Mapping not found"},
        {Param("A", "mapping-min=\"1\""), "", "A: Attribute (mapping-max) required not defined"},
        {"<param name=\"A\" mapping=\"linear\" mapping-min=\"0\" mapping-max=\"1\"><mapping version=\"1\" "
         "mapping-min=\"0\" mapping-max=\"2\"/></param>",
         "", "A: can't have <mapping> child node if the param already has mapping attributes"},
        {"<param name=\"A\"><mapping version=\"1.2.0\" mapping-min=\"0\" mapping-max=\"2\"/><mapping "
         "version=\"1.1.9\" "
         "mapping-min=\"0\" mapping-max=\"3\"/></param>",
         "", "Versionned mappings must be ordered by version number"},
        {Param("A", "optimizesaveload=\"1\" optimizesave=\"1\""), "",
         "A: Can't have optimizesave if optimizesaveload is present."},
        {Param("A", "ignoreonload=\"1\" optimizeload=\"1\""), "",
         "A: Can't have optimizeload and ignoreonload on a parameter."},
        {"<param name=\"A\"><item text=\"" + std::string(257, 't') + "\"/></param>", "", "Item too long "},
        {"<param name=\"A\"><item text=\"x\" processorvalue=\"2.5\"/></param>", "",
         "A uses a non int discrete value, the items should be mapped to int values for the processor"
         "(ReadDiscreteParamAttributes::Line 1518)"},
        {"<param name=\"A\"><item from=\"0\" nb=\"70000\"/></param>", "", "A: 70000 items exceed the limit"},
        {"<block name=\"B\" nbblock=\"100000\"><param name=\"p\"/></block>", "",
         "Bad nbblock in block B: 100000"},
        {"<block name=\"B\" nbblock=\"-1\"><param name=\"p\"/></block>", "", "Bad nbblock in block B: -1"},
        {"<block name=\"B\" nbblock=\"300\"><block name=\"C\" nbblock=\"300\"><param "
         "name=\"p\"/></block></block>",
         "", "Too many parameters in "},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        Reset();
        mLog.Clear();
        EXPECT_EQ(Load(Doc(row.vst, row.internal)), 3);
        EXPECT_TRUE(mLog.Contains(ParseError(row.text))) << mLog.All();
    }
}

// Covers how items get their names and the values sent to the processor, first with one large
// valid document and then with one bad parameter at a time.
TEST_F(ContentTest, ItemsAndLists)
{
    // Two and Three leave their processor values out, while Explicit sets them. V1 and V2 are told
    // apart by version only where a parameter refers to them.
    const std::string head =
        "<item_list name=\"Two\"><item text=\"a\"/><item text=\"b\"/></item_list>"
        "<item_list name=\"Three\"><item text=\"c\"/><item text=\"d\"/><item text=\"e\"/></item_list>"
        "<item_list name=\"Explicit\"><item text=\"x\" processorvalue=\"10\"/><item text=\"y\" "
        "processorvalue=\"20\"/></item_list>"
        "<item_list name=\"V1\"><item text=\"old\"/></item_list><item_list name=\"V2\"><item "
        "text=\"new1\"/><item "
        "text=\"new2\"/></item_list>";
    // The name Long uses the full 256 characters allowed for an item text. Lenient mixes an item
    // with a processorvalue and one without, which passes only because the parameter is not
    // transmitted; the same two items in a transmitted parameter are among the errors further
    // down.
    const std::string internal =
        "<param name=\"Plain\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"><item text=\"One\"/><item "
        "text=\"Two\"/><item text=\"Three\"/></param>"
        "<param name=\"Voices\" default_item=\"2\"><item from=\"3\" to=\"1\" text=\"Voice\"/></param>"
        "<param name=\"Steps\"><item from=\"0\" nb=\"3\" step=\"0.5\"/></param>"
        "<param name=\"Evens\"><item from=\"0\" nb=\"3\" step=\"2\"/></param>"
        "<param name=\"Offset\"><item from=\"0\" nb=\"3\" first-processor-value=\"5\"/><item "
        "text=\"next\"/></param>"
        "<param name=\"Joined\"><item_list name=\"Two\"/><item_list name=\"Three\"/></param>"
        "<param name=\"Only\"><item_list name=\"Explicit\"/></param>"
        "<param name=\"Versioned\"><item_list name=\"V1\" version=\"1.0.0\"/><item_list name=\"V2\" "
        "version=\"2.0.0\"/></param>"
        "<param name=\"Single\" default_item=\"0\"><item text=\"only\"/></param>"
        "<param name=\"Long\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"><item text=\"" +
        std::string(256, 'l') +
        "\"/></param>"
        "<param name=\"Lenient\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"><item text=\"p\" "
        "processorvalue=\"10\"/><item text=\"q\"/></param>";
    ASSERT_EQ(Load(Doc(Param("A"), internal, head)), 0) << mLog.All();

    using Values = std::vector<uint32_t>;
    using Names = std::vector<std::string>;
    EXPECT_EQ(ByName("Plain").mDiscreteProcessorValues, (Values{0, 1, 2}));
    // A range whose start is above its end counts down, and the text is put in front of each
    // number. The processor values still count up from 0.
    EXPECT_EQ(ByName("Voices").mItemNames, (Names{"Voice3", "Voice2", "Voice1"}));
    EXPECT_EQ(ByName("Voices").mDiscreteProcessorValues, (Values{0, 1, 2}));
    // The default is stored normalised: item 2 of 3 gives 2 / (3 - 1) = 1.
    EXPECT_EQ(ByName("Voices").mData.GetFloat(), 1.0f);
    EXPECT_EQ(ByName("Steps").mItemNames, (Names{"0", "0.5", "1"}));
    EXPECT_EQ(ByName("Evens").mItemNames, (Names{"0", "2", "4"}));
    // The range takes 5, 6 and 7 from first-processor-value, and the item after it carries on with
    // 8 instead of its own index 3.
    EXPECT_EQ(ByName("Offset").mDiscreteProcessorValues, (Values{5, 6, 7, 8}));
    // Joined lists are numbered through, so the items of the second list start at 2 and not at 0
    // again.
    EXPECT_EQ(ByName("Joined").mDiscreteProcessorValues, (Values{0, 1, 2, 3, 4}));
    EXPECT_EQ(ByName("Only").mDiscreteProcessorValues, (Values{10, 20}));
    // The newest version supplies the current items, while older ones stay in mVersionedItems.
    EXPECT_EQ(ByName("Versioned").mItemNames, (Names{"new1", "new2"}));
    ASSERT_EQ(ByName("Versioned").mVersionedItems.size(), 2u);
    EXPECT_EQ(ByName("Versioned").mVersionedItems[0].mItemNames, (Names{"old"}));
    // With a single item the divisor of index / (count - 1) would be 0, and the value must still
    // come out as plain 0.
    EXPECT_EQ(ByName("Single").mData.GetFloat(), 0.0f);
    // The first item keeps its 10, and the second falls back to its index, 1.
    EXPECT_EQ(ByName("Lenient").mDiscreteProcessorValues, (Values{10, 1}));
    // The notice runs over two lines, and the second is indented by 104 spaces, so the line break
    // and the padding are part of the match.
    EXPECT_TRUE(mLog.Contains("Lenient uses item without specifying the value for the processor\n" +
                              std::string(104, ' ') + "If you prefer"));

    // The first row shows why explicit lists stand alone: with further items beside them there is
    // no common numbering. The fourth uses a versioned list next to a plain item, which would
    // leave no version for the item to belong to.
    const struct
    {
        std::string internal;
        std::string text;
    } errors[] = {
        {"<param name=\"E\"><item_list name=\"Explicit\"/><item text=\"z\"/></param>",
         "Can't use item_list with processor_value attributes when it's not the only node."},
        {"<param name=\"E\"><item text=\"p\" processorvalue=\"10\"/><item text=\"q\"/></param>",
         "Attribute (processorvalue) required not defined"},
        {"<param name=\"E\"><item_list name=\"Missing\"/></param>", "Item List Missing not existing"},
        {"<param name=\"E\"><item_list name=\"V1\" version=\"1\"/><item text=\"z\"/></param>",
         "E: can't have versionned item_list and normal items in the same param."},
        {"<param name=\"E\"><item from=\"1\"/></param>", "E: 'from' requires 'to' or 'nb'."},
    };
    for (const auto& row : errors)
    {
        SCOPED_TRACE(row.text);
        Reset();
        mLog.Clear();
        // The same lists are loaded again, so an error can only come from the parameter in the
        // row.
        EXPECT_EQ(Load(Doc(Param("A"), row.internal, head)), 3);
        EXPECT_TRUE(mLog.Contains(ParseError(row.text))) << mLog.All();
    }
}

// Checks the limits and precisions of a mapping, and that a parameter can keep one mapping for
// each document version.
TEST_F(ContentTest, VersionedMappings)
{
    // The version Later in History is a constant that stands for "1.2". Two parts are enough here,
    // while the root node of a document needs all three. Resolved, it comes after 1.0.0, as the
    // ascending order of versions demands.
    const std::string vst =
        Param("Range", "mapping-min=\"20\" mapping-max=\"20000\"") +
        Param("Steps", "mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"10\"") +
        Param("Fine", "mapping-min=\"0\" mapping-max=\"1\" mapping-precision=\"10\" "
                      "mapping-precision-finetune=\"100\"") +
        Param("Freq", "mapping=\"StToFreq\" mapping-min=\"5\" mapping-max=\"6\"") +
        "<param name=\"History\"><mapping version=\"1.0.0\" mapping-min=\"0\" mapping-max=\"2\"/>"
        "<mapping version=\"Later\" mapping-min=\"0\" mapping-max=\"3\"/></param>";
    ASSERT_EQ(Load(Doc(vst, "", "<constants><string name=\"Later\" value=\"1.2\"/></constants>")), 0)
        << mLog.All();
    EXPECT_EQ(ByName("Range").mMapping.GetMinimum(), 20.0f);
    EXPECT_EQ(ByName("Range").mMapping.GetMaximum(), 20000.0f);
    // Without mapping-precision the value is -1, meaning none was given.
    EXPECT_EQ(ByName("Range").mMapping.GetPrecision(), -1);
    // Fine tuning takes over the normal precision of 10 unless mapping-precision-finetune sets its
    // own, as Fine does with 100.
    EXPECT_EQ(ByName("Steps").mMapping.GetFineTunePrecision(), 10);
    EXPECT_EQ(ByName("Fine").mMapping.GetFineTunePrecision(), 100);
    // For this mapping type the limits 5 and 6 from the attributes do not show up in the result.
    EXPECT_EQ(ByName("Freq").mMapping.GetMinimum(), 0.0f);
    EXPECT_EQ(ByName("Freq").mMapping.GetMaximum(), 0.0f);
    const SParamDescriptor& history = ByName("History");
    // Versions of a mapping are kept in the same list as versions of items. The size check is
    // fatal because the next line reads index 1.
    ASSERT_EQ(history.mVersionedItems.size(), 2u);
    EXPECT_EQ(history.mVersionedItems[1].mVersion.mMinor, 2);
    // The last version is also the current mapping, hence the maximum 3 and not 2.
    EXPECT_EQ(history.mMapping.GetMaximum(), 3.0f);
}

// Checks the three names built for each parameter when a block is repeated, and that the results
// are stored in the order of their ids.
TEST_F(ContentTest, BlockExpansionAndNames)
{
    struct Row
    {
        const char* label;
        std::string vst;
        std::vector<std::string> names;
        std::vector<std::string> displayNames;
        std::vector<std::string> processorNames;
    };
    // Has a processor name of its own, so the rows using it show which prefix each kind of name
    // receives.
    const std::string level = "<param name=\"Level\" processor_paramname=\"lvl\"/>";
    // The name joins block, index and parameter with an underscore, and the display name uses a
    // space. With one instance the index drops out, so "Oscillator " keeps its own space and gets
    // another. Starting at 0, three instances are numbered 0 to 2, and block1_name replaces the
    // name of the first. A count of 2.9 gives two instances and 0 gives none. In the last row ids
    // inside the block are relative to each instance: P is 0, two instances of three parameters
    // take 1 to 6, and Q is 7.
    const std::vector<Row> rows = {
        {"two instances",
         "<block name=\"Osc\" nbblock=\"2\" display_name=\"Oscillator \">" + level + "</block>",
         {"Osc1_Level", "Osc2_Level"},
         {"Oscillator 1 Level", "Oscillator 2 Level"},
         {"Osc1_lvl", "Osc2_lvl"}},
        {"block_procname",
         "<block name=\"Osc\" nbblock=\"2\" display_name=\"Oscillator \" block_procname=\"OSC\">" + level +
             "</block>",
         {"Osc1_Level", "Osc2_Level"},
         {"Oscillator 1 Level", "Oscillator 2 Level"},
         {"OSC1_lvl", "OSC2_lvl"}},
        {"underscore off",
         "<block name=\"Osc\" nbblock=\"2\" underscore=\"0\">" + level + "</block>",
         {"Osc1Level", "Osc2Level"},
         {"Osc1 Level", "Osc2 Level"},
         {"Osc1lvl", "Osc2lvl"}},
        {"single instance",
         "<block name=\"Osc\" nbblock=\"1\" display_name=\"Oscillator \">" + level + "</block>",
         {"Osc_Level"},
         {"Oscillator  Level"},
         {"Osc_lvl"}},
        {"firstblock 0",
         "<block name=\"Osc\" nbblock=\"3\" firstblock=\"0\" block1_name=\"First\"><param "
         "name=\"L\"/></block>",
         {"First_L", "Osc1_L", "Osc2_L"},
         {"First L", "Osc1 L", "Osc2 L"},
         {"First_L", "Osc1_L", "Osc2_L"}},
        {"index reference",
         "<block name=\"Osc\" nbblock=\"2\" display_name=\"Oscillator \"><param name=\"Level\" "
         "display_name=\"Level "
         "IDX_Osc\"/></block>",
         {"Osc1_Level", "Osc2_Level"},
         {"Oscillator 1 Level 1", "Oscillator 2 Level 2"},
         {"Osc1_Level", "Osc2_Level"}},
        {"nested",
         "<block name=\"Osc\" nbblock=\"2\"><block name=\"Env\" nbblock=\"3\"><param "
         "name=\"Attack\"/></block></block>",
         {"Osc1_Env1_Attack", "Osc1_Env2_Attack", "Osc1_Env3_Attack", "Osc2_Env1_Attack", "Osc2_Env2_Attack",
          "Osc2_Env3_Attack"},
         {"Osc1 Env1 Attack", "Osc1 Env2 Attack", "Osc1 Env3 Attack", "Osc2 Env1 Attack", "Osc2 Env2 Attack",
          "Osc2 Env3 Attack"},
         {"Osc1_Env1_Attack", "Osc1_Env2_Attack", "Osc1_Env3_Attack", "Osc2_Env1_Attack", "Osc2_Env2_Attack",
          "Osc2_Env3_Attack"}},
        {"fractional and empty counts",
         "<block name=\"Osc\" nbblock=\"2.9\"><param name=\"L\"/></block><block name=\"None\" "
         "nbblock=\"0\"><param "
         "name=\"L\"/></block>",
         {"Osc1_L", "Osc2_L"},
         {"Osc1 L", "Osc2 L"},
         {"Osc1_L", "Osc2_L"}},
        {"name lists",
         "<block name=\"Osc\" nbblock=\"2\" name_list=\"Names\" display_name_list=\"Shown\"><param "
         "name=\"L\"/></block>",
         {"Left_L", "Right_L"},
         {"Left side L", "Right side L"},
         {"Left_L", "Right_L"}},
        {"param ids inside blocks",
         "<param name=\"P\" paramid=\"0\"/><block name=\"B\" nbblock=\"2\" paramid=\"1\"><param name=\"x\" "
         "paramid=\"0\"/><param name=\"y\"/><param name=\"z\" paramid=\"2\"/></block><param name=\"Q\" "
         "paramid=\"7\"/>",
         {"P", "B1_x", "B1_y", "B1_z", "B2_x", "B2_y", "B2_z", "Q"},
         {"P", "B1 x", "B1 y", "B1 z", "B2 x", "B2 y", "B2 z", "Q"},
         {"P", "B1_x", "B1_y", "B1_z", "B2_x", "B2_y", "B2_z", "Q"}},
    };
    // Given to each row, although only the one with name_list and display_name_list refers to
    // them.
    const std::string lists =
        "<item_list name=\"Names\"><item text=\"Left\"/><item text=\"Right\"/></item_list>"
        "<item_list name=\"Shown\"><item text=\"Left side\"/><item text=\"Right side\"/></item_list>";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Reset();
        mLog.Clear();
        ASSERT_EQ(Load(Doc(row.vst, "", lists)), 0) << mLog.All();
        // At least, not exactly, because the loader's own helpers follow. It is fatal since the
        // loop below reads by index.
        ASSERT_GE(Desc().GetNbVstDescriptors(), row.names.size());
        for (size_t i = 0; i < row.names.size(); ++i)
        {
            const SParamDescriptor& descriptor = Desc().GetDescriptor(static_cast<uint32_t>(i));
            EXPECT_EQ(descriptor.mName, row.names[i]);
            EXPECT_EQ(descriptor.mDisplayName, row.displayNames[i]);
            EXPECT_EQ(descriptor.mProcessorParamName, row.processorNames[i]);
        }
        // The first generated helper comes directly after the document's parameters, which proves
        // that the block produced no extra ones.
        EXPECT_EQ(Desc().GetDescriptor(static_cast<uint32_t>(row.names.size())).mName, "VST_ProgramChange");
    }

    Reset();
    mLog.Clear();
    // P takes 0 and the two instances of x take 1 and 2, so Q would have to be 3. Blocks count
    // with all their instances when later ids are checked.
    EXPECT_EQ(
        Load(
            Doc("<param name=\"P\" paramid=\"0\"/><block name=\"B\" nbblock=\"2\"><param name=\"x\"/></block>"
                "<param name=\"Q\" paramid=\"2\"/>")),
        3);
    EXPECT_TRUE(mLog.Contains(ParseError("Duplicate param id 2 in Q")));
}

// Calls the static helper directly, without a document. It replaces IDX_ and a block name with the
// number found after that block name in the full parameter name.
TEST_F(ContentTest, BlockIndexSubstitution)
{
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("Level IDX_Osc", "Osc2_Level", 0), "Level 2");
    // The last argument is added to the number found: 2 + -1 gives 1.
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("Level IDX_Osc", "Osc2_Level", -1), "Level 1");
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("IDX_Osc IDX_Env", "Osc1_Env3_Attack", 0), "1 3");
    // Without the underscore it is ordinary text and stays as it is.
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("IDX", "Osc1", 0), "IDX");
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("Plain text", "Osc1", 0), "Plain text");
    // The first Osc is followed by X and has no number, so the search goes on to the second one
    // and reads both digits.
    EXPECT_EQ(ContentLoader::SubstituteBlockIndex("IDX_Osc", "OscX_Osc12", 0), "12");
    // In the first row the dot becomes part of the block name, and no "Osc." exists in the
    // parameter name; the valid call above separates the two with a space. The last number does
    // not fit into a 32-bit int, whose maximum is 2147483647.
    const struct
    {
        const char* text;
        const char* name;
        std::string message;
    } errors[] = {
        {"IDX_Osc.IDX_Env", "Osc1_Env3_Attack",
         "Couldn't find idx in block Osc. for parameter Osc1_Env3_Attack"},
        {"Level IDX_Osc", "Osc_Level", "Couldn't find idx in block Osc for parameter Osc_Level"},
        {"IDX_ x", "Osc1", "Empty block name in 'IDX_ x' for parameter Osc1"},
        {"IDX_Osc", "Osc99999999999", "Bad block index for parameter Osc99999999999: 99999999999"},
    };
    for (const auto& row : errors)
    {
        try
        {
            ContentLoader::SubstituteBlockIndex(row.text, row.name, 0);
            // Reached only if nothing was thrown, and names the text that was wrongly accepted.
            ADD_FAILURE() << row.text;
        }
        catch (const Vantrel::CException& error)
        {
            // rfind() with position 0 can only match at the very start, so this tests for a prefix
            // and leaves the rest of the message open.
            EXPECT_EQ(std::string(error.what()).rfind(row.message, 0), 0u) << error.what();
        }
    }
}

// Pins the parameters that the loader adds by itself: their ids, start values and flags, and how
// they differ between instruments.
TEST_F(ContentTest, GeneratedHelpers)
{
    std::string vst;
    // Ten parameters take the ids 0 to 9, which makes the offsets of the generated ones easy to
    // read.
    for (int i = 0; i < 10; ++i)
    {
        vst += Param("P" + std::to_string(i));
    }
    ASSERT_EQ(Load(Doc(vst), 0, {"Default Pad", "Second Pad"}), 0) << mLog.All();
    InstrumentParamDesc& desc = Desc();
    // 10 from the document, 17 host helpers and 2080 MIDI CC helpers. The host helpers therefore
    // run from 10 to 26 and the MIDI CC helpers from 27 to 2106.
    EXPECT_EQ(desc.GetNbVstDescriptors(), 2107u);
    EXPECT_TRUE(mLog.Contains("[XML] Nb Vst      Params = 2107"));
    uint32_t id = 0;
    ASSERT_TRUE(desc.FindParamIdByName("VST_ProgramChange", id));
    EXPECT_EQ(id, 10u);
    ASSERT_TRUE(desc.FindParamIdByName("Oct Plus", id));
    EXPECT_EQ(id, 26u);
    ASSERT_TRUE(desc.FindParamIdByName("MIDI CC helper 0 [1]", id));
    EXPECT_EQ(id, 27u);
    ASSERT_TRUE(desc.FindParamIdByName("MIDI CC helper 129 [16]", id));
    EXPECT_EQ(id, 2106u);
    EXPECT_EQ(desc.GetFirstMIDICCHelperVstIndex(), 27u);
    EXPECT_EQ(desc.GetMIDICCHelperVstIndex(17), 27u);
    EXPECT_EQ(ByName("MIDI CC helper 7 [1]").mVstFlags, 16u);
    // A value of -1 lies outside the normalised range 0 to 1, so it cannot be mistaken for a real
    // controller position.
    EXPECT_EQ(ByName("MIDI CC helper 7 [1]").mData.GetFloat(), -1.0f);
    EXPECT_EQ(ByName("Previous Preset").mData.GetFloat(), 0.0f);
    EXPECT_EQ(ByName("Browse Preset").mData.GetFloat(), 0.5f);
    EXPECT_EQ(ByName("Browse Preset").mVstFlags, 2u);
    EXPECT_EQ(ByName("VST_ProgramChange").mItemNames.size(), 128u);
    EXPECT_EQ(ByName("VST_ProgramChange").mItemNames[127], "127");
    EXPECT_EQ(ByName("VST_ProgramChange").mVstFlags, 0x8000u);
    EXPECT_EQ(ByName("VST_PresetLoading").mResetValueNorm, -1.0f);
    // The names passed to the loader become the items, in the same order.
    EXPECT_EQ(ByName("MIDI Controller").mItemNames, (std::vector<std::string>{"Default Pad", "Second Pad"}));
    EXPECT_EQ(ByName("__Mapped__19").mData.GetDataSize(), 4u);
    EXPECT_TRUE(ByName("__HW_Mapped__0").mIsMappingParam);
    // The six mandatory parameters come from the document, and the loader adds 46 after them.
    EXPECT_EQ(desc.GetNbInternalDescriptors(), 6u + 46u);
    // Reserved means added by the loader. Internal index 6 is the first such parameter, and 5 is
    // the last mandatory one from the document; in the host section the border lies between 9 and
    // 10.
    EXPECT_TRUE(desc.IsReservedParam(0x80000000u | 6));
    EXPECT_FALSE(desc.IsReservedParam(0x80000000u | 5));
    EXPECT_TRUE(desc.IsReservedParam(10));
    EXPECT_FALSE(desc.IsReservedParam(9));

    // Another instrument: the 17 host helpers, no MIDI CC helpers, no controller names.
    const std::string other = Write(Doc(Param("Q")), "Quillane.xml");
    // No Reset() before this load, so the tables of both instruments exist side by side, and the
    // processor count below still includes the one from instrument 0.
    ASSERT_EQ(LoadFile(other, 2), 0) << mLog.All();
    // One document parameter and 17 host helpers.
    EXPECT_EQ(Desc(2).GetNbVstDescriptors(), 18u);
    EXPECT_EQ(Desc(2).GetMIDICCHelperVstIndex(17), kNoMIDIHelper);
    EXPECT_EQ(ByName("MIDI Controller", 2).mItemNames, (std::vector<std::string>{"None"}));
    // The 1 skips the document's only parameter, so 12 and 13 are positions among the host
    // helpers.
    EXPECT_EQ(Desc(2).GetDescriptor(1 + 12).mName, "Unused");
    EXPECT_EQ(Desc(2).GetDescriptor(1 + 13).mDisplayName, "Unused2");
    EXPECT_EQ(ProcessorDescriptors::GetInstance()->GetSize(), 1u)
        << "other instruments register no processor";

    Reset();
    mLog.Clear();
    // The helper names are taken even though the document does not mention them. A parameter using
    // one is refused, in the host section here and in the internal one below.
    EXPECT_EQ(Load(Doc(Param("Browse Preset"))), 3);
    EXPECT_TRUE(mLog.Contains(ParseError("Browse Preset: duplicate parameter name.")));
    Reset();
    mLog.Clear();
    EXPECT_EQ(Load(Doc(Param("A"), Param("__Mapped__3", "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""))),
              3);
    EXPECT_TRUE(mLog.Contains(ParseError("__Mapped__3: duplicate parameter name.")));
}

// Covers a parameter recognised by its name as a host controller, and the rules for the two series
// of 128 notes.
TEST_F(ContentTest, SpecialControllersAndNoteSeries)
{
    const std::string vst = Param("A") + Param("VST3_PitchBend", "vstnoflag=\"1\"");
    const std::string internal =
        Notes("NoteColor", 128) +
        Notes("KeyboardNote", 128, "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
    ASSERT_EQ(Load(Doc(vst, internal)), 0) << mLog.All();
    uint32_t id = 0;
    // 129 is the number VST3 gives to pitch bend, after the 128 ordinary controllers and
    // aftertouch. It leads to id 1, the position of the parameter behind A.
    ASSERT_EQ(Desc().GetParamIndexForSteinbergId(129, id), 0);
    EXPECT_EQ(id, 1u);
    EXPECT_FALSE(ByName("VST3_PitchBend").mMidiAssignable);

    Reset();
    mLog.Clear();
    std::string broken = Notes("NoteColor", 64) + Param("Intruder") + Notes("NoteColor", 128).substr(64 * 25);
    // All 128 colours are there, but a foreign parameter stands between 60 and 61. A series must
    // be unbroken and not just complete. The notice expected is the same as for a broken
    // KeyboardNote series.
    EXPECT_EQ(Load(Doc(
                  Param("A"), Notes("NoteColor", 60) + Param("Intruder") +
                                  []
                                  {
                                      std::string rest;
                                      for (int i = 61; i <= 128; ++i)
                                      {
                                          rest += Param("NoteColor" + std::to_string(i));
                                      }
                                      return rest;
                                  }())),
              3);
    EXPECT_TRUE(mLog.Contains("[XML] One parameter KeyboardNote is defined - 128 need to be defined"));

    Reset();
    mLog.Clear();
    // The series is complete, so only the way it is kept from the processor is at fault:
    // transmittedtoprocessor="0" is not accepted in place of the special processor name. The check
    // stops at the first note.
    EXPECT_EQ(Load(Doc(Param("A"), Notes("KeyboardNote", 128, "transmittedtoprocessor=\"0\""))), 3);
    EXPECT_TRUE(
        mLog.Contains("[XML] Internal Params KeyboardNote1 shoud be transmitted to the processor : add "
                      "attribute processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\""));
}

// Included parameter files: found in the resources folder, confined to it,
// and never recursive.
TEST_F(ContentTest, IncludedParameterFiles)
{
    // The paramid 1 of X2 counts from the start of this file, where X1 is 0. In the whole table X2
    // ends up with id 2.
    mFolder.WriteFile("extra.xml",
                      "<rootnode><param name=\"X1\"/><param name=\"X2\" paramid=\"1\"/></rootnode>");
    // The file that does not exist is skipped without failing the load, unlike a missing main
    // document.
    ASSERT_EQ(Load(Doc(Param("A") + "<xmlfile_parameters filename=\"extra.xml\"/>" +
                       "<xmlfile_parameters filename=\"absent.xml\"/>" + Param("B", "paramid=\"1\""))),
              0)
        << mLog.All();
    EXPECT_EQ(Desc().GetDescriptor(1).mName, "X1");
    // A, X1 and X2 take 0 to 2, so B lands on 3 while its declared paramid is 1.
    EXPECT_EQ(Desc().GetDescriptor(3).mName, "B") << "later ids are checked as if the file were not there";

    // One file that includes itself, and a pair that include each other, so a check of the direct
    // parent alone would miss the second case.
    mFolder.WriteFile("self.xml",
                      "<rootnode><param name=\"S\"/><xmlfile_parameters filename=\"self.xml\"/></rootnode>");
    mFolder.WriteFile("a.xml",
                      "<rootnode><param name=\"FromA\"/><xmlfile_parameters filename=\"b.xml\"/></rootnode>");
    mFolder.WriteFile("b.xml",
                      "<rootnode><param name=\"FromB\"/><xmlfile_parameters filename=\"a.xml\"/></rootnode>");
    mFolder.WriteFile("sub/twice.xml", "<rootnode><param name=\"T\"/></rootnode>");
    // A name with ".." is refused even where it would lead back into the folder, as in
    // sub/../a.xml, and so is an absolute path; a plain subfolder is fine. The last row reads the
    // same file once for each block instance, and because the names in it get no block prefix, the
    // second T is a duplicate.
    const struct
    {
        std::string element;
        std::string message;
    } rows[] = {
        {"<xmlfile_parameters filename=\"self.xml\"/>", "Recursive inclusion of parameter file self.xml"},
        {"<xmlfile_parameters filename=\"a.xml\"/>", "Recursive inclusion of parameter file a.xml"},
        {"<xmlfile_parameters filename=\"../x.xml\"/>", "Parameter file name not allowed: ../x.xml"},
        {"<xmlfile_parameters filename=\"sub/../a.xml\"/>", "Parameter file name not allowed: sub/../a.xml"},
        {"<xmlfile_parameters filename=\"/etc/passwd\"/>", "Parameter file name not allowed: /etc/passwd"},
        {"<block name=\"B\" nbblock=\"2\"><xmlfile_parameters filename=\"sub/twice.xml\"/></block>",
         "T: duplicate parameter name."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.message);
        Reset();
        mLog.Clear();
        EXPECT_EQ(Load(Doc(row.element)), 3);
        EXPECT_TRUE(mLog.Contains(ParseError(row.message))) << mLog.All();
    }
}

// Two loads of one path stand for two components that share a document: the first reads it, and
// the second must get a result that matches.
TEST_F(ContentTest, FailedReadFailsEveryCaller)
{
    // A major version of 200 is above the limit of 127.
    const std::string path = Write(Doc(Param("A"), "", "", "200.0.0"));
    EXPECT_EQ(LoadFile(path), 3);
    EXPECT_EQ(LoadFile(path), 3) << "the second component fails its initialisation too";

    const std::string good = Write(Doc(Param("A")));
    // Follows the failed document without a Reset(), so the count below also shows that nothing of
    // it stayed in the table.
    EXPECT_EQ(LoadFile(good), 0);
    // 1 means the path was read before and its descriptors are already in place.
    EXPECT_EQ(LoadFile(good), 1);
    EXPECT_EQ(Desc().GetNbVstDescriptors(), 2098u) << "read once";

    ContentLoader loader(0, {});
    // Calls Init() directly with a path that was never written. A main document that cannot be
    // found is a failure, with the same result as a malformed one.
    EXPECT_EQ(loader.Init(mFolder / "missing.xml", "host"), 3);
}
