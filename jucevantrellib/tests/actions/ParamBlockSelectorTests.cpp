// The parameter block selector built by the real builder over bound probes
// and the fake parameter model: block definitions from the block macro,
// rebinding by whole blocks, its limits, signals and description errors.
#include "actions/ParamBlockSelector.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Blocks of ten parameters from id 100 ("Env1_Attack" ... "Env5_Release"),
// a second group from 200 ("Lfo1_Rate", stride 20), the selector "Block"
// with six items.
class Blocks : public ::testing::Test
{
public:
    // The gaps in the ids matter. An Env block fills only five of its ten ids (100 to 104, then
    // 110 to 114), so a block size of 10 can only come from the distance between two starts, not
    // from counting parameters.
    Blocks()
    {
        const char* names[] = {"Attack", "Decay", "Sustain", "Release", "Curve"};
        for (int block = 0; block < 5; ++block)
        {
            for (int p = 0; p < 5; ++p)
            {
                mModel.Add(static_cast<uint32_t>(100 + 10 * block + p),
                           "Env" + std::to_string(block + 1) + "_" + names[p]);
            }
            mModel.Add(static_cast<uint32_t>(200 + 20 * block), "Lfo" + std::to_string(block + 1) + "_Rate");
        }
        // Blocks 9 and 10 give a pair of starts whose second number has two digits, for the
        // start-value test.
        mModel.Add(190, "Env10_Attack");
        mModel.Add(180, "Env9_Attack");
        // Six items stand against five blocks, so the last index points past the parameters that
        // exist.
        mModel.Add(50, "Block", {"1", "2", "3", "4", "5", "6"});
        mModel.Add(51, "Huge", std::vector<std::string>(3, "x"));
        // Id 0 lies below the Env and Lfo ranges and serves as the target parameter that no block
        // covers.
        mModel.Add(0, "Outside");
        mModel.Add(1, "Far1");
        // Far1 and Far2 are 0x30000000 ids apart, which is the distance the block size limit has
        // to refuse.
        mModel.Add(0x30000001u, "Far2");
    }

    // Builds one selector titled "S" from raw attribute and child text, on a fresh snippet, so a
    // test can call it repeatedly without leftovers from the previous description. The name lookup
    // and both components must be in place before Build, which resolves the names. mTarget is set
    // anew here because the earlier probe belonged to the replaced snippet.
    bool Make(const std::string& attributes, const std::string& children,
              std::vector<uint32_t> ids = {100, 101, 102, 103, 104})
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        mTarget = &mSnippet->Add<BoundProbe>("T", &mModel, ids);
        mSnippet->Add<ProbeComponent>("Plain");
        return mSnippet->Build("<actions><param_block_selector title=\"S\" " + attributes + ">" + children +
                               "</param_block_selector></actions>");
    }
    // Use it only after Make has returned true, since the looked-up action is dereferenced
    // unchecked.
    ParamBlockSelector& S() { return *mSnippet->Action<ParamBlockSelector>("S"); }
    std::vector<uint32_t> Ids(IViewControlled& view)
    {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < view.GetNbParams(); ++i)
        {
            ids.push_back(view.GetParamIdFromIdx(i));
        }
        return ids;
    }
    // Moves the selector parameter to the given item, 0 to 5. With six items an item spans a sixth
    // of the range, and the added 0.01 keeps the value off the lower edge, where float rounding
    // could pick the item before: index 3 gives 0.51, and 0.51 * 6 = 3.06.
    void Select(int index)
    {
        std::unique_ptr<IParameterController> knob(mModel.CreateParameterController(50, nullptr, nullptr));
        knob->SetValue(true, static_cast<float>(index) / 6.0f + 0.01f);
    }

    // Declared before the snippet, which is constructed on it, so that the model is destroyed
    // last.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    BoundProbe* mTarget = nullptr;
};

