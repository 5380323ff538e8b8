// Messages from the audio component, the controller state and the
// synchronisation handshake.
#include "ControllerHarness.h"
#include "RecordingEditor.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

// Drives a controller the way a host and an audio component would, then checks its values, its
// modified mark and what it sent out. The tests feed it messages through notify and
// ApplyParameterFromProcessor, or saved chunks through getState and setState, while the fixture's
// peer, handler and log record the replies. SaveState and StreamOf turn a state into a string and
// back, so one chunk can be restored repeatedly, damaged or given to a second controller. Many of
// the helpers work on mController, so a test that creates another controller points mController at
// it first.
class StateTest : public ControllerFixture
{
protected:
    uint32_t StateSyncId() const
    {
        // Starts at -1, so a failed lookup comes back as 0xFFFFFFFF; EXPECT records the failure
        // but lets the test go on.
        int32_t id = -1;
        EXPECT_TRUE(mController->GetInternalParamId(IParametersModifier::kStateSynchronisation, id, 0));
        return static_cast<uint32_t>(id);
    }

    static std::string Bytes(Steinberg::MemoryStream& stream)
    {
        // The size is passed explicitly because a state may hold zero bytes, where a plain C
        // string would end. The result is a copy and outlives the stream.
        return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
    }

    static Steinberg::IPtr<Steinberg::MemoryStream> StreamOf(const std::string& bytes)
    {
        auto stream = Steinberg::owned(new Steinberg::MemoryStream());
        Steinberg::int32 written = 0;
        stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()), &written);
        // Writing leaves the position at the end. Without the rewind a reader would find no bytes
        // left and the state would look empty.
        stream->seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    std::string SaveState(BaseController* controller)
    {
        Steinberg::MemoryStream stream;
        EXPECT_EQ(controller->getState(&stream), Steinberg::kResultOk);
        return Bytes(stream);
    }
};

TEST_F(StateTest, MessagesOfOtherShapesAreRefused)
{
    Create();
    const uint32_t channel = BaseController::kMidiChannelParamId;
    // Attribute size not n + 8.
    auto message =
        Steinberg::owned(static_cast<Steinberg::Vst::IMessage*>(new Steinberg::Vst::HostMessage()));
    message->setMessageID("vantrelwrapperlibmsg");
    uint8_t shortAttribute[10] = {};
    // The header names the parameter and declares 4 bytes of data. With its own 8 bytes that needs
    // an attribute of 12, but the array has 10, so only 2 bytes of data follow.
    const uint32_t header[2] = {channel, 4};
    std::memcpy(shortAttribute, header, sizeof(header));
    message->getAttributes()->setBinary("setInternalParam", shortAttribute, sizeof(shortAttribute));
    EXPECT_EQ(mController->notify(message), Steinberg::kResultFalse);
    EXPECT_EQ(mController->notify(nullptr), Steinberg::kResultFalse);

    // A 2-byte float is read nowhere.
    const float before = Value(channel);
    const uint16_t two = 0x3f80;
    EXPECT_FALSE(mController->ApplyParameterFromProcessor(&two, sizeof(two), channel));
    // Data longer than declared.
    uint8_t record[25] = {};
    EXPECT_FALSE(mController->ApplyParameterFromProcessor(record, sizeof(record),
                                                          BaseController::kMidiAssignmentChangedParamId));
    // Work waiting on the message thread runs first, so a refused value that was queued after all
    // would show up in the comparison.
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(channel), before);

    // A well-formed value is applied to the controller only.
    mPeer.Clear();
    const float value = 0.5f;
    EXPECT_EQ(mController->notify(MakeParamMessage(channel, &value, sizeof(value))), Steinberg::kResultOk);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(channel), 0.5f);
    EXPECT_TRUE(mPeer.Messages().empty());
    EXPECT_TRUE(mHandler.Edits().empty());
}

