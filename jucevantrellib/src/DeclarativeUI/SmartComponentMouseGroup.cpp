/*
 * Forwards the group's enter and exit callbacks to two parameterless signals, which the
 * constructor registers by name, passing pointers to signals the object itself holds.
 */
#include "DeclarativeUI/SmartComponentMouseGroup.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name), MouseEnterGroup(this)
{
    RegisterSignal<void()>("MouseEnterVoid", e_void_void, &mMouseEnterVoid);
    RegisterSignal<void()>("MouseExitVoid", e_void_void, &mMouseExitVoid);
}

SmartComponentMouseGroup::~SmartComponentMouseGroup() = default;

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
