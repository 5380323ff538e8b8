// The parameter action elements of an actions file ("param_dispatcher",
// "param_linked", "param_info_modifier", "param_reseter", "xml_data_loader"), created over a
// host with parameters of every kind the actions accept, then driven with
// changes whose values come from the input. Creation either succeeds or
// throws; a created action only writes with origin 2 and never throws out of
// a notification.

#include "FuzzSupport.h"
#include "FuzzXml.h"

#include "actions/FakeActionHost.h"
#include "wrapperlib/actions/ParamDispatcher.h"
#include "wrapperlib/actions/ParamInfoModifier.h"
#include "wrapperlib/actions/ParamLinked.h"
#include "wrapperlib/actions/ParamReseter.h"
#include "wrapperlib/actions/XMLDataLoader.h"

#include "wrapperlib/Params/IParametersModifier.h"

#include <cstring>
#include <exception>
#include <limits>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

// Fills the host before Create takes its name map. PresetLoading starts at 1, so an action is
// created while that parameter is on.
void AddParameters(FakeActionHost& host)
{
    const uint64_t statePreset = kParamFlagSavedInState | kParamFlagSavedInPreset;
    host.Add(0x80000001, "PresetLoading", {}, 1.0f, 0);
    // The maps point at parameters added with the same ids one line earlier, so each pair of ids
    // has to change together.
    host.mInternalIds[IParametersModifier::kPresetLoading] = 0x80000001;
    host.Add(2, "VST_PresetLoading", {}, 0.0f, 0);
    host.mHelperIds[IParametersModifier::kVST_PresetLoading] = 2;
    host.Add(0x80000003, "Source", {"Off", "On"}, 0.0f, 0);
    host.Add(0x80000004, "Mode", {"a", "b", "c"}, 0.0f, 0);
    host.Add(0x80000005, "Front", {}, 0.0f, 0);
    host.Add(0x80000006, "Preset Back", {}, 0.2f, statePreset);
    // Front has no saving flag, while the next two are saved in state and preset, or in the
    // preference file, with start values that differ from Front's.
    host.Add(0x80000007, "Pref Back", {}, 0.8f, kParamFlagSavedInPrefFile);
    host.Add(0x80000008, "A");
    host.Add(0x80000009, "B");
    host.Add(60000 + 10, "Slot Host");
    host.Add(11, "Host");
    host.AddData(0x8000000C, "Mask", 6);
}

// Chooses the factory by the element's name. An unknown name gives null, and an exception from a
// factory passes through to the caller, so a refused description and a foreign element stay
// distinct.
std::unique_ptr<IParamAction> Create(const XmlNode& element, FakeActionHost& host,
                                     Vantrel::JuceVantrelLib::DeclarativeUI::SShared& shared)
{
    const std::string name = element.name();
    const ParamNameToId nameToId = host.NameToId();
    if (name == "param_dispatcher")
    {
        return ParamDispatcher::Create(element, name, nameToId, host, shared);
    }
    if (name == "param_linked")
    {
        return ParamLinked::Create(element, name, nameToId, host, shared);
    }
    if (name == "param_info_modifier")
    {
        return ParamInfoModifier::Create(element, name, nameToId, host, shared);
    }
    if (name == "param_reseter")
    {
        return ParamReseter::Create(element, name, nameToId, host, shared);
    }
    if (name == "xml_data_loader")
    {
        return XMLDataLoader::Create(element, name, nameToId, host, shared);
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Vantrel::Fuzz::FuzzXmlDocument document(data, size);
    if (document.Root() == nullptr)
    {
        return 0;
    }
    FakeActionHost host;
    AddParameters(host);
    Vantrel::JuceVantrelLib::DeclarativeUI::SShared shared;
    // Constants a description can refer to: one resolves to the name of a parameter the host has,
    // the other to a plain number.
    shared.mStringConstants["SRC"] = "Source";
    shared.mNumericConstants["HALF"] = 0.5;
    // Declared after host and shared, so on every return it is destroyed before them.
    std::unique_ptr<IParamAction> action;
    // Only the creation is guarded. An exception during the later changes leaves the function and
    // ends the run as a failure.
    try
    {
        action = Create(*document.Root(), host, shared);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    if (!action)
    {
        return 0;
    }
    // Values the description cannot foresee: the edges, one from the input,
    // and values outside 0..1.
    float fromInput = 0.0f;
    // Takes the last four bytes of the input, or all of a shorter one. With three bytes the fourth
    // byte of the float stays zero.
    std::memcpy(&fromInput, data + size - std::min<size_t>(size, sizeof(float)),
                std::min<size_t>(size, sizeof(float)));
    const float values[] = {
        0.0f, 1.0f, 0.5f, fromInput, -3.0f, 7.0f, std::numeric_limits<float>::quiet_NaN()};
    const uint32_t ids[] = {0x80000001, 2,          0x80000003, 0x80000004,
                            0x80000005, 0x80000008, 0x80000009, 60000 + 10};
    for (const float value : values)
    {
        // The preset loading parameter comes first, so the other changes of a round arrive while
        // it holds the round's value. In the round of 1.0 they come during a load, and the line
        // after this loop ends it.
        for (const uint32_t id : ids)
        {
            host.Set(id, value);
        }
        host.Set(0x80000001, 0.0f);
    }
    for (const FakeActionHost::SEvent& write : host.Writes())
    {
        CORVANA_FUZZ_CHECK(write.mOrigin == 2);
    }
    // The action goes while the host is still alive. The events are cleared only afterwards, so
    // the check below sees just what follows the destruction.
    action.reset();
    // Once destroyed the action hears nothing.
    host.mEvents.clear();
    host.Set(0x80000003, 1.0f);
    host.Set(0x80000008, 0.3f);
    // Changes made through Set do not count as writes here, so an entry could only come from an
    // action that is still listening.
    CORVANA_FUZZ_CHECK(host.Writes().empty());
    return 0;
}
