#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Params/ChangeOrigin.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// What the hardware display reads of one parameter's descriptor.
struct SDisplayParamInfo
{
    bool mMappable = false;
    int32_t mNbMapping = 0;
    uint32_t mFlags = 0; // bit 0: can be automated
    std::vector<std::string> mItemNames;
    double mMinimum = 0.0;
    double mMaximum = 1.0;
    int32_t mDecimals = -1; // -1: automatic
    // The curve's map of a normalised value; identity when empty.
    std::function<double(double)> mCurve;
    // The curve already answers in parameter units.
    bool mCurveInParamUnits = false;
    std::string mUnit;
    uint64_t mDefaultValueSize = 0;
};

// What the hardware display uses of the edit controller, which implements it.
class IHardwareDisplayOwner
{
public:
    virtual ~IHardwareDisplayOwner() = default;
    // Hardware parameter 4 ("Hardware Display") of slot 0; -1 when absent.
    virtual int32_t GetHardwareDisplayParamId() = 0;
    // False for an id without descriptor.
    virtual bool GetDisplayParamInfo(int32_t paramId, SDisplayParamInfo& info) = 0;
    // The mapping's name with its prefix; empty when it has none.
    virtual std::string GetMappingName(int32_t paramId) = 0;
    // The parameter the single-link mapping drives now; -1 when none.
    virtual int32_t GetMappedParamId(int32_t paramId) = 0;
    virtual std::string GetParamName(int32_t paramId) = 0;
    virtual void PostParamMessage(int32_t flags, int32_t type, int32_t paramId, const ParamValue& value) = 0;
};

} // namespace Vantrel::WrapperLib
