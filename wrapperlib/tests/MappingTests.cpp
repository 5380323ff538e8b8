#include "ContentFixture.h"
#include "ProxyParamManager.h"

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParamMappingInstrumentData.h"
#include "wrapperlib/Params/ParamMappingMgr.h"

#include "testsupport/AllocationCounter.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

using namespace Vantrel::WrapperLib;

namespace
{

using FakeParamManager = Vantrel::WrapperLib::Testing::ProxyParamManager;
using Vantrel::WrapperLib::Testing::FakePresetSource;
using Vantrel::WrapperLib::Testing::NoMidiAssignments;
using Vantrel::WrapperLib::Testing::TextSink;

class Selector : public IParamSelectorView
{
public:
    int32_t GetLinkPosition() const override { return -1; }
    bool GetShowPrefix() const override { return false; }
    void SetComponentSkin(const std::string& skin) override { mSkin = skin; }
    void SetParamDefined(bool) override {}
    void SetNbDiscretizationSteps(int32_t) override {}
    void SetBipolar(bool) override {}
    std::string mSkin;
};

const char* const kMappingConfig =
    "<rootnode>"
    "<param name=\"MacroLink\" dest_slot=\"current\" prefix_slot1=\"P1 \">"
    "<instrument name=\"Corvana\">"
    "<dest name=\"Target A\" display_name=\"Alpha\"/>"
    "<dest name=\"Target B\"/>"
    "<link name=\"Target B\" linked_param=\"Target C\" linked_value=\"0.25\"/>"
    "<bipolar name=\"Target A\"/>"
    "</instrument>"
    "</param>"
    "<param name=\"__HW_Mapped__\" dest_slot=\"current\">"
    "<dest name=\"Target C\"><layout name=\"Pad Two\" param=\"Target B\"/></dest>"
    "</param>"
    "</rootnode>";

class MappingTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        ASSERT_EQ(Load(MappingContent()), 0) << mLog.All();
        mFolder.WriteFile("mapping/mapping.pref.xml", kMappingConfig);
        mProxy = std::make_unique<InstrumentParamDescProxy>(3);
        mParams = std::make_unique<FakeParamManager>(*mProxy);
        mParams->Build(0);
        mManager = std::make_unique<ParamMappingMgr>(*mParams, mMidi, *mProxy, mText);
        mParams->mMapping = mManager.get();
        mManager->SetConfigFolder(mFolder / "mapping");
        InstrumentNameLookup lookup;
        lookup.mFindByDisplayName = [](const std::string& name) { return name == "Corvana" ? 1u : 0u; };
        lookup.mFindByFullName = [](const std::string&) { return 0u; };
        lookup.mGetDisplayName = [](uint32_t) { return std::string("Corvana"); };
        mManager->SetInstrumentLookup(lookup);
        mManager->Init(&mPresets);
        ASSERT_TRUE(mManager->InitMappingParams(0, 0));
    }
    void TearDown() override
    {
        if (mManager)
        {
            mManager->Terminate();
        }
        mManager.reset();
        ContentTest::TearDown();
    }

    static std::string MappingContent()
    {
        std::string vst = "<param name=\"Target A\"/><param name=\"Target B\"/><param name=\"Target C\"/>"
                          "<param name=\"Macro1\" mappable=\"1\" mapping_param=\"MacroLink1\" "
                          "amount_param=\"MacroAmount1\" "
                          "nb_mapping=\"4\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                          "<param name=\"Knob\" mappable=\"1\" mapping_param=\"__HW_Mapped__0\" "
                          "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        std::string internal;
        for (int i = 1; i <= 4; ++i)
        {
            internal += "<param name=\"MacroLink" + std::to_string(i) +
                        "\" is_mapping_param=\"1\" datasize=\"4\" transmittedtoprocessor=\"0\"/>";
            internal += "<param name=\"MacroAmount" + std::to_string(i) +
                        "\" is_mapping_amount_param=\"1\" defaultvalnorm=\"0.5\" "
                        "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        }
        for (const char* name : {"MapAssignModeOn", "MapControllerTab", "CurrentMapAssignTargetParamId"})
        {
            internal += "<param name=\"" + std::string(name) +
                        "\" defaultvalnorm=\"0\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        }
        internal += "<param name=\"MacroAssignIndex\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"><item "
                    "from=\"0\" "
                    "to=\"4\"/></param>";
        internal += "<param name=\"ControllerTabSelect1\" defaultvalnorm=\"0\" "
                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                    "<param name=\"ControllerTabSelect2\" defaultvalnorm=\"0\" "
                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                    "<param name=\"ControllerTabSelect3\" defaultvalnorm=\"0\" "
                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        return Doc(vst, internal);
    }

    std::unique_ptr<InstrumentParamDescProxy> mProxy;
    std::unique_ptr<FakeParamManager> mParams;
    std::unique_ptr<ParamMappingMgr> mManager;
    FakePresetSource mPresets;
    NoMidiAssignments mMidi;
    TextSink mText;
};

} // namespace

