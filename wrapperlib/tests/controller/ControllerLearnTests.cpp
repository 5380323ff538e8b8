// MIDI learn learns only the control the player picked: nothing is picked
// until a click, a switch of Learn drops the pick, and neither Learn nor the
// pick is part of a preset or a host state or marks the preset modified. No
// load brings back a link the player has changed since the save.
#include "ControllerHarness.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <public.sdk/source/common/memorystream.h>

#include <functional>
#include <sstream>
#include <string>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// The keys under which the two parameters would appear in a preset's or a state's values; the
// tests look for them and also plant them.
constexpr const char* kLearnName = "MIDI Assign";
constexpr const char* kPickName = "CurrentParamIdSelectedForMidiCCAssignment";

class LearnTest : public ControllerFixture
{
protected:
    // The controller refers to mSwitch, so the listener is unregistered on the message thread
    // while the controller still exists, before the base class tears it down. A code of 0 means
    // that no test step ever switched Learn.
    void TearDown() override
    {
        if (mSwitchCode != 0)
        {
            OnMessageThread(
                [&] { mController->UnregisterController(BaseController::kMidiAssignParamId, &mSwitch); });
        }
        ControllerFixture::TearDown();
    }

    // The helper parameters lie in one run, one for each controller number: CC 20 is the first id
    // plus 20. The tests use those of channel 0.
    uint32_t Helper(uint32_t cc) const { return mController->GetFirstMidiHelperId() + cc; }

    // The editor's Learn switch: a bound control's write, inside an edit.
    void SwitchLearn(bool on)
    {
        const uint32_t learn = BaseController::kMidiAssignParamId;
        OnMessageThread(
            [&]
            {
                // Registered at the first switch and kept for the rest of the test. The code it
                // returns is passed with each write and names this listener as the source.
                if (mSwitchCode == 0)
                {
                    mSwitchCode = mController->RegisterController(learn, &mSwitch);
                }
                ParamValue written;
                written.SetFloat(on ? 1.0f : 0.0f);
                mController->BeginParamEdit(learn);
                mController->SetParamFromX(static_cast<int32_t>(mSwitchCode), learn, written);
                mController->EndParamEdit(learn);
            });
        // Fatal only for this helper; a caller that must stop as well has to check for the failure
        // itself.
        ASSERT_EQ(mController->IsMIDILearnActive(), on);
    }

    // Stands in for a click on a control and checks that the controller now reports this parameter
    // as picked.
    void Pick(uint32_t id)
    {
        OnMessageThread([&] { mController->SetLastSelectedParameterId(id, false, false, nullptr); });
        ASSERT_EQ(mController->MIDICCAssignmentParamChanged(), static_cast<int32_t>(id));
    }

    // Moves a hardware controller the way a host passes it on, as a normalized value of its helper
    // parameter, then waits for the message thread so that learning and linked parameters have
    // settled.
    void MoveController(uint32_t cc, double value)
    {
        OnMessageThread([&] { mController->setParamNormalized(Helper(cc), value); });
        SyncMessageThread();
    }

    // The value -1 is how the controller reports that no parameter is picked.
    void ExpectNothingPickedAndLearnOff()
    {
        EXPECT_FALSE(mController->IsMIDILearnActive());
        EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
    }

    // Registering needs a listener object; the tests read the state from the controller, so the
    // notification itself does nothing.
    struct SListener : IParamListener
    {
        void OnParamChanged(uint32_t, const ParamValue&, int32_t) override {}
    } mSwitch;
    uint32_t mSwitchCode = 0;
};

