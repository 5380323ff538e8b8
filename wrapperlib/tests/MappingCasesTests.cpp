// Mapping cases that depend on the slot layout: the "Dorvik Two" default
// swap, slot-kind families, the multi macros and the reload of the slots
// after a preset change.

#include "ContentFixture.h"
#include "ProxyParamManager.h"

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParamMappingInstrumentData.h"
#include "wrapperlib/Params/ParamMappingMgr.h"

#include <map>
#include <memory>

using namespace Vantrel::WrapperLib;

namespace
{

using SlotsParamManager = Testing::ProxyParamManager;

class PresetRecord : public IMappingPresetSource
{
public:
    void AddListener(PresetManagerListener* listener) override { mListener = listener; }
    void RemoveListener(PresetManagerListener*) override { mListener = nullptr; }
    bool IsPresetLoading() const override { return false; }
    int32_t GetPresetMode() const override { return mMode; }
    bool AreMacrosLinked() const override { return mLinked; }
    int32_t GetLastPartSlot() const override { return mLastPart; }
    SReloadState GetReloadState() const override { return mReload; }
    int32_t GetSlot0InstrumentIndex() const override { return 1; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return mSelectedPart; }

    PresetManagerListener* mListener = nullptr;
    int32_t mMode = 1;
    bool mLinked = false;
    int32_t mLastPart = 0;
    SReloadState mReload;
    int32_t mSelectedPart = 0;
};

class NoMidiAssignments : public IMidiAssignmentQuery
{
public:
    void FindCCForParam(uint32_t, int32_t& controller, int32_t& channel, bool) override
    {
        controller = -1;
        channel = -1;
    }
};

class NoText : public IHardwareTextSink
{
public:
    void ShowText(const std::string&) override {}
};

std::string Dests(const std::string& stem)
{
    std::string text;
    for (int i = 0; i < 8; ++i)
    {
        text += "<dest name=\"" + stem + std::to_string(i) + "\"/>";
    }
    return text;
}

// Macros pick T0..T7 per instrument page; the relays ("__Mapped__") point at
// T0..T7 of slot 0; the hardware knobs of slot 1 point at the relays; the
// slot-kind family has pages for slots 0 and 1 only.
std::string MappingConfig()
{
    return "<rootnode>"
           "<param name=\"MacroLink\" dest_slot=\"current\" default_mapping=\"1\">"
           "<instrument name=\"Corvana\">" +
           Dests("T") + "</instrument><instrument name=\"Other\">" + Dests("T") +
           "</instrument></param>"
           "<param name=\"__Mapped__\" dest_slot=\"0\" default_mapping=\"1\">" +
           Dests("T") +
           "</param>"
           "<param name=\"__HW_Mapped__\" dest_slot=\"0\">" +
           Dests("Relay") +
           "</param>"
           "<param name=\"SlotLink\" dest_slot=\"current\" default_mapping=\"1\">"
           "<slot id=\"0\"><dest name=\"T0\"/></slot><slot id=\"1\"><dest name=\"T1\"/></slot>"
           "</param>"
           "</rootnode>";
}

// Doc is protected in the fixture base.
struct DocAccess : ContentTest
{
    using ContentTest::Doc;
};

const char* const kNotSent = " processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"";

std::string Targets()
{
    std::string vst;
    for (int i = 0; i < 8; ++i)
    {
        vst += "<param name=\"T" + std::to_string(i) + "\"/>";
    }
    return vst;
}

std::string Link(const std::string& name)
{
    return "<param name=\"" + name +
           "\" is_mapping_param=\"1\" datasize=\"4\" transmittedtoprocessor=\"0\"/>";
}

constexpr int kMacroCount = 5;

std::string MainContent()
{
    std::string vst = Targets();
    for (int n = 1; n <= kMacroCount; ++n)
    {
        const std::string m = std::to_string(n);
        vst += "<param name=\"Macro" + m + "\" mappable=\"1\" mapping_param=\"MacroLink" +
               std::to_string(2 * n - 1) + "\" amount_param=\"Macro" + m + "_Amount1\" nb_mapping=\"2\"" +
               kNotSent + "/>";
    }
    for (int i = 0; i < 8; ++i)
    {
        const std::string k = std::to_string(i);
        vst += "<param name=\"Relay" + k + "\" mappable=\"1\" mapping_param=\"__Mapped__" + k + "\"" +
               kNotSent + "/>";
        vst += "<param name=\"Knob" + k + "\" display_name=\"Knob " + k +
               "\" mappable=\"1\" mapped_slot=\"1\" mapping_param=\"__HW_Mapped__" + k + "\"" + kNotSent +
               "/>";
    }
    vst +=
        std::string("<param name=\"SlotKnob\" mappable=\"1\" mapping_param=\"SlotLink0\"") + kNotSent + "/>";

    std::string internal;
    for (int i = 1; i <= 2 * kMacroCount; ++i)
    {
        internal += Link("MacroLink" + std::to_string(i));
    }
    for (int n = 1; n <= kMacroCount; ++n)
    {
        const std::string m = std::to_string(n);
        for (const char* a : {"1", "2"})
        {
            internal += "<param name=\"Macro" + m + "_Amount" + a +
                        "\" is_mapping_amount_param=\"1\" defaultvalnorm=\"0.5\"" + kNotSent + "/>";
        }
        internal += "<param name=\"Macro" + m + "_Name\" datasize=\"32\" transmittedtoprocessor=\"0\"/>";
    }
    internal += Link("SlotLink0");
    for (const char* name : {"MapAssignModeOn", "MapControllerTab", "CurrentMapAssignTargetParamId"})
    {
        internal += "<param name=\"" + std::string(name) + "\" defaultvalnorm=\"0\"" + kNotSent + "/>";
    }
    internal +=
        std::string("<param name=\"MacroAssignIndex\"") + kNotSent + "><item from=\"0\" to=\"4\"/></param>";
    return DocAccess::Doc(vst, internal);
}

// The instrument of slots 1 and 2: targets and the slot-kind link; the
// reserved "__Mapped__" and "__HW_Mapped__" links come with every content.
std::string PartContent()
{
    return DocAccess::Doc(Targets(), Link("SlotLink0"));
}

class MappingSlotsTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        const std::vector<std::string> controllers{"None", "Pad Two", "Dorvik Two"};
        ASSERT_EQ(Load(MainContent(), 0, controllers), 0) << mLog.All();
        ASSERT_EQ(Load(PartContent(), 1, controllers), 0) << mLog.All();
        mFolder.WriteFile("mapping/mapping.pref.xml", MappingConfig());
        mProxy = std::make_unique<InstrumentParamDescProxy>(3);
        mProxy->SetInstrumentIndexForSlot(1, 1);
        mProxy->SetInstrumentIndexForSlot(2, 1);
        mParams = std::make_unique<SlotsParamManager>(*mProxy);
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            mParams->Build(slot);
        }
        mManager = std::make_unique<ParamMappingMgr>(*mParams, mMidi, *mProxy, mText);
        mParams->mMapping = mManager.get();
        mManager->SetConfigFolder(mFolder / "mapping");
        InstrumentNameLookup lookup;
        lookup.mFindByDisplayName = [](const std::string& name) {
            return name == "Corvana" ? 1u : name == "Other" ? 22u : 0u;
        };
        lookup.mFindByFullName = [](const std::string&) { return 0u; };
        lookup.mGetDisplayName = [](uint32_t) { return std::string("Corvana"); };
        mManager->SetInstrumentLookup(lookup);
        mManager->Init(&mPresets);
        ASSERT_TRUE(mManager->InitMappingParams(1, 1));
        ASSERT_TRUE(mManager->InitMappingParams(2, 1));
        ASSERT_TRUE(mManager->InitMappingParams(0, 0));
        ASSERT_EQ(mManager->GetCurrentSlot(), 0);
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

    int32_t Target(const std::string& mapped, uint64_t n = 0)
    {
        const uint32_t id = mParams->Id(mapped);
        int32_t target = -1;
        return mManager->GetMappedTarget(id, mManager->GetMappedParams().at(id), target, n) ? target : -1;
    }
    int32_t LinkTarget(const std::string& link, uint32_t slot, int32_t translateSlot)
    {
        return mManager->GetLinkTarget(mParams->Id(link, slot), translateSlot);
    }
    int32_t T(int i, uint32_t slot = 0)
    {
        return static_cast<int32_t>(mParams->Id("T" + std::to_string(i), slot));
    }

    std::unique_ptr<InstrumentParamDescProxy> mProxy;
    std::unique_ptr<SlotsParamManager> mParams;
    std::unique_ptr<ParamMappingMgr> mManager;
    PresetRecord mPresets;
    NoMidiAssignments mMidi;
    NoText mText;
};

} // namespace

