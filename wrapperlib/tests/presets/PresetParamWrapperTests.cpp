/*
 * Checks how preset values reach the parameters and how they are stored back. A small instrument
 * is loaded from generated XML, in which each parameter carries the attribute one rule depends on:
 * versioned lists and mappings, reset on load, skipped defaults or fixed data sizes. Tests first
 * choose what the wrapper handles with a Prepare call, then apply or store single parameters and
 * compare the values, the recorded writes and the log.
 */
#include "ContentFixture.h"
#include "FakeParameters.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/PresetParamWrapper.h"

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::PresetData;

namespace
{

// The attributes are pasted in unescaped, so the caller supplies valid XML with its own quotes.
std::string P(const std::string& name, const std::string& attributes = std::string())
{
    return "<param name=\"" + name + "\" " + attributes + "/>";
}

std::string Internal(const std::string& name, const std::string& attributes = std::string())
{
    return P(name, attributes + " processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"");
}

class WrapperTest : public ContentTest
{
protected:
    // Returns void because ASSERT_EQ leaves the function with a plain return. Tests call it before
    // anything else, since the ids they look up exist after the load.
    void LoadContent()
    {
        const std::string lists =
            "<item_list name=\"ABC\"><item text=\"A\"/><item text=\"B\"/><item text=\"C\"/>"
            "</item_list><item_list name=\"AC\"><item text=\"A\"/><item text=\"C\"/>"
            "</item_list>";
        // Mode drops the entry B from version 2.0.0 on and Cut doubles its range. That gives one
        // value that no longer exists and one that has to be rescaled.
        const std::string vst =
            "<param name=\"Mode\"><item_list name=\"ABC\" version=\"1.0.0\"/>"
            "<item_list name=\"AC\" version=\"2.0.0\"/></param>"
            "<param name=\"Cut\"><mapping version=\"1.0.0\" mapping-min=\"0\" mapping-max=\"100\"/>"
            "<mapping version=\"2.0.0\" mapping-min=\"0\" mapping-max=\"200\"/></param>" +
            P("Plain", "defaultvalnorm=\"0.3\" singleid=\"7\"") +
            P("Reset", "resetonload=\"1\" resetvalnorm=\"0.9\"") +
            P("Lazy", "optimizesaveload=\"1\" defaultvalnorm=\"0.2\"") + P("Hidden", "savedinpreset=\"0\"");
        const std::string internal =
            Internal("Level", "defaultvalnorm=\"0.4\"") + Internal("Block", "datasize=\"8\"") +
            P("Free", "datasize=\"4\" variablesize=\"1\" transmittedtoprocessor=\"0\"");
        ASSERT_EQ(Load(Doc(vst, internal, lists)), 0) << mLog.All();
        mParameters.InitAllSlots();
        // Turned on after the load; the tests that follow search the log for the preset lines.
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "preset debug\n"));
    }

    // An unknown name fails the test and yields 0, so a typing error is reported here with the
    // name.
    uint32_t Id(const std::string& name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(mParameters.GetInstrumentParamDescProxy().FindParamIdByName(0, name, id)) << name;
        return id;
    }

    float Value(const std::string& name) { return mParameters.GetParamValue(Id(name)); }

    FakeParameters mParameters;
    PresetParamWrapper mWrapper{nullptr, mParameters};
};

} // namespace