TEST(MappingDescription, ConditionsLoopsAndRules)
{
    rapidxml::xml_document<char> document;
    std::string text = "<instrument>"
                       "<dest name=\"Base\" if=\"Mode\" param=\"Own\" value=\"0.5\" discrete_value=\"2\">"
                       "<condition if=\"Sel\" param=\"Else\" greater_than=\"0.5\" display_name=\"Shown\" "
                       "else_param=\"Other\"/>"
                       "<condition if=\"Sel\" param=\"Dropped\"/>"
                       "<for from=\"1\" to=\"3\"><condition if=\"IfIDX\" param=\"PIDX\" "
                       "value=\"1\"/><condition if=\"A\" param=\"B\" "
                       "sample_active=\"yes\"/></for>"
                       "<for from=\"3\" to=\"1\"><condition if=\"X\" param=\"Y\" value=\"1\"/></for>"
                       "<layout name=\"Pad\" param=\"Alt\"/>"
                       "</dest>"
                       "<dest name=\"Hidden\" selectable=\"0\"/>"
                       "<link name=\"L\" linked_param=\"M\" linked_value=\"0.5\" linked_param2=\"N\" "
                       "linked_value2=\"0.25\"/>"
                       "<link name=\"Incomplete\" linked_param=\"M\"/>"
                       "<names name=\"Knob\" display_param_name=\"KnobText\"/>"
                       "<bipolar name=\"Pan\"/>"
                       "<for from=\"1\" to=\"2\"><bipolar name=\"PanIDX\"/></for>"
                       "</instrument>";
    document.parse<0>(text.data());
    std::vector<MappingPage> pages(2);
    InstrumentMappingTable data;
    ASSERT_TRUE(ReadMappingPage(*document.first_node(), pages, data, 1));
    ASSERT_EQ(pages[1].size(), 2u);
    const MappingEntry& entry = pages[1][0];
    ASSERT_EQ(entry.mConditions.size(), 2u + 6u);
    EXPECT_EQ(entry.mConditions[0].mDiscreteValue, 2.0f) << "only the first test counts";
    EXPECT_EQ(entry.mConditions[0].mValue, -1.0f);
    EXPECT_EQ(entry.mConditions[1].mElseDisplayName, "Shown");
    EXPECT_EQ(entry.mConditions[2].mIf, "If1");
    EXPECT_EQ(entry.mConditions[2].mParam, "P1");
    EXPECT_TRUE(entry.mConditions[3].mSampleActive);
    EXPECT_EQ(entry.mConditions[6].mParam, "P3");
    EXPECT_EQ(entry.mLayouts[0].second, "Alt");
    EXPECT_FALSE(pages[1][1].mSelectable);
    ASSERT_EQ(data[1].mLinks.size(), 1u);
    EXPECT_EQ(data[1].mLinks[0].mLinkedParam2, "N");
    EXPECT_EQ(data[1].mLinks[0].mLinkedIfValue, -1.0f);
    EXPECT_EQ(data[1].mNameLinks[0].mDisplayParamName, "KnobText");
    EXPECT_EQ(data[1].mBipolarParams, (std::vector<std::string>{"Pan", "Pan1", "Pan2"}));
    EXPECT_THROW(ReadMappingPage(*document.first_node(), pages, data, 45), std::out_of_range);
    EXPECT_EQ(SubstituteIndex("IDX_aIDX", 7), "7_a7");
}

