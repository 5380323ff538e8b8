// The texts that reach the widget base from outside: status texts read from
// data parameters and log lines from any thread. Whatever the bytes, the
// display text is valid UTF-8 within its bound, the ring keeps every line
// within a slot and cuts only at a character boundary.
#include "FuzzSupport.h"
#include "jucevantrellib/widgets/logic/LogLineRing.h"
#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utf8.h>

using namespace Vantrel::JuceVantrelLib::Widgets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const size_t bound = 1 + (static_cast<size_t>(data[0]) * 8u);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = MakeDisplayText(bytes, bound);
    if (text.size() > bound || !utf8::is_valid(text.begin(), text.end()) ||
        text.find('\0') != std::string::npos)
    {
        std::abort();
    }
    (void)LogLineLevel(bytes, data[0] % 7);

    static LogLineRing ring(8);
    // A long line repeated to cross the slot size.
    std::string line(bytes);
    while (line.size() <= LogLineRing::kSlotBytes && !line.empty() && (data[0] & 1) != 0)
    {
        line += line;
    }
    ring.Write(line);
    ring.Drain(
        [](std::string_view kept)
        {
            if (kept.size() > LogLineRing::kSlotBytes)
            {
                std::abort();
            }
        });
    (void)ring.TakeDropped();
    return 0;
}
