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

const std::string kType = "type";
const std::string kChild = "child";
const std::string kIgnore = "ignore";
const std::string kString = "string";
const std::string kColor = "color";
const std::string kInt = "int";
const std::string kInt1 = "int1";
const std::string kInt2 = "int2";
const std::string kSignalOnParamChanged = "signal_on_param_changed";
const std::string kConvert = "Convert";
const std::string kChangeChildValue = "ChangeChildValue";
const std::string kSetParamValue = "SetParamValue";
const std::string kConvertAndSignalParam = "ConvertAndSignalParam";
const std::string kIntIntChanged = "IntIntChanged";
const std::string kStringIntChanged = "StringIntChanged";
const std::string kStringChanged = "StringChanged";
const std::string kColorChanged = "ColorChanged";
const std::string kIntChanged = "IntChanged";

} // namespace Vantrel::JuceVantrelLib::ActionNames