// Default links 5 and 7 of a page trade entries while "Dorvik Two" is the
// controller, except on the instrument pages 22, 25, 36 and 37.
TEST_F(MappingSlotsTest, DorvikTwoSwapsDefaultLinksFiveAndSeven)
{
    const struct
    {
        float controller;
        int32_t instrument;
        bool swapped;
    } rows[] = {
        {0.5f, 1, false}, // "Pad Two"
        {0.9f, 1, true},  // "Dorvik Two"
        {0.9f, 22, false},
        {0.5f, 22, false},
    };
    for (const auto& row : rows)
    {
        mParams->Set("MIDI Controller", row.controller, 2);
        ASSERT_TRUE(mManager->InitMappingParams(0, row.instrument));
        mManager->ReloadCurrentSlot();
        const std::string where =
            mManager->GetCurrentControllerName() + " page " + std::to_string(row.instrument);
        EXPECT_EQ(mManager->GetCurrentControllerName(), row.controller > 0.6f ? "Dorvik Two" : "Pad Two");
        // Links 5 and 7 of the family are the second links of Macro3 and Macro4.
        EXPECT_EQ(Target("Macro3", 1), T(row.swapped ? 7 : 5)) << where;
        EXPECT_EQ(Target("Macro4", 1), T(row.swapped ? 5 : 7)) << where;
        EXPECT_EQ(Target("Macro4", 0), T(6)) << where;
        EXPECT_EQ(Target("Macro1", 0), T(0)) << where;
        EXPECT_EQ(Target("Macro5", 0), -1) << where << ": beyond the page";
    }
}