TEST_F(StateTest, ValuesBeforeInitializeAreDropped)
{
    Steinberg::FUnknown* created = BaseController::CreateInstance(nullptr);
    // The FUnknown pointer is first taken back to IEditController, the interface it has to have
    // come from for the static_cast to be valid. The dynamic_cast then finds the concrete class,
    // or gives null.
    auto* controller = dynamic_cast<BaseController*>(static_cast<Steinberg::Vst::IEditController*>(created));
    ASSERT_NE(controller, nullptr);
    // This controller did not come from Create(), which is the point of the test, so it is added
    // to the fixture's list by hand.
    mControllers.push_back(controller);
    const float value = 0.5f;
    // True means the data was well formed, not that it was used. The drop shows only in the log.
    EXPECT_TRUE(
        controller->ApplyParameterFromProcessor(&value, sizeof(value), BaseController::kMidiChannelParamId));
    EXPECT_TRUE(mLog->Contains("[P->C] do not process as Controller not yet initialized"));
    // Null data is refused even at this stage, so the data is checked before the question of
    // initialization turns the call into a silent success.
    EXPECT_FALSE(controller->ApplyParameterFromProcessor(nullptr, 4, BaseController::kMidiChannelParamId));
}

TEST_F(StateTest, StateRoundTripWithHandshake)
{
    BaseController* source = Create();
    const uint32_t tuning = IdOf("Tuning");
    const uint32_t channel = BaseController::kMidiChannelParamId;
    EXPECT_EQ(source->setParamNormalized(tuning, 0.8), Steinberg::kResultOk);
    SyncMessageThread();
    // The channel is an internal parameter, so it is set through SetParamFromX on the message
    // thread, while the tuning goes the host's way. The saved state thus covers both kinds.
    OnMessageThread(
        [&]
        {
            ParamValue posted;
            posted.SetFloat(0.25f);
            source->SetParamFromX(BaseController::kOriginController, channel, posted);
        });
    // The mark has to be in the saved state, since the fresh target is later expected to show it.
    ASSERT_TRUE(source->IsPresetModified());
    const std::string state = SaveState(source);
    EXPECT_NE(state.find("__STATE__RESERVED__MODIFIED"), std::string::npos);

    BaseController* target = Create();
    // StateSyncId and the value helpers go through mController, so it must name the target before
    // the next line asks for the id.
    mController = target;
    const uint32_t sync = StateSyncId();
    // Creating the target may already have produced traffic. Clearing both recorders here lets the
    // counts below start from zero.
    mPeer.Clear();
    mHandler.Clear();
    EXPECT_EQ(target->setState(StreamOf(state)), Steinberg::kResultOk);
    // Step 1 went to the audio component before the state was applied.
    auto syncs = mPeer.MessagesFor(sync);
    ASSERT_EQ(syncs.size(), 1u);
    // A step travels as tenths: step 1 is 0.1, step 2 is 0.2 and step 4 is 0.4.
    EXPECT_FLOAT_EQ(syncs[0].Float(), 0.1f);
    // The controller has moved on to step 2 and stays there, still applying, until the processor
    // reports that it is done.
    EXPECT_EQ(target->GetStateSyncStep(), 2);
    EXPECT_TRUE(target->IsApplyingPresetData());
    // The common base keeps the host's record.
    EXPECT_TRUE(target->mHasHostState);
    EXPECT_TRUE(target->mHostState.mId.mFromHostState);
    // Applied before setState returned; the host hears of it as restored
    // values, never as edits, and internal ones stay away from the audio
    // component while the state loads.
    EXPECT_NEAR(target->getParamNormalized(tuning), 0.8, 1e-6);
    EXPECT_NEAR(Value(tuning), 0.8f, 1e-6);
    EXPECT_NEAR(Value(channel), 0.25f, 1e-6);
    EXPECT_TRUE(target->IsPresetModified());
    EXPECT_TRUE(mHandler.Edits().empty());
    const auto restarts = mHandler.Restarts();
    // The search compares whole values, so it finds a restart sent with this flag alone and not
    // one combined with other flags.
    EXPECT_NE(std::find(restarts.begin(), restarts.end(), Steinberg::Vst::kParamValuesChanged),
              restarts.end());
    EXPECT_TRUE(mPeer.MessagesFor(channel).empty());

    // Feedback during the load is dropped.
    const float feedback = 0.75f;
    // As before initialization, the call reports success although the value is dropped. The 0.75
    // must not replace the 0.25 just restored.
    EXPECT_TRUE(target->ApplyParameterFromProcessor(&feedback, sizeof(feedback), channel));
    SyncMessageThread();
    EXPECT_NEAR(Value(channel), 0.25f, 1e-6);

    // The processor's 0.4 ends the load; the controller answers 0.2.
    const float done = IParametersModifier::StateSynchronisationToValue(4);
    // No message thread sync follows, so the step, the end of the load and the answer must all be
    // in place when notify returns.
    EXPECT_EQ(target->notify(MakeParamMessage(sync, &done, sizeof(done))), Steinberg::kResultOk);
    EXPECT_EQ(target->GetStateSyncStep(), 5);
    EXPECT_FALSE(target->IsApplyingPresetData());
    // The list is a copy taken earlier, so it is fetched again. It now holds the 0.1 from the
    // start of the load and the 0.2 that answers the processor.
    syncs = mPeer.MessagesFor(sync);
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_FLOAT_EQ(syncs[1].Float(), 0.2f);
    EXPECT_TRUE(mLog->Contains("[SYNCHRO] C<-P : Processor done"));
    // The same value later is only stored.
    EXPECT_EQ(target->notify(MakeParamMessage(sync, &done, sizeof(done))), Steinberg::kResultOk);
    // Still two messages: a repeated 0.4 outside a load must not send a second answer.
    EXPECT_EQ(mPeer.MessagesFor(sync).size(), 2u);
}

