// The parameter block modifier built by the real builder over the fake
// parameter model: copies, cuts, swaps and resets of whole slots, the ignore
// lists, and slot calls with bad indexes.
#include "actions/ParamBlockModifier.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Four slots of twenty parameters from id 200: "Slot<n>_<k>", k = 0 named
// "A", 2 "C", 5 a data block "D" and 6 "Fixed" (not resetable).
class Modifier : public ::testing::Test
{
public:
    Modifier()
    {
        for (uint32_t s = 0; s < 4; ++s)
        {
            for (uint32_t k = 0; k < 20; ++k)
            {
                // Ids run slot by slot, so a parameter keeps the same offset in each slot: slot
                // index 2, offset 5 gives 200 + 40 + 5 = 245, and the checks below rely on this
                // arithmetic.
                const uint32_t id = 200 + 20 * s + k;
                const std::string prefix = "Slot" + std::to_string(s + 1) + "_";
                const std::string name = k == 0   ? "A"
                                         : k == 2 ? "C"
                                         : k == 5 ? "D"
                                         : k == 6 ? "Fixed"
                                                  : std::to_string(k);
                if (k == 5)
                {
                    // The first byte is the slot index, so a data block still shows which slot it
                    // came from after a copy or swap.
                    mModel.AddData(id, prefix + name, {static_cast<uint8_t>(s), 1, 2, 3});
                }
                else
                {
                    // The start value encodes slot and offset: id 222 is slot index 1, offset 2,
                    // hence 0.1 + 0.02 = 0.12.
                    SFakeParam& param =
                        mModel.Add(id, prefix + name, {}, 0.1f * static_cast<float>(s) + 0.01f * k);
                    // The highest start value is 0.3 + 0.19 = 0.49, so a 0.5 read later can only
                    // come from a reset.
                    param.mDefault = 0.5f;
                    param.mResetable = k != 6;
                }
            }
        }
        Log().Clear();
    }

    // Each call replaces the snippet but keeps the model, so a reference taken from M() must not
    // be used after another Make().
    bool Make(const std::string& body = "", const std::string& attributes = R"(max-block="4")")
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        return mSnippet->Build(
            R"(<actions><param_block_modifier title="M" block-start-param="SlotBLOCK_IDX_A" )" + attributes +
            ">" + body + "</param_block_modifier></actions>");
    }
    ParamBlockModifier& M() { return *mSnippet->Action<ParamBlockModifier>("M"); }
    float V(uint32_t id) { return mModel.Find(id)->mValue; }
    // The any_cast needs exactly this function type and throws otherwise, which is why ResetBlock,
    // taking a single int, is called by hand further down.
    void Call(const std::string& slot, int a, int b)
    {
        SFunctionInfo info;
        ASSERT_TRUE(M().GetSlot(slot, info)) << slot;
        boost::any_cast<std::function<void(int, int)>>(info.mFunction)(a, b);
    }

    // Members are destroyed in reverse order, so the snippet goes before the model it was built
    // on.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
};

} // namespace

TEST_F(Modifier, CopyCutSwapAndReset)
{
    ASSERT_TRUE(Make()) << mSnippet->Error();
    ASSERT_EQ(M().GetBlocks().size(), 1u);
    EXPECT_EQ(M().GetBlocks()[0].start, 200u);
    EXPECT_EQ(M().GetBlocks()[0].size, 20u);
    // Indexes are zero-based, so max-block="4" gives 3 as the highest one.
    EXPECT_EQ(M().GetMaxIndex(), 3);

    M().CopyPasteBlock(0, 3);
    for (uint32_t k = 0; k < 20; ++k)
    {
        if (k != 5)
        {
            EXPECT_FLOAT_EQ(V(260 + k), V(200 + k)) << k;
        }
    }
    // The leading 0 is the mark of the first slot, now found in the last one.
    EXPECT_EQ(mModel.Find(265)->mBytes, (std::vector<uint8_t>{0, 1, 2, 3}));
    for (const SFakeWrite& write : mModel.mWrites)
    {
        EXPECT_TRUE(write.mNotify);
    }

    // All reads happen before the writes; swaps do not notify.
    mModel.mWrites.clear();
    M().SwapBlock(1, 2);
    EXPECT_FLOAT_EQ(V(220), 0.2f);
    EXPECT_FLOAT_EQ(V(240), 0.1f);
    EXPECT_EQ(mModel.Find(225)->mBytes, (std::vector<uint8_t>{2, 1, 2, 3}));
    EXPECT_EQ(mModel.Find(245)->mBytes, (std::vector<uint8_t>{1, 1, 2, 3}));
    ASSERT_FALSE(mModel.mWrites.empty());
    EXPECT_FALSE(mModel.mWrites.front().mNotify);
    // The data blocks are written after the plain values, so the last write of a swap is a data
    // one.
    EXPECT_TRUE(mModel.mWrites.back().mIsData);

    // After the swap this slot holds the old values of slot index 2, which is why the parameter at
    // offset 6 is expected to stay at 0.26 and not 0.16.
    M().ResetBlock(1);
    EXPECT_FLOAT_EQ(V(220), 0.5f);
    EXPECT_TRUE(mModel.Find(225)->mBytes.empty());
    EXPECT_FLOAT_EQ(V(226), 0.2f + 0.06f); // not resetable

    // Slot index 3 still holds the copy of slot 0, so 221 receives 0.01, and the source then falls
    // back to its defaults.
    M().CutPasteBlock(3, 1);
    EXPECT_FLOAT_EQ(V(221), 0.01f);
    EXPECT_FLOAT_EQ(V(261), 0.5f);
}

