/*
 * Reacts to files dragged from the desktop by swapping one colour and the text while the drag
 * hovers, and passes the dropped paths to signals. The attributes are read once into rules, which
 * decide whether a drag is wanted at all. UpdateAfterChildrenLoading must run before the first
 * drag, because it saves the look that Restore puts back after an exit or a drop.
 */
#include "widgets/FileDropTarget.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

FileDropTarget::FileDropTarget(const std::string& name, const FileDropTargetAttributes& attributes)
    : SmartComponentOver(name), FileDropTargetAttributes(attributes)
{
}

FileDropTargetAttributes FileDropTarget::GetFileDropTargetAttributes(const XmlNode* node, SShared& shared,
                                                                     bool acceptFiles)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    FileDropTargetAttributes attributes;
    // The caller's acceptFiles is just the default for this attribute; a value in the node or its
    // style wins.
    attributes.mRules.mAcceptFiles = GetBoolAttribute("accept-file", node, style, acceptFiles, numeric);
    attributes.mRules.mAcceptFolders = GetBoolAttribute("accept-folder", node, style, false, numeric);
    attributes.mRules.mAcceptMultiple = GetBoolAttribute("accept-multiple", node, style, false, numeric);
    attributes.mUseBgColour = GetBoolAttribute("use-bg-color", node, style, false, numeric);
    const std::string wildcard = GetStringAttribute("wildcard", node, style, "", shared.mStringConstants);
    const std::string regex = GetStringAttribute("regex", node, style, "", shared.mStringConstants);
    attributes.mRules.mPattern = Widgets::CompileDropPattern(wildcard, regex);
    attributes.mDragColour =
        GetColourAttribute("fg-color-drag", node, style, juce::Colours::transparentBlack, shared);
    attributes.mDragText = GetStringAttribute("drag-text", node, style, "", shared.mStringConstants);
    return attributes;
}

FileDropTarget* FileDropTarget::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    return new FileDropTarget(name, GetFileDropTargetAttributes(node, shared, true));
}

// mUseBgColour picks the colour that the hover replaces. The setter follows the same flag, so
// saving and restoring act on the same one.
juce::Colour FileDropTarget::GetReplacedColour() const
{
    return mUseBgColour ? GetBgColour() : GetFgColour();
}

void FileDropTarget::SetReplacedColour(juce::Colour colour)
{
    if (mUseBgColour)
    {
        SetBgColour(colour);
    }
    else
    {
        SetFgColour(colour);
    }
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Saved once, after loading: a later change of this colour or text is replaced by these values
    // at the next Restore.
    mSavedColour = GetReplacedColour();
    mSavedText = GetText();
}

bool FileDropTarget::RegisterSignalImpl(const std::string& name)
{
    if (name == "FileDropped" || name == "MultipleFilesDropped")
    {
        // A reference to the member itself, so the signal made below stays owned by this object
        // while the registration gets a raw pointer. A signal that was not asked for stays null,
        // and filesDropped skips it.
        auto& member = name == "FileDropped" ? mFileDropped : mMultipleFilesDropped;
        member = std::make_unique<boost::signals2::signal<void(const std::string&)>>();
        RegisterSignal<void(const std::string&)>(name, e_void_string, member.get());
        return true;
    }
    if (name == "FileDroppedCoords")
    {
        mFileDroppedCoords = std::make_unique<boost::signals2::signal<void(const std::string&, int, int)>>();
        RegisterSignal<void(const std::string&, int, int)>(name, e_void_string_int_int,
                                                           mFileDroppedCoords.get());
        return true;
    }
    if (name == "FileDroppedVoid")
    {
        mFileDroppedVoid = std::make_unique<boost::signals2::signal<void()>>();
        RegisterSignal<void()>(name, e_void_void, mFileDroppedVoid.get());
        return true;
    }
    return SmartComponentOver::RegisterSignalImpl(name);
}

bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        return false;
    }
    std::vector<std::string> paths;
    for (const juce::String& file : files)
    {
        paths.push_back(file.toStdString());
    }
    return Widgets::AcceptsDrop(mRules, paths);
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    SetReplacedColour(mDragColour);
    SetText(mDragText);
    repaint();
}

void FileDropTarget::Restore()
{
    SetReplacedColour(mSavedColour);
    SetText(mSavedText);
    repaint();
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    Restore();
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    // Comes before the signals so that a handler that sets the text or colour is not overwritten
    // afterwards.
    Restore();
    std::vector<std::string> paths;
    for (const juce::String& file : files)
    {
        paths.push_back(file.toStdString());
        // For three files the per-file signals fire three times, in list order, and the two after
        // the loop fire once.
        if (mFileDropped)
        {
            (*mFileDropped)(paths.back());
        }
        if (mFileDroppedCoords)
        {
            (*mFileDroppedCoords)(paths.back(), x, y);
        }
    }
    if (mFileDroppedVoid)
    {
        (*mFileDroppedVoid)();
    }
    // Comes after the loop because paths must hold the full list before it is joined into one
    // string.
    if (mMultipleFilesDropped)
    {
        (*mMultipleFilesDropped)(Widgets::JoinDroppedPaths(paths));
    }
}

} // namespace Vantrel::JuceVantrelLib
