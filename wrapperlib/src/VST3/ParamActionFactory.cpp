#include "wrapperlib/VST3/ParamActionFactory.h"

#include "wrapperlib/actions/ParamDispatcher.h"
#include "wrapperlib/actions/ParamInfoModifier.h"
#include "wrapperlib/actions/ParamLinked.h"
#include "wrapperlib/actions/ParamReseter.h"
#include "wrapperlib/actions/XMLDataLoader.h"

#include <mutex>

namespace Vantrel::WrapperLib
{

const char* const kParamActionElements[5] = {"param_info_modifier", "param_reseter", "param_dispatcher",
                                             "param_linked", "xml_data_loader"};

namespace
{

// Uses only the element's name, the action's name and the slot index; the name-to-id map and the
// controller are left alone.
std::unique_ptr<IParamAction> CreateStandIn(const SParamActionArgs& args)
{
    return std::make_unique<StandInParamAction>(args.mElement.name(), args.mName, args.mShared.mSlotIndex);
}

// Gives the action classes one common creator signature by unpacking the arguments. A class used
// here needs a static Create that accepts these five values in this order.
template <typename Action> std::unique_ptr<IParamAction> CreateAction(const SParamActionArgs& args)
{
    return Action::Create(args.mElement, args.mName, args.mNameToId, args.mController, args.mShared);
}

std::map<std::string, ParamActionCreator> DefaultCreators()
{
    std::map<std::string, ParamActionCreator> creators;
    for (const char* element : kParamActionElements)
    {
        creators[element] = &CreateStandIn;
    }
    creators["param_dispatcher"] = &CreateAction<ParamDispatcher>;
    creators["param_linked"] = &CreateAction<ParamLinked>;
    creators["param_info_modifier"] = &CreateAction<ParamInfoModifier>;
    creators["param_reseter"] = &CreateAction<ParamReseter>;
    creators["xml_data_loader"] = &CreateAction<XMLDataLoader>;
    return creators;
}

SSamplesManagerFunctions StandInSamplesFunctions()
{
    SSamplesManagerFunctions functions;
    functions.mCreate = [](const XmlNode& element, const std::string&, const ParamNameToId&, IParamManager&,
                           int32_t instrument, int32_t) -> std::unique_ptr<ISamplesManagerAction>
    { return std::make_unique<StandInSamplesManager>(ReadStandInDescription(element, instrument)); };
    functions.mReadDescription = &ReadStandInDescription;
    functions.mFilesToExport = [](JuceVantrelLib::PresetData&, std::vector<JuceVantrelLib::FileToExport>&,
                                  const SSamplesDescription&, const std::string&) {};
    functions.mFilesToImport = [](JuceVantrelLib::PresetData&, std::vector<JuceVantrelLib::FileToImport>&,
                                  const SSamplesDescription&, const std::string&) {};
    return functions;
}

struct SRegistry
{
    std::mutex mMutex;
    std::map<std::string, ParamActionCreator> mCreators;
    SSamplesManagerFunctions mSamples = StandInSamplesFunctions();

    SRegistry() : mCreators(DefaultCreators()) {}
};

SRegistry& Registry()
{
    // Built on first use, so a registration made during static initialisation finds a complete
    // table whatever the order of the source files.
    static SRegistry registry;
    return registry;
}

} // namespace

void RegisterParamActionCreator(const std::string& element, ParamActionCreator creator)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    const auto found = registry.mCreators.find(element);
    // An unknown element name is ignored without a report.
    if (found != registry.mCreators.end())
    {
        found->second = creator ? std::move(creator) : ParamActionCreator(&CreateStandIn);
    }
}

ParamActionCreator DefaultParamActionCreator(const std::string& element)
{
    // Built anew for each call, so the answer does not depend on earlier registrations and needs
    // no lock.
    const std::map<std::string, ParamActionCreator> creators = DefaultCreators();
    const auto found = creators.find(element);
    return found != creators.end() ? found->second : ParamActionCreator();
}

ParamActionCreator FindParamActionCreator(const std::string& element)
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    const auto found = registry.mCreators.find(element);
    // An unknown name yields an empty creator, which the caller must test before calling it.
    return found != registry.mCreators.end() ? found->second : ParamActionCreator();
}

void RegisterSamplesManagerFunctions(SSamplesManagerFunctions functions)
{
    const SSamplesManagerFunctions standIn = StandInSamplesFunctions();
    if (!functions.mCreate)
    {
        functions.mCreate = standIn.mCreate;
    }
    if (!functions.mReadDescription)
    {
        functions.mReadDescription = standIn.mReadDescription;
    }
    if (!functions.mFilesToExport)
    {
        functions.mFilesToExport = standIn.mFilesToExport;
    }
    if (!functions.mFilesToImport)
    {
        functions.mFilesToImport = standIn.mFilesToImport;
    }
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    registry.mSamples = std::move(functions);
}

SSamplesManagerFunctions GetSamplesManagerFunctions()
{
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mMutex);
    return registry.mSamples;
}

SSamplesDescription ReadStandInDescription(const XmlNode& element, int32_t instrument)
{
    SSamplesDescription description;
    description.mInstrument = instrument;
    for (const XmlAttribute* attribute = element.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        description.mAttributes.emplace_back(attribute->name(), attribute->value());
    }
    return description;
}

} // namespace Vantrel::WrapperLib
