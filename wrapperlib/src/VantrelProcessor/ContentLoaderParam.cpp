/*
 * Builds one SParamDescriptor from a parameter's XML element. ReadParamAttributes sets the name
 * first, then runs the smaller readers, which fill the same descriptor step by step and use what
 * earlier steps left in it: the engine flag, the data, the mapping and the flag bits. Their order
 * is therefore part of the logic, and later steps can override what earlier ones set. Texts with
 * an IDX_ marker get their number from the parameter's own name through SubstituteBlockIndex.
 * Attributes that contradict each other end in an exception, so no partly filled descriptor is
 * returned.
 */
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include "VantrelProcessor/ContentLoaderInternal.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "jucevantrellib/Samples/AudioSample.h"
#include "wrapperlib/Params/FilePathIndexer.h"

#include "basictools/logger/CLog.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Vantrel::WrapperLib
{

using namespace ContentReader;

namespace
{

// An empty value yields the bare prefix without a trailing underscore. Osc1 and Level give
// Osc1_Level or Osc1Level; Osc1 and an empty value give Osc1.
std::string Join(const std::string& prefix, const std::string& value, bool underscore)
{
    if (value.empty())
    {
        return prefix;
    }
    return underscore ? prefix + "_" + value : prefix + value;
}

// Cuts toward zero, so 12.9 becomes 12. Only the upper side is limited; ReadParamData tests for a
// negative size itself.
int64_t Truncate(double value, const std::string& name, const char* attribute, int64_t maximum)
{
    // The negated test also catches NaN. The bound lies below the int64_t maximum of about
    // 9.22e18, so the cast is defined.
    if (!(std::fabs(value) < 9.0e18))
    {
        Fail(name + ": " + attribute + " out of range", __LINE__);
    }
    const int64_t result = static_cast<int64_t>(value);
    if (result > maximum)
    {
        Fail(name + ": " + attribute + " " + std::to_string(result) + " above the limit of " +
                 std::to_string(maximum),
             __LINE__);
    }
    return result;
}

// A continuous parameter's value text: given by the text-* attributes, or
// derived from its range and unit: a range of 0 to 1 without unit reads as
// a percentage, any other range as its number and unit. A parameter
// without range and text attributes keeps the bare value.
SValueTextFormat ReadValueTextFormat(const XmlNode& element, const SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* unit = Attr(element, "text-unit");
    const XmlAttribute* scale = Attr(element, "text-scale");
    const XmlAttribute* decimals = Attr(element, "text-decimals");
    const XmlAttribute* sign = Attr(element, "text-signed");
    const XmlAttribute* curve = Attr(element, "text-curve");
    const bool given =
        unit != nullptr || scale != nullptr || decimals != nullptr || sign != nullptr || curve != nullptr;
    // Looks at the element's own attributes, so a range given in mapping children does not count
    // here.
    const bool ranged = Attr(element, "mapping-min") != nullptr && Attr(element, "mapping-max") != nullptr;
    SValueTextFormat format;
    if (!given && !ranged)
    {
        return format;
    }
    format.mGiven = true;
    const MappingTools::Mapping& mapping = descriptor.mMapping;
    // ReadParamAttributes has already turned noUnit into an empty unit, so a 0 to 1 range marked
    // that way is a percentage too: 0.5 stands for 50 %.
    if (!given && descriptor.mUnit.empty() && mapping.GetMinimum() == 0.0f && mapping.GetMaximum() == 1.0f)
    {
        format.mUnit = "%";
        format.mScale = 100.0;
        format.mDecimals = 0;
        return format;
    }
    // Only a missing text-unit falls back to mUnit; an empty one is used as given and so removes
    // the unit.
    format.mUnit = unit != nullptr ? Value(unit) : descriptor.mUnit;
    if (scale != nullptr)
    {
        format.mScale = std::atof(scale->value());
        // Text that is not a number is read as 0 by atof, and is refused here along with a real 0.
        if (!std::isfinite(format.mScale) || format.mScale == 0.0)
        {
            Fail(name + ": text-scale must be a number other than 0", __LINE__);
        }
    }
    if (decimals != nullptr)
    {
        format.mDecimals =
            static_cast<int32_t>(Truncate(std::atof(decimals->value()), name, "text-decimals", 6));
    }
    if (sign != nullptr)
    {
        format.mSigned = Flag(*sign, name);
    }
    if (curve != nullptr)
    {
        // Takes its range from the parameter's mapping, one reason why the mappings are read
        // before the text format.
        format.mCurve.emplace(Value(curve), -1, mapping.GetMinimum(), mapping.GetMaximum());
    }
    return format;
}

// The argument can combine several bits, as for optimizesaveload; they are set or cleared together
// and the other bits stay untouched.
void SetFlag(SParamDescriptor& descriptor, uint64_t bit, bool on)
{
    if (on)
    {
        descriptor.mFlags |= bit;
    }
    else
    {
        descriptor.mFlags &= ~bit;
    }
}

} // namespace

// Replaces each IDX_ marker and the block key after it by the number that follows this key in the
// parameter's name, plus delta. For the name Osc3_Level the text IDX_Osc_Mix becomes 3_Mix, or
// 2_Mix with delta -1. Text without a marker comes back unchanged.
std::string ContentLoader::SubstituteBlockIndex(const std::string& text, const std::string& name, int delta)
{
    static const std::string kMarker = "IDX_";
    if (text.size() < 4)
    {
        return text;
    }
    std::string result = text;
    size_t position = result.find(kMarker);
    while (position != std::string::npos)
    {
        const size_t keyStart = position + kMarker.size();
        // The key runs to the nearest underscore, blank or further marker, or else to the end of
        // the text.
        size_t keyEnd = result.size();
        const size_t underscore = result.find('_', keyStart);
        const size_t blank = result.find(' ', keyStart);
        // Needed for markers that follow each other directly: in IDX_OscIDX_Lfo the next
        // underscore lies inside the second marker, and without this position the key would be
        // OscIDX instead of Osc.
        const size_t nextMarker = result.find(kMarker, keyStart);
        for (size_t candidate : {underscore, blank, nextMarker})
        {
            if (candidate != std::string::npos && candidate < keyEnd)
            {
                keyEnd = candidate;
            }
        }
        const std::string key = result.substr(keyStart, keyEnd - keyStart);
        if (key.empty())
        {
            Fail("Empty block name in '" + text + "' for parameter " + name, __LINE__);
        }
        size_t found = name.find(key);
        while (found != std::string::npos)
        {
            const size_t after = found + key.size();
            // Passes over hits that have no digit behind them: for the key Osc in OscMix_Osc3 the
            // first hit is skipped and the second gives 3. A hit at the very end of the name also
            // stops the search, and then fails below for lack of digits.
            if (after >= name.size() || std::isdigit(static_cast<unsigned char>(name[after])))
            {
                break;
            }
            found = name.find(key, found + 1);
        }
        if (found == std::string::npos)
        {
            Fail("Couldn't find idx in block " + key + " for parameter " + name, __LINE__);
        }
        size_t digitsEnd = found + key.size();
        while (digitsEnd < name.size() && std::isdigit(static_cast<unsigned char>(name[digitsEnd])))
        {
            ++digitsEnd;
        }
        const std::string digits = name.substr(found + key.size(), digitsEnd - found - key.size());
        long long index = 0;
        try
        {
            if (digits.empty())
            {
                throw std::invalid_argument("no digits");
            }
            index = std::stoll(digits);
            // stoll accepts numbers beyond the int32_t range. Throwing out_of_range sends them to
            // the same handler as stoll's own exceptions, which derive from logic_error too.
            if (index > INT32_MAX)
            {
                throw std::out_of_range("index");
            }
        }
        catch (const std::logic_error&)
        {
            Fail("Bad block index for parameter " + name + ": " + digits, __LINE__);
        }
        const std::string replacement = std::to_string(index + delta);
        // Marker and key go together, while the separator behind the key stays in the text.
        result.replace(position, kMarker.size() + key.size(), replacement);
        // Resumes behind the inserted digits, because the replacement has shifted the positions
        // after it.
        position = result.find(kMarker, position + replacement.size());
    }
    return result;
}

// Returns nothing if mapping, mapping-min and mapping-max are all absent; precision attributes
// alone do not make a mapping. It reads the parameter element as well as its mapping children, and
// name is the parameter's name in both cases, for the IDX_ substitution and the error texts.
std::optional<MappingTools::Mapping> ContentLoader::ReadMappingAttributes(const XmlNode& element,
                                                                          const std::string& name) const
{
    const XmlAttribute* tag = Attr(element, "mapping");
    const XmlAttribute* minimum = Attr(element, "mapping-min");
    const XmlAttribute* maximum = Attr(element, "mapping-max");
    const XmlAttribute* precision = Attr(element, "mapping-precision");
    const XmlAttribute* fine = Attr(element, "mapping-precision-finetune");
    if (tag == nullptr && minimum == nullptr && maximum == nullptr)
    {
        return std::nullopt;
    }
    const std::string tagText = tag != nullptr ? SubstituteBlockIndex(Value(tag), name, 0) : "linear";
    const MappingTools::IPotardMapping* curve = MappingTools::GetPotardMapping(tagText);
    float low = 0.0f;
    float high = 0.0f;
    // A curve whose output is not normalised needs no range, so low and high stay 0 and the two
    // attributes may be absent. For other curves both are required, even if only the tag or one
    // end was given.
    if (!curve->IsOutputNotNormalised())
    {
        low = static_cast<float>(std::atof(
            SubstituteBlockIndex(RequireValue(element, "mapping-min", __LINE__, name), name, 0).c_str()));
        high = static_cast<float>(std::atof(
            SubstituteBlockIndex(RequireValue(element, "mapping-max", __LINE__, name), name, 0).c_str()));
    }
    // Without mapping-precision both counts stay -1 and the finetune attribute is ignored. With
    // it, fine tuning follows the normal precision unless it has a value of its own other than -1:
    // precision 100 alone gives 100 and 100, and with finetune 1000 it gives 100 and 1000.
    int32_t steps = -1;
    int32_t fineSteps = -1;
    if (precision != nullptr)
    {
        steps = std::atoi(precision->value());
        fineSteps = steps;
        if (fine != nullptr)
        {
            const int32_t value = std::atoi(fine->value());
            if (value != -1)
            {
                fineSteps = value;
            }
        }
    }
    MappingTools::Mapping mapping(tagText, steps, low, high);
    mapping.SetFineTunePrecision(fineSteps);
    return mapping;
}

// A mapping comes either from the element's attributes or from versioned mapping children; having
// both is an error. With neither, the descriptor keeps the mapping it was created with.
void ContentLoader::ReadParamMappings(const XmlNode& element, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    if (std::optional<MappingTools::Mapping> mapping = ReadMappingAttributes(element, name))
    {
        descriptor.mMapping = *mapping;
        if (element.first_node("mapping") != nullptr)
        {
            Fail(name + ": can't have <mapping> child node if the param already has mapping attributes",
                 __LINE__);
        }
        return;
    }
    const XmlNode* child = element.first_node("mapping");
    if (child == nullptr)
    {
        return;
    }
    for (; child != nullptr; child = child->next_sibling("mapping"))
    {
        const std::string versionText = RequireValue(*child, "version", __LINE__, name);
        const SVersion version =
            SVersion::Parse(xml_tools::ResolveConstants(versionText, mLists.mStringConstants));
        std::optional<MappingTools::Mapping> mapping = ReadMappingAttributes(*child, name);
        if (!mapping)
        {
            Fail(name + ": missing mapping info in <mapping> child node.", __LINE__);
        }
        // Compares with the entry added before, so versions must not go down; equal ones pass.
        if (!descriptor.mVersionedItems.empty() && version < descriptor.mVersionedItems.back().mVersion)
        {
            Fail("Versionned mappings must be ordered by version number", __LINE__);
        }
        SVersionedParamDesc entry;
        entry.mVersion = version;
        entry.mMapping = *mapping;
        descriptor.mVersionedItems.push_back(std::move(entry));
    }
    // The loop has run at least once, so back() exists. Versions ascend, so this is the newest
    // mapping, and the one that default values and value text use afterwards.
    descriptor.mMapping = descriptor.mVersionedItems.back().mMapping;
}

// The fallback for a missing display_name is the raw name without the context's name prefix, but
// IDX_ markers are resolved against the full name. With the display prefix Osc 1 and the text
// Level, the result is Osc 1 Level.
void ContentLoader::ReadParamNames(const XmlNode& element, const SParamContext& context,
                                   const std::string& rawName, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* display = Attr(element, "display_name");
    const std::string text = display != nullptr ? SubstituteBlockIndex(Value(display), name, 0) : rawName;
    if (!context.mDisplayPrefix.empty())
    {
        descriptor.mDisplayName = text.empty() ? context.mDisplayPrefix : context.mDisplayPrefix + " " + text;
    }
    else
    {
        descriptor.mDisplayName = text;
    }
    descriptor.mTextDesc = Value(Attr(element, "text_desc"));
}

// Finds the processor the parameter belongs to and the name it has there. mShouldBeSentToEngine
// must be settled here, before ReadParamData and ReadSpecialData lead to tests of it.
void ContentLoader::ReadProcessorBinding(const XmlNode& element, const SParamContext& context,
                                         SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* instanceAttribute = Attr(element, "processor_instance");
    std::string instance = Value(instanceAttribute);
    if (instanceAttribute == nullptr)
    {
        instance = context.mDefaultProcessorInstance;
        if (instance.empty())
        {
            // Called for its error: the attribute is known to be missing and the context offers no
            // default instance.
            Require(element, "processor_instance", __LINE__);
        }
    }
    const ProcessorDescriptor& processor = ProcessorDescriptors::GetInstance()->FindProcessor(instance);
    // An empty instance name in the returned descriptor means that the processor was not found.
    if (processor.mProcessorInstanceName.empty())
    {
        Fail("Processor name not defined " + instance, __LINE__);
    }
    descriptor.mProcessorInstanceId = processor.mProcessorId;

    bool readProcessorName = true;
    if (const XmlAttribute* transmitted = Attr(element, "transmittedtoprocessor"))
    {
        if (!Flag(*transmitted, name))
        {
            // Turns off both the flag and the engine side; processor_paramname is then not read at
            // all.
            descriptor.mFlags &= ~uint64_t{kParamFlagTransmittedToProcessor};
            descriptor.mProcessorParamName = kDontTransmitToEngine;
            descriptor.mShouldBeSentToEngine = false;
            readProcessorName = false;
        }
    }
    if (readProcessorName)
    {
        const XmlAttribute* attribute = Attr(element, "processor_paramname");
        // A missing attribute means the same as kSameAsVstName, which is the full name including
        // its prefix.
        const std::string value = attribute != nullptr ? Value(attribute) : kSameAsVstName;
        if (value == kSameAsVstName)
        {
            descriptor.mProcessorParamName = name;
        }
        else if (value == kDontTransmitToEngine)
        {
            // Leaves kParamFlagTransmittedToProcessor as it is, which matters later: the checks
            // for variablesize and file indexers test that flag, not mShouldBeSentToEngine.
            descriptor.mProcessorParamName = value;
            descriptor.mShouldBeSentToEngine = false;
        }
        else if (!context.mProcessorPrefix.empty())
        {
            // The context's processor prefix has priority. Without one, mNoPrefix keeps the value
            // bare, and otherwise the name prefix is used: Osc1 and Gain with underscore give
            // Osc1_Gain.
            descriptor.mProcessorParamName = Join(context.mProcessorPrefix, value, context.mUnderscore);
        }
        else if (context.mNoPrefix)
        {
            descriptor.mProcessorParamName = value;
        }
        else if (!context.mNamePrefix.empty())
        {
            descriptor.mProcessorParamName = Join(context.mNamePrefix, value, context.mUnderscore);
        }
        else
        {
            descriptor.mProcessorParamName = value;
        }
    }
}

// Sets the initial data: a byte block if datasize is present, otherwise a discrete value if there
// are items. Items beside a datasize are not read, and a parameter with neither keeps its initial
// mData.
void ContentLoader::ReadParamData(const XmlNode& element, const SParamContext& context,
                                  SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* dataSize = Attr(element, "datasize");
    if (dataSize != nullptr)
    {
        if (context.mIsVst)
        {
            Fail("Param Data not allowed in vst params " + name, __LINE__);
        }
        const int64_t size = Truncate(Evaluate(Value(dataSize)), name, "datasize", kMaxDataSize);
        if (size < 0)
        {
            Fail(name + ": datasize " + std::to_string(size) + " is negative", __LINE__);
        }
        if (const XmlAttribute* variable = Attr(element, "variablesize"))
        {
            if (Flag(*variable, name))
            {
                // Relies on ReadProcessorBinding having run, as that is where
                // transmittedtoprocessor 0 clears the flag.
                if ((descriptor.mFlags & kParamFlagTransmittedToProcessor) != 0)
                {
                    Fail(name + ": variablesize param MUST have transmittedtoprocessor=\"0\"", __LINE__);
                }
                descriptor.mFlags |= kParamFlagVariableSize;
            }
        }
        // Filled with zeros, so a block without datainitval has defined contents. A datasize of 0
        // gives an empty block.
        std::vector<uint8_t> buffer(static_cast<size_t>(size), 0);
        if (const XmlAttribute* initial = Attr(element, "datainitval"))
        {
            const XmlAttribute* typeAttribute = Attr(element, "datainittype");
            const std::string type = typeAttribute != nullptr ? Value(typeAttribute) : "float";
            if (type == "float")
            {
                if (size % 4 != 0)
                {
                    Fail(name + ": When using datainitval, the datasize should be a multiple of " + "4",
                         __LINE__);
                }
                const float value = static_cast<float>(std::atof(initial->value()));
                // Repeats the value over the whole block, so a datasize of 16 holds four copies.
                // memcpy copies the bytes without treating the byte buffer as an array of floats.
                for (int64_t i = 0; i < size / 4; ++i)
                {
                    std::memcpy(buffer.data() + i * 4, &value, sizeof(value));
                }
            }
            else if (type == "byte")
            {
                const long long value = std::atoll(initial->value());
                // memset keeps only the low byte of its argument, so without this test 256 would
                // fill the block with 0.
                if (value < 0 || value > 255)
                {
                    Fail(name + ": byte datainitval must be between 0 and 255.", __LINE__);
                }
                std::memset(buffer.data(), static_cast<int>(value), buffer.size());
            }
        }
        descriptor.mData.SetData(buffer.data(), buffer.size());
    }
    else if (element.first_node("item") != nullptr || element.first_node("item_list") != nullptr)
    {
        // Required by the call, which reports here whether the values were automatic; the answer
        // is only kept for list definitions.
        bool automaticValues = true;
        ReadDiscreteParamAttributes(element, descriptor, false, automaticValues);
    }
}

// Runs after ReadParamData, because the macro name test needs the data type and because a mapping
// parameter replaces the data with its own.
void ContentLoader::ReadMappingRoles(const XmlNode& element, const SParamContext& context,
                                     SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    if (const XmlAttribute* single = Attr(element, "singleid"))
    {
        // Delta -1 turns a block number counted from one into an id counted from zero: IDX_Osc in
        // Osc3_Level gives 2. A plain number without a marker is taken as it stands.
        descriptor.mSingleId = std::stoi(SubstituteBlockIndex(Value(single), name, -1));
    }

    if (const XmlAttribute* midi = Attr(element, "midiassignable"))
    {
        if (!context.mIsVst)
        {
            // Presence is enough for the error, so an internal parameter is refused even with
            // midiassignable 0. Leaving the attribute out gives false.
            Fail("An internal parameter cannot be midiassignable : " + name, __LINE__);
        }
        descriptor.mMidiAssignable = Flag(*midi, name);
    }
    else if (!context.mIsVst)
    {
        descriptor.mMidiAssignable = false;
    }

    if (const XmlAttribute* mappable = Attr(element, "mappable"))
    {
        descriptor.mMappable = Flag(*mappable, name);
        // mapping_param is required as soon as mappable is present, even with the value 0.
        // amount_param may be missing and then leaves an empty name.
        descriptor.mMappingParamName =
            SubstituteBlockIndex(RequireValue(element, "mapping_param", __LINE__), name, 0);
        descriptor.mAmountParamName = SubstituteBlockIndex(Value(Attr(element, "amount_param")), name, 0);
        if (const XmlAttribute* count = Attr(element, "nb_mapping"))
        {
            descriptor.mNbMapping = std::stoi(Value(count));
        }
        if (const XmlAttribute* slot = Attr(element, "mapped_slot"))
        {
            descriptor.mMappedSlot = std::stoi(SubstituteBlockIndex(Value(slot), name, 0));
        }
        const XmlAttribute* assignable = Attr(element, "map_assignable");
        descriptor.mMapAssignable = assignable != nullptr ? Flag(*assignable, name) : true;
    }

    if (const XmlAttribute* mappingParam = Attr(element, "is_mapping_param"))
    {
        descriptor.mIsMappingParam = Flag(*mappingParam, name);
        if (descriptor.mIsMappingParam)
        {
            // ReadSavingFlags runs later, so its attributes can still clear these bits.
            descriptor.mFlags |= kParamFlagSavedInState | kParamFlagSavedInPreset;
            const int32_t none = -1;
            // The data becomes a four byte integer of -1, in place of whatever ReadParamData
            // stored.
            descriptor.mData.SetData(&none, sizeof(none));
        }
    }
    if (const XmlAttribute* amount = Attr(element, "is_mapping_amount_param"))
    {
        const bool value = Flag(*amount, name);
        // Each role test looks at the roles set before it, so the three role attributes must be
        // read in this order for the exclusions to work.
        if (value && descriptor.mIsMappingParam)
        {
            Fail("Param " + name + " can't have " + "is_mapping_param" + " and " + "is_mapping_amount_param" +
                     " at the same time.",
                 __LINE__);
        }
        descriptor.mIsMappingAmountParam = value;
    }
    if (const XmlAttribute* macroName = Attr(element, "is_macro_name_param"))
    {
        const bool value = Flag(*macroName, name);
        if (value && (descriptor.mIsMappingParam || descriptor.mIsMappingAmountParam))
        {
            Fail("Param " + name + " can't have " + "is_macro_name_param" + " and " + "is_mapping_param" +
                     " or " + "is_mapping_amount_param" + " at the same time.",
                 __LINE__);
        }
        // Discrete parameters hold a normalised float and are refused too; a data block such as
        // the one made by datasize passes.
        if (descriptor.mData.GetType() == Processor::ParamInfo::kType_Float)
        {
            Fail(std::string("Parameter with ") + "is_macro_name_param" + " must be a data parameter. " +
                     "(requires attribute " + "datasize" + ")",
                 __LINE__);
        }
        descriptor.mIsMacroNameParam = value;
    }
}

// Each default sets the start value and the reset value together. It runs after the items are
// read, so defaultvalnorm or defaultvalmapped overrides a value taken from default_item.
void ContentLoader::ReadDefaultValues(const XmlNode& element, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* defaultNorm = Attr(element, "defaultvalnorm");
    const XmlAttribute* defaultMapped = Attr(element, "defaultvalmapped");
    if (defaultNorm != nullptr && defaultMapped != nullptr)
    {
        Fail("Param " + name + ": can't have both defaultvalnorm and defaultvalmapped.", __LINE__);
    }
    if (defaultNorm != nullptr)
    {
        const float value = static_cast<float>(std::atof(defaultNorm->value()));
        descriptor.mData.SetFloat(value);
        descriptor.mResetValueNorm = value;
    }
    if (defaultMapped != nullptr)
    {
        // Needs the final mapping, so ReadParamMappings must run first. With versioned mappings,
        // the newest one converts the value.
        const float value =
            descriptor.mMapping.ValueToNormalised(static_cast<float>(std::atof(defaultMapped->value())));
        descriptor.mData.SetFloat(value);
        descriptor.mResetValueNorm = value;
    }
    if (const XmlAttribute* resetable = Attr(element, "resetable"))
    {
        descriptor.mResetable = Flag(*resetable, name);
    }
    // Read last so that it can replace the reset value alone: with defaultvalnorm 0.5 and
    // resetvalnorm 0 the parameter starts at 0.5 and resets to 0.
    if (const XmlAttribute* reset = Attr(element, "resetvalnorm"))
    {
        descriptor.mResetValueNorm = static_cast<float>(std::atof(reset->value()));
    }
}

// At most one of the attributes may be present; with none, a vst parameter keeps the flags the
// descriptor was created with. Most of them refuse a value that would change nothing, so
// automatable 1 or bypass 0 is an error and not a silent default.
void ContentLoader::ReadHostFlags(const XmlNode& element, const SParamContext& context,
                                  SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    static const char* const kHostFlagAttributes[] = {"vstnoflag", "bypass",       "automatable",
                                                      "midicc",    "ismetervalue", "isprogramchange"};
    int present = 0;
    for (const char* attribute : kHostFlagAttributes)
    {
        // Counts presence and not value, so two attributes clash even if one of them is 0.
        present += Attr(element, attribute) != nullptr ? 1 : 0;
    }
    if (present >= 2)
    {
        Fail(std::string("Attributes ") + "vstnoflag" + ", " + "bypass" + ", " + "automatable" + ", " +
                 "midicc" + ", and " + "isprogramchange" + " are exclusive.",
             __LINE__);
    }
    if (!context.mIsVst)
    {
        if (present > 0)
        {
            Fail("Internal parameter " + name + " can't have vst flags.", __LINE__);
        }
        descriptor.mVstFlags = 0;
    }
    else if (const XmlAttribute* noFlag = Attr(element, "vstnoflag"))
    {
        if (Value(noFlag) != "1")
        {
            Fail("Useless parameters vstnoflag", __LINE__);
        }
        descriptor.mVstFlags = 0;
    }
    else if (const XmlAttribute* bypass = Attr(element, "bypass"))
    {
        if (Value(bypass) != "1")
        {
            Fail("Useless parameters bypass", __LINE__);
        }
        descriptor.mVstFlags = kVstFlagBypass;
    }
    else if (const XmlAttribute* automatable = Attr(element, "automatable"))
    {
        if (Value(automatable) != "0")
        {
            Fail("Useless parameters CanAutomate", __LINE__);
        }
        // For Studio One only the automation bit is cleared and the other flags stay. Elsewhere
        // the read-only flag replaces them all.
        if (GetHostType() == kHost_StudioOne)
        {
            descriptor.mVstFlags &= ~kVstFlagCanAutomate;
        }
        else
        {
            descriptor.mVstFlags = kVstFlagReadOnly;
        }
    }
    else if (const XmlAttribute* midicc = Attr(element, "midicc"))
    {
        // Only 0 is refused here; other text counts as switched on, unlike the exact comparisons
        // above.
        if (Value(midicc) == "0")
        {
            Fail("Useless parameters IsMidiCCHelper", __LINE__);
        }
        descriptor.mVstFlags = kVstFlagMidiCCHelper;
    }
    else if (const XmlAttribute* meter = Attr(element, "ismetervalue"))
    {
        if (Value(meter) == "0")
        {
            Fail("Useless parameters metervalue", __LINE__);
        }
        descriptor.mVstFlags = kVstFlagMeterValue;
        // Takes the meter out of state and preset. ReadSavingFlags runs later, so savedinstate or
        // savedinpreset can still put it back.
        descriptor.mFlags |= kParamFlagNotSetModified;
        descriptor.mFlags &= ~uint64_t{kParamFlagSavedInState | kParamFlagSavedInPreset};
    }
    else if (const XmlAttribute* programChange = Attr(element, "isprogramchange"))
    {
        // Here 0 is accepted and leaves the flags unchanged, while text other than 0 or 1 is left
        // to Flag to judge.
        if (Flag(*programChange, name))
        {
            descriptor.mVstFlags = kVstFlagProgramChange;
        }
    }
}

// The order sets the precedence: savedinpreffile and notsetmodified change several bits at once,
// then savedinstate and savedinpreset have the last word on their own bit. With savedinpreffile 1
// and savedinstate 1 the parameter is saved in the preference file and in the state, but not in
// the preset.
void ContentLoader::ReadSavingFlags(const XmlNode& element, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    // Passed along for the first four attributes; the ones from ignoreonload on go through Flag
    // and take only 0 or 1.
    const auto& constants = mLists.mNumericConstants;
    if (const XmlAttribute* prefFile = Attr(element, "savedinpreffile"))
    {
        if (GetAttributeValue(prefFile, name, constants))
        {
            descriptor.mFlags |= kParamFlagSavedInPrefFile | kParamFlagNotSetModified;
            descriptor.mFlags &= ~uint64_t{kParamFlagSavedInState | kParamFlagSavedInPreset};
        }
        else
        {
            descriptor.mFlags &= ~uint64_t{kParamFlagSavedInPrefFile};
        }
    }
    if (const XmlAttribute* notModified = Attr(element, "notsetmodified"))
    {
        if (GetAttributeValue(notModified, name, constants))
        {
            descriptor.mFlags |= kParamFlagNotSetModified;
            descriptor.mFlags &= ~uint64_t{kParamFlagSavedInState | kParamFlagSavedInPreset};
        }
        else
        {
            // Removes only this bit. If savedinpreffile 1 has just set it, notsetmodified 0 takes
            // it away again, while the state and preset bits stay cleared.
            descriptor.mFlags &= ~uint64_t{kParamFlagNotSetModified};
        }
    }
    if (const XmlAttribute* state = Attr(element, "savedinstate"))
    {
        SetFlag(descriptor, kParamFlagSavedInState, GetAttributeValue(state, name, constants));
    }
    if (const XmlAttribute* preset = Attr(element, "savedinpreset"))
    {
        SetFlag(descriptor, kParamFlagSavedInPreset, GetAttributeValue(preset, name, constants));
    }
    if (const XmlAttribute* ignore = Attr(element, "ignoreonload"))
    {
        SetFlag(descriptor, kParamFlagIgnoreOnLoad, Flag(*ignore, name));
    }
    if (const XmlAttribute* resetOnLoad = Attr(element, "resetonload"))
    {
        SetFlag(descriptor, kParamFlagResetOnLoad, Flag(*resetOnLoad, name));
    }
    if (const XmlAttribute* listener = Attr(element, "enginelistener"))
    {
        descriptor.mEngineListener = Flag(*listener, name);
    }
    if (const XmlAttribute* canLose = Attr(element, "can-lose-message-from-processor"))
    {
        descriptor.mCanLoseMessageFromProcessor = Flag(*canLose, name);
    }
}

// Must follow ReadSavingFlags, because it tests the ignoreonload bit in mFlags. optimizesaveload
// stands for the two single attributes and can't be combined with either.
void ContentLoader::ReadLoadOptimisation(const XmlNode& element, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    const XmlAttribute* save = Attr(element, "optimizesave");
    const XmlAttribute* load = Attr(element, "optimizeload");
    const XmlAttribute* saveLoad = Attr(element, "optimizesaveload");
    const bool ignoreOnLoad = (descriptor.mFlags & kParamFlagIgnoreOnLoad) != 0;
    const std::string ignoreError =
        name + ": Can't have " + "optimizeload" + " and " + "ignoreonload" + " on a parameter.";
    if (saveLoad != nullptr)
    {
        if (save != nullptr || load != nullptr)
        {
            Fail(name + ": Can't have " + (save != nullptr ? "optimizesave" : "optimizeload") + " if " +
                     "optimizesaveload" + " is present.",
                 __LINE__);
        }
        if (ignoreOnLoad)
        {
            Fail(ignoreError, __LINE__);
        }
        SetFlag(descriptor, kParamFlagOptimizeSave | kParamFlagOptimizeLoad, Flag(*saveLoad, name));
    }
    else
    {
        if (save != nullptr)
        {
            SetFlag(descriptor, kParamFlagOptimizeSave, Flag(*save, name));
        }
        if (load != nullptr)
        {
            // The presence of optimizeload is enough for the conflict, so even the value 0 clashes
            // with ignoreonload 1. optimizesave has no such limit.
            if (ignoreOnLoad)
            {
                Fail(ignoreError, __LINE__);
            }
            SetFlag(descriptor, kParamFlagOptimizeLoad, Flag(*load, name));
        }
    }
}

// Replaces the data of three special kinds of parameter, so it runs after the defaults, which
// would otherwise overwrite it. The first kind that applies wins: file indexer, then audio sample
// object, then audio sample path.
void ContentLoader::ReadSpecialData(const XmlNode& element, SParamDescriptor& descriptor)
{
    const std::string& name = descriptor.mName;
    if (const XmlAttribute* indexer = Attr(element, "is_file_indexer");
        indexer != nullptr && Flag(*indexer, name))
    {
        const XmlAttribute* maxPaths = Attr(element, "indexer_max_paths_count");
        const long long count = maxPaths != nullptr ? std::atoll(maxPaths->value()) : -1;
        if (count > kMaxIndexerPaths)
        {
            Fail(name + ": indexer_max_paths_count " + std::to_string(count) + " above the limit of " +
                     std::to_string(kMaxIndexerPaths),
                 __LINE__);
        }
        // A missing count has become -1. Values below the int32_t minimum are also turned into -1
        // before the narrowing cast, and other negative ones pass through.
        const FilePathIndexer empty(-1, -1, static_cast<int32_t>(count < INT32_MIN ? -1 : count));
        // The data starts as a serialised FilePathIndexer and not as blank bytes.
        const std::string bytes = empty.Serialize();
        descriptor.mFlags |= kParamFlagFileIndexer | kParamFlagVariableSize;
        // Tests the flag and not mShouldBeSentToEngine, so a processor_paramname that stops
        // transmission is not enough; transmittedtoprocessor 0 clears the flag.
        if ((descriptor.mFlags & kParamFlagTransmittedToProcessor) != 0)
        {
            Fail(name + ": file indexer param MUST have transmittedtoprocessor=\"0\"", __LINE__);
        }
        descriptor.mData.SetData(bytes.data(), bytes.size());
        return;
    }
    if (const XmlAttribute* sample = Attr(element, "is_audio_sample_object");
        sample != nullptr && Flag(*sample, name))
    {
        const std::string bytes = JuceVantrelLib::AudioSample("", -1, -1).Serialize();
        descriptor.mFlags |= kParamFlagAudioSampleObject | kParamFlagVariableSize;
        // Both transmittedtoprocessor 0 and the processor_paramname in the message switch this
        // off, so either satisfies the test.
        if (descriptor.mShouldBeSentToEngine)
        {
            Fail(name +
                     ": audio sample object param MUST have processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"",
                 __LINE__);
        }
        descriptor.mData.SetData(bytes.data(), bytes.size());
        return;
    }
    if (const XmlAttribute* samplePath = Attr(element, "is_audio_sample_path");
        samplePath != nullptr && Flag(*samplePath, name))
    {
        descriptor.mFlags |= kParamFlagAudioSamplePath;
        descriptor.mData.SetData(nullptr, FilePathIndexer::kPathSize);
    }
}

// The full name must be set first, as the readers use it for errors and IDX_ markers. After that
// the binding comes before the data, the data before the roles, the mappings before defaults and
// value text, the host flags before the saving flags, and these before load optimisation.
SParamDescriptor ContentLoader::ReadParamAttributes(const XmlNode& element, const SParamContext& context)
{
    SParamDescriptor descriptor;
    const std::string rawName = RequireValue(element, "name", __LINE__);
    descriptor.mName =
        context.mNamePrefix.empty() ? rawName : Join(context.mNamePrefix, rawName, context.mUnderscore);
    const std::string& name = descriptor.mName;

    ReadParamNames(element, context, rawName, descriptor);
    ReadProcessorBinding(element, context, descriptor);
    ReadParamData(element, context, descriptor);
    ReadMappingRoles(element, context, descriptor);

    // A missing vstunitid arrives as an empty string, which atoi reads as 0.
    descriptor.mVstUnitId = std::atoi(Value(Attr(element, "vstunitid")).c_str());

    ReadParamMappings(element, descriptor);
    ReadDefaultValues(element, descriptor);
    ReadHostFlags(element, context, descriptor);

    {
        const std::string unit = Value(Attr(element, "unit"));
        // Has to come before ReadValueTextFormat, which takes an empty unit as no unit.
        descriptor.mUnit = unit == "noUnit" ? std::string() : unit;
    }
    descriptor.mValueText = ReadValueTextFormat(element, descriptor);

    ReadSavingFlags(element, descriptor);
    ReadLoadOptimisation(element, descriptor);

    if (const XmlAttribute* stream = Attr(element, "stream"))
    {
        // Presence alone makes the parameter a stream and the value is its index, so a value of 0
        // does not switch it off.
        descriptor.mIsStream = true;
        descriptor.mStreamIndex = std::stoi(Value(stream));
    }
    if (const XmlAttribute* mono = Attr(element, "hide-on-mono"))
    {
        SetFlag(descriptor, kParamFlagHideOnMono, Flag(*mono, name));
    }

    ReadSpecialData(element, descriptor);
    return descriptor;
}

} // namespace Vantrel::WrapperLib