TEST_F(Modifier, IgnoreLists)
{
    ASSERT_TRUE(
        Make(R"(<copy_ignore block-start-param="SlotBLOCK_IDX_A"><multiple_params param="SlotBLOCK_IDX_C"/>)"
             R"(</copy_ignore><swap_ignore block-start-param="SlotBLOCK_IDX_A">)"
             R"(<multiple_params param="Slot1_3"/><multiple_params param="SlotBLOCK_IDX_A"/></swap_ignore>)"))
        << mSnippet->Error();
    EXPECT_EQ(M().GetBlocks()[0].copyIgnore, std::vector<uint32_t>{202});
    // The ids come out in ascending order, although the description names 203 before 200.
    EXPECT_EQ(M().GetBlocks()[0].swapIgnore, (std::vector<uint32_t>{200, 203}));
    M().CopyPasteBlock(0, 1);
    // Offset 2 is left out of the copy and keeps 0.12, while its neighbour 221 takes the 0.01 of
    // 201.
    EXPECT_FLOAT_EQ(V(222), 0.12f);
    EXPECT_FLOAT_EQ(V(221), 0.01f);
    // A cut resets the left-out parameter in the source anyway.
    M().CutPasteBlock(2, 3);
    EXPECT_FLOAT_EQ(V(262), 0.32f);
    EXPECT_FLOAT_EQ(V(242), 0.5f);
    const float a1 = V(220);
    const float a3 = V(260);
    M().SwapBlock(1, 3);
    EXPECT_FLOAT_EQ(V(220), a1);
    EXPECT_FLOAT_EQ(V(260), a3);
    // The two lists are independent: offset 2 is ignored by copies only, so the swap moves 0.32
    // here from 262.
    EXPECT_FLOAT_EQ(V(222), 0.32f);
}

TEST_F(Modifier, BadIndexesChangeNothing)
{
    ASSERT_TRUE(Make()) << mSnippet->Error();
    struct SCase
    {
        std::string mSlot;
        int mA;
        int mB;
        std::string mText;
    };
    // The cases cover one past the last index, a negative index and equal indexes; the range
    // message says "reset" for copies and cuts too.
    for (const SCase& c :
         std::vector<SCase>{{"CopyPasteBlock", 0, 4, "Trying to reset slot: 4 whereas mMaxIndex=3"},
                            {"CutPasteBlock", -1, 0, "Trying to reset slot: -1 whereas mMaxIndex=3"},
                            {"CopyPasteBlock", 2, 2, "inSrcIdx: 2must be different than inDestIdx:2"},
                            {"SwapBlock", 1, 1, "inLIdx: 1must be different than inRIdx:1"}})
    {
        // Clearing first makes sure that the expected text comes from this call and not from an
        // earlier case.
        Log().Clear();
        Call(c.mSlot, c.mA, c.mB);
        EXPECT_TRUE(Log().Contains("[ " + c.mSlot + " ] " + c.mText)) << Log().Text();
    }
    SFunctionInfo reset;
    ASSERT_TRUE(M().GetSlot("ResetBlock", reset));
    boost::any_cast<std::function<void(int)>>(reset.mFunction)(4);
    EXPECT_TRUE(Log().Contains("[ ResetBlock ] Trying to reset slot: 4 whereas mMaxIndex=3")) << Log().Text();
    EXPECT_TRUE(mModel.mWrites.empty());
    // Called directly, the method throws; called through its slot, as above, the same bad index
    // ends up as a log entry.
    EXPECT_THROW(M().ResetBlock(4), Vantrel::CException);
}

TEST_F(Modifier, DescriptionErrors)
{
    // The block start must be given with the BLOCK_IDX placeholder; the name of one concrete slot
    // is refused.
    EXPECT_FALSE(
        Make(R"(<copy_ignore block-start-param="Slot1_A"><multiple_params param="Slot1_C"/></copy_ignore>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "Slot1_A is not a valid param name");
    // An ignore list without parameters fails the build instead of counting as nothing to ignore.
    EXPECT_FALSE(Make(R"(<swap_ignore block-start-param="SlotBLOCK_IDX_A"/>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(), "No parameters found to add to the list of parameters to ignore");
    // Empty attributes drop the default max-block, which the builder requires.
    EXPECT_FALSE(Make("", ""));
    EXPECT_NE(mSnippet->Error().find("max-block"), std::string::npos) << mSnippet->Error();
}
