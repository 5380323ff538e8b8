// Reads a tutorial file as the tutorial action does when the editor is
// built: whatever the bytes, the reader must give one tutorial (maybe
// without steps), never throw, crash or hang.
#include "FuzzSupport.h"
#include "jucevantrellib/actions/TutorialFiles.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Vantrel::Fuzz::WriteInput("tutorial.xml", data, size);
    DeclarativeUI::SShared shared;
    shared.mResourcesFolder = Vantrel::Fuzz::ScratchFolder();
    shared.mNumericConstants["X"] = 12;
    shared.mStringConstants["PARAM_IDX"] = "";
    shared.mGetParamId = [](const std::string&, const std::string& name, bool&)
    { return name.size() < 6 ? static_cast<uint32_t>(name.size()) : 0xFFFFFFFFu; };
    shared.mStrictParams = (size % 2) == 0;
    std::vector<TutorialFiles::tutorial> tutorials;
    std::vector<uint32_t> ids;
    TutorialFiles::GetTutosAndParams({path}, tutorials, ids, shared);
    CORVANA_FUZZ_CHECK(tutorials.size() == 1);
    return 0;
}