TEST_F(MappingTest, ConfigurationAndSlotSetUp)
{
    ASSERT_EQ(mManager->GetFamilies().size(), 2u);
    EXPECT_EQ(mManager->GetFamilies()[0].mType, kFamilyInstrument);
    EXPECT_EQ(mManager->GetFamilies()[0].mPages.size(), 45u);
    EXPECT_EQ(mManager->GetFamilies()[1].mType, kFamilyDest);
    EXPECT_EQ(mManager->GetMappedParams().size(), 2u);
    EXPECT_EQ(mManager->GetMacroIds(), (std::vector<uint32_t>{mParams->Id("Macro1")}));

    const auto& families = mManager->GetSlotFamilies(0);
    ASSERT_EQ(families.count("MacroLink"), 1u);
    const FamilySlotData& links = families.at("MacroLink");
    ASSERT_EQ(links.mLinkIds.size(), 4u);
    for (uint32_t owner : links.mOwnerIds)
    {
        EXPECT_EQ(owner, mParams->Id("Macro1"));
    }
    EXPECT_EQ(links.mAmountIds[0], mParams->Id("MacroAmount1"));

    int32_t target = -1;
    const MappedParamInfo& macro = mManager->GetMappedParams().at(mParams->Id("Macro1"));
    ASSERT_TRUE(mManager->GetMappedTarget(mParams->Id("Macro1"), macro, target, 0));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Target A")) << "default mapping from the page";
    ASSERT_TRUE(mManager->GetMappedTarget(mParams->Id("Macro1"), macro, target, 1));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Target B"));
    EXPECT_FALSE(mManager->GetMappedTarget(mParams->Id("Macro1"), macro, target, 2))
        << "beyond the page: empty";
    ASSERT_TRUE(mManager->GetMappedParamId(mParams->Id("Knob"), target));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Target C"));
    EXPECT_EQ(mManager->GetDisplayNames(0).at(mParams->Id("Target A")), "Alpha");
    EXPECT_EQ(mManager->GetInstrumentData()[1].mLinks[0].mLinkedParamId, 2);
    EXPECT_THROW(mManager->GetCurrentMappingPage(3), std::out_of_range);
    try
    {
        mManager->GetCurrentMappingPage(3);
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "unknown param mapping type 3");
    }
}

TEST_F(MappingTest, MacroAmountsAndBaseValues)
{
    mParams->Set("Target A", 0.3f);
    const struct
    {
        float amount;
        float expected;
    } rows[] = {{1.0f, 1.0f}, {0.0f, 0.0f}, {0.5f, 0.3f}};
    for (const auto& row : rows)
    {
        mParams->Set("Macro1", 0.0f);
        mParams->Set("MacroAmount1", row.amount);
        mParams->Set("Macro1", 1.0f);
        EXPECT_FLOAT_EQ(mParams->Value("Target A"), row.expected) << row.amount;
    }
    // A manual move of a modulated target stores its base without the macro's share.
    mParams->Set("Macro1", 0.5f);
    mParams->Set("MacroAmount1", 1.0f);
    mParams->Set("Target A", 0.8f);
    const auto& bases = mManager->GetBaseValues();
    const auto base =
        std::find_if(bases.begin(), bases.end(),
                     [&](const BaseValue& value) { return value.mParamId == mParams->Id("Target A"); });
    ASSERT_NE(base, bases.end());
    EXPECT_FLOAT_EQ(base->mBase, 0.3f);

    // The linked-parameter rule of the page: moving Target B sets Target C.
    mParams->Set("Target C", 0.9f);
    mParams->Set("MacroAmount2", 1.0f, 2);
    EXPECT_FLOAT_EQ(mParams->Value("Target C"), 0.25f);
}

TEST_F(MappingTest, HardwareControlMirrorsItsTarget)
{
    mParams->mWrites.clear();
    mParams->Set("Target C", 0.6f);
    EXPECT_FLOAT_EQ(mParams->Value("Knob"), 0.6f);
    const auto knobWrites = std::count_if(mParams->mWrites.begin(), mParams->mWrites.end(),
                                          [&](const auto& write) { return write.id == mParams->Id("Knob"); });
    EXPECT_EQ(knobWrites, 1);
    EXPECT_EQ(std::find_if(mParams->mWrites.begin(), mParams->mWrites.end(),
                           [&](const auto& write) { return write.id == mParams->Id("Knob"); })
                  ->origin,
              9);
    mParams->mWrites.clear();
    mParams->Set("Target C", 0.6f);
    EXPECT_EQ(std::count_if(mParams->mWrites.begin(), mParams->mWrites.end(),
                            [&](const auto& write) { return write.id == mParams->Id("Knob"); }),
              0)
        << "not written when it already holds the value";

    // Reassigning moves the control to another target.
    mManager->AssignTarget(mParams->Id("Knob"), static_cast<int32_t>(mParams->Id("Target B")), -1);
    int32_t target = -1;
    ASSERT_TRUE(mManager->GetMappedParamId(mParams->Id("Knob"), target));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Target B"));
}

