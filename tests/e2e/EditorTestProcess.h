#pragma once

// The process's side of an end-to-end test of the hosted editor, shared by
// the e2e programs: preferences, presets and the log in private user folders
// of this run (every start is a first start), a log configuration that lets
// every line of the interface's categories through (its frames among them),
// the editor's UI map in
// the data folder, the virtual display's atoms and JUCE's GUI library.
#include "testsupport/ScopedEnv.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace Vantrel::TestSupport::Host
{

struct SEditorTestProcess
{
    juce::File mLog;
    juce::File mUiMap;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mLibrary;
};

inline SEditorTestProcess& EditorTestProcess()
{
    static SEditorTestProcess process;
    return process;
}

// Call once before the first plug-in is loaded (a test suite's set-up);
// moreCategories are further lines of the log configuration ("midi notice\n").
inline void StartEditorTestProcess(const std::string& logName, const std::string& mapName,
                                   const std::string& moreCategories = "")
{
    SEditorTestProcess& process = EditorTestProcess();
    UsePrivateUserFolders();
    process.mLog = juce::File(
        ConfigureBundleLogs(logName, "gui info\ndescription info\nframes info\n" + moreCategories));
    const char* data = std::getenv("XDG_DATA_HOME");
    process.mUiMap = juce::File(data != nullptr ? data : "").getChildFile(mapName);
    setenv("CORVANA_UI_MAP", process.mUiMap.getFullPathName().toRawUTF8(), 1);
    Ui::PrepareVirtualDisplay();
    process.mLibrary = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

inline void StopEditorTestProcess()
{
    EditorTestProcess().mLibrary.reset();
}

} // namespace Vantrel::TestSupport::Host
