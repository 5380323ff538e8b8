// The file names of a keyboard's image folder, which come from outside: one
// name per line, the first byte choosing the x scale. Whatever the bytes, the
// readers never throw, a name taken as a key has the key form, and a name
// taken as an eight-position image names a position of 1 to 8.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/EightPositionMaths.h"
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    const float scale = static_cast<float>(data[0]) / 64.0f;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string base = BaseNameOf(text.substr(start, end - start));
        if (base.find('/') != std::string::npos)
        {
            std::abort();
        }
        SKeyImageName name;
        if (ParseKeyImageName(base, scale, name) == EKeyImageName::kKey)
        {
            const auto tokens = SplitOnUnderscore(base);
            if (tokens.size() < 5 || tokens[0] != "key" || tokens[3] != "bounds" ||
                std::to_string(name.mNote) != std::to_string(std::strtol(tokens[2].c_str(), nullptr, 10)))
            {
                std::abort();
            }
        }
        SPositionImageName position;
        if (ParsePositionImageName(base, position) &&
            (position.mPosition < 0 || position.mPosition >= kEightPositions))
        {
            std::abort();
        }
        start = end + 1;
    }
    return 0;
}
