// The product's macros through the real edit controller: Corvana.xml with the
// mapping configuration that the bundle carries beside it.
#include "ControllerHarness.h"

#include "wrapperlib/Params/ParameterDescriptors.h"

#include <algorithm>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Fixture with one controller already created, reached through mController. Its helpers address
// parameters by their content names.
class ControllerMappingTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The log levels must be in place before Create: the mapping is read while the controller
        // starts, and messages filtered out then would make the checks for absent messages pass
        // without proving anything.
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "parameters info\ndescription notice\n"));
        Create();
    }

    ParamMappingMgr& Manager() { return mController->GetParamMappingMgr(); }

    // Resolves the name and sets the value on the message thread. Callers read results straight
    // afterwards, so this relies on OnMessageThread returning only when the callback has finished.
    void Write(const std::string& name, float value)
    {
        OnMessageThread(
            [&]
            {
                ParamValue written;
                written.SetFloat(value);
                mController->SetParamFromX(2, IdOf(name), written);
            });
    }

    // What the configuration promises: every continuous automatable host
    // parameter, in the content's order; not the macros themselves, nor the
    // stand-ins of the host's MIDI controllers and the helpers.
    std::vector<std::string> ContinuousHostParameters()
    {
        std::vector<std::string> names;
        InstrumentParamDescProxy& proxy = mController->GetInstrumentParamDescProxy();
        for (uint32_t index = 0; index < proxy.GetNbVstParams(0); ++index)
        {
            const SParamDescriptor& descriptor = proxy.GetDescriptor(index);
            // The flags are compared for equality, not tested by bit: a parameter that can be
            // automated but carries a further flag is left out too.
            if (descriptor.mIsDiscrete || descriptor.mMappable || descriptor.mVstFlags != kVstFlagCanAutomate)
            {
                continue;
            }
            names.push_back(descriptor.mName);
        }
        return names;
    }
};

} // namespace

TEST_F(ControllerMappingTest, TheProductConfigurationGivesEachMacroItsFamilyAndCandidates)
{
    // Fragments of the messages that a faulty mapping would log; SetUp has already created the
    // controller, so the log covers the whole load.
    for (const char* message :
         {"No param mapping file", "mapping XML file", "mapping file", "Couldn't find parameter",
          "Can't find", "InitMappingParams failed", "Cannot found", "There is "})
    {
        EXPECT_FALSE(mLog->Contains(message)) << message << "\n" << mLog->All();
    }
    const std::vector<std::string> expected = ContinuousHostParameters();
    // The expected list is derived from the controller itself, so its size is pinned; otherwise an
    // empty list would match an empty set of candidates.
    ASSERT_EQ(expected.size(), 67u);

    OnMessageThread(
        [&]
        {
            ParamMappingMgr& manager = Manager();
            // The two size checks protect the indexing below. Inside a lambda an ASSERT leaves
            // only the lambda, not the test.
            ASSERT_EQ(manager.GetFamilies().size(), 6u);
            ASSERT_EQ(manager.GetMacroIds().size(), 4u);
            for (uint32_t k = 1; k <= 4; ++k)
            {
                const std::string macro = "Macro " + std::to_string(k);
                const std::string family = "Macro" + std::to_string(k) + "_Target";
                // Names count from 1 and the containers from 0: for k = 3, "Macro 3" and
                // "Macro3_Target" belong to index 2, while GetMacroIndexByName gives 3.
                const MappingFamily& read = manager.GetFamilies()[k - 1];
                EXPECT_EQ(read.mName, family);
                EXPECT_EQ(read.mType, kFamilyDest);
                EXPECT_FALSE(read.mDefaultMapping);
                EXPECT_EQ(manager.GetMacroIds()[k - 1], IdOf(macro));
                int32_t number = 0;
                EXPECT_TRUE(manager.GetMacroIndexByName(macro, number));
                EXPECT_EQ(number, static_cast<int32_t>(k));

                // Four links of slot 0, each with its amount, owned by the macro
                // and empty until the user assigns one.
                const FamilySlotData& links = manager.GetSlotFamilies(0).at(family);
                ASSERT_EQ(links.mLinkIds.size(), 4u) << family;
                for (size_t i = 0; i < 4; ++i)
                {
                    EXPECT_EQ(links.mOwnerIds[i], IdOf(macro));
                    // The first 7 characters of the family name are the prefix of its amounts:
                    // "Macro1_Target" gives "Macro1_", and i = 0 makes "Macro1_Amount1".
                    EXPECT_EQ(links.mAmountIds[i],
                              IdOf(family.substr(0, 7) + "Amount" + std::to_string(i + 1)));
                    EXPECT_EQ(manager.GetLinkTarget(links.mLinkIds[i], 0), -1);
                }

                const auto candidates = manager.GetMappingDescription(macro, false);
                // One entry more than the host parameters, 68 in all: the last is "-", the choice
                // that stands for no target.
                ASSERT_EQ(candidates.size(), expected.size() + 1) << macro;
                for (size_t i = 0; i < expected.size(); ++i)
                {
                    EXPECT_EQ(candidates[i].first, expected[i]);
                    EXPECT_EQ(candidates[i].second, expected[i]);
                }
                EXPECT_EQ(candidates.back(), std::make_pair(std::string("-"), std::string("-")));
            }
            // "Tuning" is an ordinary parameter, not a macro, so it has no candidates, not even
            // "-".
            EXPECT_TRUE(manager.GetMappingDescription("Tuning", false).empty());
        });
}

