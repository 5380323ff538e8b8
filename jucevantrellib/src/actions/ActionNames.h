#pragma once

#include <string>

// The attribute, signal and slot names of the actions, built once at program
// start, before any action exists.
namespace Vantrel::JuceVantrelLib::ActionNames
{

// Attributes and elements shared by several actions.
extern const std::string kTitle;
extern const std::string kSlot;
extern const std::string kTarget;

// Signal dispatcher.
extern const std::string kSlotTransfered;
extern const std::string kNbGeneratedSlots;
extern const std::string kArguments;

// Data dispatcher.
extern const std::string kDataBlock;
extern const std::string kSkip;
extern const std::string kForwardTo;
extern const std::string kBlockSize;
extern const std::string kIfDestEquals;
extern const std::string kDestOffset;
extern const std::string kBuildDataWhenChildrenChanged;

// Discrete converters.
extern const std::string kType;
extern const std::string kChild;
extern const std::string kIgnore;
extern const std::string kString;
extern const std::string kColor;
extern const std::string kInt;
extern const std::string kInt1;
extern const std::string kInt2;
extern const std::string kSignalOnParamChanged;
extern const std::string kConvert;
extern const std::string kChangeChildValue;
extern const std::string kSetParamValue;
extern const std::string kConvertAndSignalParam;
extern const std::string kIntIntChanged;
extern const std::string kStringIntChanged;
extern const std::string kStringChanged;
extern const std::string kColorChanged;
extern const std::string kIntChanged;

} // namespace Vantrel::JuceVantrelLib::ActionNames
