#pragma once

#include "basictools/math/mapping/Mapping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{
struct SParamDescriptor;
} // namespace Vantrel::WrapperLib

namespace Vantrel::JuceVantrelLib
{

namespace DeclarativeUI
{
class IViewControlled;
} // namespace DeclarativeUI

// A block of bytes written as a parameter's data value.
struct SDataBlock
{
    const void* mData = nullptr;
    size_t mSize = 0;
};

// The index of a normalised value in a list of count items: the integer part
// of value x count, clamped to 0 ... count - 1; 0 without items.
inline int32_t ItemIndexOf(float value, int32_t count)
{
    if (count < 1)
    {
        return 0;
    }
    const double scaled = static_cast<double>(value) * count;
    if (!(scaled >= 0.0)) // NaN and negatives
    {
        return 0;
    }
    if (scaled >= static_cast<double>(count - 1))
    {
        return count - 1;
    }
    return std::clamp(static_cast<int32_t>(scaled), 0, count - 1);
}

// The controller of one parameter for one bound view (or for none): what the
// widgets, the builder and MidiAssignable read and write of a parameter. The
// editor's GUI parameter controller implements it; the builder creates them
// through IParameterControllerGenerator and the caller owns each. The
// operations keep the order of the editor's controller table.
class IParameterController
{
public:
    virtual ~IParameterController() = default;

    virtual float GetValue() const = 0;
    // The current value's bytes; empty for a float value.
    virtual SDataBlock GetData() const { return {}; }
    // The data bytes up to the first zero byte; empty without bytes.
    virtual std::string GetDataAsString() const
    {
        const SDataBlock block = GetData();
        const auto* bytes = static_cast<const char*>(block.mData);
        if (bytes == nullptr)
        {
            return std::string();
        }
        const auto* end = std::find(bytes, bytes + block.mSize, '\0');
        return std::string(bytes, end);
    }
    // The description has a name (false for an id that names no parameter).
    virtual bool IsValid() const = 0;
    virtual bool IsDiscrete() const = 0;
    virtual int32_t GetNbItems() const = 0;
    virtual int32_t GetItemIndex() const = 0;
    virtual bool IsResetable() const { return true; } // the descriptor's "resetable"
    // The parameter's default, never its current value.
    virtual float GetDefaultValue() const = 0;
    // -1 when the parameter is bound to no processor parameter.
    virtual int32_t GetProcessorIndex() const = 0;
    // The name in the content description.
    virtual const std::string& GetName() const = 0;
    // The name held by the parameter object of the parameter manager.
    virtual const std::string& GetParameterName() const = 0;
    virtual std::string GetValueText() const = 0;
    virtual const std::string& GetDescription() const = 0;
    // The descriptor's unit text.
    virtual const std::string& GetUnit() const
    {
        static const std::string none;
        return none;
    }
    virtual const std::vector<std::string>& GetTextArray() const = 0;
    // The parameter's value mapping; the default linear one when it has none.
    virtual const MappingTools::Mapping& GetMapping() const
    {
        static const MappingTools::Mapping linear;
        return linear;
    }
    virtual bool IsMidiAssignable() const = 0; // the descriptor's "midiassignable"
    virtual bool IsMappingParam() const = 0;   // the descriptor's "mappable"
    virtual bool IsAutomatable() const = 0;    // bit 0 of the descriptor's flags
    // False only for a parameter that marks no preset modified and is saved
    // neither in the state nor in presets.
    virtual bool IsPresetRelevant() const { return true; }
    virtual bool IsBypass() const { return false; } // the host's bypass flag
    // The default value is a data block instead of a float.
    virtual bool IsDataParameter() const { return false; }
    // Open and close one edit gesture of the user; always true.
    virtual bool BeginEdit() { return true; }
    virtual bool EndEdit() { return true; }
    // Selects (unselect false) or unselects the parameter as the target of
    // MIDI learning; true while MIDI learning is active.
    virtual bool SelectForAssignment(bool unselect, bool flag) = 0;
    virtual void SetData(const SDataBlock& block, bool notify) = 0;
    virtual void SetValue(bool notify, float value) = 0;
    // MIDI learning is on and this parameter is the one selected for it.
    virtual bool IsSelectedForAssignment() const { return false; }

    virtual uint32_t GetParamId() const = 0;

    // Read directly by the parameter binding of the views.
    uint32_t mParamId = 0xFFFFFFFFu;
    DeclarativeUI::IViewControlled* mView = nullptr;
    const WrapperLib::SParamDescriptor* mDescription = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
