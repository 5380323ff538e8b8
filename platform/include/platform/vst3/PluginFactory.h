#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>
#include <vector>

namespace Vantrel::Vst3
{

// Makes one new instance; the caller owns the reference it returns.
using ClassCreator = Steinberg::FUnknown* (*)(void* context);

// The module's class factory: factory information, extended class records
// (with their UTF-16 form) and creation by class id.
class PluginFactory : public Steinberg::IPluginFactory3
{
public:
    explicit PluginFactory(const Steinberg::PFactoryInfo& info);
    virtual ~PluginFactory();
    PluginFactory(const PluginFactory&) = delete;
    PluginFactory& operator=(const PluginFactory&) = delete;

    // Records are listed in registration order.
    void RegisterClass(const Steinberg::PClassInfo2& info, ClassCreator creator);

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index,
                                                Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index,
                                                      Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::uint32 GetReferenceCount() const { return mRefCount.load(); }

private:
    struct SClass
    {
        Steinberg::PClassInfo2 mInfo;
        ClassCreator mCreator;
    };

    Steinberg::PFactoryInfo mInfo;
    std::vector<SClass> mClasses;
    Steinberg::FUnknown* mHostContext = nullptr;
    std::atomic<Steinberg::uint32> mRefCount{1};
};

// Zero-filled fixed-width text field: copies at most size - 1 bytes.
void CopyFixedText(char* destination, size_t size, const char* text);

// The process-wide factory: the first call builds it (the builder registers
// its classes) and hands out the creation reference; later calls add one
// reference to the same factory. The last release destroys it, and the next
// call builds it again.
Steinberg::IPluginFactory* AcquireProcessFactory(const Steinberg::PFactoryInfo& info,
                                                 void (*registerClasses)(PluginFactory&));

} // namespace Vantrel::Vst3
