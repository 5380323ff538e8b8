#pragma once

#include "DeclarativeUI/SmartComponentOver.h"
#include "jucevantrellib/widgets/logic/DropRules.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

struct FileDropTargetAttributes
{
    Widgets::SDropRules mRules;
    bool mUseBgColour = false;
    juce::Colour mDragColour = juce::Colours::transparentBlack;
    std::string mDragText;
};

// "filedroptarget": an area files or folders are dragged onto from the
// desktop. It shows a colour and a hint while an accepted drag hovers and
// passes the dropped paths on through its signals; nothing is opened here.
class FileDropTarget : public DeclarativeUI::SmartComponentOver,
                       public FileDropTargetAttributes,
                       public juce::FileDragAndDropTarget
{
public:
    FileDropTarget(const std::string& name, const FileDropTargetAttributes& attributes);

    // Throws CException for both "wildcard" and "regex", a pattern that does
    // not compile, and the readers' errors.
    static FileDropTargetAttributes GetFileDropTargetAttributes(const DeclarativeUI::XmlNode* node,
                                                                DeclarativeUI::SShared& shared,
                                                                bool acceptFiles = true);
    static FileDropTarget* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    bool RegisterSignalImpl(const std::string& name) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;

    juce::Colour GetReplacedColour() const;

private:
    void SetReplacedColour(juce::Colour colour);
    void Restore();

    juce::Colour mSavedColour = juce::Colours::transparentBlack;
    std::string mSavedText;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mFileDropped;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int, int)>> mFileDroppedCoords;
    std::unique_ptr<boost::signals2::signal<void()>> mFileDroppedVoid;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mMultipleFilesDropped;
};

} // namespace Vantrel::JuceVantrelLib
