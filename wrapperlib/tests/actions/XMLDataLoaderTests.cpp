// The data loader over the fake host and real data files: the mask each
// file gives, which file a value selects, when files are read, and the
// description checks.
#include "actions/ActionTest.h"

#include "wrapperlib/actions/XMLDataLoader.h"

#include "LogCapture.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

constexpr uint32_t kTwo = 0x80000001;
constexpr uint32_t kFour = 0x80000002;
constexpr uint32_t kMask = 0x80000003;
constexpr uint32_t kPlain = 0x80000004;

class DataLoaderTest : public Testing::ActionTest<XMLDataLoader>
{
protected:
    void SetUp() override
    {
        mHost.Add(kTwo, "Two", {"a", "b"});
        mHost.Add(kFour, "Four", {"a", "b", "c", "d"});
        mHost.Add(kPlain, "Plain");
        mHost.AddData(kMask, "Mask", 6);
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.MakeFolder("Resources"));
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "description notice\nmidi notice\n"));
    }
    void TearDown() override
    {
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "description warning\n"));
    }

    std::string Algo(const std::string& name, const std::string& text)
    {
        return mFolder.WriteFile("Resources/algo/" + name, text);
    }
    static std::string Pairs(const std::string& body) { return "<rootnode>" + body + "</rootnode>"; }

    void DefineConstants(Vantrel::JuceVantrelLib::DeclarativeUI::SShared& shared) override
    {
        shared.mStringConstants["MASK"] = "Mask";
    }

    static std::string Loader(const std::string& source, const std::vector<std::string>& files)
    {
        std::string xml = "<xml_data_loader src=\"" + source + "\" dest=\"MASK\">";
        for (const std::string& file : files)
        {
            xml += "<child path=\"/algo/" + file + "\"/>";
        }
        return xml + "</xml_data_loader>";
    }

    // The mask writes as hexadecimal bytes, "-" for a write of another size.
    std::vector<std::string> MaskWrites()
    {
        std::vector<std::string> writes;
        for (const FakeActionHost::SEvent& write : mHost.Writes())
        {
            EXPECT_EQ(write.mId, kMask);
            EXPECT_EQ(write.mOrigin, 2);
            std::string hex;
            for (const uint8_t byte : write.mBytes)
            {
                static const char* const digits = "0123456789abcdef";
                hex += digits[byte >> 4];
                hex += digits[byte & 15];
            }
            writes.push_back(write.mBytes.size() == 6 ? hex : "-");
        }
        mHost.mEvents.clear();
        return writes;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    LogCapture mLog;
};

} // namespace

TEST_F(DataLoaderTest, EachFileGivesItsMaskOrALoggedFailure)
{
    struct SCase
    {
        const char* mWhat;
        std::string mText;
        const char* mWritten; // null: nothing written
        const char* mLogged;
    };
    const std::string big = Pairs(std::string(XMLDataLoader::kMaxFileSize, ' '));
    const SCase cases[] = {
        {"an empty rootnode", Pairs(""), "000000000000", nullptr},
        {"dest 0 src 1 is bit 0", Pairs(R"(<dest id="0"><src id="1"/></dest>)"), "010000000000", nullptr},
        {"dest 7 src 6 is bit 47", Pairs(R"(<dest id="7"><src id="6"/></dest>)"), "000000000080", nullptr},
        {"the same pair twice sets one bit",
         Pairs(R"(<dest id="1"><src id="2"/><src id="2"/><other/></dest>)"), "800000000000", nullptr},
        {"pairs outside the mask are skipped",
         Pairs(
             R"(<dest id="8"><src id="1"/></dest><dest id="0"><src id="0"/><src id="7"/><src id="3"/></dest>)"),
         "040000000000", "[XML] Pair out of range in algorithm file "},
        {"a src without id writes nothing", Pairs(R"(<dest id="0"><src id="1"/><src/></dest>)"), nullptr,
         nullptr},
        {"a dest without id writes nothing", Pairs(R"(<dest><src id="1"/></dest>)"), nullptr, nullptr},
        {"no rootnode", "<other/>", nullptr,
         "XMLDataLoader.cpp:67 [ ParamChangedNotification ]  Error on opening XML file : algorithm = "},
        {"an empty file", "", nullptr, " Error on opening XML file : algorithm = "},
        {"malformed text", "<rootnode><dest id=\"0\"></rootnode>", nullptr,
         "[XML] Error on parse XML data file "},
        {"an id that is not a number", Pairs(R"(<dest id="x"><src id="1"/></dest>)"), nullptr,
         "[XML] Error on parse XML data file "},
        {"an id beyond the int range", Pairs(R"(<dest id="99999999999"><src id="1"/></dest>)"), nullptr,
         "[XML] Error on parse XML data file "},
        {"a file over 1 MiB", big, nullptr, "file larger than 1048576 bytes"},
    };
    int counter = 0;
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mWhat);
        const std::string name = "case" + std::to_string(counter++) + ".xml";
        Algo("first.xml", Pairs(R"(<dest id="0"><src id="2"/></dest>)"));
        Algo(name, test.mText);
        const auto action = Create(Loader("Two", {"first.xml", name}));
        mLog.Clear();
        mHost.Set(kTwo, 1.0f);
        const std::vector<std::string> writes = MaskWrites();
        if (test.mWritten != nullptr)
        {
            EXPECT_EQ(writes, std::vector<std::string>{test.mWritten});
        }
        else
        {
            EXPECT_TRUE(writes.empty());
        }
        if (test.mLogged != nullptr)
        {
            EXPECT_TRUE(mLog.Contains(test.mLogged)) << mLog.All();
        }
        else
        {
            EXPECT_FALSE(mLog.Contains("[XML]")) << mLog.All();
        }
    }
}

