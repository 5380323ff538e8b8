#include "PresetBrowser/PresetToolbarCommands.h"

#include "Preset/IPresetManager.h"

#include "ToolbarCommandFakes.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using ToolbarFakes::RecordingToolbarHost;

struct Rig
{
    IPresetManager mManager;
    RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
};

// A button release sends 0: neither it nor a negative value steps.
TEST(PresetToolbarSteps, ZeroAndNegativeValuesDoNothing)
{
    Rig rig;
    for (const double value : {0.0, -1.0, -0.5})
    {
        rig.mCommands.GoToNextPreset(value);
        rig.mCommands.GoToPreviousPreset(value);
    }
    EXPECT_EQ(rig.mHost.mTimerStarts, 0);
    EXPECT_TRUE(rig.mHost.mTexts.empty());
    EXPECT_TRUE(rig.mCommands.GetPendingPath().empty());
}

} // namespace
