#pragma once

// The product's content description and the render tool's starting values
// for the processor library, shared by its tests and the bridge benchmark.
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

namespace BridgeTest
{

// Reads the description once per process (the loader reads a path once).
inline bool LoadCorvanaContent(std::string* logOut = nullptr)
{
    static std::string loadLog;
    static const bool loaded = []
    {
        LogLines log;
        ContentLoader loader(0, {});
        const bool ok = loader.Init(CORVANA_CONTENT_FILE, "TestHost") == 0;
        loadLog = log.All();
        return ok;
    }();
    if (logOut != nullptr)
    {
        *logOut = loadLog;
    }
    return loaded;
}

// The render tool's starting set (the processor is silent without a velocity
// curve and the volume pedal): every host value 0, then the listed ones;
// "step N" names the item whose processor value is N. The file names the
// processor's parameters.
inline void ApplyRenderDefaults(FakeOwner& owner, const std::string& path)
{
    InstrumentParamDesc& instrument = owner.mProxy.GetInstrumentParamDesc(0);
    for (uint32_t j = 0; j < instrument.GetNbInternalDescriptors(); ++j)
    {
        const SParamDescriptor& d = instrument.GetDescriptor(j | kInternalParamBit);
        const auto* bytes = static_cast<const uint8_t*>(d.mData.GetDataPtr());
        owner.mInternal[j | kInternalParamBit].assign(bytes, bytes + d.mData.GetDataSize());
    }
    std::map<std::string, uint32_t> byProcessorName;
    for (uint32_t i = 0; i < instrument.GetNbVstDescriptors(); ++i)
    {
        owner.mVst[i] = 0.0f;
        byProcessorName.emplace(instrument.GetDescriptor(i).mProcessorParamName, i);
    }
    for (uint32_t j = 0; j < instrument.GetNbInternalDescriptors(); ++j)
    {
        byProcessorName.emplace(instrument.GetDescriptor(j | kInternalParamBit).mProcessorParamName,
                                j | kInternalParamBit);
    }
    auto trim = [](const std::string& text)
    {
        const size_t first = text.find_first_not_of(" \t\r");
        return first == std::string::npos ? std::string()
                                          : text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    };
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        line = line.substr(0, line.find('#'));
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
        {
            continue;
        }
        const auto named = byProcessorName.find(trim(line.substr(0, equals)));
        if (named == byProcessorName.end())
        {
            continue;
        }
        const uint32_t id = named->second;
        const std::string text = trim(line.substr(equals + 1));
        const SParamDescriptor& desc = owner.mProxy.GetDescriptor(id);
        float value = 0.0f;
        if (text.rfind("step", 0) == 0)
        {
            const uint32_t step = static_cast<uint32_t>(std::stoul(text.substr(4)));
            const auto& values = desc.mDiscreteProcessorValues;
            const auto found = std::find(values.begin(), values.end(), step);
            if (found == values.end() || desc.mItemNames.size() < 2)
            {
                continue;
            }
            value =
                static_cast<float>(found - values.begin()) / static_cast<float>(desc.mItemNames.size() - 1);
        }
        else
        {
            value = std::stof(text);
        }
        if ((id & kInternalParamBit) != 0)
        {
            owner.SetInternalFloat(id, value);
        }
        else
        {
            owner.mVst[id] = value;
        }
    }
}

} // namespace BridgeTest
