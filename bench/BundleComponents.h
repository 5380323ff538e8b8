#pragma once

// The steps of loading the bundle and of bringing up and taking down its two
// components that the benchmarks driving it as an SDK host share.
#include "BundleHost.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdio>
#include <string>

namespace BundleTest
{

// Whether the binary loaded and took its entry call; says why not on stderr.
inline bool Entered(BundleLibrary& library, const std::string& binary)
{
    if (!library.IsLoaded() || !library.Enter())
    {
        std::fprintf(stderr, "cannot load %s: %s\n", binary.c_str(), dlerror());
        return false;
    }
    return true;
}

// Both components from the factory; false when either is refused.
inline bool CreateComponents(IPluginFactory* factory, IPtr<IComponent>& component,
                             IPtr<IEditController>& controller)
{
    void* obj = nullptr;
    if (factory->createInstance(kProcessorCid, IComponent::iid, &obj) != kResultOk)
    {
        return false;
    }
    component = owned(static_cast<IComponent*>(obj));
    if (factory->createInstance(kControllerCid, IEditController::iid, &obj) != kResultOk)
    {
        return false;
    }
    controller = owned(static_cast<IEditController*>(obj));
    return true;
}

// The initialised components connected both ways, and the controller given
// the component's state.
inline void ConnectWithState(IComponent* component, IEditController* controller)
{
    FUnknownPtr<IConnectionPoint> componentPoint(component);
    FUnknownPtr<IConnectionPoint> controllerPoint(controller);
    componentPoint->connect(controllerPoint);
    controllerPoint->connect(componentPoint);
    IPtr<MemoryStream> state = owned(new MemoryStream);
    component->getState(state);
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState(state);
}

// The components disconnected and terminated, the controller first.
inline void DisconnectAndTerminate(IComponent* component, IEditController* controller)
{
    FUnknownPtr<IConnectionPoint> componentPoint(component);
    FUnknownPtr<IConnectionPoint> controllerPoint(controller);
    controllerPoint->disconnect(componentPoint);
    componentPoint->disconnect(controllerPoint);
    controller->terminate();
    component->terminate();
}

} // namespace BundleTest
