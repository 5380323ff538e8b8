// The parameter controllers of the editor over the real edit controller on
// the product's description: one control's write reaching a second control
// bound to the same parameter, and the MIDI-learn mode reaching 2,000 bound
// controls. Prints figures only.
#include "ControllerHarness.h"

#include "wrapperlib/GUI/VuzurGuiParamController.h"
#include "wrapperlib/GUI/VuzurUIBuilder.h"

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "wrapperlib/VST3/PresetManager.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using Vantrel::JuceVantrelLib::DeclarativeUI::IViewControlled;
using Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent;
using Vantrel::WrapperLib::BaseController;
using Vantrel::WrapperLib::ParamValue;
using Vantrel::WrapperLib::VuzurUIBuilder;

namespace
{

using Clock = std::chrono::steady_clock;

class Control : public SmartComponent, public IViewControlled
{
public:
    // SmartComponent is the first base and so is already constructed when IViewControlled receives
    // this. The one-element id list binds the control to a single parameter.
    Control(VuzurUIBuilder& builder, uint32_t id, BaseController& controller)
        : SmartComponent("Control"), IViewControlled(&builder, std::vector<uint32_t>{id}, this)
    {
        setBounds(0, 0, 40, 40);
        InitMidiAssignables(&controller, this);
    }
    // Counts the refresh and paints nothing, so the timings cover the notification path and not
    // any drawing.
    void UpdateViewFromModel(uint32_t) override { ++mUpdates; }
    size_t mUpdates = 0;
};

// The headless host of the controller tests, outside a test run.
class Host : public ControllerTest::ControllerFixture
{
public:
    // GoogleTest leaves TestBody pure virtual; the empty override lets main create the fixture as
    // an ordinary object.
    void TestBody() override {}
    BaseController* Start()
    {
        // No test runner is at work here, so SetUp has to be called by hand before Create, and
        // Stop makes the matching TearDown call.
        SetUp();
        return Create();
    }
    void Stop() { TearDown(); }
};

double Elapsed(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    Host host;
    BaseController* controller = host.Start();
    std::unique_ptr<SmartComponent> root;
    std::unique_ptr<VuzurUIBuilder> builder;
    std::vector<uint32_t> ids;
    // The lambda fills locals through references and ids is read right after the call, so this
    // relies on OnMessageThread returning only once the lambda has run.
    ControllerTest::OnMessageThread(
        [&]
        {
            root = std::make_unique<SmartComponent>("Root");
            builder =
                std::make_unique<VuzurUIBuilder>(*controller->GetPresetManager(), *controller, root.get(), 0);
            // The builder gets its managers before any Control is constructed with it.
            builder->SetParamManager(controller);
            builder->SetParamDescProxy(&controller->GetInstrumentParamDescProxy());
            builder->SetMappingManager(&controller->GetParamMappingMgr());
            const auto& proxy = controller->GetInstrumentParamDescProxy();
            const uint32_t first = proxy.GetFirstMIDICCHelperVstIndex(0);
            // Only ids below the first MIDI CC helper are looked at, which keeps the helper
            // parameters out of the list.
            for (uint32_t id = 0; id < first; ++id)
            {
                // A continuous parameter is wanted because the write loop steps through a hundred
                // different values.
                if (proxy.GetDescriptor(id).mMidiAssignable && !proxy.GetDescriptor(id).mIsDiscrete)
                {
                    ids.push_back(id);
                }
            }
        });
    // An empty list would break both uses below: ids[0] would be out of range and i % ids.size()
    // would divide by zero.
    if (ids.empty())
    {
        std::printf("no continuous host parameter to bind\n");
        return 1;
    }

    // One write round trip: control A writes, the controller stores and
    // notifies, control B refreshes. Batches let the host calls flush.
    std::unique_ptr<Control> writer;
    std::unique_ptr<Control> reader;
    ControllerTest::OnMessageThread(
        [&]
        {
            writer = std::make_unique<Control>(*builder, ids[0], *controller);
            reader = std::make_unique<Control>(*builder, ids[0], *controller);
        });
    constexpr int kBatches = 20;
    constexpr int kWritesPerBatch = 1000;
    double writeSeconds = 0.0;
    for (int batch = 0; batch < kBatches; ++batch)
    {
        ControllerTest::OnMessageThread(
            [&]
            {
                // The clock runs inside the lambda, so the wait to get onto the message thread is
                // not counted.
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < kWritesPerBatch; ++i)
                {
                    // The value cycles through 0.00 to 0.99; write 250 sends 0.50. Each write
                    // differs from the one before, also across batches, where 0.99 is followed by
                    // 0.00, so none repeats the current value.
                    writer->SetValue(false, (i % 100) / 100.0f);
                }
                writeSeconds += Elapsed(start);
            });
    }
    const double writes = static_cast<double>(kBatches) * kWritesPerBatch;
    // The refresh count stands beside the number of writes to show whether the second control was
    // really reached. For the time, 0.1 s over 20,000 writes prints as 5.00 us.
    std::printf("gui write round trip, 2 bound controls: %.2f us (target < 20 us; %zu refreshes of %.0f)\n",
                writeSeconds / writes * 1e6, reader->mUpdates, writes);

    // "MIDI Assign" on and off with 2,000 bound controls.
    constexpr size_t kControls = 2000;
    std::vector<std::unique_ptr<Control>> controls;
    ControllerTest::OnMessageThread(
        [&]
        {
            for (size_t i = 0; i < kControls; ++i)
            {
                // Ids are reused in turn when there are fewer than 2,000: with 300 of them,
                // control 301 is bound to ids[1] again.
                controls.push_back(std::make_unique<Control>(*builder, ids[i % ids.size()], *controller));
            }
        });
    constexpr int kToggles = 50;
    double toggleSeconds = 0.0;
    for (int toggle = 0; toggle < kToggles; ++toggle)
    {
        ControllerTest::OnMessageThread(
            [&]
            {
                ParamValue value;
                // Even toggles switch the mode on and odd ones off. The last of the 50 is number
                // 49, so the mode ends switched off.
                value.SetFloat(toggle % 2 == 0 ? 1.0f : 0.0f);
                const Clock::time_point start = Clock::now();
                controller->SetParamFromX(BaseController::kOriginController,
                                          BaseController::kMidiAssignParamId, value);
                toggleSeconds += Elapsed(start);
            });
    }
    std::printf("\"MIDI Assign\" toggle, %zu bound controls: %.3f ms (target < 5 ms)\n", kControls,
                toggleSeconds / kToggles * 1e3);

    // Teardown follows the dependencies in reverse: the controls hold on to the builder, and the
    // builder was given a raw pointer to root. All of it goes on the message thread, where it was
    // created, and before Stop tears down the host that made the controller.
    ControllerTest::OnMessageThread(
        [&]
        {
            controls.clear();
            writer.reset();
            reader.reset();
            builder.reset();
            root.reset();
        });
    host.Stop();
    return 0;
}