// A fresh start picks nothing; switching Learn on or off drops the pick, so
// only a click picks a control, and an earlier learn changes only when its
// control is picked again.
TEST_F(LearnTest, OnlyAClickPicksAndASwitchOfLearnDropsThePick)
{
    Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t hammer = IdOf("Hammer Hardness");
    // An earlier link on CC 74 that was made without a pick, so it shows whether learning without
    // a click can take it away.
    OnMessageThread([&] { mController->SetMIDICCAssigned(static_cast<int32_t>(hammer), 74, 0, false); });
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1) << "a fresh start picks nothing";
    const uint32_t pickupId = IdOf("Pickup Distance");
    const float pickup = Value(pickupId);

    // Learn on, controllers moved before any click: nothing learnt, nothing
    // but the linked knob moved, the link of CC 74 kept.
    SwitchLearn(true);
    // CC 20 has no link and CC 74 has one: the first must stay unlinked and the second must keep
    // its parameter.
    MoveController(20, 1.0);
    MoveController(74, 0.0);
    EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), -1);
    EXPECT_EQ(mController->GetAssignedParamId(74, 0, false), static_cast<int32_t>(hammer));
    EXPECT_FLOAT_EQ(Value(pickupId), pickup);

    // Picked and learnt on CC 20.
    Pick(tuning);
    MoveController(20, 1.0);
    EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), static_cast<int32_t>(tuning));

    // The two rows run in sequence: the second begins with Learn on and nothing picked, as the
    // first left it. It therefore picks again, so that switching Learn off has a pick to drop.
    const struct
    {
        const char* mCase;
        bool mSwitchOffFirst;
    } rows[] = {{"Learn off, then on", true}, {"Learn off and on with the dialog's pick", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        if (row.mSwitchOffFirst)
        {
            SwitchLearn(false);
            EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1) << "Learn off keeps a pick";
        }
        else
        {
            Pick(tuning);
            SwitchLearn(false);
            EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1);
        }
        SwitchLearn(true);
        EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), -1) << "Learn on keeps a pick";
        // Taken after the switches, so the comparison below covers the controller move alone.
        const float tuningBefore = Value(tuning);
        MoveController(21, 0.0);
        EXPECT_EQ(mController->GetAssignedParamId(21, 0, false), -1);
        EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), static_cast<int32_t>(tuning))
            << "the earlier learn was lost";
        EXPECT_FLOAT_EQ(Value(tuning), tuningBefore);
    }
}

// Learn and its pick are the editor's: switching Learn marks nothing, a
// preset or a state saved while learning holds neither, and one written
// with them (an older one) restores neither.
TEST_F(LearnTest, LearnAndThePickAreNeitherSavedNorRestoredAndMarkNothing)
{
    namespace jvl = Vantrel::JuceVantrelLib;
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    PresetManager* manager = mController->GetPresetManager();
    const uint32_t tuning = IdOf("Tuning");
    // Start-up may have marked the preset, so the mark and the host's recordings are cleared
    // before the switches are watched.
    OnMessageThread([&] { mController->SetPresetModified(false); });
    mHandler.Clear();
    SwitchLearn(true);
    SwitchLearn(false);
    SwitchLearn(true);
    Pick(tuning);
    EXPECT_FALSE(mController->IsPresetModified());
    EXPECT_EQ(mHandler.DirtyCount(), 0u);

    // Saved while learning: neither key.
    jvl::PresetData saved;
    saved.mId.mName = "Learnt";
    saved.mId.mPack = "Gig";
    saved.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    bool ok = false;
    // OnMessageThread returns after the function has run, so ok can be read on the next line.
    OnMessageThread([&] { ok = manager->SavePreset(saved, 0); });
    ASSERT_TRUE(ok) << mLog->All();
    const std::string folder =
        manager->mPresetsFolder + "/" + jvl::GetInstrumentFullName(GetThisInstrumentId());
    jvl::PresetData stored;
    // The file is read back from disk, so the checks apply to what was stored and not to the
    // object in memory.
    ASSERT_TRUE(jvl::ReadPresetFile(jvl::GetPresetFilePath(saved.mId, folder), stored, true, true));
    Steinberg::MemoryStream stream;
    ASSERT_EQ(mController->getState(&stream), Steinberg::kResultOk);
    jvl::PresetData state;
    // The length is given explicitly, because the stream's data need not end with a zero.
    std::istringstream stateText(std::string(stream.getData(), static_cast<size_t>(stream.getSize())));
    jvl::ReadPresetArchive(state, stateText);
    for (const jvl::PresetData* written : {&stored, &state})
    {
        EXPECT_EQ(written->mParamValues.count(kLearnName), 0u);
        EXPECT_EQ(written->mParamValues.count(kPickName), 0u);
        // A failed read would also lack both keys; values being present shows that the absence
        // means something.
        EXPECT_FALSE(written->mParamValues.empty());
    }

    // The same written with Learn on and Tuning picked, loaded with Learn off.
    jvl::PresetData older = stored;
    // The new name gives this preset a file of its own and lets the check below tell which preset
    // was loaded.
    older.mId.mName = "Learnt Before";
    older.mParamValues[kLearnName] = 1.0f;
    // Preset values are floats, so the picked id is stored as one.
    older.mParamValues[kPickName] = static_cast<float>(tuning);
    const std::string file = jvl::GetPresetFilePath(older.mId, folder);
    ASSERT_TRUE(jvl::WritePresetFile(file, older));
    // Learn is off while the file says on, so restoring it would be visible as a change.
    SwitchLearn(false);
    // The load is still pending when the call returns; the wait after it lets it finish.
    ASSERT_EQ(LoadPresetFileNow(*manager, file), jvl::PresetLoader::kPending);
    SyncMessageThread();
    // Without this check a load that never happened would look like one that restored nothing.
    EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, "Learnt Before");
    ExpectNothingPickedAndLearnOff();

    std::ostringstream olderText;
    jvl::WritePresetArchive(olderText, older);
    const std::string olderBytes = olderText.str();
    Steinberg::MemoryStream olderState;
    Steinberg::int32 written = 0;
    // The SDK's write takes a pointer to non-const data, hence the cast. It leaves the position at
    // the end, so the stream is rewound before setState reads it.
    olderState.write(const_cast<char*>(olderBytes.data()), static_cast<Steinberg::int32>(olderBytes.size()),
                     &written);
    olderState.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(mController->setState(&olderState), Steinberg::kResultOk);
    SyncMessageThread();
    ExpectNothingPickedAndLearnOff();
    const float tuningBefore = Value(tuning);
    // The flags could be right while a pick lingered elsewhere, so a real controller move confirms
    // that nothing is learnt.
    MoveController(20, 1.0);
    EXPECT_EQ(mController->GetAssignedParamId(20, 0, false), -1);
    EXPECT_FLOAT_EQ(Value(tuning), tuningBefore);
    EXPECT_FALSE(mController->IsPresetModified());
}

