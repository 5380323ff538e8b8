#include "jucevantrellib/actions/ABComparison.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "ABComparison";
constexpr const char* kCategory = "parameters";
constexpr uint32_t kInternalBit = 0x80000000u;

bool Differ(float a, float b)
{
    return std::isnan(a) || std::isnan(b) || a != b;
}

} // namespace

ABComparison* ABComparison::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    bool haveVst = false;
    bool haveInternal = false;
    uint32_t lastVst = 0;
    uint32_t lastInternal = 0;
    const size_t count = std::min(attributes.mParamIds.size(), attributes.mParamTitles.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (attributes.mParamTitles[i] == "LastVSTParam")
        {
            haveVst = true;
            lastVst = attributes.mParamIds[i];
        }
        else if (attributes.mParamTitles[i] == "LastInternalParam")
        {
            haveInternal = true;
            lastInternal = attributes.mParamIds[i];
        }
    }
    // A bound whose name resolved to no parameter is no bound: walking up to
    // it would probe billions of ids.
    haveVst = haveVst && lastVst < kInternalBit;
    haveInternal = haveInternal && lastInternal != IViewControlled::kInvalidId;
    if (!haveVst || !haveInternal || shared.mParameterControllerGenerator == nullptr)
    {
        throw CException(
            "[AB Comparison] last VST, last Internal, and preset loading params must be defined.", "Create",
            __LINE__);
    }
    IParameterControllerGenerator* generator = shared.mParameterControllerGenerator;
    return new ABComparison(name, generator, ComparedIds(*generator, lastVst, lastInternal));
}

std::vector<uint32_t> ABComparison::ComparedIds(IParameterControllerGenerator& generator, uint32_t lastVst,
                                                uint32_t lastInternal)
{
    std::vector<uint32_t> ids;
    const auto probe = [&](uint32_t id)
    {
        const std::unique_ptr<IParameterController> controller(
            generator.CreateParameterController(id, nullptr, nullptr));
        // An id that names no parameter is asked nothing more: the fallback
        // controllers of unknown ids throw from their value getters.
        if (controller == nullptr || !controller->IsValid() || !controller->IsPresetRelevant() ||
            controller->IsBypass())
        {
            return;
        }
        if (controller->IsDataParameter() && controller->GetData().mSize > kMaxDataBytes)
        {
            UILog(kCategory, 4, VANTREL_UI_WHERE(kUnit), "data parameter ", controller->GetName(), " holds ",
                  controller->GetData().mSize, " bytes, more than ", kMaxDataBytes, ": not compared");
            return;
        }
        ids.push_back(id);
    };
    for (uint64_t id = 0; id <= std::min<uint64_t>(lastVst, kInternalBit - 1); ++id)
    {
        probe(static_cast<uint32_t>(id));
    }
    for (uint64_t id = kInternalBit; id <= lastInternal; ++id)
    {
        probe(static_cast<uint32_t>(id));
    }
    return ids;
}

ABComparison::ABComparison(const std::string& name, IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& paramIds)
    : IViewControlled(generator, paramIds, nullptr), ISmartComponentListener(name)
{
    RegisterSlot("SwitchStates", e_void_void, std::function<void()>([this] { SwitchStates(); }));
    RegisterSlot("DuplicateState", e_void_void, std::function<void()>([this] { DuplicateState(); }));
    RegisterSignal("StartSwitchingStates", e_void_int, &mStartSwitchingStates);
    for (size_t i = 0; i < GetNbParams(); ++i)
    {
        const uint32_t id = GetParamIdFromIdx(i);
        IParameterController& controller = GetParameterController(id);
        if (controller.IsDataParameter())
        {
            mScratchData[id].assign(kMaxDataBytes, 0);
            mCurrentData[id].assign(kMaxDataBytes, 0);
            mStoredData[id].assign(kMaxDataBytes, 0);
        }
        else
        {
            mCurrentValues[id] = 0.0f;
            mStoredValues[id] = controller.GetDefaultValue();
        }
    }
}

const uint8_t* ABComparison::CurrentBlock(uint32_t id, size_t& size, const char* operation)
{
    const SDataBlock block = GetParameterController(id).GetData();
    size = block.mSize;
    if (size > kMaxDataBytes)
    {
        UILog(kCategory, 4, kUnit, ":", __LINE__, " [ ", operation, " ] data parameter ", id, " grew to ",
              size, " bytes, more than ", kMaxDataBytes, ": skipped");
        return nullptr;
    }
    static const uint8_t kNothing = 0;
    return block.mData != nullptr ? static_cast<const uint8_t*>(block.mData) : &kNothing;
}

void ABComparison::UpdateViewFromModel(uint32_t paramId)
{
    if (mIsSwitching)
    {
        return;
    }
    if (const auto value = mCurrentValues.find(paramId); value != mCurrentValues.end())
    {
        value->second = GetParameterController(paramId).GetValue();
        return;
    }
    const auto scratch = mScratchData.find(paramId);
    if (scratch == mScratchData.end())
    {
        return;
    }
    size_t size = 0;
    if (const uint8_t* bytes = CurrentBlock(paramId, size, "UpdateViewFromModel"))
    {
        std::copy(bytes, bytes + size, scratch->second.begin());
        std::copy(bytes, bytes + size, mCurrentData[paramId].begin());
    }
}

void ABComparison::InitStates()
{
    for (const auto& entry : mCurrentValues)
    {
        UpdateViewFromModel(entry.first);
    }
    for (const auto& entry : mScratchData)
    {
        UpdateViewFromModel(entry.first);
    }
    DuplicateState();
}

void ABComparison::SwitchStates()
{
    mStartSwitchingStates(1);
    mIsSwitching = true;
    for (const auto& [id, value] : mStoredValues)
    {
        const auto current = mCurrentValues.find(id);
        if (Differ(value, current != mCurrentValues.end() ? current->second : 0.0f))
        {
            SetValueOf(id, false, value);
        }
    }
    // B becomes A, and the values A held become B.
    mCurrentValues.swap(mStoredValues);
    for (auto& [id, stored] : mStoredData)
    {
        size_t size = 0;
        if (CurrentBlock(id, size, "SwitchStates") == nullptr)
        {
            continue;
        }
        SetDataOf(id, SDataBlock{stored.data(), size}, false);
        Buffer& scratch = mScratchData[id];
        Buffer& current = mCurrentData[id];
        std::copy_n(stored.begin(), size, scratch.begin());
        std::copy_n(current.begin(), size, stored.begin());
        std::copy_n(scratch.begin(), size, current.begin());
    }
    mIsSwitching = false;
    mStartSwitchingStates(0);
}

void ABComparison::DuplicateState()
{
    mStoredValues = mCurrentValues;
    for (auto& [id, stored] : mStoredData)
    {
        size_t size = 0;
        if (CurrentBlock(id, size, "DuplicateState") != nullptr)
        {
            std::copy_n(mCurrentData[id].begin(), size, stored.begin());
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