TEST_F(MappingTest, AudioThreadUpdatesMatchThePropagation)
{
    mParams->Set("Target A", 0.2f);
    mParams->Set("MacroAmount1", 0.75f);
    mParams->Set("Macro1", 0.0f);

    std::vector<std::pair<uint32_t, float>> updates;
    std::vector<BaseValue> baseCopy;
    std::vector<std::pair<uint32_t, uint32_t>> scratch;
    updates.reserve(64);
    baseCopy.reserve(128);
    scratch.reserve(64);
    mManager->CopyBaseValues(baseCopy);
    mManager->ComputeMappedUpdates(mParams->Id("Macro1"), 0.8f, updates, baseCopy, scratch);

    mParams->Set("Macro1", 0.8f);
    const auto update =
        std::find_if(updates.begin(), updates.end(),
                     [&](const auto& entry) { return entry.first == mParams->Id("Target A"); });
    ASSERT_NE(update, updates.end());
    EXPECT_FLOAT_EQ(update->second, mParams->Value("Target A"));
    EXPECT_FLOAT_EQ(update->second, 0.2f + 2.0f * 0.25f * 0.8f);

    if (Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        updates.clear();
        baseCopy.clear();
        CORVANA_EXPECT_NO_ALLOCATION({
            mManager->CopyBaseValues(baseCopy);
            mManager->ComputeMappedUpdates(mParams->Id("Macro1"), 0.4f, updates, baseCopy, scratch);
        });
    }
}

TEST_F(MappingTest, CyclesAreRefused)
{
    // The knob drives the macro, which must not drive the knob back.
    mManager->AssignTarget(mParams->Id("Knob"), static_cast<int32_t>(mParams->Id("Macro1")), 0);
    int32_t target = -1;
    ASSERT_TRUE(mManager->GetMappedParamId(mParams->Id("Knob"), target));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Macro1"));
    mLog.Clear();
    mManager->AssignTarget(mParams->Id("Macro1"), static_cast<int32_t>(mParams->Id("Knob")), 2);
    EXPECT_TRUE(mLog.Contains("Can't set mapping: cycle"));
    const MappedParamInfo& macro = mManager->GetMappedParams().at(mParams->Id("Macro1"));
    EXPECT_FALSE(mManager->GetMappedTarget(mParams->Id("Macro1"), macro, target, 2));
    mParams->Set("Knob", 0.7f);
    EXPECT_FLOAT_EQ(mParams->Value("Macro1"), 0.7f);
}

TEST_F(MappingTest, AssignModesAreExclusiveAndSelectButtonsSelectParts)
{
    mParams->Set("MIDI Assign", 1.0f);
    mParams->Set("MapAssignModeOn", 1.0f, 2);
    EXPECT_FLOAT_EQ(mParams->Value("MIDI Assign"), 0.0f);
    EXPECT_FLOAT_EQ(mParams->GetParamInterface(0x80000002u)->GetValue().GetFloat(), -1.0f);
    mParams->Set("MIDI Assign", 1.0f);
    EXPECT_FLOAT_EQ(mParams->Value("MapAssignModeOn"), 0.0f);

    const uint32_t second = mParams->Id("ControllerTabSelect3");
    ParamValue pressed;
    pressed.SetFloat(1.0f);
    mParams->SetParamFromX(0, second, pressed);
    EXPECT_TRUE(mManager->IsThirdSlotSelectHeld());
    ParamValue released;
    released.SetFloat(0.0f);
    mParams->SetParamFromX(0, second, released);
    EXPECT_FALSE(mManager->IsThirdSlotSelectHeld());
    EXPECT_EQ(mPresets.mPartsAsked, (std::vector<int32_t>{2}));
    EXPECT_FLOAT_EQ(mParams->Value("MapControllerTab"), 2.0f / 3.0f);
    EXPECT_EQ(mText.mTexts, (std::vector<std::string>{"Part 2"}));

    // Both part buttons together, then released: nothing is selected.
    mParams->SetParamFromX(0, mParams->Id("ControllerTabSelect2"), pressed);
    mParams->SetParamFromX(0, second, pressed);
    mParams->SetParamFromX(0, mParams->Id("ControllerTabSelect2"), released);
    mParams->SetParamFromX(0, second, released);
    EXPECT_EQ(mPresets.mPartsAsked.size(), 1u);
}

