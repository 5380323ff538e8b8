#pragma once

namespace Vantrel
{

// Connection rules by (kind, level, synth type). This engine defines no rule
// records, so every lookup answers "not found".
bool IsInputConnectionNumListed(int kind, int level, int synthType, int number);
bool IsOutputConnectionNumListed(int kind, int level, int synthType, int number);

} // namespace Vantrel
