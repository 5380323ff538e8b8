/*
 * Serves real InternalParam objects from a map keyed by id, so code under test can set values and
 * receive changes as with live parameters. Tests fill the map with Add and turn names into ids
 * with Resolve; GetParamInterface then hands out the same objects. The other interface methods
 * have empty bodies, return fixed answers or throw.
 */
#pragma once

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParamManager.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib::Testing
{

// Parameter access over real internal parameter objects.
class FakeParamManager : public IParamManager
{
public:
    InternalParam& Add(uint32_t id, const std::string& name, std::vector<std::string> items = {})
    {
        // Only the owning pointer moves into the map, so the returned reference stays valid.
        // Adding the same id again destroys the earlier object and leaves its reference dangling.
        auto param = std::make_unique<InternalParam>(id, name, !items.empty(), items, "", 0.0f);
        InternalParam& ref = *param;
        mParams[id] = std::move(param);
        return ref;
    }
    uint32_t Resolve(const std::string& name) const
    {
        // Ids are walked in ascending order, so the lowest id wins when names repeat.
        for (const auto& entry : mParams)
        {
            if (entry.second->GetName() == name)
            {
                return entry.first;
            }
        }
        return 0xFFFFFFFFu;
    }

    JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(uint32_t, bool, bool, SmartComponent*) override {}
    int32_t MIDICCAssignmentParamChanged() override { return -1; }
    void BeginParamEdit(uint32_t) override {}
    void EndParamEdit(uint32_t) override {}
    bool SetParamFromX(int32_t, uint32_t, const ParamValue&) override { return false; }
    uint32_t RegisterController(uint32_t, IParamListener*) override { return 10; }
    void UnregisterController(uint32_t, IParamListener*) override {}
    void ChangeRegisteredController(IParamListener*, uint32_t, uint32_t) override {}
    BaseParameter* GetParamInterface(uint32_t id) override
    {
        auto found = mParams.find(id);
        if (found == mParams.end())
        {
            // An unknown id throws, while GetInternalParamInterface and GetHelperParamInterface
            // return null.
            throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
        }
        return found->second.get();
    }
    BaseParameter* GetInternalParamInterface(uint32_t) override { return nullptr; }
    BaseParameter* GetHardwareParamInterface(uint32_t, uint32_t) override { throw std::out_of_range("none"); }
    BaseParameter* GetHelperParamInterface(uint32_t, uint32_t) override { return nullptr; }

    std::map<uint32_t, std::unique_ptr<InternalParam>> mParams;
};

} // namespace Vantrel::WrapperLib::Testing
