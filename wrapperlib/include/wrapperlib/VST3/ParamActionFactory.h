#pragma once

#include "basictools/xml_tools/XmlTypes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Samples/ISamplesManager.h"
#include "wrapperlib/actions/ActionReader.h"
#include "wrapperlib/actions/IActionHost.h"
#include "wrapperlib/actions/IParamAction.h"
#include "wrapperlib/actions/SamplesDescription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The creators of the parameter actions that an actions file declares, by
// element name, and the samples manager's functions. The table starts with
// the real creators; tests of the file walk install the stand-ins, which
// only record what they were made from.
namespace Vantrel::WrapperLib
{

class IParamManager;

class ISamplesManagerAction : public IParamAction
{
public:
    virtual SSamplesDescription GetDescription() const = 0;
    // The manager as the sample widgets and the missing-sample popup see it;
    // null for a stand-in.
    virtual JuceVantrelLib::ISamplesManager* AsSamplesManager() { return nullptr; }
    // Reports every sample to the manager's listeners.
    virtual void RefreshAllSamples() {}
    // The folder of a store pack that is downloaded but not installed yet,
    // asked at each look-up; empty: none. A stand-in ignores it.
    virtual void SetPackSamplesFolder(std::function<std::string()> /*folder*/) {}
};

// The arguments of a parameter action's creation.
struct SParamActionArgs
{
    const XmlNode& mElement;
    std::string mName;
    ParamNameToId mNameToId;
    IActionHost& mController;
    JuceVantrelLib::DeclarativeUI::SShared& mShared;
};

using ParamActionCreator = std::function<std::unique_ptr<IParamAction>(const SParamActionArgs&)>;

struct SSamplesManagerFunctions
{
    // (element, name, name-to-id, controller, instrument, flag)
    std::function<std::unique_ptr<ISamplesManagerAction>(
        const XmlNode&, const std::string&, const ParamNameToId&, IParamManager&, int32_t, int32_t)>
        mCreate;
    // Reads an element's description without creating a manager.
    std::function<SSamplesDescription(const XmlNode&, int32_t)> mReadDescription;
    // The sample files of a preset that a description names, with the name
    // prefix of the part in front of each sample parameter's name.
    std::function<void(JuceVantrelLib::PresetData&, std::vector<JuceVantrelLib::FileToExport>&,
                       const SSamplesDescription&, const std::string&)>
        mFilesToExport;
    std::function<void(JuceVantrelLib::PresetData&, std::vector<JuceVantrelLib::FileToImport>&,
                       const SSamplesDescription&, const std::string&)>
        mFilesToImport;
};

// The element names of the parameter actions, in the order the walk compares them.
extern const char* const kParamActionElements[5];
constexpr const char* kSamplesManagerElement = "samplesmanager";
constexpr const char* kActionsIncludeElement = "xmlfile_actions";

// Null creator: the stand-in.
void RegisterParamActionCreator(const std::string& element, ParamActionCreator creator);
// The creator that the table starts with for a known element name.
ParamActionCreator DefaultParamActionCreator(const std::string& element);
// A creator of a known element name; null for any other name.
ParamActionCreator FindParamActionCreator(const std::string& element);
// Empty functions: the stand-ins again.
void RegisterSamplesManagerFunctions(SSamplesManagerFunctions functions);
SSamplesManagerFunctions GetSamplesManagerFunctions();

// What the stand-ins record.
class StandInParamAction : public IParamAction
{
public:
    StandInParamAction(std::string element, std::string name, int32_t slot)
        : mElement(std::move(element)), mName(std::move(name)), mSlot(slot)
    {
    }
    void OnParamChanged(uint32_t, const ParamValue&, int32_t) override {}
    std::string mElement;
    std::string mName;
    int32_t mSlot;
};

class StandInSamplesManager : public ISamplesManagerAction
{
public:
    explicit StandInSamplesManager(SSamplesDescription description) : mDescription(std::move(description)) {}
    void OnParamChanged(uint32_t, const ParamValue&, int32_t) override {}
    SSamplesDescription GetDescription() const override { return mDescription; }

private:
    SSamplesDescription mDescription;
};

// The stand-in's reading: the element's attributes.
SSamplesDescription ReadStandInDescription(const XmlNode& element, int32_t instrument);

} // namespace Vantrel::WrapperLib
