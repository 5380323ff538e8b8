#include "actions/ActionNames.h"

namespace Vantrel::JuceVantrelLib::ActionNames
{

const std::string kTitle = "title";
const std::string kSlot = "slot";
const std::string kTarget = "target";

const std::string kSlotTransfered = "slot_transfered";
const std::string kNbGeneratedSlots = "nb-generated-slots";
const std::string kArguments = "arguments";

} // namespace Vantrel::JuceVantrelLib::ActionNames