// A slot-kind family uses the page of the slot it is loaded in, and only in
// the slot the controller addresses.
TEST_F(MappingSlotsTest, SlotFamiliesFollowTheControllerSlot)
{
    EXPECT_EQ(mManager->GetFamilies().at(3).mType, kFamilySlot);
    EXPECT_EQ(mManager->GetFamilies().at(3).mPages.size(), 2u);
    // Set-up: controller slot 0; slots 1 and 2 were loaded as other slots.
    EXPECT_EQ(LinkTarget("SlotLink0", 0, 0), T(0, 0));
    EXPECT_EQ(LinkTarget("SlotLink0", 1, 1), -1);
    EXPECT_EQ(LinkTarget("SlotLink0", 2, 2), -1);

    // Addressing slot 1 loads its page; slot 2 has no page.
    mParams->Set("MapControllerTab", 0.4f);
    EXPECT_EQ(mManager->GetControllerSlot(), 1);
    EXPECT_EQ(LinkTarget("SlotLink0", 1, 1), T(1, 1));
    mLog.Clear();
    mParams->Set("MapControllerTab", 0.7f);
    EXPECT_EQ(mManager->GetControllerSlot(), 2);
    EXPECT_TRUE(mLog.Contains("No mapping for param SlotLink in slot 2")) << mLog.All();
    EXPECT_EQ(LinkTarget("SlotLink0", 2, 2), -1);

    // Reloading slot 0 while the controller addresses slot 2 leaves the family alone.
    mManager->SetMapping(mParams->Id("SlotLink0", 0), 0, T(4, 0));
    ASSERT_TRUE(mManager->InitMappingParams(0, 0));
    mManager->ReloadCurrentSlot();
    EXPECT_EQ(LinkTarget("SlotLink0", 0, 0), T(4, 0));
}

