/*
 * Declares the navigator widget, which is at once a component, the listener of its own children
 * and the view of one parameter. It keeps two start folders, a configured one and a remembered
 * one, and mUseDefaultPath decides between them each time the chooser opens.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;

// "file_navigator": a selector child opens the file chooser (through the
// picker seam), "next_file" and "previous_file" step beside the current
// item; the folder of the last choice is kept in a bound data parameter so
// the chooser opens there again.
class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public DeclarativeUI::IViewControlled
{
public:
    // The mode is held as a plain int32_t, so a description can supply a value outside this list;
    // OpenFileBrowser then shows no chooser.
    enum Mode : int32_t
    {
        kFiles = 0,
        kFolders = 1,
    };

    FileNavigator(const std::string& name, int32_t mode, const std::string& wildcard,
                  DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ~FileNavigator() override;

    // Throws CException for a "mode" that is not an integer.
    static FileNavigator* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    // Has to run before clicks can work, since it looks up the children and registers this object
    // with them. A selector name must be set before it.
    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

    bool OpenFileBrowser(bool notify);
    bool SelectNextFile(int step);
    bool NextFile() { return SelectNextFile(1); }
    bool PreviousFile() { return SelectNextFile(-1); }
    // With notify false the path and the selector text change but no signal fires.
    bool SetFile(const std::string& path, bool notify);
    const std::string& GetFile() const { return mCurrentPath; }
    void SetSelectorName(const std::string& name) { mSelectorName = name; }
    void SetNavigatorTitle(const std::string& title) { mTitle = title; }
    // Does not move GetChooserStart, which changes only through UpdateViewFromModel.
    void SetDefaultPath(const std::string& path) { mDefaultFolder = path; }
    const std::string& GetDefaultPath() const { return mDefaultFolder; }
    const std::string& GetChooserStart() const { return mChooserStart; }
    void SetUseDefaultPath(bool on) { mUseDefaultPath = on; }

private:
    void StoreFolder(const std::string& path);

    std::string mSelectorName = "file_selector";
    std::string mTitle = "Please select the file you want to load...";
    std::string mDefaultFolder;
    std::string mChooserStart;
    int32_t mMode;
    // The three children are found by name and may be null.
    DeclarativeUI::SmartComponent* mSelector = nullptr;
    DeclarativeUI::SmartComponent* mNext = nullptr;
    DeclarativeUI::SmartComponent* mPrevious = nullptr;
    std::string mWildcard;
    std::string mCurrentPath;
    // Null until the signal is registered by name.
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mFileChanged;
    std::unique_ptr<boost::signals2::signal<void()>> mFileChangedVoid;
    bool mUseDefaultPath = false;
};

} // namespace Vantrel::JuceVantrelLib