// v x n selects the file: nothing is read at creation, the same value
// twice reads once, a missing file is logged.
TEST_F(DataLoaderTest, TheValueTimesTheItemCountSelectsTheFile)
{
    for (int k = 0; k < 4; ++k)
    {
        Algo("f" + std::to_string(k) + ".xml",
             Pairs("<dest id=\"0\"><src id=\"" + std::to_string(k + 1) + "\"/></dest>"));
    }
    auto action = Create(Loader("Four", {"f0.xml", "f1.xml", "f2.xml", "f3.xml"}));
    const auto* loader = dynamic_cast<const XMLDataLoader*>(action.get());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetFileReads(), 0u);
    struct SStep
    {
        float mValue;
        const char* mWritten;
    };
    const SStep four[] = {{0.24f, "010000000000"},
                          {0.26f, "020000000000"},
                          {0.74f, "040000000000"},
                          {1.0f, "080000000000"},
                          {3.0f, "080000000000"}};
    for (const SStep& step : four)
    {
        SCOPED_TRACE(step.mValue);
        mHost.Set(kFour, step.mValue);
        EXPECT_EQ(MaskWrites(), std::vector<std::string>{step.mWritten});
    }
    mHost.Set(kFour, 3.0f);
    EXPECT_TRUE(MaskWrites().empty()) << "the same value does nothing";
    EXPECT_EQ(loader->GetFileReads(), 4u);

    action = Create(Loader("Two", {"f0.xml", "f1.xml"}));
    mHost.Set(kTwo, 0.49f);
    EXPECT_EQ(MaskWrites(), std::vector<std::string>{"010000000000"});
    mHost.Set(kTwo, 0.5f);
    EXPECT_EQ(MaskWrites(), std::vector<std::string>{"020000000000"});
    std::filesystem::remove(mFolder / "Resources/algo/f0.xml");
    mHost.Set(kTwo, 0.0f);
    EXPECT_TRUE(MaskWrites().empty());
    EXPECT_TRUE(mLog.Contains(
        "XMLDataLoader.cpp:57 [ ParamChangedNotification ] [XML] Error on parse algorithm file "))
        << mLog.All();
}

// A file is read again only when its size or time changed.
TEST_F(DataLoaderTest, MasksAreKeptUntilTheFileChanges)
{
    const std::string first = Algo("a.xml", Pairs(R"(<dest id="0"><src id="1"/></dest>)"));
    Algo("b.xml", Pairs(""));
    const auto action = Create(Loader("Two", {"a.xml", "b.xml"}));
    const auto* loader = dynamic_cast<const XMLDataLoader*>(action.get());
    mHost.Set(kTwo, 0.0f);
    mHost.Set(kTwo, 1.0f);
    mHost.Set(kTwo, 0.1f);
    EXPECT_EQ(MaskWrites(), (std::vector<std::string>{"010000000000", "000000000000", "010000000000"}));
    EXPECT_EQ(loader->GetFileReads(), 2u) << "the second change back is a hit";

    // Same size and time: the kept mask.
    const auto time = std::filesystem::last_write_time(first);
    Algo("a.xml", Pairs(R"(<dest id="0"><src id="2"/></dest>)"));
    std::filesystem::last_write_time(first, time);
    mHost.Set(kTwo, 1.0f);
    mHost.Set(kTwo, 0.2f);
    EXPECT_EQ(MaskWrites(), (std::vector<std::string>{"000000000000", "010000000000"}));
    // Touched: read again.
    std::filesystem::last_write_time(first, time + std::chrono::seconds(5));
    mHost.Set(kTwo, 1.0f);
    mHost.Set(kTwo, 0.3f);
    EXPECT_EQ(MaskWrites(), (std::vector<std::string>{"000000000000", "020000000000"}));
    EXPECT_EQ(loader->GetFileReads(), 3u);
}

TEST_F(DataLoaderTest, DescriptionErrors)
{
    Algo("a.xml", Pairs(""));
    ExpectCreationErrors({
        {R"(<xml_data_loader dest="Mask"/>)",
         "Attribute (src) required not defined(wrapperlib/src/actions/XMLDataLoader::Line"},
        {R"(<xml_data_loader src="Two"/>)", "Attribute (dest) required not defined"},
        {R"(<xml_data_loader src="Plain" dest="Mask"/>)",
         "[XMLDataLoader] SrcParam must be discrete: Plain(Create::Line 139)"},
        {R"(<xml_data_loader src="Two" dest="Mask"><bad/></xml_data_loader>)",
         "[XMLDataLoader] Unknown node bad(operator()::Line 154)"},
        {R"(<xml_data_loader src="Two" dest="Mask"><child/></xml_data_loader>)",
         "Attribute (path) required not defined(wrapperlib/src/actions/XMLDataLoader::Line 148)"},
        {Loader("Two", {"a.xml", "missing.xml"}),
         "[XMLDataLoader] Number of child:  1 != Numbers of param values: 2(Create::Line 159)"},
        {Loader("Two", {"a.xml"}), "Number of child:  1 != Numbers of param values: 2"},
    });
    EXPECT_TRUE(mLog.Contains("[CONF] File not found on ")) << mLog.All();
}
