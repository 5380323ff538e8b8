// Reads a featured-presets list of any content into a small catalogue: the
// list only selects rows to update; a missing "path" attribute ends in
// CException, everything else in a logged refusal.
#include "FuzzSupport.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/xml_tools/CException.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = Vantrel::Fuzz::ScratchFolder();
    static std::unique_ptr<PresetBrowserController> controller = []
    {
        {
            // Held as by another instance: no population runs beside the input.
            PresetBrowserModel model(folder + "/db.db3", {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        auto made = std::make_unique<PresetBrowserController>(folder + "/db.db3", nullptr,
                                                              std::vector<std::string>{"Corvana"});
        PresetDataId id(std::string("P"), "N", "Standard", "D", 0);
        id.mInstrumentId = 17;
        made->addOrUpdatePreset(id, folder + "/Corvana/User/P/N", 5, true);
        return made;
    }();
    Vantrel::Fuzz::WriteInput("presets.featured.xml", data, size);
    try
    {
        controller->PopulateFeatured();
    }
    catch (const Vantrel::CException&)
    {
    }
    return 0;
}
