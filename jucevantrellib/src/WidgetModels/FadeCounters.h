#pragma once

// Fade counters of markers that dim tick by tick.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Lowers every counter above 0 by one; true while any is still above 0.
template <typename Counters> bool CountDown(Counters& counters)
{
    bool any = false;
    for (auto& counter : counters)
    {
        if (counter > 0)
        {
            --counter;
        }
        any = any || counter > 0;
    }
    return any;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
