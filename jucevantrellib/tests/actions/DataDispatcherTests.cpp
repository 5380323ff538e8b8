// The data dispatcher on the fake parameter model: the follower way, the
// slices of a data block, the rebuild of the block and the re-entry guard.
#include "actions/DataDispatcher.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

std::vector<uint8_t> FloatBytes(float value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class DataDispatch : public ::testing::Test
{
protected:
    void SetUp() override { Log().Clear(); }

    bool Make(const std::string& element)
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        return mSnippet->Build("<actions>" + element + "</actions>");
    }
    // Writes a parameter as another view would (not the dispatcher's).
    void Write(uint32_t id, float value) { mModel.Write(id, value); }
    void WriteData(uint32_t id, const std::vector<uint8_t>& bytes) { mModel.WriteData(id, bytes); }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
};

} // namespace

TEST_F(DataDispatch, FollowerTakesTheIndexPlusOffsetWhileTheConditionHolds)
{
    mModel.Add(1, "Main", {"a", "b", "c", "d", "e"}, 0.0f);
    mModel.Add(2, "Dest", {"0", "1", "2", "3", "4"}, 0.0f);
    ASSERT_TRUE(Make(
        R"(<data_dispatcher title="F" param="Main" forward_to="Dest" dest_offset="1.9" if_dest_equals="0"/>)"))
        << mSnippet->Error();
    Write(1, 0.5f); // index 2
    EXPECT_EQ(mModel.Find(2)->mValue, 0.75f);
    const SFakeWrite& write = mModel.WritesOf(2).back();
    EXPECT_FALSE(write.mNotify);
    // The destination is at 3 now: the condition no longer holds.
    Write(1, 0.0f);
    EXPECT_EQ(mModel.Find(2)->mValue, 0.75f);
    EXPECT_EQ(mModel.WritesOf(2).size(), 1u);
}

TEST_F(DataDispatch, ContinuousFollowerWritesOnlyAChange)
{
    mModel.Add(1, "Main", {}, 0.3f);
    mModel.Add(2, "Dest", {}, 0.3f);
    ASSERT_TRUE(Make(R"(<data_dispatcher title="F" param="Main" forward_to="Dest"/>)")) << mSnippet->Error();
    Write(1, 0.3f);
    EXPECT_TRUE(mModel.WritesOf(2).empty());
    Write(1, 0.6f);
    ASSERT_EQ(mModel.WritesOf(2).size(), 1u);
    EXPECT_EQ(mModel.Find(2)->mValue, 0.6f);
}

TEST_F(DataDispatch, NeverAsksAParameterThatDoesNotExist)
{
    mModel.Add(1, "Main", {}, 0.3f);
    ASSERT_TRUE(Make(R"(<data_dispatcher title="F" param="Main" forward_to="999"/>)")) << mSnippet->Error();
    EXPECT_NO_THROW(Write(1, 0.6f));
    ASSERT_TRUE(
        Make(R"(<data_dispatcher title="G" param="Main"><data_block forward_to="998"/></data_dispatcher>)"));
    mModel.AddData(1, "Main", FloatBytes(0.5f));
    EXPECT_NO_THROW(WriteData(1, FloatBytes(0.25f)));
}