// The multi macros follow the hardware knobs 1, 3, 5 and 7 of part 1, one
// level further down (knob -> relay -> target).
TEST_F(MappingSlotsTest, InitMultiMacrosFollowsThePartKnobs)
{
    mManager->AssignTarget(mParams->Id("Macro5"), T(2), 0);
    mParams->Set("Macro5_Amount1", 0.8f, 2);

    mManager->InitMultiMacros(1, false);
    EXPECT_EQ(mManager->GetCurrentSlot(), 0) << "the cursor is restored";
    for (int n = 1; n <= 4; ++n)
    {
        const std::string m = "Macro" + std::to_string(n);
        EXPECT_EQ(Target(m), T(2 * n - 1)) << m;
        EXPECT_FLOAT_EQ(mParams->Value(m + "_Amount1"), 1.0f) << m;
        // The label names what the knob controls: the knob is followed to its relay.
        EXPECT_EQ(mParams->Text(m + "_Name"), "P1 Relay" + std::to_string(2 * n - 1));
    }

    mParams->Set("Macro2", 0.6f);
    mManager->InitMultiMacros(1, true);
    for (int n = 1; n <= 4; ++n)
    {
        const std::string m = "Macro" + std::to_string(n);
        EXPECT_EQ(Target(m), -1) << m;
        EXPECT_FLOAT_EQ(mParams->Value(m), 0.0f) << m;
        EXPECT_FLOAT_EQ(mParams->Value(m + "_Amount1"), 0.5f) << m;
        EXPECT_EQ(mParams->Text(m + "_Name"), "Macro " + std::to_string(n));
    }
    // Part 1 leaves the macros of part 2 alone; a reset of part 2 empties them
    // (slot 2 has the reserved hardware links, though no knob owns them).
    EXPECT_EQ(Target("Macro5"), T(2));
    EXPECT_FLOAT_EQ(mParams->Value("Macro5_Amount1"), 0.8f);
    mManager->InitMultiMacros(2, true);
    EXPECT_EQ(Target("Macro5"), -1);
    EXPECT_FLOAT_EQ(mParams->Value("Macro5_Amount1"), 0.5f);
    EXPECT_EQ(mParams->Text("Macro5_Name"), "Macro 5");
    EXPECT_EQ(mParams->Text("Macro1_Name"), "Macro 1");
}