TEST_F(MappingTest, SelectorsAndLabels)
{
    Selector selector;
    mManager->RegisterSelector("Knob", &selector);
    mManager->ReloadCurrentSlot();
    EXPECT_EQ(selector.mSkin, "Target C");
    EXPECT_EQ(mManager->GetMappedParamLabel(mParams->Id("Knob"), true), "Target C");
    const auto choices = mManager->GetMappingDescription("Macro1", false);
    ASSERT_GE(choices.size(), 2u);
    EXPECT_EQ(choices[0].first, "Target A");
    EXPECT_EQ(choices[0].second, "Alpha");
    EXPECT_EQ(choices.back().first, "-");
    mManager->UnregisterSelector("Knob", &selector);
}

// Run under ThreadSanitizer too: the message thread edits links, amounts and
// values while the audio thread computes updates from the published snapshot.
TEST_F(MappingTest, AudioThreadReadsOnlyPublishedSnapshots)
{
    std::atomic<bool> stop{false};
    std::atomic<int> computations{0};
    const uint32_t macro = mParams->Id("Macro1");
    const uint32_t targetA = mParams->Id("Target A");
    std::thread audio(
        [&]
        {
            std::vector<std::pair<uint32_t, float>> updates;
            std::vector<BaseValue> baseCopy;
            std::vector<std::pair<uint32_t, uint32_t>> scratch;
            updates.reserve(64);
            baseCopy.reserve(128);
            scratch.reserve(64);
            while (!stop.load())
            {
                updates.clear();
                baseCopy.clear();
                mManager->CopyBaseValues(baseCopy);
                mManager->ComputeMappedUpdates(macro, 0.5f, updates, baseCopy, scratch);
                for (const auto& [id, value] : updates)
                {
                    ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
                }
                computations.fetch_add(1);
            }
        });
    for (int i = 0; i < 300; ++i)
    {
        mParams->Set("MacroAmount1", static_cast<float>(i % 10) / 10.0f);
        mParams->Set("Target A", static_cast<float>(i % 7) / 7.0f);
        mManager->AssignTarget(macro, i % 2 == 0 ? static_cast<int32_t>(targetA) : -1, 0);
    }
    while (computations.load() < 10)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(computations.load(), 10);
}

TEST_F(MappingTest, ReassigningAMacroLinkMovesItsShare)
{
    mParams->Set("Target A", 0.3f);
    mParams->Set("Target C", 0.2f);
    mParams->Set("MacroAmount1", 0.75f, 2);
    mParams->Set("Macro1", 1.0f);
    EXPECT_FLOAT_EQ(mParams->Value("Target A"), 0.8f);
    mManager->AssignTarget(mParams->Id("Macro1"), static_cast<int32_t>(mParams->Id("Target C")), 0);
    EXPECT_FLOAT_EQ(mParams->Value("Target A"), 0.3f) << "the old target returns to its base";
    EXPECT_FLOAT_EQ(mParams->Value("Target C"), 0.7f) << "the new one takes the share";
    mManager->AssignTarget(mParams->Id("Macro1"), static_cast<int32_t>(mParams->Id("Target B")), -1);
    int32_t target = -1;
    const MappedParamInfo& macro = mManager->GetMappedParams().at(mParams->Id("Macro1"));
    ASSERT_TRUE(mManager->GetMappedTarget(mParams->Id("Macro1"), macro, target, 0));
    EXPECT_EQ(static_cast<uint32_t>(target), mParams->Id("Target C")) << "n = -1 on a macro does nothing";
}

TEST_F(MappingTest, ClearingASlotAndTerminating)
{
    mParams->Set("Target A", 0.4f);
    EXPECT_FALSE(mManager->GetBaseValues().empty());
    mManager->ClearSlot(0);
    int32_t target = -1;
    EXPECT_FALSE(mManager->GetMappedParamId(mParams->Id("Knob"), target));
    EXPECT_TRUE(mManager->GetSlotFamilies(0).empty());
    mManager->Terminate();
    EXPECT_EQ(mPresets.mListener, nullptr) << "the preset manager's listener list is left";
    // Values still move without the manager reacting.
    mParams->Set("Macro1", 0.9f);
    EXPECT_FLOAT_EQ(mParams->Value("Target A"), 0.4f);
}