// The macro stands for the block number. Numbers 1 and 2 give Env1_Attack (100) and Env2_Attack
// (110), hence start 100 and size 10.
const std::string kEnv = R"(param="Block" block-start-param="EnvBLOCK_IDX_Attack")";

} // namespace

TEST_F(Blocks, TargetsMoveByWholeBlocksAndBack)
{
    ASSERT_TRUE(Make(kEnv, R"(<smartcomponent title="T"/>)")) << mSnippet->Error();
    ASSERT_EQ(S().GetBlockDefs().size(), 1u);
    EXPECT_EQ(S().GetBlockDefs()[0].start, 100u);
    EXPECT_EQ(S().GetBlockDefs()[0].size, 10u);
    std::vector<std::string> heard;
    SFunctionInfo updating;
    SFunctionInfo updated;
    ASSERT_TRUE(S().GetSignal("BlockUpdating", updating));
    ASSERT_TRUE(S().GetSignal("BlockUpdated", updated));
    // The signal arrives as a pointer inside a boost::any, and any_cast throws unless the type
    // named here matches exactly, including the signature.
    boost::any_cast<boost::signals2::signal<void(int)>*>(updating.mFunction)
        ->connect([&](int on) { heard.push_back("updating " + std::to_string(on)); });
    boost::any_cast<boost::signals2::signal<void()>*>(updated.mFunction)
        ->connect([&] { heard.push_back("updated"); });

    Select(3);
    // Three blocks of ten further on: 100 + 3 * 10 = 130, and the offset within the block is kept.
    EXPECT_EQ(Ids(*mTarget), (std::vector<uint32_t>{130, 131, 132, 133, 134}));
    EXPECT_EQ(heard, (std::vector<std::string>{"updating 1", "updating 0", "updated"}));
    heard.clear();
    // Choosing the current block again must be silent, otherwise listeners would refresh for
    // nothing.
    Select(3);
    EXPECT_TRUE(heard.empty());
    Select(0);
    EXPECT_EQ(Ids(*mTarget), (std::vector<uint32_t>{100, 101, 102, 103, 104}));
    // Without a limit every index is taken.
    Select(5);
    // Block 5 would begin at id 150, which the model does not hold, so only the index is checked
    // here and not the target's ids.
    EXPECT_EQ(S().GetCurrentBlock(), 5);
}

TEST_F(Blocks, MaxBlockLimitsTheIndexes)
{
    // The attribute counts blocks while GetMaxBlock returns the highest index, so 4 becomes 3.
    // Index 4 is ignored and leaves block 0 in place; index 3 is the last one accepted.
    ASSERT_TRUE(Make(kEnv + R"( max-block="4")", R"(<smartcomponent title="T"/>)")) << mSnippet->Error();
    EXPECT_EQ(S().GetMaxBlock(), 3);
    Select(4);
    EXPECT_EQ(S().GetCurrentBlock(), 0);
    EXPECT_EQ(Ids(*mTarget)[0], 100u);
    Select(3);
    EXPECT_EQ(Ids(*mTarget)[0], 130u);
}

TEST_F(Blocks, SeveralGroupsShiftEachParameterByItsOwnStride)
{
    // The attribute is given twice, once per group. For index 2 the Env parameter moves by 2 * 10,
    // from 101 to 121, and the Lfo one by 2 * 20, from 200 to 240.
    ASSERT_TRUE(Make(kEnv + R"( block-start-param="LfoBLOCK_IDX_Rate")", R"(<smartcomponent title="T"/>)",
                     {101, 200}))
        << mSnippet->Error();
    Select(2);
    EXPECT_EQ(Ids(*mTarget), (std::vector<uint32_t>{121, 240}));
}

TEST_F(Blocks, StartValuesFromNineOnNameDecimalBlocks)
{
    // The macro now takes 9 and 10 instead of 1 and 2: Env9_Attack is 180 and Env10_Attack is 190,
    // so the size is again 10.
    ASSERT_TRUE(Make(R"(param="Block" start-value="9" block-start-param="EnvBLOCK_IDX_Attack")",
                     R"(<smartcomponent title="T"/>)", {180}))
        << mSnippet->Error();
    EXPECT_EQ(S().GetBlockDefs()[0].start, 180u);
    EXPECT_EQ(S().GetBlockDefs()[0].size, 10u);
}

