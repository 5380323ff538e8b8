// The plug-in view interface's identifier: the SDK subset declares it but no
// source of the subset defines it.
#include <pluginterfaces/gui/iplugview.h>

namespace Steinberg
{
DEF_CLASS_IID(IPlugView)
} // namespace Steinberg
