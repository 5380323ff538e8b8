/*
 * Switches the playlist panel's open button on when a result-list drag comes over this container,
 * and off again after the drag. DragStarted must run before the first enter or move, since it
 * records whether the button was already on; with that flag set, enter, move and the final message
 * leave the button alone. The button is found by name once the children exist, and the pointer is
 * cleared when the button reports its deletion.
 */
#include "widgets/PlaylistWorkflowEnhancer.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/Button.h"
#include "widgets/PresetBrowserResultList.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

PlaylistWorkflowEnhancer* PlaylistWorkflowEnhancer::Create(const XmlNode* node, const std::string& name,
                                                           SShared& shared)
{
    const std::string button =
        GetRequiredStringAttribute("button-name", node, nullptr, shared.mStringConstants, name);
    return new PlaylistWorkflowEnhancer(name, button);
}

PlaylistWorkflowEnhancer::PlaylistWorkflowEnhancer(const std::string& name, const std::string& buttonName)
    : SmartComponent(name), ISmartComponentListener(name), mButtonName(buttonName)
{
    RegisterSlot("DragStartedFromRL", e_void_int, std::function<void(int)>([this](int) { DragStarted(); }));
    RegisterSlot("DragEndedFromRL", e_void_void, std::function<void()>([this] { DragEnded(); }));
}

PlaylistWorkflowEnhancer::~PlaylistWorkflowEnhancer()
{
    if (mOpenButton != nullptr)
    {
        mOpenButton->RemoveListener(this);
    }
}

void PlaylistWorkflowEnhancer::UpdateAfterChildrenLoading()
{
    setInterceptsMouseClicks(false, true);
    // A missing child and a child of another type both give null here, and both end in the
    // exception.
    mOpenButton = dynamic_cast<Button*>(GetChildByName(mButtonName, true, 1));
    if (mOpenButton == nullptr)
    {
        throw CException("[PlaylistWorkflowEnhancer] cannot find open button " + mButtonName,
                         "UpdateAfterChildrenLoading", 46);
    }
    mOpenButton->AddListener(this);
}

void PlaylistWorkflowEnhancer::DragStarted()
{
    // JUCE looks for the drop target by hit-testing under the mouse, so during the drag the
    // container must take hits in the gaps between its children too.
    setInterceptsMouseClicks(true, true);
    if (mOpenButton != nullptr)
    {
        mWasOpenAtDragStart = mOpenButton->GetToggleState();
    }
}

void PlaylistWorkflowEnhancer::DragEnded()
{
    setInterceptsMouseClicks(false, true);
    // Posted rather than done here: the message loop delivers it after this slot has returned, and
    // handleMessage then closes the panel.
    postMessage(new PWEMessage(getName().toStdString()));
}

void PlaylistWorkflowEnhancer::onSmartComponentDeleted(SmartComponent* component)
{
    if (component == mOpenButton)
    {
        mOpenButton = nullptr;
    }
}

bool PlaylistWorkflowEnhancer::isInterestedInDragSource(const SourceDetails& details)
{
    // Only rows of the browser's own result list, from a source still alive.
    return details.description.toString() == PresetBrowserResultList::kRowDragDescription &&
           details.sourceComponent != nullptr &&
           dynamic_cast<const PresetBrowserResultList*>(details.sourceComponent.get()) != nullptr;
}

void PlaylistWorkflowEnhancer::itemDragEnter(const SourceDetails& /*details*/)
{
    if (mOpenButton != nullptr && !mWasOpenAtDragStart)
    {
        mOpenButton->SetToggleState(true);
    }
}

void PlaylistWorkflowEnhancer::itemDragMove(const SourceDetails& /*details*/)
{
    // Reopens the panel if its button went off in mid-drag; the state test avoids setting it again
    // on every move.
    if (mOpenButton != nullptr && !mWasOpenAtDragStart && !mOpenButton->GetToggleState())
    {
        mOpenButton->SetToggleState(true);
    }
}

void PlaylistWorkflowEnhancer::handleMessage(const juce::Message& message)
{
    if (dynamic_cast<const PWEMessage*>(&message) != nullptr && mOpenButton != nullptr &&
        !mWasOpenAtDragStart)
    {
        mOpenButton->SetToggleState(false);
    }
}

} // namespace Vantrel::JuceVantrelLib