TEST_F(DataDispatch, SlicesGoToTheirParametersUntilTheDataRunsOut)
{
    mModel.AddData(1, "Main", {});
    mModel.Add(2, "A", {}, 0.0f);
    mModel.Add(3, "B", {}, 0.0f);
    ASSERT_TRUE(
        Make(R"(<data_dispatcher title="D" param="Main"><data_block forward_to="A"/><data_block skip="4"/>
        <data_block forward_to="B" block_size="1"/></data_dispatcher>)"))
        << mSnippet->Error();
    std::vector<uint8_t> bytes = FloatBytes(0.5f);
    bytes.resize(8, 0xEE);
    WriteData(1, bytes);
    EXPECT_EQ(mModel.Find(2)->mValue, 0.5f);
    EXPECT_TRUE(mModel.WritesOf(3).empty());
    EXPECT_TRUE(Log().Contains(
        "[ UpdateViewFromModel ] Data Dispatcher : there is more target blocks than available data !"));
    // The same float again sets nothing; a NaN always does.
    WriteData(1, bytes);
    EXPECT_EQ(mModel.WritesOf(2).size(), 1u);
    const std::vector<uint8_t> nan = FloatBytes(std::numeric_limits<float>::quiet_NaN());
    WriteData(1, nan);
    WriteData(1, nan);
    EXPECT_EQ(mModel.WritesOf(2).size(), 3u);
}

TEST_F(DataDispatch, ByteAndDataSlicesAndTheReentryGuard)
{
    mModel.AddData(1, "Main", {});
    mModel.Add(2, "Level", {}, 0.0f);
    mModel.AddData(3, "Name", {});
    ASSERT_TRUE(Make(R"(<data_dispatcher title="D" param="Main" build_data_when_children_changed="1">
        <data_block forward_to="Level" block_size="1"/><data_block forward_to="Name" block_size="3"/></data_dispatcher>)"))
        << mSnippet->Error();
    WriteData(1, {51, 'a', 'b', 'c'});
    // The byte slice is written with notify; its echo must not rebuild the block.
    ASSERT_EQ(mModel.WritesOf(2).size(), 1u);
    EXPECT_TRUE(mModel.WritesOf(2)[0].mNotify);
    EXPECT_FLOAT_EQ(mModel.Find(2)->mValue, 0.2f);
    EXPECT_EQ(mModel.Find(3)->mBytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(mModel.WritesOf(1).size(), 1u);
}

TEST_F(DataDispatch, RebuildCopiesEverySliceIntoItsPlaceOnly)
{
    // Seven bytes: a skip, a float at offset 1 and a two-byte slice whose
    // parameter holds 64 bytes.
    mModel.AddData(1, "Main", {1, 2, 3, 4, 5, 6, 7});
    mModel.Add(2, "Gain", {}, 0.0f);
    std::vector<uint8_t> big(64);
    for (size_t i = 0; i < big.size(); ++i)
    {
        big[i] = static_cast<uint8_t>(0xA0 + i);
    }
    mModel.AddData(3, "Table", big);
    for (const char* rebuild : {"0", "1"})
    {
        ASSERT_TRUE(Make(
            std::string(R"(<data_dispatcher title="D" param="Main" build_data_when_children_changed=")") +
            rebuild + R"("><data_block skip="1"/><data_block forward_to="Gain"/>
            <data_block forward_to="Table" block_size="2"/></data_dispatcher>)"))
            << mSnippet->Error();
        mModel.mWrites.clear();
        Write(2, 0.25f);
        if (std::string(rebuild) == "0")
        {
            EXPECT_TRUE(mModel.WritesOf(1).empty());
            continue;
        }
        std::vector<uint8_t> expected{1};
        const std::vector<uint8_t> quarter = FloatBytes(0.25f);
        expected.insert(expected.end(), quarter.begin(), quarter.end());
        expected.push_back(0xA0);
        expected.push_back(0xA1);
        EXPECT_EQ(mModel.Find(1)->mBytes, expected);
        ASSERT_EQ(mModel.WritesOf(1).size(), 1u);
        EXPECT_FALSE(mModel.WritesOf(1)[0].mNotify);
    }
    // A slice past the block writes nothing; the block goes back unchanged.
    mModel.AddData(1, "Main", {1, 2, 3});
    Write(2, 0.75f);
    EXPECT_EQ(mModel.Find(1)->mBytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(
        Log().Contains("[ UpdateViewWhenChildrenChange ] Data Dispatcher : there is more target blocks"));
}

TEST_F(DataDispatch, DescriptionErrors)
{
    mModel.Add(1, "Main");
    struct SCase
    {
        const char* mElement;
        const char* mMessage;
    };
    const SCase cases[] = {
        {R"(<data_dispatcher title="D" param="Main"><other/></data_dispatcher>)",
         "[DATA DISPATCHER] Unknown node other"},
        {R"(<data_dispatcher title="D" param="Main"><data_block block_size="2"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
        {R"(<data_dispatcher title="D" param="Main"/>)", "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher title="D" param="Main" forward_to="Main" build_data_when_children_changed="2"/>)",
         "Invalid argument for attribute build_data_when_children_changed in node data_dispatcher: required "
         "0 or 1 "
         "instead of : 2"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mElement)) << c.mElement;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mMessage) << c.mElement;
    }
    EXPECT_FALSE(Make(R"(<data_dispatcher title="D" param="Main" forward_to="Main" if_dest_equals="x1"/>)"));
    EXPECT_FALSE(mSnippet->Error().empty());
}