TEST_F(StateTest, ModifiedFlagFollowsTheState)
{
    BaseController* controller = Create();
    controller->SetPresetModified(false);
    const std::string clean = SaveState(controller);
    // Set to the opposite of what was saved, so the false checked below can only come from the
    // state.
    controller->SetPresetModified(true);
    EXPECT_EQ(controller->setState(StreamOf(clean)), Steinberg::kResultOk);
    EXPECT_FALSE(controller->IsPresetModified());
}

// Hosts restore a project and then recall a preset, or undo, in quick
// succession: a restore never frees what the apply of the one before still
// reads (the sanitizer trees see it), and the last one wins.
TEST_F(StateTest, RestoresBackToBackKeepTheLastOne)
{
    BaseController* controller = Create();
    const uint32_t tuning = IdOf("Tuning");
    std::string states[2];
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(controller->setParamNormalized(tuning, i == 0 ? 0.3 : 0.7), Steinberg::kResultOk);
        // The host's value has to arrive before the state is saved; the two chunks are meant to
        // hold 0.3 and 0.7.
        SyncMessageThread();
        states[i] = SaveState(controller);
    }
    ASSERT_GT(states[0].size(), 4096u);
    // Nothing waits for the message thread inside this loop, so 2000 restores can overlap with
    // applies still under way. A sync between them would take away the case being tested. Each
    // round ends with the second state, hence 0.7 at the end.
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(controller->setState(StreamOf(states[0])), Steinberg::kResultOk);
        EXPECT_EQ(controller->setState(StreamOf(states[1])), Steinberg::kResultOk);
    }
    SyncMessageThread();
    EXPECT_NEAR(Value(tuning), 0.7f, 1e-6);
}