TEST_F(WrapperTest, ParamIdsFollowTheRequiredFlagsInternalFirst)
{
    LoadContent();
    EXPECT_TRUE(mWrapper.GetParamIds(0).empty()) << "a new wrapper has no required flags";
    mWrapper.PrepareForPresetLoad();
    EXPECT_EQ(mWrapper.GetOrigin(), 4);
    const std::vector<uint32_t> ids = mWrapper.GetParamIds(0);
    ASSERT_FALSE(ids.empty());
    bool seenVst = false;
    std::vector<std::string> names;
    for (uint32_t id : ids)
    {
        const bool internal = (id & kInternalParamBit) != 0;
        EXPECT_FALSE(internal && seenVst) << "internal ids come before host ids";
        // Once a host id has been seen the flag stays set, so a single internal id after it breaks
        // the rule.
        seenVst = seenVst || !internal;
        names.push_back(mWrapper.GetParamName(id));
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "Hidden"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Plain"), 1);
    EXPECT_EQ(mWrapper.GetSingleId(Id("Plain")), 7);
    EXPECT_EQ(mWrapper.GetParamName(0x7FFFFu), "") << "an id of no slot";

    // The same order through the slot-level apply.
    PresetData preset;
    // Lazy is set to its own default of 0.2 and the record of writes is emptied, so what is
    // counted below comes from the wrapper.
    mParameters.SetFloat(Id("Lazy"), 0.2f);
    mParameters.mWrites.clear();
    // The preset is empty, so each parameter falls back to its default. The ids written must match
    // the list from GetParamIds in the same order, with Lazy left out.
    mWrapper.ApplyPresetToSlot(preset, 0);
    std::vector<uint32_t> written;
    for (const auto& write : mParameters.mWrites)
    {
        written.push_back(write.mId);
    }
    std::vector<uint32_t> expected;
    for (uint32_t id : ids)
    {
        if (mWrapper.GetParamName(id) != "Lazy")
        {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(written, expected)
        << "defaults written in id order; the optimised one already holds its default";

    mWrapper.ResetApplyMode();
    EXPECT_TRUE(mWrapper.GetParamIds(0).empty());
    mWrapper.SetSelection(PresetParamWrapper::kStateSelection);
    EXPECT_EQ(mWrapper.GetOrigin(), 4) << "flags set directly keep the origin last set";
    mWrapper.PrepareForState();
    EXPECT_EQ(mWrapper.GetOrigin(), 1);
}

// Values are stored as 0 to 1 and read with the list or mapping of the preset's version. In Mode,
// 0.5 under 1.5.0 is B, which is gone, so the parameter keeps its 0.25; 1.0 is C, which is the
// last entry in both lists. In Cut, 0.5 under 1.5.0 means 50 of 100, which is 0.25 of 200.
TEST_F(WrapperTest, VersionedValuesAreTranslated)
{
    LoadContent();
    mWrapper.PrepareForPresetLoad();
    struct SCase
    {
        const char* mName;
        std::string mVersion;
        float mStored;
        float mExpected;
        const char* mLogged;
    };
    const std::vector<SCase> cases = {
        {"Mode", "1.5.0", 0.5f, 0.25f, "] Had value [B] for parameter [Mode] which does not exist anymore."},
        {"Mode", "1.5.0", 1.0f, 1.0f, nullptr},
        {"Mode", "2.0.0", 0.0f, 0.0f, nullptr},
        {"Mode", "", 1.0f, 0.25f, "] Had value [] for parameter [Mode] which does not exist anymore."},
        {"Cut", "1.5.0", 0.5f, 0.25f, nullptr},
        {"Cut", "2.1.0", 0.5f, 0.5f, nullptr},
        {"Cut", "", 0.5f, 0.5f,
         "was saved with version '0.0.0', which is not found in versionned descriptor "
         "for param Cut"},
    };
    for (const SCase& test : cases)
    {
        // A value that cannot be translated must leave the parameter alone, so each case starts
        // from this known one.
        mParameters.SetFloat(Id(test.mName), 0.25f);
        mLog.Clear();
        PresetData preset;
        preset.mId.mName = "P";
        preset.mId.mInstrumentVersion = test.mVersion;
        preset.mParamValues[test.mName] = test.mStored;
        mWrapper.ApplyParamFromPreset(preset, Id(test.mName));
        EXPECT_FLOAT_EQ(Value(test.mName), test.mExpected) << test.mName << " " << test.mVersion;
        if (test.mLogged != nullptr)
        {
            EXPECT_TRUE(mLog.Contains(test.mLogged)) << mLog.All();
        }
    }
}

TEST_F(WrapperTest, FlagsAndKindsOnLoadAndSave)
{
    LoadContent();
    mWrapper.PrepareForPresetLoad();
    PresetData preset;
    preset.mId.mName = "P";
    preset.mId.mPack = "K";
    preset.mParamValues["Reset"] = 0.1f;
    // Plain has an entry in the string map and none among the floats. It must keep 0.6 and not
    // fall back to its default of 0.3.
    preset.mStringParams["Plain"] = "xyz";
    mParameters.SetFloat(Id("Plain"), 0.6f);
    mParameters.SetFloat(Id("Lazy"), 0.2f);
    mParameters.mWrites.clear();
    for (const char* name : {"Reset", "Plain", "Lazy"})
    {
        mWrapper.ApplyParamFromPreset(preset, Id(name));
    }
    EXPECT_FLOAT_EQ(Value("Reset"), 0.9f) << "resetonload";
    EXPECT_FLOAT_EQ(Value("Plain"), 0.6f) << "a float key found only in the data map";
    EXPECT_TRUE(mLog.Contains("is deprecated. [Vst/Internal map has been changed to Float/Data]"));
    // Reset accounts for the one write: Plain is left alone and Lazy already holds 0.2.
    EXPECT_EQ(mParameters.mWrites.size(), 1u) << "optimizeload skips the default already held";

    mWrapper.PrepareForPresetSave();
    mParameters.SetFloat(Id("Plain"), 0.7f);
    PresetData saved;
    saved.mParamValues["Lazy"] = 0.5f;
    saved.mParamValues["Level"] = 0.5f;
    for (const char* name : {"Reset", "Plain", "Lazy"})
    {
        // Each key is filled first, so a count of 0 below proves that storing removes an old entry
        // and does not merely skip it.
        saved.mParamValues[name] = 0.5f;
        mWrapper.StoreParamInPreset(saved, Id(name));
    }
    // With the internal bytes erased there is nothing to read a float from, so the key must be
    // dropped instead of keeping the earlier 0.5.
    mParameters.mInternal.erase(Id("Level"));
    mWrapper.StoreParamInPreset(saved, Id("Level"));
    EXPECT_EQ(saved.mParamValues.count("Reset"), 0u) << "resetonload is never saved";
    EXPECT_EQ(saved.mParamValues.count("Lazy"), 0u) << "optimizesave drops the default";
    EXPECT_FLOAT_EQ(saved.mParamValues["Plain"], 0.7f);
    EXPECT_EQ(saved.mParamValues.count("Level"), 0u) << "no 4-byte value: the key goes";
    EXPECT_TRUE(mLog.Contains("No float value for parameter Level"));
}

// Block declares 8 bytes: ten are cut to the first eight, six are filled up with two zero bytes,
// and an empty or absent entry becomes eight zeros without a log line. Free has a variable size
// and takes all ten although it declares 4.
TEST_F(WrapperTest, DataBlocksAreRepairedToTheirSize)
{
    LoadContent();
    mWrapper.PrepareForPresetLoad();
    struct SCase
    {
        const char* mName;
        std::string mStored;
        bool mPresent;
        std::string mExpected;
        const char* mLogged;
    };
    const std::string ten = "0123456789";
    const std::vector<SCase> cases = {
        {"Block", ten, true, "01234567",
         "Data size too big for parameter Block in preset: P, in bank: K, "
         "expected:8, received: 10"},
        {"Block", "012345", true, std::string("012345") + '\0' + '\0',
         "Unexpected data size for parameter Block in preset: P, in bank: K, expected:8, received: 6"},
        {"Block", "", true, std::string(8, '\0'), nullptr},
        {"Block", "", false, std::string(8, '\0'), nullptr},
        {"Free", ten, true, ten, nullptr},
    };
    for (const SCase& test : cases)
    {
        mLog.Clear();
        PresetData preset;
        preset.mId.mName = "P";
        preset.mId.mPack = "K";
        if (test.mPresent)
        {
            preset.mStringParams[test.mName] = test.mStored;
        }
        mWrapper.ApplyParamFromPreset(preset, Id(test.mName));
        EXPECT_EQ(mParameters.mInternal[Id(test.mName)], test.mExpected) << test.mName << " " << test.mStored;
        if (test.mLogged != nullptr)
        {
            EXPECT_TRUE(mLog.Contains(test.mLogged)) << mLog.All();
        }
    }
    PresetData saved;
    // Relies on the last case above, which left the ten bytes in Free.
    mWrapper.StoreParamInPreset(saved, Id("Free"));
    EXPECT_EQ(saved.mStringParams["Free"], ten);
}

TEST_F(WrapperTest, InstrumentVersions)
{
    LoadContent();
    // Gives the description a generated version that differs from the one expected below, so a
    // mix-up of the two would show.
    Desc(0).SetGeneratedVersion("0.9.1");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(static_cast<int32_t>(GetThisInstrumentId())), "1.2.0.1500");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(0), "");
    EXPECT_EQ(mWrapper.GetInstrumentVersion(44), "") << "a position without a description";
}
