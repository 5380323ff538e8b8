/*
 * Presents the plug-in's classes to the host and creates instances of them by class identifier.
 * AcquireProcessFactory builds one shared factory, lets a callback register the classes, and hands
 * the same object to later callers while it lives. The host then lists the classes by index and
 * calls createInstance, which passes the stored host context to the matching creator. One mutex
 * covers both the acquiring and the releasing of the factory, so the shared pointer and the final
 * delete cannot cross.
 */
#include "platform/vst3/PluginFactory.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Vantrel::Vst3
{

using namespace Steinberg;

namespace
{
std::mutex gFactoryMutex;
// Not counted as a reference: release() clears it when the last holder lets go, and the next
// acquire builds a new factory.
PluginFactory* gFactory = nullptr;

// Class texts are ASCII or UTF-8; the UTF-16 form decodes them.
void CopyToUtf16(char16* destination, size_t size, const char* text)
{
    // Clearing the whole field also terminates the text, since the loop leaves at least the last
    // unit unwritten.
    std::memset(destination, 0, size * sizeof(char16));
    size_t out = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0 && out + 1 < size)
    {
        // The lead byte tells how many continuation bytes follow, each adding six bits. C3 A9
        // gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32 code = *p;
        int extra = 0;
        if (code >= 0xF0)
        {
            code &= 0x07;
            extra = 3;
        }
        else if (code >= 0xE0)
        {
            code &= 0x0F;
            extra = 2;
        }
        else if (code >= 0xC0)
        {
            code &= 0x1F;
            extra = 1;
        }
        else if (code >= 0x80)
        {
            // A continuation byte without a lead becomes the replacement character.
            code = 0xFFFD;
        }
        ++p;
        for (int i = 0; i < extra; ++i)
        {
            // The byte that breaks a sequence is not consumed, so it is decoded next on its own.
            // The terminating zero fails this test too, which keeps a truncated sequence from
            // reading past the end of the text.
            if ((*p & 0xC0) != 0x80)
            {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (*p & 0x3F);
            ++p;
        }
        if (code > 0xFFFF)
        {
            // A surrogate pair needs two units plus the terminator; without that room the text
            // ends here rather than with half a pair.
            if (out + 2 >= size)
            {
                break;
            }
            // U+1F600 becomes 0xF600, which splits into 0xD83D and 0xDE00.
            code -= 0x10000;
            destination[out++] = static_cast<char16>(0xD800 + (code >> 10));
            destination[out++] = static_cast<char16>(0xDC00 + (code & 0x3FF));
        }
        else
        {
            destination[out++] = static_cast<char16>(code);
        }
    }
}
} // namespace

void CopyFixedText(char* destination, size_t size, const char* text)
{
    std::memset(destination, 0, size);
    if (text != nullptr && size > 0)
    {
        // The last byte stays zero from the clearing above, because strncpy adds no terminator
        // when the text fills the space. A null text leaves the field empty.
        std::strncpy(destination, text, size - 1);
    }
}

PluginFactory::PluginFactory(const PFactoryInfo& info) : mInfo(info) {}

PluginFactory::~PluginFactory()
{
    if (mHostContext != nullptr)
    {
        mHostContext->release();
    }
}

void PluginFactory::RegisterClass(const PClassInfo2& info, ClassCreator creator)
{
    // The order of registration is the index the host uses in the getClassInfo calls.
    mClasses.push_back({info, creator});
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info == nullptr)
    {
        return kInvalidArgument;
    }
    std::memcpy(static_cast<void*>(info), &mInfo, sizeof(PFactoryInfo));
    return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses()
{
    return static_cast<int32>(mClasses.size());
}

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
    {
        return kInvalidArgument;
    }
    const PClassInfo2& source = mClasses[static_cast<size_t>(index)].mInfo;
    std::memset(static_cast<void*>(info), 0, sizeof(PClassInfo));
    std::memcpy(info->cid, source.cid, sizeof(TUID));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    std::memcpy(info->name, source.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
    {
        return kInvalidArgument;
    }
    std::memcpy(static_cast<void*>(info), &mClasses[static_cast<size_t>(index)].mInfo, sizeof(PClassInfo2));
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (info == nullptr || index < 0 || index >= countClasses())
    {
        return kInvalidArgument;
    }
    const PClassInfo2& source = mClasses[static_cast<size_t>(index)].mInfo;
    std::memset(static_cast<void*>(info), 0, sizeof(PClassInfoW));
    std::memcpy(info->cid, source.cid, sizeof(TUID));
    info->cardinality = source.cardinality;
    std::memcpy(info->category, source.category, sizeof(info->category));
    CopyToUtf16(info->name, PClassInfo::kNameSize, source.name);
    info->classFlags = source.classFlags;
    std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
    CopyToUtf16(info->vendor, PClassInfo2::kVendorSize, source.vendor);
    CopyToUtf16(info->version, PClassInfo2::kVersionSize, source.version);
    CopyToUtf16(info->sdkVersion, PClassInfo2::kVersionSize, source.sdkVersion);
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (obj == nullptr)
    {
        return kInvalidArgument;
    }
    *obj = nullptr;
    if (cid == nullptr || iid == nullptr)
    {
        return kInvalidArgument;
    }
    // The identifier is raw bytes that may contain zeros, so it is compared over its full length
    // and not as a string.
    const auto found = std::find_if(mClasses.begin(), mClasses.end(),
                                    [cid](const SClass& entry)
                                    { return std::memcmp(entry.mInfo.cid, cid, sizeof(TUID)) == 0; });
    if (found == mClasses.end() || found->mCreator == nullptr)
    {
        return kNoInterface;
    }
    FUnknown* instance = found->mCreator(mHostContext);
    if (instance == nullptr)
    {
        return kOutOfMemory;
    }
    TUID wanted;
    std::memcpy(wanted, iid, sizeof(TUID));
    const tresult result = instance->queryInterface(wanted, obj);
    // Drops the creator's reference. After a successful query the caller's own reference keeps the
    // object alive; after a failed one this lets it go.
    instance->release();
    if (result != kResultOk)
    {
        *obj = nullptr;
        return kNoInterface;
    }
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::setHostContext(FUnknown* context)
{
    // The new context gains its reference before the old one loses its own, so setting the same
    // context again cannot destroy it in between.
    if (context != nullptr)
    {
        context->addRef();
    }
    if (mHostContext != nullptr)
    {
        mHostContext->release();
    }
    mHostContext = context;
    return kResultOk;
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
    {
        return kInvalidArgument;
    }
    if (FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
    {
        *obj = static_cast<IPluginFactory*>(this);
    }
    else if (FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid))
    {
        *obj = static_cast<IPluginFactory2*>(this);
    }
    else if (FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid))
    {
        *obj = static_cast<IPluginFactory3*>(this);
    }
    else
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // The pointer handed out carries a reference that the caller must release.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API PluginFactory::addRef()
{
    return ++mRefCount;
}

uint32 PLUGIN_API PluginFactory::release()
{
    // The process-wide pointer is cleared under its lock, so a concurrent
    // AcquireProcessFactory never revives a factory being destroyed.
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    const uint32 remaining = --mRefCount;
    if (remaining == 0)
    {
        if (gFactory == this)
        {
            gFactory = nullptr;
        }
        // Runs with the lock held, so nothing the destructor calls may come back to acquire or
        // release the factory. The count was copied beforehand, as the member is gone after this.
        delete this;
    }
    return remaining;
}

IPluginFactory* AcquireProcessFactory(const PFactoryInfo& info, void (*registerClasses)(PluginFactory&))
{
    std::lock_guard<std::mutex> lock(gFactoryMutex);
    // An existing factory is returned as it is: info and registerClasses are then ignored.
    if (gFactory != nullptr)
    {
        gFactory->addRef();
        return gFactory;
    }
    auto* factory = new PluginFactory(info);
    if (registerClasses != nullptr)
    {
        // Classes are registered before the pointer is published, so no other caller gets a
        // half-filled factory. The callback runs under the lock and must not call
        // AcquireProcessFactory or release the factory itself.
        registerClasses(*factory);
    }
    gFactory = factory;
    return factory;
}

} // namespace Vantrel::Vst3
