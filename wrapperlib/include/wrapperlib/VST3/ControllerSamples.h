#pragma once

namespace Vantrel::WrapperLib
{

// Installs the samples manager's creation, description reading and preset-
// bundle steps into the actions seam (ParamActionFactory.h). The bundle's
// module initialisation calls it; controller tests that want the real
// manager call it too.
void InstallSamplesManager();

} // namespace Vantrel::WrapperLib
