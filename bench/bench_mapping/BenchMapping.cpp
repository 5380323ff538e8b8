// The audio-thread path of the mapping manager: CopyBaseValues and
// ComputeMappedUpdates for a macro driving 8 targets with 100 base values,
// in nanoseconds per call and as a share of a 32-frame block at 48 kHz.
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParamMappingMgr.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/logger/CLog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

using namespace Vantrel::WrapperLib;

// Content() writes nb_mapping as a literal 8, which has to change together with this count.
constexpr int kTargets = 8;
// The targets T0 to T7 are the first of these parameters, so this must not be less than kTargets.
constexpr int kBaseValues = 100;
// 32 / 48000 s is about 666,667 ns.
constexpr double kBlockNanoseconds = 32.0 / 48000.0 * 1.0e9;

// A parameter manager reduced to what the mapping manager needs here: it owns one parameter for
// each descriptor of the proxy's slot 0, keyed by id, and answers the MIDI, edit and controller
// calls with fixed values or not at all.
class Parameters : public IParamManager
{
public:
    explicit Parameters(InstrumentParamDescProxy& proxy) : mProxy(proxy)
    {
        for (uint32_t i = 0; i < proxy.GetNbVstParams(0); ++i)
        {
            Add(i);
        }
        for (uint32_t i = 0; i < proxy.GetNbInternalParams(0); ++i)
        {
            // The bit keeps the internal ids apart from the first loop's: without it, internal
            // parameter 0 would replace parameter 0 in the map.
            Add(i | kInternalParamBit);
        }
    }
    Vantrel::JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(uint32_t, bool, bool, SmartComponent*) override {}
    int32_t MIDICCAssignmentParamChanged() override { return -1; }
    void BeginParamEdit(uint32_t) override {}
    void EndParamEdit(uint32_t) override {}
    // Stores the value first and only then passes the change on, so the mapping manager finds the
    // new value if it reads the parameter back. Nothing is passed on while mMapping is null, or
    // for a parameter whose descriptor is not mappable; in this content only Macro1 is marked
    // mappable.
    bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) override
    {
        GetParamInterface(id)->SetValue(value, origin);
        if (mMapping != nullptr && mProxy.GetDescriptor(id).mMappable)
        {
            mMapping->PropagateMappedChange(id, value, origin);
        }
        return true;
    }
    uint32_t RegisterController(uint32_t, IParamListener*) override { return 10; }
    void UnregisterController(uint32_t, IParamListener*) override {}
    void ChangeRegisteredController(IParamListener*, uint32_t, uint32_t) override {}
    // An unknown id throws std::out_of_range instead of adding an empty entry, as operator[]
    // would.
    BaseParameter* GetParamInterface(uint32_t id) override { return mParams.at(id).get(); }
    // Turns the entry into a name and the name into an id in slot 0. A name that the content does
    // not define gives null, so callers have to check the result.
    BaseParameter* GetInternalParamInterface(uint32_t entry) override
    {
        uint32_t id = 0;
        return mProxy.FindParamIdByName(0, IParametersModifier::kInternalParamNames.at(entry), id)
                   ? mParams[id].get()
                   : nullptr;
    }
    BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) override
    {
        uint32_t id = 0;
        if (!mProxy.FindParamIdByName(slot, IParametersModifier::kHardwareParamNames.at(entry), id))
        {
            // Unlike the internal lookup, a missing name throws here, with the same exception type
            // that at() uses for an unknown id.
            throw std::out_of_range("no hardware parameter");
        }
        return mParams.at(id).get();
    }
    BaseParameter* GetHelperParamInterface(uint32_t, uint32_t) override { return nullptr; }

    // Not owned, and null until the fixture sets it: the mapping manager takes this object in its
    // constructor, so the link back can only be made afterwards.
    ParamMappingMgr* mMapping = nullptr;

private:
    void Add(uint32_t id)
    {
        const SParamDescriptor& descriptor = mProxy.GetDescriptor(id);
        mParams[id] =
            std::make_unique<InternalParam>(id, descriptor.mName, false, descriptor.mItemNames, "", 0.0f);
        // Replaces the 0.0f of the constructor with the data held by the descriptor.
        mParams[id]->SetValue(descriptor.mData, 2);
    }
    InstrumentParamDescProxy& mProxy;
    std::map<uint32_t, std::unique_ptr<BaseParameter>> mParams;
};

// Reports -1 for both controller and channel, whatever the parameter, so the caller's output
// variables are always set.
class NoMidi : public IMidiAssignmentQuery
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

