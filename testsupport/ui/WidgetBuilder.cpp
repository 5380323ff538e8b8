#include "testsupport/ui/WidgetBuilder.h"

#include "testsupport/ui/GuiEnvironment.h"

#include "basictools/Resources.h"

#include <fstream>
#include <sstream>

namespace Vantrel::TestSupport::Ui
{

const char* const kMessagePopupXml =
    R"(<message-popup title="MessagePopup" x="200" y="100" w="400" h="200" hide="1" bg-color="F81C1E22">
         <icon-button title="MessagePopup Title" icon-font="Vantrel.ttf" x="0" y="0" w="400" h="36"/>
         <label title="MessagePopup Message" x="24" y="44" w="352" h="90"/>
         <button title="MessagePopup Buttons 1" x="290" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 2" x="190" y="154" w="90" h="30"/>
         <button title="MessagePopup Buttons 3" x="90" y="154" w="90" h="30"/>
       </message-popup>)";

juce::TextEditor* TextEditorIn(juce::Component* parent)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    for (juce::Component* child : parent->getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
        {
            return editor;
        }
    }
    return nullptr;
}

void DriveTimer(juce::Timer& timer, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        timer.timerCallback();
    }
}

WidgetBuilder::WidgetBuilder(FakeParamModel& model) : mModel(model)
{
    mShared->mParameterControllerGenerator = &mModel;
    mShared->mGetParamId = [this](const std::string&, const std::string& name, bool& internal)
    {
        const uint32_t id = mModel.IdOf(name);
        internal = id != kInvalidId && (id & kInternalBit) != 0;
        return id;
    };
}

WidgetBuilder::~WidgetBuilder()
{
    mBuilder.reset();
    mRoot.reset();
}

SmartComponent* WidgetBuilder::Build(const std::string& elementXml, const std::string& title,
                                     const std::string& actions)
{
    mBuilder.reset();
    mRoot = std::make_unique<SmartComponent>("View Component");
    mRoot->setSize(800, 600);
    mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
    mBuilder->GetShared().mSamplesManager = mSamplesManager;
    const std::string path = mFiles.WriteDescription(
        "widget_gui.xml", "<components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + elementXml +
                              "</components><actions>" + actions + "</actions>");
    if (!mBuilder->BuildUI(path, "", false))
    {
        mError = mBuilder->GetLastError();
        return nullptr;
    }
    mError.clear();
    return mBuilder->GetComponent(title);
}

void WidgetBuilder::SetSamplesManager(JuceVantrelLib::ISamplesManager* manager)
{
    mSamplesManager = manager;
    mShared->mSamplesManager = manager;
}

const std::string& WidgetBuilder::LastError() const
{
    return mError;
}

GalleryBuild::GalleryBuild(FakeParamModel& model) : mModel(model)
{
    mRoot.setSize(800, 600);
}

GalleryBuild::~GalleryBuild()
{
    mBuilder.reset();
}

bool GalleryBuild::Build(const std::string& descriptionPath, bool strict)
{
    std::ifstream file(descriptionPath);
    if (!file.good())
    {
        mError = "cannot read " + descriptionPath;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string path = mFiles.Write("gallery_gui.xml", text.str());
    // The copy's folder is searched first; fonts and images come from the
    // assembled resources.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    mBuilder.reset();
    mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
    mBuilder->SetStrict(strict);
    mBuilder->GetShared().mSamplesManager = mSamplesManager;
    if (!mBuilder->BuildUI(path, "", false))
    {
        mError = mBuilder->GetLastError();
        return false;
    }
    mError.clear();
    return true;
}

} // namespace Vantrel::TestSupport::Ui
