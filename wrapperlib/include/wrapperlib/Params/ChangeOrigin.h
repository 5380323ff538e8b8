#pragma once

#include <cstdint>

namespace Vantrel::WrapperLib
{

// Where a change of a controller parameter comes from. The number travels
// with the change through SetParamFromX, the parameters' listeners and the
// queued parameter messages; each receiver decides by it whether the change
// marks the preset modified, goes on to the host or the processor, drives
// the mappings, or only updates what is shown.
namespace ChangeOrigin
{
enum : int32_t
{
    // An edit of the host (setParamNormalized).
    kHost = 0,
    // A restored state.
    kState = 1,
    // The controller itself: the editor, its actions and the mapping manager's own writes.
    kController = 2,
    // The reset of the engine's loading flag after a preset load.
    kEngineLoadingReset = 3,
    // A preset being applied.
    kPreset = 4,
    // A hardware controller's MIDI message.
    kHardwareMidi = 5,
    // Shown only: a takeover display or a view's feedback, nothing stored.
    kDisplayOnly = 6,
    // A value the mappings computed for a target, or an instrument link's value.
    kMappingTarget = 7,
    // Sent by nothing; counted with the origins before kMappingAmount.
    kUnused = 8,
    // A mapped target rewritten after an amount changed; this and every number
    // above it are treated alike.
    kMappingAmount = 9,
    // The first of the tokens RegisterController hands out to the editor's
    // registrations (10, 12, 14, ...), with which a listener knows the changes
    // it wrote itself; every origin from here up is such a token.
    kFirstRegistrationToken = 10,
};
} // namespace ChangeOrigin

// Where a value that the audio component stores comes from (its SetVstValue
// and SetInternalValue); the component's own numbering.
namespace ComponentOrigin
{
enum : int32_t
{
    // A message of the edit controller.
    kController = 2,
    // A value the processors report, or a global value the component derives.
    kProcessor = 3,
    // The component itself (the preset-loading flag around a state load).
    kComponent = 4,
};
} // namespace ComponentOrigin

// What a queued parameter message does on the message thread.
namespace ParamMessageKind
{
enum : int32_t
{
    // Sets the parameter's value and tells its listeners; nothing goes on.
    kSetValue = 0,
    // Runs SetParamFromX: listeners, mappings, the host or the processor.
    kSetFromX = 1,
    // Applies the preloaded preset (value 1: with its data) and ends the apply.
    kApplyPreloadedPreset = 2,
};
} // namespace ParamMessageKind

} // namespace Vantrel::WrapperLib