// A preset source that never changes: no preset is loading, macros are not linked and part 0 stays
// selected. Listeners are not stored, so no preset callback can arrive during the measurement.
class Source : public IMappingPresetSource
{
public:
    void AddListener(PresetManagerListener*) override {}
    void RemoveListener(PresetManagerListener*) override {}
    bool IsPresetLoading() const override { return false; }
    int32_t GetPresetMode() const override { return 1; }
    bool AreMacrosLinked() const override { return false; }
    int32_t GetLastPartSlot() const override { return 0; }
    SReloadState GetReloadState() const override { return {}; }
    // The same index that the fixture's instrument lookup gives for "Corvana", the instrument
    // named in the mapping configuration.
    int32_t GetSlot0InstrumentIndex() const override { return 1; }
    bool SelectPartFromHardware(int32_t, int32_t, std::string&) override { return false; }
    int32_t GetSelectedPart() const override { return 0; }
};

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Builds the content description in memory: T0 to T99, the macro, and the internal parameters with
// a link and an amount for each target. The names tie it to Config() and to the fixture, which
// looks up "T" plus a number and "Macro1", so a rename has to be made in all three.
std::string Content()
{
    std::string vst;
    for (int i = 0; i < kBaseValues; ++i)
    {
        vst += "<param name=\"T" + std::to_string(i) + "\"/>";
    }
    vst += "<param name=\"Macro1\" mappable=\"1\" mapping_param=\"MacroLink1\" amount_param=\"MacroAmount1\" "
           "nb_mapping=\"8\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
    std::string internal = "<param name=\"PluginEnabled\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                           "<param name=\"MIDI Assign\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                           "<param name=\"CurrentParamIdSelectedForMidiCCAssignment\" "
                           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
                           "<param name=\"MIDI Channel\" "
                           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"><item text=\"All\"/><item "
                           "from=\"1\" to=\"16\"/></param>"
                           "<param name=\"ParamIdMidiAssignmentChanged\" "
                           "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\" datasize=\"24\"/>"
                           "<param name=\"CPU\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
    // Counts from 1 because Macro1 names MacroLink1 and MacroAmount1 as its first pair; with 8
    // targets the last pair is MacroLink8 and MacroAmount8.
    for (int i = 1; i <= kTargets; ++i)
    {
        internal += "<param name=\"MacroLink" + std::to_string(i) +
                    "\" is_mapping_param=\"1\" datasize=\"4\" transmittedtoprocessor=\"0\"/>"
                    "<param name=\"MacroAmount" +
                    std::to_string(i) +
                    "\" is_mapping_amount_param=\"1\" defaultvalnorm=\"0.75\" "
                    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
    }
    return "<rootnode version=\"1.0.0\"><processor instance=\"Bench\" libname=\"b\" libpath=\".\"/><vst>" +
           vst + "</vst><internal>" + internal + "</internal></rootnode>";
}

// Lists T0 to T7 as destinations of MacroLink for one instrument. The instrument's name must equal
// the string that the fixture's lookup compares with, or the lookup returns 0 for it.
std::string Config()
{
    std::string dests;
    for (int i = 0; i < kTargets; ++i)
    {
        dests += "<dest name=\"T" + std::to_string(i) + "\"/>";
    }
    return "<rootnode><param name=\"MacroLink\" dest_slot=\"current\"><instrument name=\"Corvana\">" + dests +
           "</instrument></param></rootnode>";
}

// Prints the content reader's errors to stderr, so a failed set-up says why.
class StderrLog : public CLog::Output
{
public:
    void Write(const std::string& line) override
    {
        // Other log lines are dropped, which keeps the benchmark's output readable.
        if (line.find("[XML] Error") != std::string::npos)
        {
            std::fputs(line.c_str(), stderr);
        }
    }
};

