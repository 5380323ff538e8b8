#include "actions/ActionNames.h"

namespace Vantrel::JuceVantrelLib::ActionNames
{

const std::string kTitle = "title";
const std::string kSlot = "slot";
const std::string kTarget = "target";

const std::string kSlotTransfered = "slot_transfered";
const std::string kNbGeneratedSlots = "nb-generated-slots";
const std::string kArguments = "arguments";

const std::string kDataBlock = "data_block";
const std::string kSkip = "skip";
const std::string kForwardTo = "forward_to";
const std::string kBlockSize = "block_size";
const std::string kIfDestEquals = "if_dest_equals";
const std::string kDestOffset = "dest_offset";
const std::string kBuildDataWhenChildrenChanged = "build_data_when_children_changed";

} // namespace Vantrel::JuceVantrelLib::ActionNames
