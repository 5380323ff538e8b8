// The preferences file "plugin.pref.xml" as each start of the edit
// controller reads it: whatever its bytes, the reader answers a file read
// whole or a damaged one (never a missing one, never an exception), and what
// it read whole survives its own writer, which reads the file again and
// writes it with the instance's change.
#include "FuzzSupport.h"

#include "wrapperlib/Params/Preferences.h"

#include <filesystem>

using Vantrel::WrapperLib::Preferences;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = Vantrel::Fuzz::ScratchFolder() + "/prefs";
    std::filesystem::create_directories(folder);
    Vantrel::Fuzz::WriteInput(std::string("prefs/") + Preferences::kFileName, data, size);

    Preferences read;
    read.SetPath(folder);
    const Preferences::ELoad loaded = read.LoadFile();
    CORVANA_FUZZ_CHECK(loaded != Preferences::ELoad::kMissing);
    // A change, so that the save reads the file again and writes it.
    read.SetGuiPref("Pref_FuzzMark", 0.5f);
    if (loaded != Preferences::ELoad::kLoaded || !read.Save())
    {
        return 0;
    }
    Preferences again;
    again.SetPath(folder);
    CORVANA_FUZZ_CHECK(again.LoadFile() == Preferences::ELoad::kLoaded);
    CORVANA_FUZZ_CHECK(again.GetDataParams() == read.GetDataParams());
    CORVANA_FUZZ_CHECK(again.GetParams().size() == read.GetParams().size());
    CORVANA_FUZZ_CHECK(again.GetGuiParams().size() == read.GetGuiParams().size());
    return 0;
}