TEST_F(Blocks, DescriptionErrors)
{
    struct SCase
    {
        std::string mAttributes;
        std::string mChildren;
        std::string mError;
    };
    const std::string t = R"(<smartcomponent title="T"/>)";
    // The children are valid where the attributes are at fault, and the other way round, so that
    // one message is expected per case. No1 and No2 are both absent from the model and are
    // reported through the ordering message. The last case names the same group twice, which makes
    // its ranges overlap.
    const std::vector<SCase> cases{
        {R"(param="Block" block-start-param="Env1_Attack")", t,
         "S: block-start-param attribute MUST contain the BLOCK_IDX macro. It's required to compute the "
         "block size."},
        {R"(param="Block" block-start-param="EnvBLOCK_IDX_BLOCK_IDX")", t,
         "S: block-start-param attribute must contain the BLOCK_IDX macro ONLY ONCE."},
        {R"(param="Block")", t, "S: param_block_selector needs at least one block-start-param attribute."},
        {R"(block-start-param="EnvBLOCK_IDX_Attack")", t,
         "S: param_block_selector needs a selector parameter."},
        {R"(param="Block" block-start-param="NoBLOCK_IDX")", t,
         "S: bad parameter. 'No1' is greater than 'No2'"},
        {R"(param="Huge" block-start-param="FarBLOCK_IDX")", t,
         "S: Block size is way too big, there must be a problem in the parameters you gave."},
        {kEnv, R"(<smartcomponent title="Missing"/>)", "S: smartcomponent Missing not found."},
        {kEnv, R"(<smartcomponent title="Plain"/>)",
         "S: if include-children is false, smartcomponent \"Plain\" must be a IViewControlled."},
        {kEnv, R"(<smartcomponent title="T" exclude="X"/>)",
         "S: exclude is accepted only if include-children is true"},
        {kEnv, R"(<action title="Nowhere"/>)", "S: action Nowhere not found."},
        {kEnv + R"( block-start-param="EnvBLOCK_IDX_Attack")", t,
         "S: blocks managed by the same param_block_selector can't overlap !"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(Make(c.mAttributes, c.mChildren)) << c.mAttributes;
        EXPECT_EQ(mSnippet->ErrorMessage(), c.mError) << mSnippet->Error();
    }
    // The macro name taken by a description constant.
    mSnippet = std::make_unique<ActionsSnippet>(mModel);
    // Build is called directly because Make would replace the snippet and lose this constant.
    mSnippet->String("BLOCK_IDX", "1");
    EXPECT_FALSE(mSnippet->Build("<actions><param_block_selector title=\"S\" " + kEnv + "/></actions>"));
    EXPECT_EQ(mSnippet->ErrorMessage(),
              "S: macro BLOCK_IDX is already defined. Can't use param_block_selector :(");
}

TEST_F(Blocks, TargetsOutsideEveryBlockAreNamedWithTheRanges)
{
    // Id 100 is accepted and only id 0 is reported. The upper end shown for a range is the start
    // of the second block, 110 or 220.
    EXPECT_FALSE(
        Make(kEnv + R"( block-start-param="LfoBLOCK_IDX_Rate")", R"(<smartcomponent title="T"/>)", {100, 0}));
    EXPECT_EQ(
        mSnippet->ErrorMessage(),
        "ParamBlockSelector 'S': Bad parameter in target \"T\":\n"
        "  Got param Outside (id 0).\n"
        "  But expected a param between Env1_Attack (id 100) and Env2_Attack (id 110).\n"
        "  or between Lfo1_Rate (id 200) and Lfo2_Rate (id 220).\n"
        "  You might want to add \"T\" to the exclude list, or check the block-start-param attributes.\n");
}
