// The display orders of a patch-cable manager's sub-menus come from the
// user-interface description. The first bytes choose the value and
// parameter counts and a menu result; the rest is the order text. Whatever
// the bytes, parsing throws only the conversion errors, an order that passes
// the checks names only inputs and values that exist, and the menus built
// from it write only existing inputs.
#include "FuzzSupport.h"
#include "jucevantrellib/WidgetModels/CablePatching.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
    {
        return 0;
    }
    const int values = data[0] % 9;
    const int params = data[1] % 9;
    const int result = data[2] % 32;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    std::vector<int> order;
    try
    {
        order = ParseDisplayOrder(text);
    }
    catch (const std::invalid_argument&)
    {
        return 0;
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    std::vector<std::string> valueNames(static_cast<size_t>(values), "value");
    std::vector<std::string> inputNames(static_cast<size_t>(params), "input");
    std::vector<int> indexes(static_cast<size_t>(params), values > 0 ? result % values : 0);
    std::vector<SCableSubMenu> records(1);
    for (const int index : order)
    {
        records[0].mEntries.push_back({index, true});
    }
    if (CheckInputSubMenuOrder(text, order, values, params, "Patch").empty())
    {
        for (const int index : order)
        {
            if (index < 0 || index >= params)
            {
                std::abort();
            }
        }
        SetEntryEnabledAcross(records, result - 4, false);
        OutputMenu(0, valueNames, records, inputNames, indexes);
        for (const SInputWrite& write : OutputMenuChoice(result % (values + 1), result, indexes, 0))
        {
            if (write.mInput < 0 || write.mInput >= params)
            {
                std::abort();
            }
        }
    }
    if (CheckOutputSubMenuOrder(text, order, values, params, "Patch").empty())
    {
        for (const int index : order)
        {
            if (index < 0 || index >= values)
            {
                std::abort();
            }
        }
        const SInputJackState jack{values > 0 ? result % values : 0, -1, result % 3 - 1};
        InputMenu("input", valueNames, records, jack, 0);
        const auto chosen = InputMenuChoice(result, jack, values);
        if (chosen && result >= kEntryResultBase && (*chosen < 0 || *chosen >= values))
        {
            std::abort();
        }
    }
    return 0;
}
