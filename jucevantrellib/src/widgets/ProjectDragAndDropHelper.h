#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// An invisible drop area of the concert page that shows the message
// container "DragnDrop message container" while something is dragged over
// it and hides it when the drag leaves or ends. The dropped item is left
// untouched. Message thread only.
class ProjectDragAndDropHelper : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    static ProjectDragAndDropHelper* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    explicit ProjectDragAndDropHelper(const std::string& name) : SmartComponent(name) {}

    DeclarativeUI::SmartComponent* GetMessageContainer() const { return mMessage; }

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void ShowMessage(bool shown);

    DeclarativeUI::SmartComponent* mMessage = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
