#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Vantrel::dsp
{

// One module of the library: its name, parameter names in index order, its
// channel layout and the seven operations of the module contract.
//
// Create returns 16-byte aligned storage (null when exhausted) in which the
// owner constructs the module; Destroy ends that module and releases the
// storage, including everything the module owns.
struct ModuleDescriptor
{
    const char* name;
    const char* const* parameterNames;
    int32_t parameterCount;
    int32_t inputs;
    int32_t outputs;
    void* (*Create)(std::size_t bytes) noexcept;
    void (*Destroy)(void* block) noexcept;
    void (*Init)(void* module, int32_t argument);
    void (*Reset)(void* module);
    void* (*GetParameters)(void* module);
    void (*SetSampleRate)(void* module, float rate);
    bool (*CheckChannels)(const void* module, const float* const* in, int32_t inCount,
                          const float* const* out, int32_t outCount);
};

// The library's catalogue of its 25 effect and generator modules, in a fixed
// order. Immutable; may be read from any thread. Entries are addressed by
// position: two of them share the name "param-eq".
class ModuleRegistry
{
public:
    static constexpr int kCount = 25;

    static const ModuleDescriptor* Entries();
    // Null outside 0..kCount-1.
    static const ModuleDescriptor* Entry(int index);
};

// Create, construction and Init in one call, for an owner that knows the
// entry's type. Null when the storage cannot be obtained.
template <class T> T* CreateModule(const ModuleDescriptor& entry, int32_t argument = 0)
{
    void* block = entry.Create(sizeof(T));
    if (block == nullptr)
        return nullptr;
    T* module = new (block) T();
    entry.Init(module, argument);
    return module;
}

} // namespace Vantrel::dsp
