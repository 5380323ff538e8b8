// The plug-in bundle's state chunks, through the components' VST 3 interfaces
// as a host hands them over: the bundle loaded with dlopen, both components
// initialised once. Each input starts from the components' initial states.
// The audio component: setState, the handshake's release, getState; a chunk
// it takes comes back from getState, goes in again and out the same; then a
// few blocks with a note, every sample finite. The edit controller: setState
// twice back to back (hosts restore a project, then recall), getState, and
// setComponentState. The process ends without ModuleExit, as some hosts do.

#include "FuzzSupport.h"

#include "BundleHost.h"

#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <chrono>
#include <thread>

using namespace BundleTest;

namespace
{

const char kProcessorCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                'T', 'o', 'v', 'l', 'P', 'r', 'o', 'c'};
const char kControllerCid[16] = {'V', 't', 'r', 'l', 'C', 'r', 'v', 'n',
                                 'T', 'o', 'v', 'l', 'C', 't', 'r', 'l'};

IPtr<MemoryStream> StreamOf(const std::string& bytes)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

template <typename Component> std::string Saved(Component& component)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    CORVANA_FUZZ_CHECK(component.getState(stream) == kResultOk);
    return std::string(stream->getData(), static_cast<size_t>(stream->getSize()));
}

class Plugin
{
public:
    Plugin()
    {
        // The same content description as the bundle's: the handshake's id.
        Vantrel::WrapperLib::ContentLoader loader(0, {});
        CORVANA_FUZZ_CHECK(loader.Init(CORVANA_CONTENT_XML, "") != 3);
        CORVANA_FUZZ_CHECK(
            Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0).FindParamIdByName(
                "StateSynchronisation", mSyncId));

        CORVANA_FUZZ_CHECK(mLibrary.IsLoaded() && mLibrary.Enter());
        mFactory = mLibrary.Factory();
        void* object = nullptr;
        CORVANA_FUZZ_CHECK(mFactory->createInstance(kProcessorCid, IComponent::iid, &object) == kResultOk);
        mComponent = owned(static_cast<IComponent*>(object));
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        CORVANA_FUZZ_CHECK(mComponent->initialize(&mHost) == kResultOk);
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        CORVANA_FUZZ_CHECK(mProcessor->setupProcessing(setup) == kResultOk);
        CORVANA_FUZZ_CHECK(mComponent->setActive(true) == kResultOk);
        CORVANA_FUZZ_CHECK(mProcessor->setProcessing(true) == kResultOk);
        // The processor finishes its set-up for the rate on a worker.
        float peak = 0.0f;
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            peak = Play(1, i % 50 == 0 ? 0 : -1, -1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        CORVANA_FUZZ_CHECK(peak >= 1e-3f);
        Play(1, -1, 0);
        mComponentInitial = Saved(*mComponent);

        object = nullptr;
        CORVANA_FUZZ_CHECK(mFactory->createInstance(kControllerCid, IEditController::iid, &object) ==
                           kResultOk);
        mController = owned(static_cast<IEditController*>(object));
        CORVANA_FUZZ_CHECK(mController->initialize(&mHost) == kResultOk);
        mControllerInitial = Saved(*mController);
    }

    void Run(const std::string& input)
    {
        SetComponentState(mComponentInitial);
        if (SetComponentState(input) == kResultOk)
        {
            const std::string first = Saved(*mComponent);
            CORVANA_FUZZ_CHECK(SetComponentState(first) == kResultOk);
            CORVANA_FUZZ_CHECK(Saved(*mComponent) == first);
        }
        Play(4, 0, 2);

        mController->setState(StreamOf(mControllerInitial));
        mController->setState(StreamOf(input));
        mController->setState(StreamOf(input));
        Saved(*mController);
        mController->setComponentState(StreamOf(input));
    }

    // What a host does before it exits, except ModuleExit.
    void Close()
    {
        mController->terminate();
        mController = nullptr;
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        mComponent->terminate();
        mProcessor = nullptr;
        mComponent = nullptr;
        mFactory->release();
        mFactory = nullptr;
    }

private:
    tresult SetComponentState(const std::string& bytes)
    {
        const tresult result = mComponent->setState(StreamOf(bytes));
        // The edit controller's half of the handshake: its state is applied.
        const float done = 0.2f;
        FUnknownPtr<IConnectionPoint> point(mComponent);
        point->notify(MakeParamMessage(mHost, mSyncId, &done, 4));
        return result;
    }

    // Blocks of 256 frames, A4 struck in block `on` and released in `off`.
    float Play(int blocks, int on, int off)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            mBlock.mEvents.Clear();
            if (i == on)
            {
                mBlock.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            if (i == off)
            {
                mBlock.mEvents.AddNoteOff(0, 0, 69);
            }
            mBlock.Mark(0.0f);
            CORVANA_FUZZ_CHECK(mProcessor->process(mBlock.Data()) == kResultOk);
            CORVANA_FUZZ_CHECK(mBlock.AllFinite());
            peak = std::max(peak, mBlock.Peak());
        }
        return peak;
    }

    BundleLibrary mLibrary;
    HostApplication mHost;
    IPluginFactory* mFactory = nullptr;
    IPtr<IComponent> mComponent;
    FUnknownPtr<IAudioProcessor> mProcessor;
    IPtr<IEditController> mController;
    std::string mComponentInitial;
    std::string mControllerInitial;
    uint32_t mSyncId = 0;
    Block mBlock{256};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never destroyed: the components are released at exit, before the
    // bundle's static objects go, and the module is left entered.
    static Plugin& plugin = []() -> Plugin&
    {
        static Plugin* created = new Plugin;
        std::atexit([] { created->Close(); });
        return *created;
    }();
    plugin.Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
