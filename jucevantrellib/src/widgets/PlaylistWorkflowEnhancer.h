#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

class Button;

// What the workflow enhancer posts to itself at the end of a drag.
class PWEMessage : public juce::Message
{
public:
    explicit PWEMessage(std::string name) : mName(std::move(name)) {}
    const std::string mName;
};

// A container of the preset browser that, while presets are dragged from the
// result list, opens the playlist panel (switches its open button on) when
// the drag passes over it, and closes it again after the drag when it was
// closed at the start. Outside a drag clicks pass through to the children.
// Message thread only.
class PlaylistWorkflowEnhancer : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public juce::DragAndDropTarget,
                                 public juce::MessageListener
{
public:
    static PlaylistWorkflowEnhancer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);
    PlaylistWorkflowEnhancer(const std::string& name, const std::string& buttonName);
    ~PlaylistWorkflowEnhancer() override;

    Button* GetOpenButton() const { return mOpenButton; }
    bool WasOpenAtDragStart() const { return mWasOpenAtDragStart; }

    void DragStarted();
    void DragEnded();

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails&) override {}
    void itemDropped(const SourceDetails&) override {}
    void handleMessage(const juce::Message& message) override;

private:
    std::string mButtonName;
    Button* mOpenButton = nullptr;
    bool mWasOpenAtDragStart = false;
};

} // namespace Vantrel::JuceVantrelLib
