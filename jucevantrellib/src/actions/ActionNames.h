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

} // namespace Vantrel::JuceVantrelLib::ActionNames
