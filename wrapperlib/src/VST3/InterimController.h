#pragma once

#include <public.sdk/source/vst/vsteditcontroller.h>

namespace Vantrel::WrapperLib
{

// Interim edit controller, registered under the controller's class record
// until the product's edit controller replaces its creator: no parameters,
// a connection point that accepts and ignores messages. Hosts refuse a
// bundle whose controller class cannot be created.
class InterimController : public Steinberg::Vst::EditControllerEx1
{
public:
    static Steinberg::FUnknown* CreateInstance(void* context);

    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
};

} // namespace Vantrel::WrapperLib
