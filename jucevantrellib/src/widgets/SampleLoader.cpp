/*
 * Implements a button that loads a sample file through the samples manager and shows whether the
 * load worked. Paths arrive through slots; the checked one goes through LoadSample, the others
 * straight to AcceptSample, which stores the sample, emits the signals and records the result. The
 * manager's OnSampleChanged reports and the first look after loading end in the same
 * ShowLoadResult. That method sets mStatus, which decides both the error outline and what
 * LoadSample returns.
 */
#include "jucevantrellib/widgets/SampleLoader.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "widgets/NamedSignal.h"

#include "basictools/xml_tools/CException.h"

#include <cerrno>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

// The role constants index this list, as in RoleNames()[kSampleObject], so the order of the names
// must follow them.
const std::vector<std::string>& RoleNames()
{
    static const std::vector<std::string> names{"sample-object", "sample-short-name"};
    return names;
}

uint64_t ReadMaximumDuration(const XmlAttribute* attribute)
{
    const std::string text(attribute->value(), attribute->value_size());
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // "500" passes, "500ms" stops at the m and is refused, and "abc" leaves end at the start. The
    // sign is tested because strtoull accepts "-5" and wraps it to a huge value instead of
    // failing.
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || text.front() == '-')
    {
        throw CException("sampleloader: max-duration must be a whole number of milliseconds: " + text,
                         "SampleLoader", __LINE__);
    }
    return value;
}

} // namespace

ISampleLoader::ISampleLoader(const std::string& name, ISamplesManager* manager)
    : Button(name, false), mSamplesManager(manager)
{
    // Checked before AddListener. When this throws, the destructor does not run, so RemoveListener
    // is not reached with a null manager.
    if (mSamplesManager == nullptr)
    {
        throw CException("[SAMPLE LOADER] Unable to find samples manager", "ISampleLoader", 24);
    }
    mSamplesManager->AddListener(this);
}

ISampleLoader::~ISampleLoader()
{
    mSamplesManager->RemoveListener(this);
}

// An empty message from the check means the file may be loaded. A refused file leaves the current
// sample and mStatus untouched. After AcceptSample the answer comes from mStatus, which
// ShowLoadResult has just set, so true means the load itself succeeded.
bool ISampleLoader::LoadSample(const std::string& path)
{
    const std::string message = SoundFile::CheckSampleForLoading(mSoundFile, path, mMaxDuration);
    if (!message.empty())
    {
        ShowError(message);
        return false;
    }
    AcceptSample(path);
    return mStatus.empty();
}

void ISampleLoader::ShowError(const std::string& message)
{
    // There is no popup before InitAfterAllGUILoaded has run, or when popups are switched off; the
    // message then goes to the log.
    if (mPopup == nullptr)
    {
        UILog("gui", 4, "Error", ": ", message);
        return;
    }
    mPopup->Reset();
    mPopup->SetTitle("Error");
    mPopup->SetMessage(message);
    mPopup->OpenComponent({});
}

void ISampleLoader::ShowLoadResult(uint32_t code, const std::string& /*path*/)
{
    if (SoundFile::IsSampleLoadSuccess(code))
    {
        mStatus.clear();
    }
    else
    {
        mStatus = "Error";
        UILog("internal", 4,
              "[SAMPLE LOADER] Error loading sample: ", SoundFile::GetSampleLoadResultText(code));
    }
    // Needed on success too, so that the outline of an earlier failure disappears.
    repaint();
}

void ISampleLoader::SendSampleLoaded()
{
    if (mSampleLoaded != nullptr)
    {
        (*mSampleLoaded)();
    }
}

void ISampleLoader::InitAfterAllGUILoaded(SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    if (!mShowMessagePopup)
    {
        return;
    }
    // The popup is searched from the root, which is why this waits until the whole GUI exists. A
    // missing component and one of another type both end as null after the cast and throw below.
    SmartComponent* found = root != nullptr ? root->GetChildByName("MessagePopup", true, 1) : nullptr;
    mPopup = dynamic_cast<MessagePopup*>(found);
    if (mPopup == nullptr)
    {
        throw std::runtime_error(std::string("Mandatory component ") + "MessagePopup" + " not found");
    }
}

bool ISampleLoader::RegisterSignalImpl(const std::string& name)
{
    if (name == "SampleLoaded")
    {
        return RegisterNamedSignal(*this, name, mSampleLoaded);
    }
    return Button::RegisterSignalImpl(name);
}

bool ISampleLoader::RegisterSlotImpl(const std::string& name)
{
    using StringSlot = std::function<void(const std::string&)>;
    using VoidSlot = std::function<void()>;
    // FileSelectedChecked validates the file first and can open the error popup, while
    // FileSelected skips that check. The slots capture this, so they must not be called after the
    // loader is destroyed.
    if (name == "FileSelectedChecked")
    {
        RegisterSlot(name, e_void_string, StringSlot([this](const std::string& path) { LoadSample(path); }));
        return true;
    }
    if (name == "FileSelected")
    {
        RegisterSlot(name, e_void_string,
                     StringSlot([this](const std::string& path) { AcceptSample(path); }));
        return true;
    }
    if (name == "FileDeleted")
    {
        // Deleting is accepting an empty path, so it takes the same route as a load, signals
        // included.
        RegisterSlot(name, e_void_void, VoidSlot([this] { AcceptSample(""); }));
        return true;
    }
    return Button::RegisterSlotImpl(name);
}

