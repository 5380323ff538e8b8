#pragma once

#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// Registers a widget's named signal, made on first use (a signal nobody
// connects costs nothing).
template <typename Sig>
bool RegisterNamedSignal(DeclarativeUI::SmartComponent& owner, const std::string& name,
                         std::unique_ptr<boost::signals2::signal<Sig>>& member)
{
    if (member == nullptr)
    {
        member = std::make_unique<boost::signals2::signal<Sig>>();
    }
    owner.RegisterSignal<Sig>(name, DeclarativeUI::FunctionTypeOf<Sig>::kValue, member.get());
    return true;
}

// Emits a named signal when it was made.
template <typename Sig, typename... Args>
void EmitNamedSignal(const std::unique_ptr<boost::signals2::signal<Sig>>& member, Args&&... args)
{
    if (member != nullptr)
    {
        (*member)(std::forward<Args>(args)...);
    }
}

} // namespace Vantrel::JuceVantrelLib
