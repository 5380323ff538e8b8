// The parameter actions' costs at the product's size (88 host parameters,
// 30 internal ones and two repeated blocks of 128) and at ten times that:
// (a) building an A/B comparison, (b) one switch with every value different,
// (c) one switch with none different, (d) refreshing a local preset list of
// 500 files. Milliseconds per operation.
#include "jucevantrellib/actions/ABComparison.h"
#include "jucevantrellib/actions/LocalPresetManager.h"

#include "FakeParamModel.h"
#include "testsupport/TempFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
using Vantrel::TestSupport::Ui::FakeParamModel;
using Vantrel::TestSupport::Ui::kInternalBit;

namespace
{

struct SModel
{
    explicit SModel(int scale)
    {
        mLastHost = static_cast<uint32_t>(88 * scale - 1);
        mLastInternal = kInternalBit + static_cast<uint32_t>(286 * scale - 1);
        for (uint32_t id = 0; id <= mLastHost; ++id)
        {
            mModel.Add(id, "Host " + std::to_string(id), {}, 0.25f);
        }
        for (uint32_t id = kInternalBit; id <= mLastInternal; ++id)
        {
            mModel.Add(id, "Internal " + std::to_string(id), {}, 0.25f);
        }
    }
    std::unique_ptr<ABComparison> Build()
    {
        auto ab = std::make_unique<ABComparison>("AB", &mModel,
                                                 ABComparison::ComparedIds(mModel, mLastHost, mLastInternal));
        ab->InitStates();
        return ab;
    }

    FakeParamModel mModel;
    uint32_t mLastHost = 0;
    uint32_t mLastInternal = 0;
};

void BuildComparison(benchmark::State& state)
{
    SModel model(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(model.Build());
    }
}

void SwitchAllDifferent(benchmark::State& state)
{
    SModel model(static_cast<int>(state.range(0)));
    auto ab = model.Build();
    // A holds other values than B everywhere, and each switch keeps it so.
    for (const auto& entry : ab->GetCurrentValues())
    {
        model.mModel.Find(entry.first)->mValue = 0.75f;
        ab->UpdateViewFromModel(entry.first);
    }
    for (auto _ : state)
    {
        ab->SwitchStates();
    }
}

void SwitchNoneDifferent(benchmark::State& state)
{
    SModel model(static_cast<int>(state.range(0)));
    auto ab = model.Build();
    for (auto _ : state)
    {
        ab->SwitchStates();
    }
}

void RefreshPresetList(benchmark::State& state)
{
    TempFolder temp;
    for (int i = 0; i < 500; ++i)
    {
        temp.WriteFile("User/Preset " + std::to_string(i) + ".xml", "<rootnode/>");
    }
    FakeParamModel model;
    model.Add(0, "Drive");
    LocalPresetManager manager("M", &model, {0});
    manager.SetFolders(temp / "resources/amp/", temp / "User/", "xml");
    for (auto _ : state)
    {
        manager.RefreshPresetList();
    }
    state.counters["presets"] = static_cast<double>(manager.GetUserPresetList().size());
}

} // namespace

BENCHMARK(BuildComparison)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchAllDifferent)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchNoneDifferent)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshPresetList)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
