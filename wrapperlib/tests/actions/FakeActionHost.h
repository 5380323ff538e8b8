/*
 * Runs parameter actions against an in-memory map of parameters. A test adds its parameters first,
 * then creates an action from an ActionElement's node, this host and the lookup from NameToId. The
 * action's writes come in through the IActionHost methods, which append an event before they touch
 * the parameter, while a test's direct Set reaches the listeners without being logged. An id that
 * was not added is tolerated by the value calls, but throws where a parameter object is needed.
 */
#pragma once

// The edit controller as the parameter actions see it: real parameter
// objects over descriptors the test writes, changes applied the way the
// controller applies them on the message thread (stored, then every
// listener told at once), and every write, gesture and presentation change
// recorded in order. No test framework here: the fuzz targets use it too.
#include "wrapperlib/actions/IActionHost.h"

#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "wrapperlib/Params/IParametersModifier.h"

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::Testing
{

class FakeActionHost : public IActionHost
{
public:
    // What the host saw, in order: 'w' a write, 'b'/'e' an edit gesture,
    // 'n' a name, 'd' a default, 'u' a unit.
    struct SEvent
    {
        char mKind = 0;
        uint32_t mId = 0;
        float mValue = 0.0f;
        int32_t mOrigin = -1;
        std::string mText;
        std::vector<uint8_t> mBytes;
    };
    // Fields that a kind does not use keep their defaults: a gesture has origin -1, and a data
    // write has value 0 with its content in mBytes.
    static SEvent Event(char kind, uint32_t id, float value = 0.0f, int32_t origin = -1,
                        std::string text = {}, std::vector<uint8_t> bytes = {})
    {
        SEvent event;
        event.mKind = kind;
        event.mId = id;
        event.mValue = value;
        event.mOrigin = origin;
        event.mText = std::move(text);
        event.mBytes = std::move(bytes);
        return event;
    }

    FakeActionHost() : mProxy(3) {}

    // A float parameter; items make it discrete. Storage flags as descriptors hold them.
    SParamDescriptor& Add(uint32_t id, const std::string& name, std::vector<std::string> items = {},
                          float value = 0.0f, uint64_t flags = kDefaultParamFlags)
    {
        SParamDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mItemNames = std::move(items);
        // Reads the descriptor's list, since items has already been moved from.
        descriptor.mIsDiscrete = !descriptor.mItemNames.empty();
        descriptor.mFlags = flags;
        descriptor.mData.SetFloat(value);
        // Adding an id again reuses its entry but replaces the parameter object, so listeners on
        // the old one are lost.
        SEntry& entry = mParams[id];
        entry.mDescriptor = descriptor;
        entry.mParam = std::make_unique<InternalParam>(id, name, descriptor.mIsDiscrete,
                                                       descriptor.mItemNames, "", value);
        ParamValue initial;
        initial.SetFloat(value);
        entry.mParam->SetValue(initial, 2);
        // The reference points into a map node and stays valid as more parameters are added. A
        // test may adjust the descriptor through it; GetDescriptor shows the change, but the
        // parameter object already built does not follow.
        return entry.mDescriptor;
    }
    // A data parameter of the given size, zero-filled.
    SParamDescriptor& AddData(uint32_t id, const std::string& name, size_t size)
    {
        SParamDescriptor& descriptor = Add(id, name);
        const std::vector<uint8_t> zeros(size, 0);
        descriptor.mData.SetData(zeros.data(), zeros.size());
        // Add stored a float in the parameter, so the block has to be set there as well as in the
        // descriptor.
        mParams[id].mParam->SetValue(descriptor.mData, 2);
        return descriptor;
    }

    // Changes a parameter as a control or the host would (origin 0), telling its listeners.
    void Set(uint32_t id, float value, int32_t origin = 0)
    {
        ParamValue written;
        written.SetFloat(value);
        Param(id).SetValue(written, origin);
    }
    float Value(uint32_t id) { return Param(id).GetValue().GetFloat(); }
    std::vector<uint8_t> Bytes(uint32_t id)
    {
        const void* data = nullptr;
        uint32_t size = 0;
        Param(id).GetValue().GetDataAndSize(data, size);
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Returns a copy, so a test can compare it with the bytes after a later write.
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    BaseParameter& Param(uint32_t id) { return *GetParamInterface(id); }
    // The writes (kind 'w') only.
    std::vector<SEvent> Writes() const
    {
        std::vector<SEvent> writes;
        for (const SEvent& event : mEvents)
        {
            if (event.mKind == 'w')
            {
                writes.push_back(event);
            }
        }
        return writes;
    }
    ParamNameToId NameToId()
    {
        // Captures this, so the function must not outlive the host. It searches when called and
        // therefore also finds parameters added after it was handed out.
        return [this](const std::string& name)
        {
            // The map runs in ascending id order, so of two parameters with the same name the
            // lower id wins.
            for (const auto& [id, entry] : mParams)
            {
                if (entry.mDescriptor.mName == name)
                {
                    return id;
                }
            }
            // Stands for "not found"; no parameter should be added under this id.
            return 0xFFFFFFFFu;
        };
    }

    BaseParameter* GetParamInterface(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end())
        {
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        }
        return found->second.mParam.get();
    }
    const SParamDescriptor& GetDescriptor(uint32_t id) const override
    {
        const auto found = mParams.find(id);
        // An unknown id yields the shared fallback, so the caller gets a valid reference in either
        // case.
        return found != mParams.end() ? found->second.mDescriptor : mFallback;
    }
    const InstrumentParamDescProxy& GetParamDescProxy() const override { return mProxy; }
    float GetParamValue(uint32_t id) override
    {
        const auto found = mParams.find(id);
        if (found == mParams.end())
        {
            // An unknown id and a data parameter both read as -1, which lies outside the
            // normalised range 0..1.
            return -1.0f;
        }
        const ParamValue& value = found->second.mParam->GetValue();
        return value.GetType() == Processor::ParamInfo::kType_Float ? value.GetFloat() : -1.0f;
    }
    void SetParamValue(uint32_t id, int32_t origin, float value) override
    {
        // Logged before storing, because listeners run inside Set and may write in turn; cause
        // then precedes effect in mEvents. A write to an unknown id is logged too, though nothing
        // is stored.
        mEvents.push_back(Event('w', id, value, origin));
        if (mParams.count(id) != 0)
        {
            Set(id, value, origin);
        }
    }
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
    {
        // Cleared first, so an unknown id leaves size 0 and a null pointer.
        size = 0;
        data = nullptr;
        if (mParams.count(id) != 0)
        {
            Param(id).GetValue().GetDataAndSize(data, size);
        }
    }
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Copies the bytes into the event, so the log does not depend on the caller's buffer.
        mEvents.push_back(Event('w', id, 0.0f, origin, {}, std::vector<uint8_t>(bytes, bytes + size)));
        if (mParams.count(id) == 0)
        {
            return false;
        }
        ParamValue value;
        value.SetData(data, size);
        Param(id).SetValue(value, origin);
        return true;
    }
    void BeginParamEdit(uint32_t id) override { mEvents.push_back(Event('b', id)); }
    void EndParamEdit(uint32_t id) override { mEvents.push_back(Event('e', id)); }
    void SetParamName(uint32_t id, const std::string& name) override
    {
        mEvents.push_back(Event('n', id, 0.0f, -1, name));
        // Renames the parameter object only. NameToId searches the descriptors and still finds it
        // under the old name. An unknown id throws here, after its event was logged.
        Param(id).SetName(name);
    }
    void SetParamDefaultValue(uint32_t id, float value) override
    {
        mEvents.push_back(Event('d', id, value));
        Param(id).SetNormalised(value);
    }
    void SetParamUnit(uint32_t id, const std::string& unit) override
    {
        mEvents.push_back(Event('u', id, 0.0f, -1, unit));
        // The cast holds because Add creates nothing but InternalParam objects.
        static_cast<InternalParam&>(Param(id)).SetUnit(unit);
    }
    bool GetInternalParamId(uint32_t entry, int32_t& id, uint32_t) const override
    {
        const auto found = mInternalIds.find(entry);
        // An entry the test did not put into mInternalIds gives id -1 and false. The last argument
        // is ignored, so the answer is the same for any value of it.
        id = found != mInternalIds.end() ? static_cast<int32_t>(found->second) : -1;
        return found != mInternalIds.end();
    }
    bool GetHelperParamId(uint32_t entry, int32_t& id, uint32_t) const override
    {
        const auto found = mHelperIds.find(entry);
        id = found != mHelperIds.end() ? static_cast<int32_t>(found->second) : -1;
        return found != mHelperIds.end();
    }
    std::function<uint32_t(const std::string&)> GetFunParamNameToId(uint32_t) override { return NameToId(); }
    // Adds before returning: from the initial 8 the calls give 10, 12, 14, so registrations can be
    // told apart by their numbers.
    uint32_t TakeRegistrationToken() override { return mToken += 2; }
    // Set by the test. Preset listeners are not kept, so flipping the flag notifies nobody.
    bool IsPresetLoading() override { return mPresetLoading; }
    void AddPresetListener(PresetManagerListener*) override {}
    void RemovePresetListener(PresetManagerListener*) override {}

    std::vector<SEvent> mEvents;
    std::map<uint32_t, uint32_t> mInternalIds;
    std::map<uint32_t, uint32_t> mHelperIds;
    bool mPresetLoading = false;
    uint32_t mToken = 8;

private:
    // Descriptor and parameter start with the same value, but later writes change only the
    // parameter.
    struct SEntry
    {
        SParamDescriptor mDescriptor;
        std::unique_ptr<InternalParam> mParam;
    };
    std::map<uint32_t, SEntry> mParams;
    SParamDescriptor mFallback = MakeFallback();
    InstrumentParamDescProxy mProxy;

    static SParamDescriptor MakeFallback()
    {
        SParamDescriptor descriptor;
        descriptor.mFlags = 0b1011;
        descriptor.mData.SetFloat(0.5f);
        return descriptor;
    }
};

// An action's description element parsed from text, with a build context
// whose constants the test may fill.
class ActionElement
{
public:
    explicit ActionElement(const std::string& xml) : mText(xml)
    {
        // Parses inside mText's own buffer, to which the nodes keep pointing, so the string must
        // not change while they are in use.
        mDocument.parse<0>(mText.data());
        // Null when the text holds no element; Node dereferences it, so the text needs one.
        mElement = mDocument.first_node();
    }
    const XmlNode& Node() const { return *mElement; }

    JuceVantrelLib::DeclarativeUI::SShared mShared;

private:
    // Declared before mDocument, so it is destroyed after it.
    std::string mText;
    XmlDocument mDocument;
    XmlNode* mElement = nullptr;
};

} // namespace Vantrel::WrapperLib::Testing
