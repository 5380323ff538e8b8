/*
 * Supplies probes for UI tests: memory that stays detectable after its release, and a bound
 * component that logs its model updates. Released blocks are poisoned and kept for good in one
 * mutex-guarded set, so their addresses are not handed out again and a later lookup is
 * unambiguous. Updates travel from the model's hook straight into the view, which records them and
 * emits a signal.
 */
#include "testsupport/ui/ActionProbes.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace Vantrel::TestSupport::Ui
{

namespace
{

constexpr unsigned char kPoison = 0xDB;

struct SQuarantine
{
    std::mutex mMutex;
    // Kept reachable so that leak checkers do not report the blocks.
    std::set<const void*> mBlocks;
};

SQuarantine& Quarantine()
{
    // Never deleted, so blocks released while static objects are being destroyed still find a live
    // set.
    static auto* quarantine = new SQuarantine;
    return *quarantine;
}

} // namespace

void* QuarantineAllocate(size_t size)
{
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    return block;
}

// The size must be no larger than the one asked for at allocation, since that many bytes are
// overwritten. Null is ignored.
void QuarantineRelease(void* block, size_t size) noexcept
{
    if (block == nullptr)
    {
        return;
    }
    std::memset(block, kPoison, size);
    SQuarantine& quarantine = Quarantine();
    const std::lock_guard<std::mutex> lock(quarantine.mMutex);
    quarantine.mBlocks.insert(block);
}

size_t QuarantinedBlocks()
{
    SQuarantine& quarantine = Quarantine();
    const std::lock_guard<std::mutex> lock(quarantine.mMutex);
    return quarantine.mBlocks.size();
}

bool IsQuarantined(const void* block)
{
    SQuarantine& quarantine = Quarantine();
    const std::lock_guard<std::mutex> lock(quarantine.mMutex);
    return quarantine.mBlocks.count(block) != 0;
}

void DeliverUpdatesToViews(FakeParamModel& model)
{
    model.mOnViewUpdate = [](JuceVantrelLib::DeclarativeUI::IViewControlled* view, uint32_t id)
    { view->UpdateViewFromModel(id); };
}

BoundProbe::BoundProbe(const std::string& name,
                       JuceVantrelLib::DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<uint32_t>& ids)
    : ProbeComponent(name), IViewControlled(generator, ids, this)
{
}

// The id is logged and the signal sent even when the controller is not valid; the value is then 0.
void BoundProbe::UpdateViewFromModel(uint32_t id)
{
    mUpdates.push_back(id);
    float value = 0.0f;
    JuceVantrelLib::IParameterController& controller = GetParameterController(id);
    if (controller.IsValid())
    {
        value = controller.GetValue();
    }
    EmitParameterValueChangedWithParamId(static_cast<int>(id), value);
}

} // namespace Vantrel::TestSupport::Ui