TEST_F(StateTest, RefusedStatesLeaveTheParametersAlone)
{
    BaseController* controller = Create();
    const uint32_t tuning = IdOf("Tuning");
    // The known value that the refused chunks below must leave in place.
    EXPECT_EQ(controller->setParamNormalized(tuning, 0.3), Steinberg::kResultOk);
    SyncMessageThread();
    std::string state = SaveState(controller);

    // Empty streams change nothing and succeed.
    Steinberg::MemoryStream empty;
    EXPECT_EQ(controller->setState(&empty), Steinberg::kResultOk);
    EXPECT_EQ(controller->setState(nullptr), Steinberg::kResultOk);

    // Every count of the chunk declared huge, then a chunk of another product.
    std::string huge = state;
    // Each match of 3 characters becomes 12, the length of the largest unsigned 32-bit number with
    // a space on either side. Moving on by 12 resumes the search just behind the replacement.
    for (size_t at = 0; (at = huge.find(" 0 ", at)) != std::string::npos; at += 12)
    {
        huge.replace(at, 3, " 4294967295 ");
    }
    // Three kinds of damage: counts far beyond the data present, text that is no archive at all,
    // and a real chunk cut in half.
    const std::string rows[] = {huge, "not a preset archive", state.substr(0, state.size() / 2)};
    for (const std::string& chunk : rows)
    {
        EXPECT_EQ(controller->setState(StreamOf(chunk)), Steinberg::kResultFalse) << chunk.substr(0, 60);
        // The sync gives a partly applied chunk time to show itself. The rows share one
        // controller, so a value that slipped through would also fail the rows after it.
        SyncMessageThread();
        EXPECT_NEAR(Value(tuning), 0.3f, 1e-6);
    }
}

} // namespace