// A link assigned by name drives its target by the link's amount, around the
// target's own value.
TEST_F(ControllerMappingTest, AnAssignedMacroDrivesItsTargetByItsAmount)
{
    const uint32_t tuning = IdOf("Tuning");
    // Read before the assignment, as the reference for both checks below.
    const float base = Value(tuning);
    bool assigned = false;
    OnMessageThread([&] { assigned = Manager().AssignParamToMappedByName("Macro 2", "Tuning", 0, 0); });
    EXPECT_TRUE(assigned);
    Write("Macro2_Amount1", 0.75f);
    Write("Macro 2", 0.5f);
    // The shift of 0.25 fits an amount centred on 0.5: (2 * 0.75 - 1) * 0.5 = 0.25. A plain
    // product, 0.75 * 0.5 = 0.375, would fail.
    EXPECT_NEAR(Value(tuning), base + 0.25f, 1e-6f);
    // Back at 0 the target must return to its own value, which shows that the macro's shift is not
    // stored into it.
    Write("Macro 2", 0.0f);
    EXPECT_NEAR(Value(tuning), base, 1e-6f);

    // Starts as true so that only the call's own result can make the check below pass.
    bool refused = true;
    OnMessageThread([&]
                    { refused = Manager().AssignParamToMappedByName("Macro 2", "No Such Parameter", 1, 0); });
    EXPECT_FALSE(refused);
}

// "Macro Edited" holds "None" and the four macros: the edited macro reads
// back as written and is the one selected for assignment.
TEST_F(ControllerMappingTest, TheEditedMacroFollowsTheFourMacros)
{
    const uint32_t edited = IdOf("Macro Edited");
    for (int32_t k : {0, 1, 2, 3, 4})
    {
        int32_t read = -1;
        OnMessageThread(
            [&]
            {
                Manager().SetEditedMacroIndex(k);
                read = Manager().GetEditedMacroIndex();
            });
        EXPECT_EQ(read, k);
        // Five entries spread over 0 to 1 lie 0.25 apart: index 0 is "None" at 0.0, and index 2 is
        // "Macro 2" at 0.5.
        EXPECT_FLOAT_EQ(Value(edited), static_cast<float>(k) * 0.25f);
    }
    // The loop ended on index 4, so selecting "Macro 2" below proves that writing the parameter
    // moves the edited macro just as SetEditedMacroIndex does.
    Write("Macro Edited", 0.5f);
    Write("MacroAssignIndex", 0.25f);
    int32_t selected = -1;
    OnMessageThread([&] { selected = Manager().GetSelectedMappedParamId(); });
    EXPECT_EQ(selected, static_cast<int32_t>(IdOf("Macro 2")));
    EXPECT_FALSE(mLog->Contains("macro parameters defined in the XML")) << mLog->All();
}

namespace
{

class RecordingSelector : public IParamSelectorView
{
public:
    // The position tells the manager what the view shows: -1 is the macro itself, 0 and up are its
    // links.
    explicit RecordingSelector(int32_t position) : mPosition(position) {}
    int32_t GetLinkPosition() const override { return mPosition; }
    // Without a prefix the text is the bare parameter name, which the test compares exactly.
    bool GetShowPrefix() const override { return false; }
    // The manager passes the text to display through this call, so the string is kept as the
    // view's text.
    void SetComponentSkin(const std::string& skin) override { mText = skin; }
    void SetParamDefined(bool defined) override { mDefined = defined; }
    void SetNbDiscretizationSteps(int32_t) override {}
    void SetBipolar(bool) override {}

    int32_t mPosition;
    // Differs from both "-" and any name used here, so a view that was never updated can be told
    // from one showing an empty link.
    std::string mText = "untouched";
    bool mDefined = false;
};

} // namespace

// The product's instrument is slot 0's own: reloading the slot (the editor
// opening) and a preset change show the macros' targets again.
TEST_F(ControllerMappingTest, ReloadsAndPresetChangesShowTheAssignedTargets)
{
    RecordingSelector macro(-1);
    RecordingSelector first(0);
    RecordingSelector second(1);
    OnMessageThread(
        [&]
        {
            ParamMappingMgr& manager = Manager();
            for (RecordingSelector* selector : {&macro, &first, &second})
            {
                // All three register under the same macro name and are told apart by their link
                // position alone.
                manager.RegisterSelector("Macro 3", selector);
            }
            // Nothing assigned: the macro's own selector names it, the links show "-".
            manager.ReloadCurrentSlot();
            EXPECT_EQ(macro.mText, "Macro 3");
            EXPECT_EQ(first.mText, "-");
            EXPECT_TRUE(manager.AssignParamToMappedByName("Macro 3", "Delay Mix", 0, 0));
            // The assignment itself refreshes the view; no reload is needed in between.
            EXPECT_EQ(first.mText, "Delay Mix");

            for (int pass = 0; pass < 2; ++pass)
            {
                // Reset before each pass, so the texts must be sent again and cannot be left over
                // from the assignment or the earlier pass.
                macro.mText = first.mText = second.mText = "untouched";
                if (pass == 0)
                {
                    manager.ReloadCurrentSlot();
                }
                else
                {
                    manager.OnPresetChanged();
                }
                EXPECT_EQ(manager.GetControllerSlot(), 0) << pass;
                EXPECT_EQ(macro.mText, "Macro 3") << pass;
                EXPECT_EQ(first.mText, "Delay Mix") << pass;
                EXPECT_TRUE(first.mDefined) << pass;
                EXPECT_EQ(second.mText, "-") << pass;
            }
            for (RecordingSelector* selector : {&macro, &first, &second})
            {
                // The manager was given pointers to locals of this test, so they are withdrawn
                // before the selectors go out of scope. The lambda uses only EXPECT, so a failed
                // check cannot skip this.
                manager.UnregisterSelector("Macro 3", selector);
            }
        });
}
