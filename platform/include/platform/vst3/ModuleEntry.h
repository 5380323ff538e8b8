#pragma once

#include <pluginterfaces/base/fplatform.h>

namespace Vantrel::Vst3
{

// Module initialisation and exit of the bundle; defined by the bundle.
bool InitModule();
bool DeinitModule();

// The loader's handle of the bundle's binary, null outside an entry.
void* GetModuleHandle();

} // namespace Vantrel::Vst3

// The Linux names of the VST 3 module entry and exit. A host may enter more
// than once; only the first entry and the last exit do the work.
extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle);
    SMTG_EXPORT_SYMBOL bool ModuleExit();
}
