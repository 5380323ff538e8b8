/*
 * Provides what a UI builder needs to run in tests: a preset manager that records and answers from
 * memory, a root with inert project slots, a builder bound to the fake parameter model, and a
 * fixture for description files. Parameter requests of the builder are forwarded to the model,
 * with a strict mode that turns unknown names into exceptions. The fixture redirects the
 * process-wide resources folder, so its lifetime bounds the time in which descriptions are found
 * in the temporary folder.
 */
#include "testsupport/ui/BuilderSupport.h"

#include "basictools/Resources.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"

namespace Vantrel::TestSupport::Ui
{

void FakePresetManager::SetInstruments(std::vector<std::string> ids)
{
    auto controller = std::make_unique<FakeBrowserController>();
    // Filled while the concrete type is still at hand; after the move the local pointer is empty.
    controller->mInstruments = std::move(ids);
    SetPresetBrowserController(std::move(controller));
}

struct FakePresetManager::SIdleCatalogue
{
    CatalogueFolders mFolders;
};

FakePresetManager::~FakePresetManager()
{
    // The controller goes while its catalogue and user folders still exist.
    if (mIdleCatalogue != nullptr)
    {
        SetPresetBrowserController(nullptr);
    }
}

void FakePresetManager::UseIdleCatalogue()
{
    mIdleCatalogue = std::make_shared<SIdleCatalogue>();
    SetPresetBrowserController(MakeIdleController(mIdleCatalogue->mFolders.Catalogue(), this));
}

// Gives the root slots that accept the project requests and do nothing. The type code has to agree
// with the signature: e_void_void for no argument, e_void_string for one string,
// e_void_string_string for two.
ProductRootRequests::ProductRootRequests(SmartComponent& root)
{
    using namespace JuceVantrelLib::DeclarativeUI;
    for (const char* name : {"SaveProject", "ReloadProject", "NewProject"})
    {
        root.RegisterSlot<void()>(name, e_void_void, std::function<void()>([] {}));
    }
    for (const char* name : {"SaveProjectAs", "DeleteProject", "LoadProject", "ImportProject"})
    {
        root.RegisterSlot<void(const std::string&)>(
            name, e_void_string, std::function<void(const std::string&)>([](const std::string&) {}));
    }
    root.RegisterSlot<void(const std::string&, const std::string&)>(
        "ExportProject", e_void_string_string,
        std::function<void(const std::string&, const std::string&)>(
            [](const std::string&, const std::string&) {}));
    // Registered by address, so this object has to stay in place for as long as the root uses the
    // signal.
    root.RegisterSignal("ProjectNameChanged", e_void_string, &mProjectNameChanged);
}

// Copies nothing: the pair is logged in call order and the answer is whatever the test has set.
bool FakePresetManager::CopyPart(int32_t sourcePart, int32_t destinationPart)
{
    mCopiedParts.emplace_back(sourcePart, destinationPart);
    return mCopyPartAnswer;
}

// For an unknown name the caller's value is left as it was.
bool FakePresetManager::GetPreferenceValue(const std::string& name, float& value)
{
    const auto it = mPreferences.find(name);
    if (it == mPreferences.end())
    {
        return false;
    }
    value = it->second;
    return true;
}

bool FakePresetManager::RequestPackDownload(int32_t productId, const std::string& destination)
{
    // The cast gives null both when there is no store controller and when it is of another type;
    // either way the request is answered with false.
    auto* store = dynamic_cast<JuceVantrelLib::SoundStoreController*>(GetSoundStoreController());
    return store != nullptr && store->RequestFromInstalledService(productId, destination);
}

// Stores the value unchanged, without a range check, for GetPreferenceValue to find.
float FakePresetManager::SetPreferenceValue(const std::string& name, float value)
{
    mPreferences[name] = value;
    return value;
}

TestUIBuilder::TestUIBuilder(FakeParamModel& model, JuceVantrelLib::IPresetManager& presets,
                             JuceVantrelLib::IMidiAssignmentManager& midi, SmartComponent* root, int32_t slot)
    : UIBuilder(presets, midi, root, slot), mModel(model)
{
    // The product's description connects to the editor's slots of the
    // plug-in's root; a plain root answers them with nothing.
    if (root != nullptr && slot == 0)
    {
        for (const char* name : {"OpenAbout", "ZoomIn", "ZoomOut"})
        {
            // A slot the test has already registered on its root is kept. The slots are added
            // after the base constructor has run.
            if (!root->HasSlot(name))
            {
                root->RegisterSlot<void()>(name, JuceVantrelLib::DeclarativeUI::e_void_void,
                                           std::function<void()>([] {}));
            }
        }
    }
}

JuceVantrelLib::IParameterController*
TestUIBuilder::CreateParameterController(uint32_t id, SmartComponent* owner,
                                         JuceVantrelLib::DeclarativeUI::IViewControlled* view)
{
    return mModel.CreateParameterController(id, owner, view);
}

void TestUIBuilder::UpdateParameterController(JuceVantrelLib::IParameterController* controller, uint32_t id)
{
    mModel.UpdateParameterController(controller, id);
}

// Outside strict mode the model's answer is returned as it is and internal keeps the caller's
// value. In strict mode an unknown name throws, and for a known one internal is overwritten from
// the id's bit.
uint32_t TestUIBuilder::GetParamIdFromName(const std::string& component, const std::string& param,
                                           bool& internal) const
{
    const uint32_t id = mModel.IdOf(param);
    if (!mFlags.mStrictParams)
    {
        return id;
    }
    // Tested before the bit is read, so the invalid id is never classified. The message still uses
    // the caller's view of internal.
    if (id == Vantrel::TestSupport::Ui::kInvalidId)
    {
        throw CException(std::string(internal ? "Internal" : "Vst") + " Parameter (name:" + param +
                             ",idx:" + std::to_string(id) + ") not defined for component " + component,
                         "GUI/TestUIBuilder", __LINE__);
    }
    internal = (id & Vantrel::TestSupport::Ui::kInternalBit) != 0;
    return id;
}

SmartComponent* TestUIBuilder::CreateCustomComponent(const XmlNode* element, const std::string& name)
{
    // When a hook is set its answer is final: a null from it does not fall through to the
    // "param-selector" case.
    if (mCustomComponent)
    {
        return mCustomComponent(element, name, mShared);
    }
    if (element != nullptr && std::string(element->name()) == "param-selector")
    {
        return new SmartComponent(name);
    }
    return nullptr;
}

// The flag is held twice, for this class and in the shared state; changing it here keeps the two
// equal.
void TestUIBuilder::SetStrict(bool strict)
{
    mFlags.mStrictParams = strict;
    mShared.mStrictParams = strict;
}

// The previous folder is read in the initialiser list, before the body replaces it. Fixtures that
// overlap have to end in reverse order, or the wrong folder is restored.
DescriptionFixture::DescriptionFixture() : mPreviousResources(Resources::GetInstance()->GetResourcesFolder())
{
    Resources::GetInstance()->SetResourcesFolder(mFolder.Path());
}

DescriptionFixture::~DescriptionFixture()
{
    // Runs before the members are destroyed, so the resources folder no longer names the temporary
    // folder when that goes.
    Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
}

std::string DescriptionFixture::Write(const std::string& relative, const std::string& text) const
{
    return mFolder.WriteFile(relative, text);
}

// The sections are pasted in unescaped, so they must be well-formed XML: "<a/>" becomes
// "<rootnode><a/></rootnode>" under the header line.
std::string DescriptionFixture::WriteDescription(const std::string& relative,
                                                 const std::string& sections) const
{
    return Write(relative,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>" + sections + "</rootnode>\n");
}

} // namespace Vantrel::TestSupport::Ui
