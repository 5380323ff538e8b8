#pragma once

#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "testsupport/ui/ProbeComponent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::TestSupport::Ui
{

// Makes the model call UpdateViewFromModel on the views it tells (its
// record alone is the default). The snippet builder does this itself.
void DeliverUpdatesToViews(FakeParamModel& model);

// A probe bound to parameters: each UpdateViewFromModel (id) is recorded
// and emits "ParameterValueChangedWithParamId" (id, the parameter's value;
// 0 for a parameter the model does not know).
class BoundProbe : public ProbeComponent, public JuceVantrelLib::DeclarativeUI::IViewControlled
{
public:
    BoundProbe(const std::string& name,
               JuceVantrelLib::DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<uint32_t>& ids);

    void UpdateViewFromModel(uint32_t id) override;

    std::vector<uint32_t> mUpdates;
};

// Blocks of deleted quarantined objects are filled with a poison pattern and
// never handed out again, so a later call through a dangling pointer crashes
// at once (a virtual call jumps through the poisoned table) instead of
// touching a new object.
void* QuarantineAllocate(size_t size);
void QuarantineRelease(void* block, size_t size) noexcept;
// Blocks released so far.
size_t QuarantinedBlocks();
// True when the block is a released quarantined one.
bool IsQuarantined(const void* block);

// Any component made quarantined: Quarantined<ProbeComponent> probe ("A").
template <class Base> class Quarantined : public Base
{
public:
    using Base::Base;

    static void* operator new(size_t size) { return QuarantineAllocate(size); }
    static void operator delete(void* block, size_t size) noexcept { QuarantineRelease(block, size); }
};

using QuarantinedProbe = Quarantined<ProbeComponent>;

} // namespace Vantrel::TestSupport::Ui
