/*
 * Looks up the message container once after loading, then lets the drag callbacks switch its
 * visibility. Until InitAfterAllGUILoaded has run, mMessage is null and ShowMessage does nothing.
 */
#include "widgets/ProjectDragAndDropHelper.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ProjectDragAndDropHelper* ProjectDragAndDropHelper::Create(const XmlNode* /*node*/, const std::string& name,
                                                           SShared& /*shared*/)
{
    return new ProjectDragAndDropHelper(name);
}

void ProjectDragAndDropHelper::InitAfterAllGUILoaded(SmartComponent* root)
{
    // Without a root the search covers only this component's own children, so it then throws
    // unless the container is among them.
    SmartComponent* top = root != nullptr ? root : this;
    mMessage = top->GetChildByName("DragnDrop message container", true, 1);
    if (mMessage == nullptr)
    {
        throw std::runtime_error("Mandatory component \"DragnDrop message container\" not found.");
    }
}

void ProjectDragAndDropHelper::ShowMessage(bool shown)
{
    if (mMessage != nullptr)
    {
        mMessage->setVisible(shown);
    }
}

bool ProjectDragAndDropHelper::isInterestedInDragSource(const SourceDetails& /*details*/)
{
    return true;
}

void ProjectDragAndDropHelper::itemDragEnter(const SourceDetails& /*details*/)
{
    ShowMessage(true);
}

void ProjectDragAndDropHelper::itemDragExit(const SourceDetails& /*details*/)
{
    ShowMessage(false);
}

void ProjectDragAndDropHelper::itemDropped(const SourceDetails& /*details*/)
{
    // JUCE need not call itemDragExit after a drop, so without this line the message could stay on
    // screen.
    ShowMessage(false);
}

} // namespace Vantrel::JuceVantrelLib
