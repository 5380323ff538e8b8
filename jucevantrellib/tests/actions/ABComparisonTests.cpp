// The A/B comparison built by the real builder over the fake parameter
// model: which ids take part, the switch and the duplicate, the switching
// signal, and data blocks too large for its buffers.
#include "jucevantrellib/actions/ABComparison.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Host ids 0 to 5 and internal ones 0 to 3: 2 is missing, 4 a bypass, 5 no
// part of presets; internal 1 a data block, 3 above the last compared id.
class AB : public ::testing::Test
{
public:
    AB()
    {
        mModel.Add(0, "Drive", {}, 0.2f);
        mModel.Add(1, "Tone", {}, 0.4f).mDefault = 0.5f;
        mModel.Add(3, "Level", {}, 0.6f);
        mModel.Add(4, "Bypass").mBypass = true;
        mModel.Add(5, "View").mPresetRelevant = false;
        mModel.Add(kInternalBit, "Internal", {}, 0.1f);
        mModel.AddData(kInternalBit + 1, "Curve", {1, 2, 3, 4});
        mModel.Add(kInternalBit + 3, "Beyond");
        Log().Clear();
    }

    bool Make(const std::string& params)
    {
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        mProbe = &mSnippet->Add<BoundProbe>("P", &mModel, std::vector<uint32_t>{0, 1, 3, kInternalBit + 1});
        return mSnippet->Build("<actions><abcomparison title=\"AB\">" + params + "</abcomparison></actions>");
    }
    bool MakeDefault()
    {
        return Make(R"(<multiple_params param="View" title="LastVSTParam"/>)"
                    R"(<multiple_params param="Curve" title="LastInternalParam"/>)");
    }
    ABComparison& Ab() { return *mSnippet->Action<ABComparison>("AB"); }
    void Call(const std::string& slot)
    {
        SFunctionInfo info;
        ASSERT_TRUE(Ab().GetSlot(slot, info)) << slot;
        boost::any_cast<std::function<void()>>(info.mFunction)();
    }
    // A change made by another view (a knob), told to the comparison.
    void Change(uint32_t id, float value)
    {
        std::unique_ptr<IParameterController> knob(mModel.CreateParameterController(id, nullptr, nullptr));
        knob->SetValue(true, value);
    }
    std::vector<uint32_t> Compared()
    {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < Ab().GetNbParams(); ++i)
        {
            ids.push_back(Ab().GetParamIdFromIdx(i));
        }
        return ids;
    }

    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    BoundProbe* mProbe = nullptr;
};

} // namespace

TEST_F(AB, ComparesValidPresetParametersUpToTheTwoBounds)
{
    for (const std::string& params :
         {std::string(), std::string(R"(<multiple_params param="View" title="LastVSTParam"/>)"),
          std::string(R"(<multiple_params param="Curve" title="LastInternalParam"/>)"),
          // A bound that names no parameter.
          std::string(R"(<multiple_params param="Unknown" title="LastVSTParam"/>)"
                      R"(<multiple_params param="Curve" title="LastInternalParam"/>)")})
    {
        EXPECT_FALSE(Make(params));
        EXPECT_EQ(mSnippet->ErrorMessage(),
                  "[AB Comparison] last VST, last Internal, and preset loading params must be defined.");
        EXPECT_EQ(mSnippet->ErrorLocation().rfind("Create", 0), 0u) << mSnippet->Error();
    }
    // The missing id 2 answers as invalid and its value getter throws: it is
    // asked nothing else. The later title counts.
    ASSERT_TRUE(Make(R"(<multiple_params param="Tone" title="LastVSTParam"/>)"
                     R"(<multiple_params param="View" title="LastVSTParam"/>)"
                     R"(<multiple_params param="Curve" title="LastInternalParam"/>)"))
        << mSnippet->Error();
    EXPECT_EQ(Compared(), (std::vector<uint32_t>{0, 1, 3, kInternalBit, kInternalBit + 1}));
    // Built with B at the defaults; once the interface is built both are the
    // parameters' values.
    EXPECT_FLOAT_EQ(Ab().GetCurrentValues().at(0), 0.2f);
    EXPECT_FLOAT_EQ(Ab().GetStoredValues().at(0), 0.2f);
    EXPECT_FLOAT_EQ(Ab().GetStoredValues().at(1), 0.4f);
    // Changes of parameters outside the comparison are not tracked.
    Change(4, 1.0f);
    Change(5, 1.0f);
    EXPECT_EQ(Ab().GetCurrentValues().count(4), 0u);
    EXPECT_EQ(Ab().GetCurrentValues().count(5), 0u);
}

