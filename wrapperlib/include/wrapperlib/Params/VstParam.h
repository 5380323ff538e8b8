#pragma once

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/ValueText.h"

#include "basictools/math/mapping/Mapping.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// A host-visible parameter: the SDK's parameter (title, units, steps, flags,
// text conversions, normalised value) and a parameter object with its own
// value mapping. A list parameter's plain value is an item index.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    VstParam(const uint32_t& id, bool isDiscrete, const std::string& name, const std::string& unit,
             uint32_t vstFlags, float defaultNormalised, const std::vector<std::string>& itemNames,
             int32_t unitId, const MappingTools::Mapping& mapping);

    void toString(Steinberg::Vst::ParamValue valueNormalized,
                  Steinberg::Vst::String128 string) const override;
    bool fromString(const Steinberg::Vst::TChar* string,
                    Steinberg::Vst::ParamValue& valueNormalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const override;

    const ParamValue& GetValue() override;
    void OnValueSet(const ParamValue& value, int32_t origin) override;
    void SetName(const std::string& name) override;

    // The normalised value is written on the message thread and on host
    // threads and read on both: every access is atomic. Use these, not the
    // SDK's plain getNormalized, where another thread may write.
    Steinberg::Vst::ParamValue LoadNormalized() const;
    void StoreNormalized(Steinberg::Vst::ParamValue value);
    bool setNormalized(Steinberg::Vst::ParamValue value) override;
    // Message thread: while held, a host-origin value is taken as already in
    // the normalised value (the host wrote it there itself, and may have
    // written a newer one since), so it is not stored again.
    void HoldHostValue(bool hold) { mHoldHostValue = hold; }

    void SetMapping(const MappingTools::Mapping& mapping);
    const MappingTools::Mapping& GetMapping() const { return mMapping; }
    // How a continuous value reads as text both ways (toString, fromString).
    void SetValueTextFormat(const SValueTextFormat& format) { mValueText = format; }

private:
    void WriteTitles(const std::string& name);

    MappingTools::Mapping mMapping;
    SValueTextFormat mValueText;
    bool mHoldHostValue = false;
};

// UTF-8 to UTF-16 into a 128-unit buffer (at most 127 units, terminated);
// text that is not valid UTF-8 gives an empty buffer.
void CopyUtf8ToString128(const std::string& text, Steinberg::Vst::String128 buffer);

} // namespace Vantrel::WrapperLib