// After a preset change the two slots other than the controller slot are
// reloaded, forced only for R1 clear, R2 not both set and R3 set; slot 0 of a
// multi is never forced.
TEST_F(MappingSlotsTest, PresetChangeForcesReloadOnlyForTheReloadState)
{
    const struct
    {
        const char* name;
        IMappingPresetSource::SReloadState reload;
        int32_t selectedPart;
        float tab;
        int32_t controllerSlot;
        bool slot1Reset;
        bool slot0Reset;
    } rows[] = {
        {"nothing set", {false, 0, false, false}, 0, 0.0f, 0, false, false},
        {"R3", {false, 0, false, true}, 0, 0.0f, 0, true, false},
        {"R1 and R3", {true, 0, false, true}, 0, 0.0f, 0, false, false},
        {"R2 both and R3", {false, 1, true, true}, 0, 0.0f, 0, false, false},
        {"R2 slot only and R3", {false, 1, false, true}, 0, 0.0f, 0, true, false},
        {"R2 flag only and R3", {false, 0, true, true}, 0, 0.0f, 0, true, false},
        {"part 1 selected, R3", {false, 0, false, true}, 1, 0.0f, 1, false, false},
        {"R1 reads the tab", {true, 0, false, false}, 0, 0.7f, 2, false, false},
    };
    for (const auto& row : rows)
    {
        mParams->Set("MapControllerTab", row.tab, 2);
        mPresets.mReload = row.reload;
        mPresets.mSelectedPart = row.selectedPart;
        // A non-default target that the page offers: kept unless forced.
        mManager->SetMapping(mParams->Id("__Mapped__0", 1), 0, T(3));
        mManager->SetMapping(mParams->Id("__Mapped__0", 2), 0, T(3));
        mManager->SetMapping(mParams->Id("__Mapped__0", 0), 0, T(3));
        mManager->OnPresetChanged();
        EXPECT_EQ(mManager->GetControllerSlot(), row.controllerSlot) << row.name;
        EXPECT_EQ(mManager->GetCurrentSlot(), row.controllerSlot) << row.name;
        EXPECT_FLOAT_EQ(mParams->Value("MapControllerTab"), static_cast<float>(row.controllerSlot) / 3.0f)
            << row.name;
        const bool slot2Forced = row.controllerSlot != 2 && row.slot1Reset;
        if (row.controllerSlot != 1)
        {
            EXPECT_EQ(LinkTarget("__Mapped__0", 1, 0), T(row.slot1Reset ? 0 : 3)) << row.name;
        }
        if (row.controllerSlot == 1)
        {
            // Slot 2 is reloaded with the forced flag, slot 0 of the multi never.
            const bool forced =
                !row.reload.mR1 && !(row.reload.mR2Slot != 0 && row.reload.mR2Flag) && row.reload.mR3;
            EXPECT_EQ(LinkTarget("__Mapped__0", 2, 0), T(forced ? 0 : 3)) << row.name;
        }
        else
        {
            EXPECT_EQ(LinkTarget("__Mapped__0", 2, 0), T(slot2Forced ? 0 : 3)) << row.name;
        }
        EXPECT_EQ(LinkTarget("__Mapped__0", 0, 0), T(row.slot0Reset ? 0 : 3)) << row.name;
    }
}

// A single preset always addresses slot 1 and forces slots 0 and 2 into it.
TEST_F(MappingSlotsTest, SinglePresetReloadsSlotOne)
{
    mPresets.mMode = 0;
    mPresets.mReload = {false, 0, false, true};
    mManager->SetMapping(mParams->Id("__Mapped__0", 1), 0, T(3));
    mManager->OnPresetChanged();
    EXPECT_EQ(mManager->GetControllerSlot(), 1);
    EXPECT_EQ(mManager->GetCurrentSlot(), 1);
    EXPECT_EQ(LinkTarget("__Mapped__0", 1, 0), T(0));
}

// A multi converted from a single links the macros to part 1: the preset
// change addresses slot 1 and points the macros at its knobs' targets.
TEST_F(MappingSlotsTest, LinkedMacrosFollowPartOneAfterAPresetChange)
{
    mPresets.mLinked = true;
    mPresets.mLastPart = 1;
    mManager->OnPresetChanged();
    EXPECT_EQ(mManager->GetControllerSlot(), 1);
    mParams->Set("MapControllerTab", 0.0f);
    ASSERT_EQ(mManager->GetCurrentSlot(), 0);
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ(Target("Macro" + std::to_string(n)), T(2 * n - 1)) << n;
    }
    EXPECT_EQ(mParams->Text("Macro1_Name"), "P1 Relay1");

    // Once the user edits a macro, a reload no longer re-initialises them.
    mManager->SetEditedMacroIndex(1);
    mManager->AssignTarget(mParams->Id("Macro1"), T(6), 0);
    mManager->LoadCurrentSlot(false);
    EXPECT_EQ(Target("Macro1"), T(6));
}