// Only a change of a stored value, made by the player or the host, marks the
// preset modified; playing, opening or resizing the editor, loading a preset
// or a state and a host write of the value held never do. A player's change
// of a stored value that is no host parameter tells the host its project
// changed.
TEST_F(StateTest, TheModifiedMarkFollowsOnlyChangesOfStoredValues)
{
    // An origin other than kOriginController, so the writes below count as coming from an editor
    // and thus from the player.
    constexpr int32_t kEditor = BaseController::kFirstRegistrationToken;
    const auto fromEditor = [](BaseController* controller, uint32_t id, float value)
    {
        // The lambda refers to this function's arguments, so it has to finish before the call
        // returns.
        OnMessageThread(
            [&]
            {
                ParamValue written;
                written.SetFloat(value);
                controller->SetParamFromX(kEditor, id, written);
            });
    };
    const auto held = [](BaseController* controller, uint32_t id)
    { return static_cast<float>(controller->getParamNormalized(id)); };
    // The real catalogue's browser and a recording editor, as in the plug-in;
    // both go when the test ends.
    struct SSeams
    {
        SSeams(SRecord& record)
        {
            Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
                &Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull);
            // The creator keeps a reference to the record and stays registered after the
            // constructor ends, so the record must live until it is removed.
            RegisterControllerEditorCreator(
                [&record](BaseController& controller)
                { return std::make_unique<RecordingEditor>(controller, record); });
        }
        ~SSeams()
        {
            RegisterControllerEditorCreator(nullptr);
            Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
        }
    };
    // Declared before the seams on purpose: locals are destroyed in reverse order, so the creators
    // are unregistered while the record still exists.
    SRecord record;
    const SSeams seams(record);
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    const struct
    {
        const char* mCase;
        std::function<void(BaseController*)> mDo;
        // What IsPresetModified must say after the action. The loop clears the mark first, so true
        // means that the action itself set it.
        bool mMarked;
        // The host hears that its project changed: a stored value it has no
        // parameter for changed by the player.
        bool mDirty = false;
    } rows[] = {
        {"on-screen key pressed and let go",
         [&](BaseController* c)
         {
             // A press and its release are two separate changes of value, and neither may mark the
             // preset.
             fromEditor(c, IdOf("KeyboardNote61"), 0.8f);
             fromEditor(c, IdOf("KeyboardNote61"), 0.0f);
         },
         false},
        {"MIDI note shown on the keyboard",
         [&](BaseController* c)
         {
             // The same keyboard parameter as in the row above, but reached from the audio
             // component instead of the editor.
             const float velocity = 0.7f;
             EXPECT_EQ(c->notify(MakeParamMessage(IdOf("KeyboardNote61"), &velocity, sizeof(velocity))),
                       Steinberg::kResultOk);
         },
         false},
        {"editor opened and closed",
         [&](BaseController* c)
         {
             Steinberg::IPlugView* view = c->createView("editor");
             // A failed ASSERT leaves only this lambda. The loop still runs its checks for the row
             // and goes on to the next.
             ASSERT_NE(view, nullptr);
             // Work queued by opening the view runs before the view is released, and the release
             // itself happens on the message thread.
             SyncMessageThread();
             OnMessageThread([view] { view->release(); });
         },
         false},
        {"editor resized", [&](BaseController* c) { fromEditor(c, IdOf("GUI Size"), 0.0f); }, false},
        {"preset loaded after an edit",
         [&](BaseController* c)
         {
             PresetManager* manager = c->GetPresetManager();
             ASSERT_TRUE(manager->HasPresetBrowserController()) << mLog->All();
             Vantrel::JuceVantrelLib::PresetData preset;
             preset.mId.mName = "Plain Row";
             preset.mId.mPack = "Rows";
             preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
             bool saved = false;
             OnMessageThread([&] { saved = manager->SavePreset(preset, 0); });
             ASSERT_TRUE(saved) << mLog->All();
             // Loading must clear a mark that is really there. Without this edit the mark would
             // already be false from the loop, and the row would pass even if loading left it
             // alone.
             fromEditor(c, IdOf("Hammer Hardness"), 0.9f);
             SyncMessageThread();
             ASSERT_TRUE(c->IsPresetModified()) << "the edit after the save";
             // Built from the same id that was saved, below the folder named after the instrument,
             // so it leads to the file just written.
             const std::string file = Vantrel::JuceVantrelLib::GetPresetFilePath(
                 preset.mId, manager->mPresetsFolder + "/" +
                                 Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId()));
             // Pending means the load has only been started. The name can be checked only after
             // the sync below.
             EXPECT_EQ(LoadPresetFileNow(*manager, file), Vantrel::JuceVantrelLib::PresetLoader::kPending);
             SyncMessageThread();
             EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, "Plain Row");
         },
         false},
        {"host state restored",
         [&](BaseController* c)
         {
             // Saved while the mark is clear, so restoring it must leave the mark clear.
             const std::string state = SaveState(c);
             EXPECT_EQ(c->setState(StreamOf(state)), Steinberg::kResultOk);
         },
         false},
        {"host writes the value held",
         [&](BaseController* c)
         {
             const uint32_t tuning = IdOf("Tuning");
             EXPECT_EQ(c->setParamNormalized(tuning, held(c, tuning)), Steinberg::kResultOk);
         },
         false},
        {"host writes another value",
         [&](BaseController* c)
         { EXPECT_EQ(c->setParamNormalized(IdOf("Tuning"), 0.8125), Steinberg::kResultOk); },
         true},
        {"knob dragged", [&](BaseController* c) { fromEditor(c, IdOf("Hammer Hardness"), 0.9f); }, true},
        {"effect chosen for a slot", [&](BaseController* c) { fromEditor(c, IdOf("FX in slot 3"), 0.8f); },
         true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        // Each row gets a new controller, so no value or mark carries over from the row before.
        BaseController* controller = Create();
        mController = controller;
        // Work left over from creation runs now. If it ran later, it could set the mark after it
        // was cleared and be blamed on the row.
        SyncMessageThread();
        controller->SetPresetModified(false);
        mHandler.Clear();
        row.mDo(controller);
        SyncMessageThread();
        EXPECT_EQ(controller->IsPresetModified(), row.mMarked);
        // Counted exactly, so a player's change reported to the host twice fails as well.
        EXPECT_EQ(mHandler.DirtyCount(), row.mDirty ? 1u : 0u);
        mController = nullptr;
    }
}