// A save mid-learn keeps learning; a preset or a song loaded mid-learn ends
// it, so a controller moved afterwards learns nothing for the control picked
// on the sound before.
TEST_F(LearnTest, ALoadMidLearnEndsLearningAndASaveDoesNot)
{
    namespace jvl = Vantrel::JuceVantrelLib;
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    PresetManager* manager = mController->GetPresetManager();
    const uint32_t tuning = IdOf("Tuning");
    jvl::PresetData saved;
    saved.mId.mName = "Mid Learn";
    saved.mId.mPack = "Gig";
    saved.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    // Learn and the pick stay on for both the preset and the song below, so the two are saved in
    // the middle of learning.
    SwitchLearn(true);
    Pick(tuning);
    bool ok = false;
    OnMessageThread([&] { ok = manager->SavePreset(saved, 0); });
    ASSERT_TRUE(ok) << mLog->All();
    EXPECT_TRUE(mController->IsMIDILearnActive()) << "a save ended learning";
    EXPECT_EQ(mController->MIDICCAssignmentParamChanged(), static_cast<int32_t>(tuning));
    Steinberg::MemoryStream song;
    ASSERT_EQ(mController->getState(&song), Steinberg::kResultOk);

    const std::string file = jvl::GetPresetFilePath(
        saved.mId, manager->mPresetsFolder + "/" + jvl::GetInstrumentFullName(GetThisInstrumentId()));
    // Each row moves a controller of its own, so a link made by mistake in the first cannot
    // influence the second.
    const struct
    {
        const char* mCase;
        uint32_t mController;
        std::function<void()> mLoad;
    } rows[] = {
        {"a preset", 20, [&] { ASSERT_EQ(LoadPresetFileNow(*manager, file), jvl::PresetLoader::kPending); }},
        {"a song", 21,
         [&]
         {
             // The stream was left at its end by getState and has to be read from the start.
             song.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
             ASSERT_EQ(mController->setState(&song), Steinberg::kResultOk);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        // The load of the previous row has ended learning, so each row switches it on and picks
        // again.
        SwitchLearn(true);
        Pick(tuning);
        row.mLoad();
        SyncMessageThread();
        ExpectNothingPickedAndLearnOff();
        const float tuningBefore = Value(tuning);
        // Moves towards the far end: a value of 0.7 gets 0.0 and one of 0.3 gets 1.0. A parameter
        // that was linked by mistake would therefore change visibly.
        MoveController(row.mController, tuningBefore > 0.5f ? 0.0 : 1.0);
        EXPECT_EQ(mController->GetAssignedParamId(static_cast<int32_t>(row.mController), 0, false), -1);
        EXPECT_FLOAT_EQ(Value(tuning), tuningBefore);
    }
}

// A preset or a host state saved before a link changed, loaded afterwards,
// changes no link: the audio component hears of no link from it, so what it
// was told, the controller's table and the player's file name the same
// parameter for every controller, and the record marks nothing modified.
// Files an older version wrote, which hold the record, load the same way.
TEST_F(LearnTest, ALoadBringsBackNoLinkThePlayerChangedSinceTheSave)
{
    namespace jvl = Vantrel::JuceVantrelLib;
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    Create();
    PresetManager* manager = mController->GetPresetManager();
    const int32_t tuning = static_cast<int32_t>(IdOf("Tuning"));
    const int32_t pickup = static_cast<int32_t>(IdOf("Pickup Distance"));
    const std::string folder =
        manager->mPresetsFolder + "/" + jvl::GetInstrumentFullName(GetThisInstrumentId());
    // Learns as a player does: Learn on, pick, move, Learn off. The final switch also drops the
    // pick, so the next step starts without one. A failed assertion leaves just the lambda, which
    // is why the loop asks HasFatalFailure after each use.
    const auto learn = [&](int32_t id, uint32_t cc)
    {
        SwitchLearn(true);
        Pick(static_cast<uint32_t>(id));
        MoveController(cc, Value(static_cast<uint32_t>(id)) > 0.5f ? 0.0 : 1.0);
        SwitchLearn(false);
        ASSERT_EQ(mController->GetAssignedParamId(static_cast<int32_t>(cc), 0, false), id);
    };
    // A controller and channel of -1 take the parameter's link away.
    const auto remove = [&](int32_t id)
    { OnMessageThread([&] { mController->SetMIDICCAssigned(id, -1, -1, false); }); };
    const auto unlinkAll = [&]
    {
        remove(tuning);
        remove(pickup);
    };

    // What the record held in files of an older version: Tuning on CC 20.
    jvl::SMidiAssignmentInfo older{};
    jvl::MidiConfigManager::MakeMidiAssignmentInfo(tuning, 20, 0, false, false, older, 0.0f, 1.0f);
    // The record is the bytes of the structure itself. They can contain zeros, so the string is
    // built with an explicit length.
    const std::string olderRecord(reinterpret_cast<const char*>(&older), sizeof(older));
    const auto asStream = [](const jvl::PresetData& data, Steinberg::MemoryStream& stream)
    {
        std::ostringstream text;
        jvl::WritePresetArchive(text, data);
        const std::string bytes = text.str();
        Steinberg::int32 written = 0;
        stream.write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
        stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
    };

    enum class EStore
    {
        kPreset,
        kState,
        kOlderPreset,
        kOlderComponentState
    };
    // The first function makes the links that exist at the save, the second changes them before
    // the load. In the third case both end with the same link, but it has been removed and learnt
    // again in between.
    const struct
    {
        const char* mCase;
        std::function<void()> mBefore;
        std::function<void()> mAfter;
    } changes[] = {
        {"CC 20 relearnt for Pickup Distance", [&] { learn(tuning, 20); }, [&] { learn(pickup, 20); }},
        {"Tuning's link removed", [&] { learn(tuning, 20); }, [&] { remove(tuning); }},
        {"Tuning learnt again after a removal",
         [&]
         {
             learn(tuning, 20);
             remove(tuning);
         },
         [&] { learn(tuning, 20); }},
        {"Tuning relearnt on CC 21", [&] { learn(tuning, 20); }, [&] { learn(tuning, 21); }},
    };
    // Four kinds of store and four changes give sixteen combinations, and each starts without a
    // link for either parameter.
    const struct
    {
        const char* mStore;
        EStore mKind;
    } stores[] = {{"a preset", EStore::kPreset},
                  {"a host state", EStore::kState},
                  {"an older preset", EStore::kOlderPreset},
                  {"an older component state", EStore::kOlderComponentState}};
    int saves = 0;
    for (const auto& store : stores)
    {
        for (const auto& change : changes)
        {
            SCOPED_TRACE(std::string(store.mStore) + ", " + change.mCase);
            unlinkAll();
            change.mBefore();
            ASSERT_FALSE(HasFatalFailure());

            jvl::PresetData saved;
            // The number makes each preset a file of its own, so the name checked after the load
            // belongs to this round.
            saved.mId.mName = "Before " + std::to_string(++saves);
            saved.mId.mPack = "Gig";
            saved.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
            bool ok = false;
            // The preset and the state are both saved in each round, whichever of them is loaded
            // later, so both are checked for the record.
            OnMessageThread([&] { ok = manager->SavePreset(saved, 0); });
            ASSERT_TRUE(ok) << mLog->All();
            const std::string file = jvl::GetPresetFilePath(saved.mId, folder);
            jvl::PresetData stored;
            ASSERT_TRUE(jvl::ReadPresetFile(file, stored, true, true));
            Steinberg::MemoryStream state;
            ASSERT_EQ(mController->getState(&state), Steinberg::kResultOk);
            jvl::PresetData stateData;
            std::istringstream stateText(std::string(state.getData(), static_cast<size_t>(state.getSize())));
            jvl::ReadPresetArchive(stateData, stateText);
            EXPECT_EQ(stored.mStringParams.count("ParamIdMidiAssignmentChanged"), 0u);
            EXPECT_EQ(stateData.mStringParams.count("ParamIdMidiAssignmentChanged"), 0u);
            state.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
            if (store.mKind == EStore::kOlderPreset)
            {
                // Puts the record into the file just saved. It names Tuning on CC 20 in all
                // rounds, also where that link has since gone to another parameter.
                stored.mStringParams["ParamIdMidiAssignmentChanged"] = olderRecord;
                ASSERT_TRUE(jvl::WritePresetFile(file, stored));
            }

            change.mAfter();
            ASSERT_FALSE(HasFatalFailure());
            // Read after the change and before the load: this is what all three places must still
            // say afterwards.
            const int32_t expected[] = {mController->GetAssignedParamId(20, 0, false),
                                        mController->GetAssignedParamId(21, 0, false)};
            OnMessageThread([&] { mController->SetPresetModified(false); });
            mHandler.Clear();
            // The learning above has already sent link messages, so the count is compared with
            // this one and not with zero.
            const size_t toldBefore = mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId).size();

            switch (store.mKind)
            {
            case EStore::kPreset:
            case EStore::kOlderPreset:
                ASSERT_EQ(LoadPresetFileNow(*manager, file), jvl::PresetLoader::kPending);
                break;
            case EStore::kState:
                ASSERT_EQ(mController->setState(&state), Steinberg::kResultOk);
                break;
            case EStore::kOlderComponentState:
            {
                // The record is added to a copy, which goes in through setComponentState, the way
                // a host hands over the audio component's state.
                jvl::PresetData component = stateData;
                component.mStringParams["ParamIdMidiAssignmentChanged"] = olderRecord;
                Steinberg::MemoryStream componentState;
                asStream(component, componentState);
                ASSERT_EQ(mController->setComponentState(&componentState), Steinberg::kResultOk);
                break;
            }
            }
            // A state's load ends when the audio component says it has
            // loaded its own.
            if (mController->IsApplyingPresetData())
            {
                int32_t sync = -1;
                ASSERT_TRUE(
                    mController->GetInternalParamId(IParametersModifier::kStateSynchronisation, sync, 0));
                const float done = IParametersModifier::StateSynchronisationToValue(4);
                // The test plays the audio component here and sends the synchronisation message
                // itself; as long as it is missing, the controller counts as still applying the
                // data.
                ASSERT_EQ(
                    mController->notify(MakeParamMessage(static_cast<uint32_t>(sync), &done, sizeof(done))),
                    Steinberg::kResultOk);
                ASSERT_FALSE(mController->IsApplyingPresetData());
            }
            SyncMessageThread();

            EXPECT_EQ(mPeer.MessagesFor(BaseController::kMidiAssignmentChangedParamId).size(), toldBefore)
                << "the load told the component of a link";
            // Rebuilds the component's view from the messages it was sent, so a link it was never
            // told about would show up as a difference.
            const ComponentLinks component(mPeer);
            for (int32_t cc : {20, 21})
            {
                SCOPED_TRACE("CC " + std::to_string(cc));
                // CC 20 maps to index 0 and CC 21 to index 1; -1 stands for no link and must agree
                // as well.
                const int32_t linked = expected[cc - 20];
                EXPECT_EQ(mController->GetAssignedParamId(cc, 0, false), linked);
                EXPECT_EQ(component.At(cc, 0), linked);
                EXPECT_EQ(FileLink(cc, 0), linked);
            }
            // The two state cases are left out here, since the name and the mark are checked for
            // presets.
            if (store.mKind == EStore::kPreset || store.mKind == EStore::kOlderPreset)
            {
                EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, saved.mId.mName);
                EXPECT_FALSE(mController->IsPresetModified());
            }

            // The next move of the controller drives the parameter the
            // table names, and only that one.
            const float tuningBefore = Value(static_cast<uint32_t>(tuning));
            const float pickupBefore = Value(static_cast<uint32_t>(pickup));
            // The value rises with each round, from 0.123 in the first to 0.318 in the sixteenth,
            // so no round repeats the position of the one before.
            MoveController(20, 0.11 + 0.013 * saves);
            // Two truth values are compared: the parameter must change exactly if CC 20 is linked
            // to it. With no link, neither of the two may move.
            EXPECT_EQ(Value(static_cast<uint32_t>(tuning)) != tuningBefore, expected[0] == tuning);
            EXPECT_EQ(Value(static_cast<uint32_t>(pickup)) != pickupBefore, expected[0] == pickup);
        }
    }
}

} // namespace
