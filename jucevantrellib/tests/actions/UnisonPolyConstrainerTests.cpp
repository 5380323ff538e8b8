// The unison and poly constrainer over the fake parameter model: the poly
// voices lowered and the selector's items disabled while poly mode is on,
// the unison cap, the inverted mode and a short parameter list.
#include "actions/UnisonPolyConstrainer.h"

#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Ten items, so item i has the normalised value i / 9. Items 0 to 7 hold i + 1 voices, but item 8
// holds 16 and item 9 holds 32: index and voice count part ways there.
const std::vector<std::string> kCounts{"1", "2", "3", "4", "5", "6", "7", "8", "16", "32"};

// Fixture that builds the action from XML over the model, changes parameters as another view
// would, and records which items the action reports as disabled.
class Voices : public ::testing::Test
{
public:
    Voices()
    {
        mModel.Add(0, "Mode");
        mModel.Add(1, "Unison", kCounts);
        mModel.Add(2, "Poly", kCounts);
    }
    bool
    Make(const std::string& attributes,
         const std::string& params = R"(<multiple_params param="Mode"/><multiple_params param="Unison"/>)"
                                     R"(<multiple_params param="Poly"/>)")
    {
        // Replaces the snippet of an earlier call, while the model and its values stay. A second
        // Make in one test therefore starts from the parameters the first one left.
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        // Set before Build, so the parameter names in the XML can be turned into the model's ids.
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        if (!mSnippet->Build("<actions><unisonpolyconstrainer title=\"C\" " + attributes + ">" + params +
                             "</unisonpolyconstrainer></actions>"))
        {
            return false;
        }
        // The signal comes as a raw pointer inside a boost::any, and the cast must name its exact
        // type or it throws. It is connected after Build, so nothing signalled during the build is
        // recorded.
        SFunctionInfo signal;
        EXPECT_TRUE(C().GetSignal("DisableItem", signal));
        boost::any_cast<boost::signals2::signal<void(int, int)>*>(signal.mFunction)
            ->connect([this](int item, int disabled) { mDisabled[static_cast<size_t>(item)] = disabled; });
        return true;
    }
    // Needs a Make that has succeeded, as the result is dereferenced unchecked.
    UnisonPolyConstrainer& C() { return *mSnippet->Action<UnisonPolyConstrainer>("C"); }
    // A change from another view (a selector) reaching the constrainer.
    void Set(uint32_t id, float value)
    {
        std::unique_ptr<IParameterController> knob(mModel.CreateParameterController(id, nullptr, nullptr));
        knob->SetValue(true, value);
    }
    // Item 3 becomes 3 / 9, which is 4 voices.
    void Item(uint32_t id, int item) { Set(id, static_cast<float>(item) / 9.0f); }
    std::vector<int> Disabled() const { return std::vector<int>(mDisabled.begin(), mDisabled.end()); }

    FakeParamModel mModel;
    // Declared after the model it is built over, so it is destroyed first.
    std::unique_ptr<ActionsSnippet> mSnippet;
    // -1 marks an item for which no signal has come, distinct from 0 (enabled) and 1 (disabled).
    std::array<int, 10> mDisabled{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

} // namespace

TEST_F(Voices, PolyVoicesFollowTheUnisonVoices)
{
    ASSERT_TRUE(Make(R"(max-unison-voices="32")")) << mSnippet->Error();
    Set(0, 1.0f);
    Item(1, 3); // 4 voices
    Item(2, 8); // 16 voices
    // 4 unison voices times 8 poly voices make 32, so the 16 asked for fall to 8, which is item 7.
    // Items 8 and 9 (16 and 32 voices) are the ones disabled.
    EXPECT_EQ(C().GetPolyVoices(), 8);
    EXPECT_FLOAT_EQ(mModel.Find(2)->mValue, 7.0f / 9.0f);
    EXPECT_FALSE(mModel.WritesOf(2).back().mNotify);
    EXPECT_EQ(Disabled(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));

    struct SCase
    {
        int mUnisonItem;
        int mAllowedPoly;
    };
    // The expected count is the largest listed one that keeps unison times poly within 32: 3 x 8 =
    // 24 fits and 3 x 16 does not, 6 x 5 = 30 fits and 6 x 6 does not.
    for (const SCase& c : std::vector<SCase>{{9, 1}, {2, 8}, {5, 5}, {0, 32}})
    {
        Item(2, 9);
        Item(1, c.mUnisonItem);
        // Asks for 32 again under the new unison count. The last case needs this to reach 32,
        // since 6 unison voices had held poly down to 5.
        Item(2, 9);
        EXPECT_EQ(C().GetPolyVoices(), c.mAllowedPoly) << c.mUnisonItem;
    }
    Item(1, 9);
    EXPECT_EQ(Disabled(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Poly mode off: no constraint; switching it off still applies it once.
    Item(1, 0);
    Item(2, 9);
    Item(1, 9);
    // Cleared so that the 1 read at item 9 below can only come from a signal sent by the mode
    // switch.
    mDisabled.fill(-1);
    Set(0, 0.0f);
    EXPECT_FALSE(C().IsPolyActive());
    EXPECT_EQ(Disabled()[9], 1);
    Item(2, 9);
    EXPECT_EQ(C().GetPolyVoices(), 32);
}

TEST_F(Voices, UnisonCapAndInvertedMode)
{
    ASSERT_TRUE(Make(R"(invert-poly-mode="1")")) << mSnippet->Error();
    EXPECT_EQ(C().GetMaxUnisonVoices(), 4);
    // No max-unison-voices is given here, so the cap is 4, and 4 voices are item 3, hence 3 / 9.
    Item(1, 5); // 6 voices: back to 4
    EXPECT_FLOAT_EQ(mModel.Find(1)->mValue, 3.0f / 9.0f);
    EXPECT_EQ(C().GetUnisonVoices(), 4);
    // Inverted, a low value means poly is on. The two writes place the switching point above 0.3
    // and no higher than 0.5.
    Set(0, 0.3f);
    EXPECT_TRUE(C().IsPolyActive());
    Set(0, 0.5f);
    EXPECT_FALSE(C().IsPolyActive());

    for (const auto& [text, maximum] :
         std::vector<std::pair<std::string, int>>{{"10", 8}, {"0", 1}, {"16x", 16}})
    {
        // A cap that is not in the list falls to the next lower count (10 to 8), 0 is raised to 1,
        // and text after the digits is ignored.
        ASSERT_TRUE(Make("max-unison-voices=\"" + text + "\"")) << mSnippet->Error();
        EXPECT_EQ(C().GetMaxUnisonVoices(), maximum) << text;
    }
}

TEST_F(Voices, ThreeParametersAreNeeded)
{
    EXPECT_FALSE(Make("", R"(<multiple_params param="Mode"/><multiple_params param="Unison"/>)"));
    EXPECT_EQ(mSnippet->ErrorMessage(),
              "C: unisonpolyconstrainer needs 3 parameters (poly mode, unison voices, poly voices).");
}
