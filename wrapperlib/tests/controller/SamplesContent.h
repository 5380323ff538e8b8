#pragma once

#include "ControllerHarness.h"

#include "wrapperlib/VST3/ControllerSamples.h"
#include "wrapperlib/VST3/ParamActionFactory.h"

#include <string>

namespace ControllerTest
{

// One user sample: its folder table, its record and its processor path, as
// internal data parameters of the content description.
inline const char* kSampleParams =
    "\t\t<param name=\"SampleIndexer\" is_file_indexer=\"1\" transmittedtoprocessor=\"0\" "
    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>\n"
    "\t\t<param name=\"Sample1\" is_audio_sample_object=\"1\" "
    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>\n"
    "\t\t<param name=\"Sample1Path\" is_audio_sample_path=\"1\" "
    "processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>\n";

inline const char* kSamplesActions =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><rootnode><samplesmanager>"
    "<indexer param=\"SampleIndexer\"/><sample param=\"Sample1\" processor_param=\"Sample1Path\"/>"
    "</samplesmanager></rootnode>";

// The real samples manager for the fixture's controllers, and the sample
// parameters in its content; the stand-ins come back with the object.
class ScopedSamplesManager
{
public:
    ScopedSamplesManager(std::string& content, Vantrel::TestSupport::TempFolder& folder)
    {
        Vantrel::WrapperLib::InstallSamplesManager();
        content.insert(content.find("\t</internal>"), kSampleParams);
        folder.WriteFile("Resources/Corvana_actions.xml", kSamplesActions);
    }
    ~ScopedSamplesManager() { Vantrel::WrapperLib::RegisterSamplesManagerFunctions({}); }
    ScopedSamplesManager(const ScopedSamplesManager&) = delete;
    ScopedSamplesManager& operator=(const ScopedSamplesManager&) = delete;
};

} // namespace ControllerTest
