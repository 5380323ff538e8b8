// The system libraries under this one whose state lasts for the process stay
// loaded once this library has loaded them: FFTW keeps one planner for the
// process, which only libfftw3f owns and which is lost when libfftw3f
// unloads, and the OpenMP runtime under libsoxr keeps a little at each load.
// A host that creates and destroys instances all day opens and closes this
// library each time; kept resident, that state is made once per process and
// shared. This library and the tone engine still unload, so that a
// reinstalled bundle is read afresh. No FFTW clean-up either: the planner is
// shared with the host and other plug-ins.

#include <dlfcn.h>

namespace
{

// Sonames as this library's dependencies name them.
constexpr const char* kResidentLibraries[] = {"libfftw3f.so.3", "libsoxr.so.0", "libgomp.so.1"};

struct SKeepResident
{
    SKeepResident() noexcept
    {
        for (const char* name : kResidentLibraries)
        {
            // Only those already loaded are marked: nothing new is loaded and
            // no symbol enters the global namespace. The mark outlasts the
            // handle.
            if (void* handle = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            {
                ::dlclose(handle);
            }
        }
    }
};

const SKeepResident gKeepResident;

} // namespace