// Sets up a complete mapping manager on generated files. The manager is built on the proxy, the
// parameters and the stubs, so it is declared after them and destroyed before them.
struct Fixture
{
    Fixture()
    {
        // Installed before the content is loaded, because the loader's errors are what it is there
        // to print.
        CLog::GetInstance()->SetOutput(&mLog);
        // The benchmark runs the fixture more than once in one process.
        InstrumentParamDescArray::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/bench-mapping-XXXXXX";
        mFolder = ::mkdtemp(folder) != nullptr ? folder : "/tmp";
        Write(mFolder + "/content.xml", Content());
        Write(mFolder + "/mapping.pref.xml", Config());
        ContentLoader loader(0, {});
        // Init returns 0 on success. It runs before the proxy and the parameters are made, since
        // the constructor of Parameters walks the descriptors and would find none of this content
        // earlier.
        mLoaded = loader.Init(mFolder + "/content.xml", "bench") == 0;
        mProxy = std::make_unique<InstrumentParamDescProxy>(3);
        mParams = std::make_unique<Parameters>(*mProxy);
        mManager = std::make_unique<ParamMappingMgr>(*mParams, mMidi, *mProxy, mText);
        mParams->mMapping = mManager.get();
        mManager->SetConfigFolder(mFolder);
        InstrumentNameLookup lookup;
        // Gives 1 for the configured instrument and 0 for any other name.
        lookup.mFindByDisplayName = [](const std::string& name) { return name == "Corvana" ? 1u : 0u; };
        mManager->SetInstrumentLookup(lookup);
        mManager->Init(&mSource);
        mManager->InitMappingParams(0, 0);
        for (int i = 0; i < kBaseValues; ++i)
        {
            uint32_t id = 0;
            mProxy->FindParamIdByName(0, "T" + std::to_string(i), id);
            // Gives T0 to T99 a base value each; these are the 100 entries that the benchmark
            // copies in every iteration.
            mManager->UpdateBaseValue(id, 0.25f);
        }
        mProxy->FindParamIdByName(0, "Macro1", mMacro);
    }
    ~Fixture()
    {
        // Terminate runs in the destructor's body, while the parameters, the source and the stubs
        // still exist. The log output is reset next, because it points at a member that is about
        // to go.
        mManager->Terminate();
        CLog::GetInstance()->SetOutput(nullptr);
        std::remove((mFolder + "/content.xml").c_str());
        std::remove((mFolder + "/mapping.pref.xml").c_str());
        ::rmdir(mFolder.c_str());
    }

    StderrLog mLog;
    std::string mFolder;
    bool mLoaded = false;
    NoMidi mMidi;
    NoText mText;
    Source mSource;
    std::unique_ptr<InstrumentParamDescProxy> mProxy;
    std::unique_ptr<Parameters> mParams;
    std::unique_ptr<ParamMappingMgr> mManager;
    uint32_t mMacro = 0;
};

// Times one macro change per iteration: copy the base values, then compute the updates for the
// targets. It keeps its own sum of nanoseconds beside the library's timing, for the counters at
// the end.
void BM_MacroUpdates(benchmark::State& state)
{
    Fixture fixture;
    // After SkipWithError the loop must not be entered, hence the return.
    if (!fixture.mLoaded)
    {
        state.SkipWithError("content did not load");
        return;
    }
    std::vector<std::pair<uint32_t, float>> updates;
    std::vector<BaseValue> baseCopy;
    std::vector<std::pair<uint32_t, uint32_t>> scratch;
    // The capacity is reserved once, and clear() keeps it, so these vectors do not allocate in the
    // timed part while they stay within 256, 256 and 64 entries.
    updates.reserve(256);
    baseCopy.reserve(256);
    scratch.reserve(64);
    float value = 0.0f;
    double totalNanoseconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        updates.clear();
        baseCopy.clear();
        fixture.mManager->CopyBaseValues(baseCopy);
        fixture.mManager->ComputeMappedUpdates(fixture.mMacro, value, updates, baseCopy, scratch);
        // Keeps the optimiser from removing the computation, whose result is not used otherwise.
        benchmark::DoNotOptimize(updates.data());
        totalNanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        // Sweeps the macro from 0 to 1 in about 1000 steps and starts again, so successive calls
        // do not work on the same value. The step lies outside the fixture's own timing.
        value = value < 1.0f ? value + 0.001f : 0.0f;
    }
    // The sizes left by the last iteration; they show whether the mapping was really in effect, as
    // an empty result would make the time meaningless.
    state.counters["updates"] = static_cast<double>(updates.size());
    state.counters["base_values"] = static_cast<double>(baseCopy.size());
    // kAvgIterations divides by the number of iterations, so the sum is passed here and not a
    // mean.
    state.counters["ns_per_call"] = benchmark::Counter(totalNanoseconds, benchmark::Counter::kAvgIterations);
    // A mean of 6,667 ns per call would print as about 1 percent.
    state.counters["percent_of_block"] =
        benchmark::Counter(totalNanoseconds / kBlockNanoseconds * 100.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MacroUpdates)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
