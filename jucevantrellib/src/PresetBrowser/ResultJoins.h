#pragma once

#include "jucevantrellib/PresetBrowser/SqlText.h"

namespace Vantrel::JuceVantrelLib
{

// The result statement's inner joins of the types, instruments, packs,
// variations and sound designers of Preset_Id pi.
SqlText BuildResultJoins();

} // namespace Vantrel::JuceVantrelLib