TEST_F(AB, SwitchFlipsBetweenTheTwoStates)
{
    ASSERT_TRUE(MakeDefault()) << mSnippet->Error();
    std::vector<int> switching;
    SFunctionInfo signal;
    ASSERT_TRUE(Ab().GetSignal("StartSwitchingStates", signal));
    boost::any_cast<boost::signals2::signal<void(int)>*>(signal.mFunction)
        ->connect([&](int on) { switching.push_back(on); });

    Change(0, 0.7f);
    mModel.Find(kInternalBit + 1)->mBytes = {9, 9, 9, 9};
    Ab().UpdateViewFromModel(kInternalBit + 1);
    mModel.mWrites.clear();
    Call("SwitchStates");
    EXPECT_FLOAT_EQ(mModel.Find(0)->mValue, 0.2f);
    EXPECT_EQ(mModel.Find(kInternalBit + 1)->mBytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Only the value that differs is written, without notification.
    ASSERT_EQ(mModel.mWrites.size(), 2u);
    EXPECT_EQ(mModel.mWrites[0].mId, 0u);
    EXPECT_FALSE(mModel.mWrites[0].mNotify);
    EXPECT_EQ(mModel.mWrites[1].mId, kInternalBit + 1);
    EXPECT_FALSE(mModel.mWrites[1].mNotify);
    EXPECT_EQ(switching, (std::vector<int>{1, 0}));

    Call("SwitchStates");
    EXPECT_FLOAT_EQ(mModel.Find(0)->mValue, 0.7f);
    EXPECT_EQ(mModel.Find(kInternalBit + 1)->mBytes, (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_FLOAT_EQ(mModel.Find(1)->mValue, 0.4f);

    // After a duplicate no value is written; data blocks are, equal or not.
    Call("DuplicateState");
    mModel.mWrites.clear();
    switching.clear();
    Call("SwitchStates");
    ASSERT_EQ(mModel.mWrites.size(), 1u);
    EXPECT_EQ(mModel.mWrites[0].mId, kInternalBit + 1);
    EXPECT_EQ(switching, (std::vector<int>{1, 0}));
}

TEST_F(AB, ChangesReportedDuringASwitchDoNotAlterTheCurrentState)
{
    ASSERT_TRUE(MakeDefault()) << mSnippet->Error();
    Change(0, 0.7f);
    // The probe bound to the same parameters hears the switch's writes and
    // passes them on at once.
    mModel.mOnViewUpdate = [this](IViewControlled* view, uint32_t id)
    {
        if (view == mProbe)
        {
            Ab().UpdateViewFromModel(id);
        }
    };
    Call("SwitchStates");
    EXPECT_FLOAT_EQ(Ab().GetCurrentValues().at(0), 0.2f);
    EXPECT_FLOAT_EQ(Ab().GetStoredValues().at(0), 0.7f);
    mModel.mOnViewUpdate = nullptr;
}

TEST_F(AB, DataBlocksAboveTheBufferSizeAreLeftOut)
{
    mModel.AddData(kInternalBit + 2, "Big", std::vector<uint8_t>(ABComparison::kMaxDataBytes + 1, 1));
    ASSERT_TRUE(Make(R"(<multiple_params param="View" title="LastVSTParam"/>)"
                     R"(<multiple_params param="Big" title="LastInternalParam"/>)"))
        << mSnippet->Error();
    EXPECT_EQ(Compared(), (std::vector<uint32_t>{0, 1, 3, kInternalBit, kInternalBit + 1}));
    EXPECT_TRUE(Log().Contains("data parameter Big holds 5121 bytes, more than 5120: not compared"))
        << Log().Text();

    // A compared block that grows later is skipped, the rest still switches.
    Change(0, 0.9f);
    mModel.Find(kInternalBit + 1)->mBytes.assign(ABComparison::kMaxDataBytes + 10, 5);
    Log().Clear();
    mModel.mWrites.clear();
    Call("SwitchStates");
    EXPECT_FLOAT_EQ(mModel.Find(0)->mValue, 0.2f);
    ASSERT_EQ(mModel.mWrites.size(), 1u);
    EXPECT_EQ(mModel.Find(kInternalBit + 1)->mBytes.size(), ABComparison::kMaxDataBytes + 10);
    EXPECT_TRUE(Log().Contains("[ SwitchStates ] data parameter 2147483649 grew to 5130 bytes"))
        << Log().Text();
}

TEST_F(AB, NotANumberAlwaysCountsAsDifferent)
{
    ASSERT_TRUE(MakeDefault()) << mSnippet->Error();
    Change(3, std::nanf(""));
    Call("DuplicateState");
    mModel.mWrites.clear();
    Call("SwitchStates");
    ASSERT_EQ(mModel.WritesOf(3).size(), 1u);
}
