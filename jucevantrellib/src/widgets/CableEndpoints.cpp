/*
 * Builds the two ends of a patch cable from XML and draws the ring that marks a stackable one. An
 * input carries the id of its parameter, while an output carries a target text that the cable
 * manager looks up in the parameter's value list. The factories check the required attribute
 * before they construct the jack, then set the optional values on it. The stackable kinds also
 * count cables; callers ask CanPlug before Plug, because Plug itself refuses nothing.
 */
#include "jucevantrellib/widgets/CableEndpoints.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "CableEndpoints";

const XmlNode* StyleOf(const XmlNode* node, SShared& shared)
{
    return GetPredefinedStyleNode(node->first_attribute("predefined-style"), shared.mPredefinedStyles,
                                  shared.mStringConstants);
}

// Gives -1 when neither the element nor its style has the attribute, so a missing index differs
// from a written 0. Text without a leading number also reads as 0.
int IndexAttribute(const char* attribute, const XmlNode* node, const XmlNode* style)
{
    const XmlAttribute* found = GetAttribute(attribute, node, style);
    return found != nullptr ? std::atoi(found->value()) : -1;
}

} // namespace

CableInput::CableInput(const std::string& name, uint32_t paramId) : SmartComponent(name), mParamId(paramId) {}

// T needs a constructor taking a name and a parameter id, which lets both input kinds share this
// reading. The caller owns the returned pointer.
template <typename T> T* CableInput::Build(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamId == kInvalidParamId)
    {
        throw CException("Cable input " + name + " has no parameter", kUnit, __LINE__);
    }
    const XmlNode* style = StyleOf(node, shared);
    auto* input = new T(name, parameters.mParamId);
    input->SetNoneIndex(IndexAttribute("none-index", node, style));
    input->SetBypassIndex(IndexAttribute("bypass-index", node, style));
    return input;
}

CableInput* CableInput::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return Build<CableInput>(node, name, shared);
}

CableOutput::CableOutput(const std::string& name, const std::string& outTarget)
    : SmartComponent(name), mOutTarget(outTarget)
{
}

// The target comes from the element alone, with no fallback to the style. Aliases are replaced
// here because the result is later compared as a whole string with the parameter's value texts.
std::string CableOutput::ReadOutTarget(const XmlNode* node, SShared& shared)
{
    const XmlAttribute* target = node->first_attribute("out-target");
    if (target == nullptr)
    {
        throw CException("Attribute (out-target) required not defined", kUnit, __LINE__);
    }
    return ReplaceAliases(target->value(), shared.mStringConstants);
}

void CableOutput::ReadCableColour(CableOutput& output, const XmlNode* node, SShared& shared)
{
    output.SetCableColour(
        GetColourAttribute("cable-color", node, StyleOf(node, shared), juce::Colour(0x00000000u), shared));
}

CableOutput* CableOutput::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    // Held by a unique_ptr until the end, so that an exception while reading the colour frees the
    // output.
    auto output = std::make_unique<CableOutput>(name, ReadOutTarget(node, shared));
    ReadCableColour(*output, node, shared);
    return output.release();
}

StackableCableInput::StackableCableInput(const std::string& name, uint32_t paramId)
    : CableInput(name, paramId)
{
}

StackableCableInput* StackableCableInput::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared)
{
    return Build<StackableCableInput>(node, name, shared);
}

int StackableCableInput::Plug()
{
    mFree = false;
    return 0;
}

void StackableCableInput::Unplug()
{
    mFree = true;
}

bool StackableCableInput::CanPlug()
{
    return mFree;
}

int StackableCableInput::GetPluggedCount()
{
    return mFree ? 0 : 1;
}

void StackableCableInput::DrawContent(juce::Graphics& g)
{
    if (mMarkerShown)
    {
        DrawStackableMarker(g, getWidth(), getHeight(), 0.0f, mMarkerHighlighted);
    }
}

StackableCableOutput::StackableCableOutput(const std::string& name, const std::string& outTarget,
                                           int stackMax)
    : CableOutput(name, outTarget), mStackMax(stackMax)
{
}

StackableCableOutput* StackableCableOutput::Create(const XmlNode* node, const std::string& name,
                                                   SShared& shared)
{
    const std::string target = ReadOutTarget(node, shared);
    const auto [present, value] =
        GetNumberAttribute("stack-max", node, StyleOf(node, shared), shared.mNumericConstants);
    // Truncated, and kept inside int for a huge or non-finite expression.
    const double limited =
        std::isfinite(value) ? std::clamp(std::trunc(value), -2147483648.0, 2147483647.0) : 1.0;
    // An absent attribute allows one cable. A value of 3.7 becomes 3, and 0 or less makes CanPlug
    // false from the start.
    auto output =
        std::make_unique<StackableCableOutput>(name, target, present ? static_cast<int>(limited) : 1);
    ReadCableColour(*output, node, shared);
    return output.release();
}

// Returns the new cable's position in the stack, taken before the increment: 0 for the first, 1
// for the second. With a maximum of 2, CanPlug is then false.
int StackableCableOutput::Plug()
{
    return mPluggedCount++;
}

// Must be paired with an earlier Plug, as the count is lowered unconditionally.
void StackableCableOutput::Unplug()
{
    --mPluggedCount;
}

bool StackableCableOutput::CanPlug()
{
    return mPluggedCount < mStackMax;
}

int StackableCableOutput::GetPluggedCount()
{
    return mPluggedCount;
}

void StackableCableOutput::DrawContent(juce::Graphics& g)
{
    if (mMarkerShown)
    {
        DrawStackableMarker(g, getWidth(), getHeight(), 0.36f, mMarkerHighlighted);
    }
}

void DrawStackableMarker(juce::Graphics& g, int width, int height, float hue, bool highlighted)
{
    const float s = static_cast<float>(std::min(width, height));
    juce::Colour colour = juce::Colour::fromHSV(hue, 1.0f, 1.0f, 0.6f);
    float thickness = 0.08f * s;
    if (highlighted)
    {
        colour = colour.interpolatedWith(juce::Colours::white, 0.4f);
        thickness *= 1.5f;
    }
    g.setColour(colour);
    g.drawEllipse(static_cast<float>(width) / 2.0f - s / 3.0f, static_cast<float>(height) / 2.0f - s / 3.0f,
                  2.0f * s / 3.0f, 2.0f * s / 3.0f, thickness);
}

} // namespace Vantrel::JuceVantrelLib
