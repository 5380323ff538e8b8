#pragma once

// The edit controller on the real catalogue: the browser's real controller,
// an install's shipped files in the fixture's folder, and starts that are
// each a new process.
#include "ControllerHarness.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace ControllerTest
{

class CatalogueFixture : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
            &Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull);
        mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
        mFolder.WriteFile(
            "Resources/presets/Corvana/presets.featured.xml",
            "<rootnode version=\"1\"><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>");
    }
    void TearDown() override
    {
        ControllerFixture::TearDown();
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
    }

    // A factory preset of this instrument among the shipped ones.
    void WriteFactoryPreset(const std::string& name)
    {
        Vantrel::JuceVantrelLib::PresetData preset;
        preset.mId = Vantrel::JuceVantrelLib::PresetDataId("Factory", name, "Keys", "", 0);
        preset.mId.mInstrumentId = static_cast<int32_t>(Vantrel::WrapperLib::GetThisInstrumentId());
        preset.mId.mFactory = true;
        preset.mParamValues["Tuning"] = 0.5f;
        ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(
            mFolder / ("Resources/presets/Corvana/Factory/Factory/" + name), preset));
    }

    // A new process: the logger made again (the last instance's end let it
    // go), the presets folder seeded again; the controller initialised,
    // nothing asked of it yet.
    Vantrel::WrapperLib::BaseController* Launch()
    {
        if (mLog)
        {
            mLogText += mLog->All();
        }
        mLog.reset();
        CLog::GetInstance()->LoadConf(mFolder / "log.conf");
        mLog = std::make_unique<LogCapture>();
        Vantrel::JuceVantrelLib::ForgetSeededRoots();
        Vantrel::WrapperLib::BaseController* controller = Create();
        mController = controller;
        mBrowser = dynamic_cast<Vantrel::JuceVantrelLib::PresetBrowserController*>(
            &controller->GetPresetManager()->GetPresetBrowserController());
        EXPECT_NE(mBrowser, nullptr) << mLog->All();
        return controller;
    }
    // Whether the scan (and with results, the result lists) ended within
    // 30 s; the end of the update runs on the message thread a moment
    // later, so that is waited for too.
    bool WaitForScan(bool results)
    {
        bool idle = false;
        for (int poll = 0; poll < 3000 && !idle; ++poll)
        {
            OnMessageThread(
                [&]
                {
                    idle = mBrowser->IsPopulateIdle() && !mBrowser->IsPopulationPending() &&
                           !(results && mBrowser->IsResultRequestPending());
                });
            if (!idle)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SyncMessageThread();
        return idle;
    }
    // The host ends the instance (its views already let go).
    void End(Vantrel::WrapperLib::BaseController* controller)
    {
        mBrowser = nullptr;
        mControllers.erase(std::remove(mControllers.begin(), mControllers.end(), controller),
                           mControllers.end());
        Destroy(controller);
        mController = nullptr;
    }
    std::string LogText() const { return mLogText + (mLog ? mLog->All() : std::string()); }

    Vantrel::JuceVantrelLib::PresetBrowserController* mBrowser = nullptr;
    // What the earlier starts' loggers captured.
    std::string mLogText;
};

} // namespace ControllerTest
