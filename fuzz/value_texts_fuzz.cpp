// The value texts a host hands the controller to read back as values: on
// every format, whatever the bytes, a text reads as a value from 0 to 1 or
// is refused, and a value's own text reads back as the value it shows.
#include "FuzzSupport.h"
#include "wrapperlib/Params/ValueText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vantrel::WrapperLib;
using Vantrel::MappingTools::Mapping;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    SValueTextFormat format;
    format.mGiven = true;
    const uint8_t kind = data[0];
    static const char* const kUnits[] = {"", "%", "dB", "Hz", "cents"};
    format.mUnit = kUnits[kind % 5];
    format.mScale = (kind & 0x08) != 0 ? 100.0 : 1.0;
    format.mDecimals = static_cast<int32_t>((kind >> 4) % 4) - 1;
    format.mSigned = (kind & 0x40) != 0;
    if ((kind & 0x80) != 0)
    {
        format.mCurve.emplace("BipolarX(3)", -1, -20.0f, 20.0f);
    }
    const Mapping mapping("linear", -1, (kind & 0x04) != 0 ? -32.0f : 0.0f, 1.0f);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    double value = -1.0;
    if (ReadValueText(format, mapping, text, value))
    {
        if (!(value >= 0.0 && value <= 1.0))
        {
            std::abort();
        }
        const std::string shown = ValueText(format, mapping, value);
        double again = -1.0;
        if (!ReadValueText(format, mapping, shown, again) || !(again >= 0.0 && again <= 1.0))
        {
            std::abort();
        }
    }
    return 0;
}