void ISampleLoader::DrawContent(juce::Graphics& g)
{
    Button::DrawContent(g);
    if (!mStatus.empty())
    {
        // A sample that failed to load or resolve: a warm outline.
        g.setColour(juce::Colour(0xFFE0533Cu));
        g.drawRect(getLocalBounds(), 2);
    }
}

SampleLoader::SampleLoader(const std::string& name, ISamplesManager* manager,
                           IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds,
                           const std::vector<std::string>& paramTitles)
    : ISampleLoader(name, manager),
      IViewControlledWithParamList(generator, this, kRoleCount, RoleNames(), paramIds, paramTitles)
{
    // Should this throw, the finished ISampleLoader base is still destroyed, which removes the
    // listener it added.
    CheckRequiredParams(name, kSampleObject);
}

SampleLoader* SampleLoader::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    std::vector<uint32_t> ids = parameters.mParamIds;
    std::vector<std::string> titles = parameters.mParamTitles;
    // A single parameter becomes the first entry unless it is there already: parameter 5 with the
    // list 7 gives 5, 7. Its title is inserted at the same place because ids and titles are
    // matched by index.
    if (parameters.mParamId != kInvalidParamId && (ids.empty() || ids.front() != parameters.mParamId))
    {
        ids.insert(ids.begin(), parameters.mParamId);
        titles.insert(titles.begin(), RoleNames()[kSampleObject]);
    }
    // Held by unique_ptr until the end, since a later step such as ReadMaximumDuration can throw
    // and the loader must then be freed.
    auto loader = std::make_unique<SampleLoader>(name, shared.mSamplesManager,
                                                 shared.mParameterControllerGenerator, ids, titles);
    SToggleAttributes toggle = GetToggleAttribute(node, shared);
    // The loader acts as a plain push button whatever the XML says about toggling.
    toggle.mToggle = false;
    SetToggleAttributes(*loader, toggle);
    const SIconAttributes icon = GetIconAttribute(node, shared);
    if (!icon.mIconText.empty())
    {
        loader->SetIconAttributes(icon);
    }
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    loader->SetShowMessagePopup(
        GetBoolAttribute("show-message-popup", node, style, true, shared.mNumericConstants));
    if (const XmlAttribute* duration = GetAttribute("max-duration", node, style))
    {
        loader->SetMaximumDuration(ReadMaximumDuration(duration));
    }
    return loader.release();
}

// Stores the sample first, then emits the name signals, then SampleLoaded, and updates the outline
// last. The signals do not depend on the result code, and those nobody registered are still null
// and skipped.
void SampleLoader::AcceptSample(const std::string& path)
{
    const uint32_t code = SamplesManager().SetSampleFromFile(path, GetRoleParamId(kSampleObject), true);
    const std::string fileName = SoundFile::SampleFileName(path);
    if (mNameLoaded != nullptr)
    {
        (*mNameLoaded)(fileName);
    }
    if (mNameLoadedNoExt != nullptr)
    {
        (*mNameLoadedNoExt)(SoundFile::SampleFileStem(path));
    }
    SendSampleLoaded();
    ShowLoadResult(code, path);
}

void SampleLoader::OnSampleChanged(uint32_t paramId, uint32_t code, const std::string& path)
{
    // The manager reports changes for other parameters too; only this loader's own sample concerns
    // it.
    if (paramId != GetRoleParamId(kSampleObject))
    {
        return;
    }
    ShowLoadResult(code, path);
    const uint32_t nameId = GetRoleParamId(kSampleShortName);
    if (nameId == kInvalidId)
    {
        return;
    }
    // The short name is cut to the size of the parameter's present data, so the block written back
    // keeps the size the parameter already has.
    const size_t size = GetParameterController(nameId).GetData().mSize;
    const std::string block = SoundFile::SampleShortNameBlock(path, size);
    // SDataBlock only points into the local string, which therefore has to live until this call
    // returns.
    SetDataOf(nameId, SDataBlock{block.data(), block.size()}, false);
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    ISampleLoader::UpdateAfterChildrenLoading();
    const AudioSample sample = SamplesManager().GetSample(GetRoleParamId(kSampleObject));
    // Shows the state of a sample that was set before this widget existed. An empty path means no
    // sample, which is not an error, so the status stays as it is. No signal is sent here.
    if (sample.GetPathLength() > 0)
    {
        std::string resolved;
        const uint32_t code = SamplesManager().ResolveSample(sample, resolved);
        ShowLoadResult(code, sample.GetPath());
    }
}

bool SampleLoader::RegisterSignalImpl(const std::string& name)
{
    if (name == "SampleNameLoaded")
    {
        return RegisterNamedSignal(*this, name, mNameLoaded);
    }
    if (name == "SampleNameLoadedNoExt")
    {
        return RegisterNamedSignal(*this, name, mNameLoadedNoExt);
    }
    return ISampleLoader::RegisterSignalImpl(name);
}

} // namespace Vantrel::JuceVantrelLib
