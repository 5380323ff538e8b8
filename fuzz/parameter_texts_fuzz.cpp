// The texts and data blocks that reach the parameter controls from outside:
// typed text, data values from presets and the processor, combo box orders
// and placement codes from descriptions. Whatever the bytes, texts come out
// as valid UTF-8, a text written into a block fits it with its zero, and the
// description readers either accept or throw their own exception.
#include "FuzzSupport.h"
#include "jucevantrellib/widgets/logic/ComboboxOrder.h"
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"
#include "jucevantrellib/widgets/logic/TextBoxLogic.h"

#include "basictools/xml_tools/CException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <utf8.h>

using namespace Vantrel::JuceVantrelLib::Widgets;

namespace
{

void CheckUtf8(const std::string& text)
{
    if (!utf8::is_valid(text.begin(), text.end()))
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const auto type = static_cast<ETextBoxDataType>(data[0] % 5);
    const size_t block = data[1] % 40;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    CheckUtf8(FilterInputText(text, type, data[1] % 9));
    const std::vector<uint8_t> bytes = EncodeDataText(text, type, block);
    const bool isText = type == ETextBoxDataType::kString || type == ETextBoxDataType::kFilename;
    if (block > 0 && bytes.size() != block)
    {
        std::abort();
    }
    if (isText && (bytes.empty() || bytes.back() != 0))
    {
        std::abort();
    }
    CheckUtf8(DecodeDataText(bytes.data(), bytes.size(), type));
    CheckUtf8(DecodeDataText(data + 2, size - 2, type));
    (void)ParseDiscreteText(text, type, static_cast<int32_t>(data[1]) - 20, data[1] % 17);
    if (utf8::is_valid(text.begin(), text.end()))
    {
        CheckUtf8(CutAtCodePoint(text, block));
    }

    ComboboxOrder order;
    order.Init(data[1] % 12);
    try
    {
        order.SetDisplayOrderText(text, "fuzz");
        order.AddSubMenu("More", text, "fuzz");
    }
    catch (const Vantrel::CException&)
    {
    }
    for (int32_t p = -1; p <= order.GetShownCount(); ++p)
    {
        const int32_t next = order.Next(p);
        if (order.GetShownCount() > 0 && (next < 0 || next >= order.GetShownCount()))
        {
            std::abort();
        }
        (void)order.ItemAt(order.Previous(p));
    }
    try
    {
        (void)ParsePlacement(text);
    }
    catch (const Vantrel::CException&)
    {
    }
    return 0;
}
